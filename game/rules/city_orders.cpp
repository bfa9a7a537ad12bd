/*
 * Turns players' city orders into changes of the shared record: what to produce, two options, the
 * arranging of armies and the purchase of a production type. registerCityOrderHandlers ties
 * message numbers to small decoders that read 16-bit fields, check that the sender plays the side
 * concerned, log a refusal and otherwise call the matching msg function. Those functions do the
 * work and can be called without a message; a purchase makes its remaining checks there.
 */
#include "game/rules/city_orders.h"

#include <algorithm>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "game/rules/battle.h"
#include "game/rules/city_bytes.h"
#include "game/rules/dispatch.h"
#include "game/rules/side_discount.h"
#include "game/rules/stack_selection.h"
#include "game/rules/treasury_messages.h"
#include "game/state/army_table.h"
#include "game/state/city_files.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"
#include "game/state/world_lookups.h"

namespace {

constexpr uint8_t kNewArmyGroup = 1;

int coCityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
bool coValidCity(int city) { return city >= 0 && city < coCityCount(); }

// The armies of one of the city's four squares, or of the new-army group or
// the rest, in the order they were gathered.
using ArmyList = std::vector<int>;

// The first list of `order` with room for one more army, null when none has.
ArmyList* firstWithRoom(ArmyList* const* order, int n, int limit) {
    // The order of the lists is the preference: a full one is passed over for the next.
    for (int i = 0; i < n; ++i)
        if (int(order[i]->size()) < limit) return order[i];
    return nullptr;
}

// byte is an index into extra218, one of the constants of city_bytes.h. The value is stored as
// given; the message path lets just 0 and 1 through.
void setOption(int city, int byte, int value) {
    if (!coValidCity(city)) return;
    g.City[city].extra218[byte] = uint8_t(value);
}

// The player of the city's owner (the host for a computer side).
bool fromCityOwner(int city, int sender) { return coValidCity(city) && sidePlayedBy(g.City[city].owner, sender); }

void setProductionOrder(const GameMessage& m) {
    const int city = int16_t(tavr::getU16(m.payload));
    // Read as signed, so 0xFFFF means -1. A negative slot passes the check below and is handed on,
    // while with three types listed slot 3 is refused.
    const int slot = int16_t(tavr::getU16(m.payload + 2));
    if (!fromCityOwner(city, m.sender) || (slot >= 0 && slot >= std::min<int>(g.City[city].listLength, 4))) {
        xLog(0, "game: production of city %d (slot %d) from player %d refused\n", city, slot, m.sender);
        return;
    }
    msgSetCityProduction(city, slot);
}

// The setter is a template argument, so both options share one decoder and each instance still has
// the plain signature the handler table takes.
template <void (*Set)(int, int)>
void cityOptionOrder(const GameMessage& m) {
    const int city = int16_t(tavr::getU16(m.payload));
    const int value = int16_t(tavr::getU16(m.payload + 2));
    if (!fromCityOwner(city, m.sender) || (value != 0 && value != 1)) {
        xLog(0, "game: option %d of city %d from player %d refused\n", value, city, m.sender);
        return;
    }
    Set(city, value);
}

void arrangeOrder(const GameMessage& m) {
    const int side = int16_t(tavr::getU16(m.payload));
    if (!sidePlayedBy(side, m.sender)) {
        xLog(0, "game: arranging side %d's cities from player %d refused\n", side, m.sender);
        return;
    }
    msgArrangeCityArmies(side);
}

void buyOrder(const GameMessage& m) {
    const int city = int16_t(tavr::getU16(m.payload));
    const int side = int16_t(tavr::getU16(m.payload + 2));
    const int type = int16_t(tavr::getU16(m.payload + 4));
    const int slot = int16_t(tavr::getU16(m.payload + 6));
    // Just the sender's right to act for the side is checked here; city, type, slot and gold are
    // left to buyCityProductionRefusal.
    if (!sidePlayedBy(side, m.sender)) {
        xLog(0, "game: purchase for side %d from player %d refused\n", side, m.sender);
        return;
    }
    msgBuyCityProduction(city, side, type, slot, int16_t(tavr::getU16(m.payload + 8)));
}

}  // namespace

void msgSetCityOptionA(int city, int value) { setOption(city, kCityArrangeByte, value); }
void msgSetCityOptionB(int city, int value) { setOption(city, kCityNoMoveByte, value); }

void msgArrangeCityArmies(int side) {
    if (side < 0 || side >= kSides) return;
    for (int city = 0; city < coCityCount(); ++city)
        if (g.City[city].owner == side) arrangeCityArmies(city);
}

