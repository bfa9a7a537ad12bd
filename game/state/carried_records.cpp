#include "game/state/carried_records.h"

#include <cstring>
#include <initializer_list>

#include "game/state/army.h"
#include "game/state/city.h"
#include "game/state/game_options.h"
#include "game/state/game_rules.h"
#include "game/state/hero.h"
#include "game/state/map_cell.h"

namespace {

bool ended(const char* field, size_t room) { return std::memchr(field, 0, room) != nullptr; }

bool squareOrOff(int x, int y, int lowest) {
    return x >= lowest && x < kMapMaxWidth && y >= lowest && y < kMapMaxHeight;
}

}  // namespace

bool armyRecordFits(const ArmyRecord& a) {
    return squareOrOff(a.x, a.y, -2) && squareOrOff(a.destX, a.destY, -2) &&
           ArmyRecord::Owner::get(a.kind) <= unsigned(kNoSide) && ArmyRecord::HeroIndex::get(a.use) < unsigned(kHeroes);
}

bool cityRecordFits(const CityRecord& c) {
    if (!squareOrOff(c.x, c.y, 0) || c.status > 3 || c.owner > 8 || c.kind >= kCityKinds) return false;
    if (!ended(c.name, sizeof c.name) || !ended(c.text, sizeof c.text)) return false;
    for (const auto& n : c.productionName)
        if (!ended(n, sizeof n)) return false;
    if (c.listLength > 4 || (c.productionType > 3 && c.productionType != 255)) return false;
    return c.destination < kCities || c.destination == kNoCity;
}

bool gameRulesFit(const GameRules& r) {
    for (const RulesKey& k : kRulesKeys) {
        if (k.type != kRulesDice) continue;
        RuleDice d;
        std::memcpy(&d, reinterpret_cast<const char*>(&r) + k.offset, sizeof d);
        if (d.count < 0 || d.sides < 1) return false;
    }
    for (int16_t v : {r.MedalDice1, r.MedalDice2, r.MedalDice3, r.MedalDice4})
        if (v < 1) return false;
    return true;
}

bool gameOptionsFit(const GameOptions&) { return true; }
