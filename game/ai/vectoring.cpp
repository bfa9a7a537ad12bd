/*
 * Sends a computer side's idle armies off the map towards those of its cities that want them.
 * vectorProduction picks the kind of receiver, vectorToCities orders the receivers and sets the
 * number for each, vectorArmies scores the donors, and vectorArmy rewrites the chosen army's
 * record. The side comes from computerTurnState, and its city tasks must be settled beforehand,
 * since they decide both who gives and who receives. An army that is sent gets negative
 * coordinates, which take it out of the later choices of the same turn.
 */
#include "game/ai/vectoring.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/computer_hooks.h"
#include "game/rules/production.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

int vectorDelay(int army, int city) {
    if (!armyInUse(army)) return -2;
    const int delay = getVectorDelayClass(g.Army[army].aiCity, city);
    // A class of 0 means no delay was found and becomes -2, that is two turns; vectorArmies flips
    // the sign to count turns.
    return delay == 0 ? -2 : delay;
}

void vectorArmy(int army, int city) {
    if (city == -1) {
        xLog(0, "BUG: Attempted to Vector to City -1\n");
        return;
    }
    if (!armyInUse(army) || city < 0 || city >= std::min<int>(g.nCity, kCities)) return;
    const int delay = vectorDelay(army, city);
    ArmyRecord& a = g.Army[army];
    // The old square is kept because x and y are about to take the transit code, and remarkSquare
    // needs it afterwards.
    const int oldX = a.x, oldY = a.y;
    const int home = a.aiCity;
    clearArmyOrder(army);
    a.transitCity = uint8_t(city);
    a.originCity = home >= 0 && home < std::min<int>(g.nCity, kCities) ? uint8_t(home) : kNoCity;
    a.x = a.y = int16_t(delay);
    a.destX = a.destY = -1;
    remarkSquare(oldX, oldY);
    refreshArmy(army);
}

namespace {

constexpr int kVecAttackFirst = 11;
constexpr int kVecAttackLast = 14;
constexpr int kVecQuietFirst = 5;
constexpr int kVecQuietLast = 10;
constexpr int kVecTaskSearch = 2;
constexpr int kVecTaskNeutral = 3;
constexpr int kVecGoalCityMode = 4;

int gVecLine = 0;

int vecSide() { return computerTurnState().aiSide; }
int vecCities() { return std::clamp<int>(g.nCity, 0, kCities); }
bool vecCityOk(int city) { return city >= 0 && city < vecCities(); }
bool vecAttack(int task) { return task >= kVecAttackFirst && task <= kVecAttackLast; }

template <class... A>
void vecTrace(const char* format, A... a) {
    if (!aiTraceOn()) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a...);
    setAiDebugLine(gVecLine % kAiDebugLines, "%s", line);
    ++gVecLine;
}

std::string vecCityName(int city) { return vecCityOk(city) ? rec::nameOf(g.City[city].name) : std::string("none"); }

bool vecLiveCityOfSide(int city, int side) {
    return vecCityOk(city) && g.City[city].owner == side && g.City[city].status != 0;
}

}  // namespace

bool sideHeroHeadingFor(int city) {
    const int side = vecSide();
    if (!vecCityOk(city)) return false;
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side || !r.isHero()) continue;
        // vectorArmy does not write the new city into aiCity, so a hero on the way is known by its
        // negative x and its transit city.
        if (r.aiCity == city || (r.x < 0 && r.transitCity == city)) return true;
    }
    return false;
}

