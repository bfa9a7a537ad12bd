/*
 * Tests records field by field before their values serve as indices, divisors or text, and answers
 * false at the first misfit. The tests change nothing. The quest test also reads the counts and
 * armies of `g`, so its answer holds for the present game state; the others judge the record
 * alone. Reading a set file runs its test before handing the record out, while writing one saves
 * the record untested.
 */
#include "game/state/carried_records.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "game/state/army.h"
#include "game/state/city.h"
#include "game/state/game_options.h"
#include "game/state/game_rules.h"
#include "game/state/hero.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"
#include "game/state/record_io.h"

namespace {

// A text that fills its field without a zero is refused, since string functions would read on into
// the next field.
bool ended(const char* field, size_t room) { return std::memchr(field, 0, room) != nullptr; }

// `lowest` sets how far off the map a square may lie: with -2, (-2, 5) passes; with 0 it fails.
// The upper limits are the largest map's, not the current map's.
bool squareOrOff(int x, int y, int lowest) {
    return x >= lowest && x < kMapMaxWidth && y >= lowest && y < kMapMaxHeight;
}

}  // namespace

namespace {
// An army in transit between cities stands at x = y = -1..-5, the turns it
// still travels.
bool armySquareFits(int x, int y) { return (x == y && x >= -5 && x <= -1) || squareOrOff(x, y, -2); }
}  // namespace

// The transit form counts for the position alone: (-5, -5) passes there but fails as a
// destination, and (-3, -4) fails in both.
bool armyRecordFits(const ArmyRecord& a) {
    return armySquareFits(a.x, a.y) && squareOrOff(a.destX, a.destY, -2) &&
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
        // The table gives byte offsets into the rules, so the die is copied out bytewise instead
        // of being read through a cast pointer.
        std::memcpy(&d, reinterpret_cast<const char*>(&r) + k.offset, sizeof d);
        if (d.count < 0 || d.sides < 1) return false;
    }
    for (int16_t v : {r.MedalDice1, r.MedalDice2, r.MedalDice3, r.MedalDice4})
        if (v < 1) return false;
    return true;
}

bool gameOptionsFit(const GameOptions&) { return true; }

bool questRecordFits(const QuestRecord& q) {
    if (q.active != 1 || q.done != 0 || q.count != 0 || q.level < 0 || q.level > 5) return false;
    if (q.kind < 1 || q.kind > 12 || q.targetSide < 0 || q.targetSide >= kSidesWithNeutral) return false;
    // Only the upper end is limited; a negative count makes each index test below fail.
    const int nArmy = std::min<int>(g.nArmy, kArmySlots);
    auto heroArmy = [nArmy](int a) {
        return a >= 1 && a < nArmy && g.Army[a].inUse() && g.Army[a].isHero() && g.Army[a].heroIndex() < kHeroes;
    };
    if (!heroArmy(q.heroArmy)) return false;
    const int t = q.target;
    switch (q.kind) {
        // The kind selects the table that `target` indexes. Kind 7 with target 12, for instance,
        // needs at least 13 cities.
        case 1:
        case 2:
        case 7:
        case 8: return t >= 0 && t < std::min<int>(g.nCity, kCities);
        case 3:
        case 5: return t == 0;
        case 4: return t >= 0 && t < std::min<int>(g.nRuin, kRuins);
        case 6:
        case 10: return t >= 0 && t < std::min<int>(g.nSite, kSites);
        case 9: return t >= 0 && t < std::min<int>(g.nItem, kItems);
        case 11: return heroArmy(t);
        case 12: return t >= 0 && t < kArmyTypesPerSide;
    }
    // The range test above admits kinds 1 to 12 and each has its case, so this return just
    // completes the function.
    return false;
}

bool armySetRecordFits(const ArmySetRecord& r) {
    if (r.valueA < 4 || r.valueA > 8 || r.gold < 0 || r.gold > 32000 || r.kind < 0 || r.kind > 3) return false;
    if (r.manaMax < 0 || r.manaMax > 30 || r.mana < 0 || r.mana > r.manaMax) return false;
    const SideArmySet& s = r.set;
    if (!ended(s.setName, sizeof s.setName) || !ended(s.special, sizeof s.special)) return false;
    for (const auto& n : s.regular)
        if (!ended(n, sizeof n)) return false;
    for (const auto& n : s.group4)
        if (!ended(n, sizeof n)) return false;
    for (const auto& n : s.group3)
        if (!ended(n, sizeof n)) return false;
    for (const auto& n : s.heroType)
        if (!ended(n, sizeof n)) return false;
    return true;
}

bool readArmySetFile(const char* name, int32_t kind, ArmySetRecord& out) {
    rec::RecordReader in;
    if (!name || !in.openIfPresent(name, kind)) return false;
    // Reading goes into a local record, because the header call may have filled part of it before
    // failing.
    ArmySetRecord r;
    if (!in.header(r) || !armySetRecordFits(r)) return false;
    out = r;
    return true;
}

bool writeArmySetFile(const char* name, int32_t kind, const ArmySetRecord& r) {
    return name && rec::saveRecordFile(name, kind, r);
}
