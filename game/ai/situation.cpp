/*
 * Takes stock of the playing side: it counts cities and armies into the turn state, keeps the task
 * and age of the side's cities up to date, and writes both to the AI debug lines.
 * evaluateSituation rebuilds its counts from nothing on each call, so they are as old as the last
 * call. updateCityTaskAges changes the side's lasting record, and traceCityTasks runs it first
 * without ageing, so that the list shows current tasks.
 */
#include "game/ai/situation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/ai/attacks.h"
#include "game/ai/computer_hooks.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"

namespace {

constexpr uint8_t kTaskNew = 1;
constexpr int kFlyingMoveKind = 4;

// Stops at 255, because a byte counter would otherwise wrap round to 0.
void raise(uint8_t& counter) {
    if (counter < 255) ++counter;
}

}  // namespace

void evaluateSituation(int summary) {
    ComputerTurnState& st = computerTurnState();
    SituationCounts& c = st.situation;
    // Clears every field first, so repeated calls in a turn do not add up.
    c = SituationCounts{};
    const int side = st.aiSide;
    const int cities = std::clamp<int>(g.nCity, 0, kCities);
    for (int k = 0; k < cities; ++k) {
        const CityRecord& city = g.City[k];
        // Status is tested before the owner, so a razed city counts as razed whoever is still
        // entered as its owner.
        if (city.status == 0) raise(c.citiesRazed);
        else if (city.owner == side) raise(c.citiesMine);
        else if (city.owner == kNeutralSide) raise(c.citiesNeutral);
        else raise(c.citiesEnemy);
    }
    const int armies = std::clamp<int>(g.nArmy, 0, kArmySlots);
    for (int a = 1; a < armies; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side) continue;
        if (r.isHero()) {
            raise(c.heroes);
            if (r.x >= 0) raise(c.heroesOnMap);
            // Heroes stop here and never enter the good, flying or fast counts.
            continue;
        }
        // Strength 4 with 2 hits gives 8 and counts as good; strength 5 with 1 hit gives 7 and
        // does not. Flying and fast armies are counted only among the good ones.
        if (r.strength() + 2 * r.hits() <= 7) continue;
        raise(c.goodArmies);
        const ArmyTypeRecord* type = armyTypeOf(r);
        if (type && type->moveKind == kFlyingMoveKind) raise(c.flyingArmies);
        if (type && type->moves > 15) raise(c.fastArmies);
    }
    // The counts are refreshed on every call; the flag decides only whether they are also written
    // out.
    if (!summary) return;
    setAiDebugLine(0, "In AI Evaluation Routines for Side %d", side);
    setAiDebugLine(1, "Cities mine %2d enemy %2d neutral %2d razed %2d", c.citiesMine, c.citiesEnemy, c.citiesNeutral,
                   c.citiesRazed);
    setAiDebugLine(2, "Enemy peaceCities ** alliedCities ** warCities **");
    setAiDebugLine(3, "Heros current %d on map %d allowed %d", c.heroes, c.heroesOnMap, c.heroesAllowed);
    setAiDebugLine(4, "Armies flyingt %2d fast %2d good %2d", c.flyingArmies, c.fastArmies, c.goodArmies);
    setAiDebugLine(5, "End of evaluation");
}

void updateCityTaskAges(int age) {
    const int side = computerTurnState().aiSide;
    if (side < 0 || side >= kSides) return;
    AiSideRecord& ai = g.AiSide[side];
    const int cities = std::clamp<int>(g.nCity, 0, kCities);
    // Runs over the whole table, not just the cities in play, so entries beyond the city count are
    // cleared too.
    for (int k = kCities - 1; k >= 0; --k) {
        const bool mine = k < cities && g.City[k].owner == side;
        if (!mine) {
            // A task left on a city the side no longer owns marks a loss. Clearing it below makes
            // each loss count once.
            if (ai.cityTask[k] != 0) raise(ai.citiesLost);
            ai.cityTask[k] = 0;
            ai.cityAge[k] = 0;
        } else if (ai.cityTask[k] == 0) {
            // A newly held city starts at age 0 even in an ageing call; its age first rises in the
            // next one.
            ai.cityTask[k] = kTaskNew;
            ai.cityAge[k] = 0;
        } else if (age) {
            raise(ai.cityAge[k]);
        }
    }
}

namespace {

std::string cityNameOf(int city) {
    if (city < 0 || city >= g.nCity || city >= kCities) return "";
    // The length is bounded by the field size, so a name that fills the field without a closing
    // zero is still read correctly.
    return std::string(g.City[city].name, strnlen(g.City[city].name, sizeof g.City[city].name));
}

// The two task ranges are tested before the single values; a task that matches nothing reads as
// WAIT.
const char* cityTaskName(int task) {
    if (task >= kCityTaskAttack && task <= kCityTaskAttackLast) return "ATTACK";
    if (task >= kCityTaskActive && task <= kCityTaskActiveLast) return "ACTIVE";
    switch (task) {
    case 0: return "NONE";
    case kTaskNew: return "NEW";
    case kCityTaskSearch: return "SEARCH";
    case kCityTaskNeutral: return "NEUTRAL";
    default: return "WAIT";
    }
}

}  // namespace

void traceCityTasks() {
    const int side = computerTurnState().aiSide;
    if (side < 0 || side >= kSides) return;
    clearAiDebugLines();
    // Passing 0 gives new cities their task and clears lost ones without making any city older.
    updateCityTaskAges(0);
    const AiSideRecord& ai = g.AiSide[side];
    const int cities = std::clamp<int>(g.nCity, 0, kCities);
    int attack = 0, neutral = 0, search = 0, active = 0;
    for (int c = 0; c < cities; ++c) {
        if (g.City[c].owner != side || g.City[c].status == 0) continue;
        const int task = ai.cityTask[c];
        attack += task >= kCityTaskAttack && task <= kCityTaskAttackLast;
        neutral += task == kCityTaskNeutral;
        search += task == kCityTaskSearch;
        active += task >= kCityTaskActive && task <= kCityTaskActiveLast;
    }
    int line = 0;
    setAiDebugLine(line++, "Attack %d, Neutral %d, Search %d Active %d", attack, neutral, search, active);
    // The first pass lists the attacking cities with their targets, the second all the others,
    // both in index order.
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 0; c < cities; ++c) {
            if (g.City[c].owner != side || g.City[c].status == 0) continue;
            const int task = ai.cityTask[c];
            const bool attacking = task >= kCityTaskAttack && task <= kCityTaskAttackLast;
            if (attacking != (pass == 0)) continue;
            const std::string name = cityNameOf(c);
            if (!attacking) {
                setAiDebugLine(line++, "**STATUS** %d city %s [ %s ]", c, name.c_str(), cityTaskName(task));
                continue;
            }
            const int target = ai.cityTarget[c];
            // A target at or beyond the city count is printed with an empty name and -1 for owner
            // and position, so no record outside the cities in play is read for it.
            const bool known = target < cities;
            setAiDebugLine(line++, "**STATUS** %d city %s [ %s ] -> %d %s [%d (%d, %d)] Count %d", c, name.c_str(),
                           cityTaskName(task), target, cityNameOf(target).c_str(), known ? g.City[target].owner : -1,
                           known ? g.City[target].x : -1, known ? g.City[target].y : -1, ai.cityTurnsLeft[c]);
        }
}