int vectorArmies(int count, int city, int anyDelay) {
    const int side = vecSide();
    if (side < 0 || side >= kSides) return 0;
    if (!vecCityOk(city)) {
        // Passed on so that the fault reaches the debug log; vectorArmy returns before it touches
        // a record.
        if (city == -1) vectorArmy(-1, city);
        return 0;
    }
    const AiSideRecord& ai = g.AiSide[side];
    bool taken = sideHeroHeadingFor(city);
    int sent = 0;
    for (int n = 0; n < count; ++n) {
        int best = -1, bestScore = 0;
        for (int a = std::clamp<int>(g.nArmy, 0, kArmySlots) - 1; a >= 1; --a) {
            const ArmyRecord& r = g.Army[a];
            if (!r.inUse() || r.owner() != side || r.aiOrder != 0 || r.aiStackMarks() != 0) continue;
            if (r.isHero() && taken) continue;
            const int home = r.aiCity;
            if (home == city || !vecLiveCityOfSide(home, side)) continue;
            const int task = ai.cityTask[home];
            if (task < kVecQuietFirst || task > kVecQuietLast) continue;
            const CityRecord& h = g.City[home];
            // The army must stand on one of the city's two by two squares. This also drops the
            // armies sent in earlier rounds, whose x is negative.
            if (r.x < h.x || r.x > h.x + 1 || r.y < h.y || r.y > h.y + 1) continue;
            const int t = -vectorDelay(a, city);
            if (!anyDelay && t >= 3) continue;
            const int value = r.isHero() ? 100 : armyTypeValue(r.type(), 1);
            // A hero two turns away scores 100 + 100 - 40 = 160 and beats an army of value 70 one
            // turn away, 70 + 100 - 20 = 150. On equal scores the higher army index wins, as the
            // loop runs downwards.
            const int score = value + 100 - 20 * t;
            if (best < 0 || score > bestScore) best = a, bestScore = score;
        }
        if (best < 0) break;
        const ArmyRecord& r = g.Army[best];
        vecTrace("#%d herotaken %d Armies %d strn %d mp %d at %s -> %s", best, taken ? 1 : 0, n, r.strength(),
                 r.baseMoves(), vecCityName(r.aiCity).c_str(), vecCityName(city).c_str());
        if (r.isHero()) taken = true;
        vectorArmy(best, city);
        ++sent;
    }
    return sent;
}

void vectorToCities(int half, int toNeutral) {
    const int side = vecSide();
    if (side < 0 || side >= kSides) return;
    const AiSideRecord& ai = g.AiSide[side];
    const int stack = std::clamp(stackLimitOf(side), 1, 8);
    // A stack limit of 7 gives 4 for the first half and 3 for the second; a limit of 1 gives 1 and
    // 0.
    int n = half == 0 ? (stack + 1) / 2 : stack - (stack + 1) / 2;
    if (half == 0 && g.scenarioKind == kVecGoalCityMode && vecLiveCityOfSide(g.goalCity, side))
        vectorArmies(n, g.goalCity, 0);
    if (g.Side[side].control == 0) n = std::min(n, 2);
    std::vector<uint8_t> chosen(size_t(vecCities()), 0);
    for (;;) {
        int pick = -1, pickKey = 0;
        for (int c = vecCities() - 1; c >= 0; --c) {
            if (chosen[size_t(c)] || !vecLiveCityOfSide(c, side)) continue;
            const int task = ai.cityTask[c];
            int key;
            if (toNeutral) {
                if (task != kVecTaskNeutral && task != kVecTaskSearch) continue;
                key = localRoll(1, 10, 0);
            } else {
                if (!vecAttack(task)) continue;
                // One turn left gives keys 2 to 5 and five turns left 6 to 9, so the nearer attack
                // is then sure to be served first. The roll is made anew in each pass.
                key = localRoll(1, 4, 0) + ai.cityTurnsLeft[c];
            }
            if (pick < 0 || key < pickKey) pick = c, pickKey = key;
        }
        if (pick < 0) break;
        // Each pass marks one city, which ends the loop after as many passes as there are
        // receivers.
        chosen[size_t(pick)] = 1;
        vecTrace("Select Vector %d City %-20s Number %d", half, vecCityName(pick).c_str(), n);
        // The half doubles as anyDelay: the first half takes armies less than 3 turns away, the
        // second takes any distance.
        vectorArmies(n, pick, half);
        pauseAiDebug(0);
    }
}

void vectorProduction() {
    const int side = vecSide();
    if (side < 0 || side >= kSides) return;
    gVecLine = 0;
    const AiSideRecord& ai = g.AiSide[side];
    int attacking = 0, quietTargets = 0;
    for (int c = 0; c < vecCities(); ++c) {
        if (!vecLiveCityOfSide(c, side)) continue;
        const int task = ai.cityTask[c];
        if (vecAttack(task)) ++attacking;
        if (task == kVecTaskNeutral || task == kVecTaskSearch) ++quietTargets;
    }
    if (attacking > 0) {
        vectorToCities(0, 0);
        if (g.Side[side].control != 0) vectorToCities(1, 0);
    } else if (quietTargets > 0) {
        vectorToCities(0, 1);
    }
}
