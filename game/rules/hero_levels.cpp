/*
 * Finds heroes whose experience earns a higher level and lets them spend points on abilities. One
 * calculation serves both the turn-start scan and the host's answer, so the two count levels and
 * points alike. It only reports the rise and leaves the hero record as it was. The scan keeps its
 * place in a single file-wide record, so successive calls hand out one hero at a time.
 */
#include "game/rules/hero_levels.h"

#include "engine/core/le.h"
#include "game/rules/effects.h"
#include "game/state/army_table.h"
#include "game/state/game_log.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"

namespace {

HeroLevelScan gScan;

int levelScanArmies() { return g.nArmy < kArmySlots ? g.nArmy : kArmySlots; }

// The common gate for the functions here: a non-null result means the army is in use, is a hero
// and has a hero index within g.Hero.
const HeroRecord* heroRecordOf(int army) {
    if (!armyInUse(army) || !g.Army[army].isHero()) return nullptr;
    const int h = g.Army[army].heroIndex();
    return h < kHeroes ? &g.Hero[h] : nullptr;
}

}  // namespace

HeroLevelScan& heroLevelScan() { return gScan; }

const HeroSetRecord* heroSetOfArmy(int army) {
    const HeroRecord* h = heroRecordOf(army);
    const int side = h ? g.Army[army].owner() : -1;
    if (side < 0 || side >= kSides) return nullptr;
    return &g.HeroSet[side * kHeroSetsPerSide + h->heroSet()];
}

// Leaves `out` untouched when it returns false. The cursor is never written, so the caller keeps
// charge of it.
bool heroLevelUpOf(int army, HeroLevelScan& out) {
    const HeroRecord* h = heroRecordOf(army);
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!h || !set) return false;
    int level = h->level();
    if (level >= kTopHeroLevel) return false;
    const int experience = h->experience;
    // A set without a level table (no experience asked for the next level)
    // raises nobody.
    if (set->experienceTable[level + 1] <= 0 || experience < set->experienceTable[level + 1]) return false;
    // Starts from the points the hero still has, so unspent ones carry over.
    int points = h->levelValue;
    // Several levels can be gained at once. At level 2 with 500 experience and thresholds of 200,
    // 450 and 900 for levels 3, 4 and 5, the hero reaches 4 (shown as 5), gains the points of
    // levels 3 and 4, and 900 is the next threshold.
    while (level < kTopHeroLevel && experience >= set->experienceTable[level + 1]) {
        ++level;
        points += set->pointsTable[level];
    }
    out.army = int16_t(army);
    out.side = int16_t(g.Army[army].owner());
    out.hero = int16_t(g.Army[army].heroIndex());
    out.newLevel = int16_t(level);
    out.newPoints = int16_t(points);
    out.shownLevel = int16_t(level + 1);
    out.nextThreshold = set->experienceTable[level + 1];
    return true;
}

void beginHeroLevelScan(int side) {
    gScan = HeroLevelScan{};
    gScan.side = int16_t(side);
}

bool findNextHeroLevelUp(int side) {
    // A change of side restarts the scan; for the same side it goes on from the cursor, so a new
    // turn needs beginHeroLevelScan first.
    if (side != gScan.side) beginHeroLevelScan(side);
    for (int a = gScan.cursor; a < levelScanArmies(); ++a) {
        if (!armyInUse(a) || !g.Army[a].isHero() || g.Army[a].owner() != side) continue;
        // Filled as a copy, so the shared record changes only once a hero is found.
        HeroLevelScan found = gScan;
        if (!heroLevelUpOf(a, found)) continue;
        gScan = found;
        gScan.cursor = int16_t(a + 1);
        return true;
    }
    // Parks the cursor at the end, so asking again finds nobody unless armies were added or the
    // scan is restarted.
    gScan.cursor = int16_t(levelScanArmies());
    return false;
}

void msgUseHeroAbility(int army, int slot) {
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set || slot < 0 || slot >= 10) return;
    // A non-null set already proves that the hero index is in range.
    HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    const int cost = set->abilityCost[slot];
    gGameLog.addStat(int16_t(g.Army[army].owner()), 3, cost);
    // A cost equal to the points is allowed and leaves 0.
    if (h.levelValue < cost) return;
    h.levelValue = int16_t(h.levelValue - cost);
    applyEffectToArmy(army, set->ability[slot]);
    presenter().refreshHeroAbilities(army);
}

// Only the army is read from the payload; level and points come from the host's own records, so a
// client cannot choose them. The answer is written only when the request is accepted.
const char* heroLevelRequestRefusal(const uint8_t* p, int sender, uint8_t* answer) {
    const int army = int16_t(tavr::getU16(p));
    if (!armyInUse(army) || !g.Army[army].isHero()) return "a level for an army that is no hero";
    if (!sidePlayedBy(g.Army[army].owner(), sender)) return "a level for a hero of a side another player plays";
    HeroLevelScan rise;
    if (!heroLevelUpOf(army, rise)) return "a level the hero's experience does not reach";
    tavr::putU16(answer, uint16_t(army));
    tavr::putU16(answer + 2, uint16_t(rise.newLevel));
    tavr::putU16(answer + 4, uint16_t(rise.newPoints));
    return nullptr;
}

const char* heroAbilityRequestRefusal(const uint8_t* p, int sender) {
    const int army = int16_t(tavr::getU16(p)), slot = int16_t(tavr::getU16(p + 2));
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set) return "an ability for an army that is no hero";
    if (!sidePlayedBy(g.Army[army].owner(), sender)) return "an ability for a hero of a side another player plays";
    if (slot < 0 || slot >= 10) return "an ability outside the hero set's ten";
    // Asks beforehand whether the effect can be given at this cost, because msgUseHeroAbility
    // itself tests only the points before applying it.
    if (!canGiveEffect(army, set->ability[slot], set->abilityCost[slot]))
        return "an ability the hero cannot take or pay for";
    return nullptr;
}
