/*
 * Applies production and vectoring orders to a city's record, and supplies the arithmetic for
 * rescaled movement points and per-turn seeds. Orders for a city index out of range are ignored. A
 * seed rests only on turn, kind and index, so equal inputs give equal draws.
 */
#include "game/rules/city_stand_ins.h"

#include <algorithm>

#include "engine/core/le.h"
#include "game/rules/army_creation.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"

ExtraOptions gExtraOptions{};

int extraMoveDeduction() { return int16_t(tavr::getU16(gExtraOptions.bytes)); }

int rescaleMoves(int points, int mul, int div) {
    if (div == 0) return points;
    // The hold to 99 comes before the deduction: 80 points x 2 / 1 with a deduction of 5 give 94,
    // not 155.
    long v = std::clamp(long(points) * mul / div, 0L, 99L);
    int cut = extraMoveDeduction();
    return cut < v ? int(v - cut) : 0;
}

SeededGenerator deriveTurnSeed(int kind, int index) {
    uint32_t mix = uint32_t(currentTurn()) * 2654435761u ^ uint32_t(kind) * 40503u ^ uint32_t(index) * 69069u;
    return SeededGenerator(uint16_t(mix ^ (mix >> 16)));
}

namespace {
bool validCity(int city) { return city >= 0 && city < std::min<int>(g.nCity, kCities); }
}  // namespace

void msgSetCityProduction(int city, int slot) {
    if (!validCity(city)) return;
    CityRecord& c = g.City[city];
    // Every slot outside the list's first four entries stops production, not only -1.
    if (slot < 0 || slot >= std::min<int>(c.listLength, 4)) {
        c.productionType = 0;
        c.countdown = 0;
        return;
    }
    NewArmyValues v{};
    // When the type yields no values, the city's earlier production and countdown stay as they
    // were.
    if (!getNewArmyValues(city, c.owner, c.list[slot] & 15, v)) return;
    c.productionType = uint8_t(slot);
    c.countdown = uint8_t(v.buildTime);
}

void msgSetCityVector(int city, int target) {
    if (!validCity(city)) return;
    g.City[city].destination = validCity(target) ? uint8_t(target) : kNoCity;
}