// Works in two stages: the armies are sorted into one list per square without being moved, then
// the lists are written back as positions. The squares are numbered row by row, dy * 2 + dx, so
// square 2 is the left one of the lower row.
void arrangeCityArmies(int city) {
    if (!coValidCity(city)) return;
    const CityRecord& c = g.City[city];
    const int owner = c.owner;
    if (owner >= kSides) return;
    const int limit = std::clamp(stackLimitOf(owner), 1, 8);
    ArmyList q[4], fresh, rest;
    for (int id = 1; id < std::clamp<int>(g.nArmy, 0, kArmySlots); ++id) {
        const ArmyRecord& a = g.Army[id];
        if (!a.inUse() || a.owner() != owner) continue;
        const int dx = a.x - c.x, dy = a.y - c.y;
        if (dx < 0 || dx > 1 || dy < 0 || dy > 1) continue;
        // Groups of 2 and above start from the square they stand on, while new armies and the rest
        // are placed afterwards, wherever there is room.
        if (a.group == kNewArmyGroup) fresh.push_back(id);
        else if (a.group >= 2) q[dy * 2 + dx].push_back(id);
        else rest.push_back(id);
    }
    // Tries to free square 2 for the new armies by moving its group as a whole. With a limit of 8,
    // four armies there do not fit with six on square 0 but do join three on square 1.
    if (!fresh.empty() && !q[2].empty()) {
        for (int to : {0, 1, 3})
            if (q[to].size() + q[2].size() <= size_t(limit)) {
                q[to].insert(q[to].end(), q[2].begin(), q[2].end());
                q[2].clear();
                break;
            }
    }
    // New armies fill square 2 first and the rest fill square 0 first, so the two kinds mix only
    // when room runs short.
    ArmyList* const freshOrder[4] = {&q[2], &q[3], &q[1], &q[0]};
    for (int id : fresh)
        if (ArmyList* to = firstWithRoom(freshOrder, 4, limit)) to->push_back(id);
    ArmyList* const restOrder[4] = {&q[0], &q[1], &q[3], &q[2]};
    // An army that finds no room joins no list and so keeps the position it had.
    for (int id : rest)
        if (ArmyList* to = firstWithRoom(restOrder, 4, limit)) to->push_back(id);
    for (int k = 0; k < 4; ++k)
        for (int id : q[k]) {
            // The reverse of the numbering above: k = 2 gives x + 0 and y + 1.
            g.Army[id].x = int16_t(c.x + (k & 1));
            g.Army[id].y = int16_t(c.y + (k >> 1));
        }
    rebuildMapOwnership();
    // If the selected leader stands in this city, its stack is selected again, since the armies
    // sharing its square may have changed.
    const int leader = gStackSelection[owner].leader;
    if (armyInUse(leader)) {
        const int dx = g.Army[leader].x - c.x, dy = g.Army[leader].y - c.y;
        if (dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1) selectStack(owner, leader, true, false, true, false);
    }
}

// -1 means there is no such type to sell, which keeps it apart from a price of 0. Just the first 8
// types of a side can be bought.
int32_t cityProductionPrice(int side, int type) {
    if (side < 0 || side >= kSides || type < 0 || type >= std::min<int>(g.nArmyType[side], 8)) return -1;
    const ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + type];
    if (!t.shortName[0]) return -1;
    const int32_t cost = std::max<int32_t>(t.price, 0);
    return discountedPrice(cost, getSideDiscount(side));
}

// Gives 0 when the purchase may go ahead, 1 for a wrong city or side, 2 for a type not on sale or
// already listed, 3 for a bad slot and 4 for too little gold. City and side are tested first
// because the later steps index with them.
int buyCityProductionRefusal(int city, int side, int type, int slot) {
    if (!coValidCity(city) || side < 0 || side >= kSides) return 1;
    const CityRecord& c = g.City[city];
    if (c.owner != side || c.status == 0) return 1;
    const int32_t price = cityProductionPrice(side, type);
    if (price < 0) return 2;
    // A list entry is compared on its low four bits, which hold the type; the higher bits are
    // ignored.
    for (int i = 0; i < std::min<int>(c.listLength, 4); ++i)
        if ((c.list[i] & 15) == type) return 2;
    if (slot < 0 || slot > 3) return 3;
    return price > g.Side[side].gold ? 4 : 0;
}

void msgBuyCityProduction(int city, int side, int type, int slot, int) {
    if (const int why = buyCityProductionRefusal(city, side, type, slot)) {
        xLog(0, "game: purchase of type %d for city %d (side %d, slot %d) refused (%d)\n", type, city, side, slot, why);
        return;
    }
    // The price comes from the record, not from the last argument, which this function ignores.
    const int32_t price = cityProductionPrice(side, type);
    addProductionName(city, side, g.ArmyType[side * kArmyTypesPerSide + type].shortName, slot);
    const CityRecord& c = g.City[city];
    // The position in the list need not equal the slot bought, so the type is looked up again
    // before production is set to it.
    int listed = -1;
    for (int i = 0; i < std::min<int>(c.listLength, 4) && listed < 0; ++i)
        if ((c.list[i] & 15) == type) listed = i;
    if (listed < 0) return;  // the name found no type: nothing was bought
    msgSetCityProduction(city, listed);
    // Charged last, after the type has been found in the list, so a purchase that listed nothing
    // costs nothing.
    msgAddGold(side, -price);
    presenter().cityProductionChanged(city, true);
}

// Orders with these five numbers reach the functions above once this has run.
void registerCityOrderHandlers() {
    setMessageHandler(340, setProductionOrder);
    setMessageHandler(368, buyOrder);
    setMessageHandler(500, cityOptionOrder<msgSetCityOptionA>);
    setMessageHandler(501, cityOptionOrder<msgSetCityOptionB>);
    setMessageHandler(502, arrangeOrder);
}
