/*
 * Plans and carries out the attacks of the computer side now playing. An attack has no record of
 * its own: it is a task number, a target and a turn count kept per city in the side's
 * AiSideRecord, which isAttackingCity reads and endAttack resets. planAttacks sets how many
 * attacks there are, with chooseAttack, reverseAttack and formLongAttack finding the pairs.
 * checkAttacks moves the armies through checkAttackCity, and decrementAttacks ages the attacks and
 * plans again. The city links must be built beforehand, since linked targets and the squares to
 * march to are read from them.
 */
#include "game/ai/attacks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/debug_log.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/garrison.h"
#include "game/ai/hatred.h"
#include "game/ai/planned_moves.h"
#include "game/rules/path.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/stack_selection_record.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"

namespace {

constexpr int kAtkFarLink = 100;      // link distances count at most this
constexpr int kAtkFreeBonus = 100;    // a link to a city nobody attacks yet
constexpr int kAtkFreeReverse = 400;  // the same, looked at from the target
constexpr int kAtkLongLimit = 250;    // the long attack's path search
constexpr int kAtkMostLong = 3;       // no long attack from this many attacks on
constexpr int kAtkNearLinks = 4;      // the first links may be taken with half a stack
constexpr int kAtkFirstTraceLine = 2;
constexpr int kAtkNone = -32768;

// Next debug line to write, shared by the trace calls. planAttacks sets it back to 2 and atkTrace
// wraps it with a modulo, so a long turn writes over earlier lines.
int gAtkLine = kAtkFirstTraceLine;

int atkSide() { return computerTurnState().aiSide; }
bool atkSideOk(int side) { return side >= 0 && side < kSides; }
int atkCities() { return std::clamp<int>(g.nCity, 0, kCities); }
// Standing is judged by the present status, while the link table goes by the cities standing when
// it was first built. A city number taken from a link or a target therefore passes through here
// before its record is used.
bool atkLive(int city) { return city >= 0 && city < atkCities() && g.City[city].status != 0; }
// There is no range check here: callers test atkSideOk first or go through isAttackingCity, which
// does.
AiSideRecord& atkAi() { return g.AiSide[atkSide()]; }
std::string atkName(int city) { return city >= 0 && city < atkCities() ? rec::nameOf(g.City[city].name) : std::string(); }

template <class... A>
void atkTrace(const char* format, A... a) {
    // The text is formatted only when tracing is on, but the arguments are evaluated before the
    // call either way, so one with a side effect would act in both cases.
    if (!aiTraceOn()) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a...);
    setAiDebugLine(gAtkLine % kAiDebugLines, "%s", line);
    ++gAtkLine;
}

// The other side keeps contact with the side played (its proposal toward
// it is not 0).
bool atkContact(int other) { return other >= 0 && other < kSides && g.Diplomacy[other].proposal[atkSide()] != 0; }

// The cap leaves 0, the mark of no way, as it is, and keeps (100 - d) / 10 from going negative in
// the weights.
int atkLinkDistance(int city, int k) { return std::min(cityLinkDistance(city, k), kAtkFarLink); }

// The square next to the linked city where the link's way ends: the land
// way's, else the flying way's.
void atkLinkStep(int city, int k, int& x, int& y) {
    // A real land way is stored with a distance of at least 1 (see linkDistance), so 0 here means
    // the link has no land way.
    const CityLinkEntry& e = computerTurnState().cityLinks[city][k];
    if (e.landDistance) x = e.landX, y = e.landY;
    else x = e.flyX, y = e.flyY;
}

void atkStartAttack(int city, int target) {
    AiSideRecord& ai = atkAi();
    ai.cityTask[city] = uint8_t(kCityTaskAttack);
    ai.cityTarget[city] = uint8_t(target);
    // This gives 6 to 15 turns for controller 0 and 6 to 25 for the others.
    ai.cityTurnsLeft[city] = uint8_t(g.Side[atkSide()].control == 0 ? localRoll(1, 10, 5) : localRoll(1, 20, 5));
}

int atkCountAttacks() {
    int n = 0;
    for (int c = 0; c < atkCities(); ++c)
        if (isAttackingCity(c)) ++n;
    return n;
}

}  // namespace

AttackStack attackStackOf(int count, int limit, int phase, bool pressed) {
    AttackStack s;
    // Half is rounded up: limits of 7 and 8 both need 4 attackers.
    s.half = count >= (limit + 1) / 2;
    // In phase 1 full stays false, so the odds have to justify an attack. In phase 0, with a limit
    // of 8, five attackers of a pressed side already count as full.
    s.full = phase == 0 && (count >= limit || (s.half && pressed));
    return s;
}

bool mayAttackLink(const AttackStack& s, int odds, bool firstFour, bool isShort) {
    // Half a stack with odds of 80 may take a short link in slots 0 to 3 but not in slot 5; at 95
    // it may take either. Less than half a stack needs 90 and a link within its moves.
    return s.full || (odds > 74 && s.half && (firstFour || !isShort)) || (odds >= 90 && !isShort) ||
           (odds > 94 && s.half);
}

bool mayAttackTarget(const AttackStack& s, int odds) { return s.full || (odds >= 80 && s.half) || odds >= 95; }

bool isAttackingCity(int city) {
    const int side = atkSide();
    // The side is checked first because it indexes AiSide below. The owner check keeps a task
    // number left on a city the side does not hold from counting as an attack.
    if (!atkSideOk(side) || !atkLive(city) || g.City[city].owner != side) return false;
    const int task = g.AiSide[side].cityTask[city];
    return task >= kCityTaskAttack && task <= kCityTaskAttackLast;
}

void endAttack(int city) {
    const int side = atkSide();
    if (!atkSideOk(side) || city < 0 || city >= kCities) return;
    AiSideRecord& ai = g.AiSide[side];
    // The city goes to ACTIVE, so planAttacks counts it among the active cities when it works out
    // the ideal number. The target of 0 set next is also a valid city number, so cityTarget means
    // something only while the task is an attack.
    ai.cityTask[city] = uint8_t(kCityTaskActive);
    ai.cityTarget[city] = 0;
    ai.cityTurnsLeft[city] = 0;
}

int mostHatedEnemy() {
    const int side = atkSide();
    if (!atkSideOk(side)) return -1;
    computeHatredTable(side, false);
    int best = -1, bestHatred = -1, bestRoll = -1;
    // Each candidate takes one roll, tied or not, so the draws from the local generator depend
    // only on how many sides qualify. The best hatred starts at -1, which lets a side with hatred
    // 0 win. If hatred and roll are both equal, the higher side number stays.
    for (int i = kSides - 1; i >= 0; --i) {
        if (i == side || !sideInPlay(i) || !atkContact(i)) continue;
        const int roll = localRoll(1, 100, 0);
        const int hatred = g.Diplomacy[i].firstValue[side];
        if (hatred > bestHatred || (hatred == bestHatred && roll > bestRoll)) {
            best = i, bestHatred = hatred, bestRoll = roll;
        }
    }
    atkTrace("** Nastiest person currently alive ** [ %d ]", best);
    return best;
}

void reverseAttack(int& target, int& city) {
    const int side = atkSide();
    if (!atkSideOk(side)) return;
    const int quest = atkAi().questCity;
    int bestWeight = kAtkNone, bestTarget = -1, bestCity = -1;
    for (int c = 0; c < atkCities(); ++c) {
        if (!atkLive(c) || g.City[c].owner == side || c == quest || cityHiddenFromSide(c)) continue;
        const int owner = g.City[c].owner;
        if (owner != kNeutralSide && !atkContact(owner)) continue;
        const bool free = !isAttackTarget(c);
        for (int k = 0; k < kLinksPerCity; ++k) {
            // The link is read from the target's row, so the pair may be one chooseAttack could
            // not see: a row has limited room, and a link need not exist in both directions.
            const int own = cityLinkCity(c, k);
            if (!atkLive(own) || g.City[own].owner != side || isAttackingCity(own)) continue;
            const int d = atkLinkDistance(c, k);
            if (d == 0) continue;
            // A free target outweighs one already attacked at whatever distance: at distance 30 it
            // scores 7 + 100 + 400 = 507, while an attacked one reaches at most 9 + 100 = 109.
            const int weight = std::max((100 - d) / 10, 1) + kAtkFreeBonus + (free ? kAtkFreeReverse : 0);
            if (weight > bestWeight) bestWeight = weight, bestTarget = c, bestCity = own;
        }
    }
    atkTrace("Reverse attack %d %s - > %d %s : %d %s %d %s [%d ]", city, atkName(city).c_str(), target,
             atkName(target).c_str(), bestCity, atkName(bestCity).c_str(), bestTarget, atkName(bestTarget).c_str(),
             bestWeight);
    if (bestTarget < 0) return;
    // A given pair yields only to a target nobody attacks yet. Otherwise it stands, even when its
    // own target is already under attack.
    if (target < 0 || !isAttackTarget(bestTarget)) target = bestTarget, city = bestCity;
}

bool chooseAttack(int& cityOut, int& targetOut) {
    cityOut = targetOut = -1;
    const int side = atkSide();
    if (!atkSideOk(side)) return false;
    const int enemy = mostHatedEnemy();
    // With no hated side in contact the search stops before reverseAttack, so neutral cities are
    // not tried either, and planAttacks falls back on formLongAttack.
    if (enemy < 0) return false;
    const int quest = atkAi().questCity;
    int bestValue = kAtkNone;
    for (int c = 0; c < atkCities(); ++c) {
        if (!atkLive(c) || g.City[c].owner != side || isAttackingCity(c)) continue;
        int own = 0, neutral = 0, war = 0, peace = 0, targets = 0;
        int bestLink = -1, bestM = kAtkNone;
        bool bestIsTarget = false;
        for (int k = 0; k < kLinksPerCity; ++k) {
            const int l = cityLinkCity(c, k);
            if (!atkLive(l) || cityHiddenFromSide(l)) continue;
            const int d = atkLinkDistance(c, k);
            if (d == 0) continue;
            const bool isTarget = isAttackTarget(l);
            if (isTarget) ++targets;
            // A link at distance 30 weighs 7, or 107 when its city is not a target yet. From
            // distance 81 on the first part stays at 1.
            const int m = std::max((100 - d) / 10, 1) + (isTarget ? 0 : kAtkFreeBonus);
            const int owner = g.City[l].owner;
            if (owner == side) {
                own += m;
            } else if (owner == kNeutralSide) {
                neutral += m;
            } else if (owner == enemy || isEnemySide(owner)) {
                const int counted = l == quest ? 1 : m;
                // The quest city counts 1 whatever its distance, so an enemy link of greater
                // weight in the same row is chosen over it.
                war += counted;
                if (counted > bestM) bestM = counted, bestLink = l, bestIsTarget = isTarget;
            } else {
                peace += m;
            }
        }
        // One unattacked enemy link at 107 and one unattacked neutral link at 107 give 100 + 53 +
        // 107 = 260. Neutral links raise a city's value but never become bestLink here, and own
        // and peace only reach the trace.
        const int value = (bestLink >= 0 && !bestIsTarget ? 100 : 0) + neutral / 2 + war - 5 * targets;
        atkTrace("city %-20s :%s war %d, pea %d neut %d val %d [%d] best %s", atkName(c).c_str(), "", war, peace,
                 neutral, value, own, atkName(bestLink).c_str());
        if (bestLink >= 0 && value > bestValue) bestValue = value, cityOut = c, targetOut = bestLink;
    }
    // The view from the targets' side is asked for only when the forward search found nothing or
    // settled on a city already under attack. It may leave both outs at -1, hence the test at the
    // end.
    if (targetOut < 0 || isAttackTarget(targetOut)) reverseAttack(targetOut, cityOut);
    atkTrace("Attack %d City %-20s Target %d City %-20s Value %d", cityOut, atkName(cityOut).c_str(), targetOut,
             atkName(targetOut).c_str(), bestValue);
    return targetOut >= 0 && cityOut >= 0;
}

bool formNewAttack() {
    int city = -1, target = -1;
    if (!chooseAttack(city, target)) return false;
    atkStartAttack(city, target);
    atkTrace("Form NEW Attack from %s to %s Count %d", atkName(city).c_str(), atkName(target).c_str(),
             int(atkAi().cityTurnsLeft[city]));
    return true;
}

bool formLongAttack() {
    const int side = atkSide();
    if (!atkSideOk(side)) return false;
    const int attacks = atkCountAttacks();
    if (attacks >= kAtkMostLong) return false;
    int bestCity = -1, bestTarget = -1, bestDistance = kAiFarAway;
    // Each enemy city starts one path search, and the distances of all the side's free cities are
    // read from that search before the next one begins.
    for (int t = 0; t < atkCities(); ++t) {
        if (!atkLive(t) || g.City[t].owner == side || !isEnemySide(g.City[t].owner)) continue;
        // A nearer pair than the best found so far lies within its distance.
        if (!searchPath(side, g.City[t].x, g.City[t].y, std::min(kAtkLongLimit, bestDistance), 0, 1)) continue;
        for (int c = 0; c < atkCities(); ++c) {
            if (!atkLive(c) || g.City[c].owner != side || isAttackingCity(c)) continue;
            const int d = getPathDistance(side, g.City[c].x, g.City[c].y);
            // A distance of 0 is not taken as a usable way. The strict comparison keeps the first
            // pair found among equal ones.
            if (d != 0 && d < bestDistance) bestDistance = d, bestCity = c, bestTarget = t;
        }
    }
    if (bestCity < 0) return false;
    atkStartAttack(bestCity, bestTarget);
    xLog(0, "Turn %2d, Player %d, Attacks %d Long Attack From City %s -> %s\n", currentTurn(), side, attacks,
         atkName(bestCity).c_str(), atkName(bestTarget).c_str());
    // The attack formed above is missing from planAttacks' own count, but that count is then still
    // below the ideal, so the deleting loop there does not run.
    return false;
}

bool deleteAttack() {
    int best = -1;
    for (int c = atkCities() - 1; c >= 0; --c)
        if (isAttackingCity(c) && (best < 0 || atkAi().cityTurnsLeft[c] < atkAi().cityTurnsLeft[best])) best = c;
    if (best < 0) return false;
    atkTrace("Delete Attack City %s", atkName(best).c_str());
    endAttack(best);
    return true;
}

void planAttacks() {
    const int side = atkSide();
    if (!atkSideOk(side)) return;
    gAtkLine = kAtkFirstTraceLine;
    AiSideRecord& ai = atkAi();
    const int cities = atkCities();
    // Attacks on a side at peace with the side played are called off.
    for (int c = 0; c < cities; ++c) {
        // Both passes that call attacks off come before the counting below, so a city they release
        // is already counted as active.
        if (!isAttackingCity(c)) continue;
        const int t = ai.cityTarget[c];
        if (t >= cities) continue;
        const int owner = g.City[t].owner;
        // The test against kSides keeps the Diplomacy index in range when the target is neutral.
        if (owner < kSides && owner != side && g.Diplomacy[owner].state[side] == 0) {
            xLog(0, "Delete Allied Attack City %s\n", atkName(c).c_str());
            endAttack(c);
        }
    }
    // While the most hated side overwhelms everyone, attacks on the small
    // sides wait.
    const int enemy = mostHatedEnemy();
    if (enemy >= 0) {
        int owned[kSidesWithNeutral] = {};
        for (int c = 0; c < cities; ++c)
            if (atkLive(c) && g.City[c].owner < kSidesWithNeutral) ++owned[g.City[c].owner];
        // With 5 cities of its own the side's limit is 15; with 2 it is 10, the floor.
        const int limit = std::max(3 * owned[side], 10);
        if (owned[enemy] > limit) {
            for (int c = 0; c < cities; ++c) {
                if (!isAttackingCity(c)) continue;
                const int t = ai.cityTarget[c];
                if (t >= cities) continue;
                const int owner = g.City[t].owner;
                // Attacks on the hated side itself, on neutral cities and on another side above
                // the limit go on.
                if (owner == enemy || owner == kNeutralSide || owner >= kSidesWithNeutral || owned[owner] > limit)
                    continue;
                xLog(0, "Player %d Deletes Overwhelm City %s [%d] Enemy %d\n", side, atkName(c).c_str(), t, enemy);
                endAttack(c);
            }
        }
    }
    int attacks = 0, neutral = 0, search = 0, active = 0;
    for (int c = 0; c < cities; ++c) {
        if (!atkLive(c) || g.City[c].owner != side) continue;
        const int task = ai.cityTask[c];
        if (task >= kCityTaskAttack && task <= kCityTaskAttackLast) ++attacks;
        else if (task == kCityTaskNeutral) ++neutral;
        else if (task == kCityTaskSearch) ++search;
        else if (task >= kCityTaskActive && task <= kCityTaskActiveLast) ++active;
    }
    // 3 neutral, 3 search, 5 active and 2 attacking cities give (3 + 5 + 2) / 4 = 2 attacks.
    // Attacking cities are part of the sum, so turning an active city into an attacker does not
    // change the ideal at the next planning.
    int ideal = ((neutral + search) / 2 + active + attacks) / 4;
    const bool noNeutral = neutral == 0 && search == 0;
    // A side with no city on a neutral or search task aims for at least one attack, even when it
    // has fewer than four cities.
    if (noNeutral && ideal == 0) ideal = 1;
    atkTrace("Attack %d, Neut %d, Sear %d Active %d ideal %d (noNeut %d)", attacks, neutral, search, active, ideal,
             noNeutral ? 1 : 0);
    // Each attack formed marks its city, which the next search then skips, so the pairs run out
    // and the loop ends even if the ideal is not reached.
    while (attacks < ideal) {
        if (!formNewAttack() && !formLongAttack()) break;
        ++attacks;
    }
    // The count above uses the same conditions as isAttackingCity, so each call finds an attack to
    // end.
    for (; attacks > ideal; --attacks) deleteAttack();
}

int checkAttackCity(int city, int phase) {
    const int side = atkSide();
    if (!atkSideOk(side) || !atkLive(city)) return 0;
    int16_t attackers[8];
    const int count = countCityAttackers(city, nullptr, attackers);
    if (count == 0) return 0;
    AiSideRecord& ai = atkAi();
    // The count is capped at 8, the size of the attackers list. An income below upkeep is what
    // makes the side pressed.
    const AttackStack strength =
        attackStackOf(std::min(count, 8), stackLimitOf(side), phase, gTally.income[side] < gTally.upkeep[side]);
    // checkAttacks also calls this for a city just taken, which need not have an attack task. Its
    // target is then -1, which matches no standing link, and the step for an unlinked target is
    // passed over.
    const bool attacking = isAttackingCity(city);
    const int target = attacking ? ai.cityTarget[city] : -1;
    atkTrace("Phase %d Checking %d City %s for attack Target %s Count %d", phase, city, atkName(city).c_str(),
             atkName(target).c_str(), count);
    selectAiStack(attackers);
    const StackSelection& sel = gStackSelection[side];
    const int movesLeft = sel.lowestMovesLeft;
    atkTrace("Attackers %d MP's left %d Stack %d (half %d full %d)", count, movesLeft, int(sel.count),
             strength.half ? 1 : 0, strength.full ? 1 : 0);
    if (sel.count == 0) return 0;
    int best = -1, bestValue = kAtkNone, bestLink = -1;
    bool targetSeen = false;
    for (int k = 0; k < kLinksPerCity; ++k) {
        const int l = cityLinkCity(city, k);
        if (!atkLive(l)) continue;
        // This is set before the filters, so a target that is linked but turned down below is not
        // tried again as an unlinked one.
        if (l == target) targetSeen = true;
        if (l == ai.questCity || !isEnemySide(g.City[l].owner) || cityHiddenFromSide(l)) continue;
        const int d = atkLinkDistance(city, k);
        if (d == 0) continue;
        // The slowest army decides, and two moves beyond the link's distance are needed: a link of
        // 10 is short with 11 moves left and in reach with 12.
        const bool isShort = movesLeft < d + 2;
        if (phase == 1 && isShort) continue;
        const int odds = combatOdds(g.City[l].x, g.City[l].y);
        const bool topFour = k < kAtkNearLinks;
        const bool legal = mayAttackLink(strength, odds, topFour, isShort);
        // Being in reach is worth 25 points: odds of 80 in reach give 106 to 125, against 96 to
        // 115 for a short link at 95. The roll is taken for links that are not legal too.
        const int value = odds + (isShort ? 0 : 25) + localRoll(1, 20, 0);
        atkTrace("%d Cy %-20s War %d Com %d Ops %d Val %d Top4 %d One %d Leg %d", k, atkName(l).c_str(),
                 int(g.City[l].owner), d, odds, value, topFour ? 1 : 0, isShort ? 0 : 1, legal ? 1 : 0);
        if (legal && value > bestValue) bestValue = value, best = l, bestLink = k;
    }
    bool extended = false;
    // The target competes with the best link found above, but no distance is measured for it, so
    // it gets no points for being in reach.
    if (phase == 0 && attacking && !targetSeen && atkLive(target) && isEnemySide(g.City[target].owner)) {
        const int odds = combatOdds(g.City[target].x, g.City[target].y);
        const bool legal = mayAttackTarget(strength, odds);
        const int value = odds + localRoll(1, 20, 0);
        atkTrace("Extended %d Cy %-20s War %d Com %d Val %d Leg %d", target, atkName(target).c_str(),
                 int(g.City[target].owner), odds, value, legal ? 1 : 0);
        if (legal && value > bestValue) bestValue = value, best = target, extended = true;
    }
    atkTrace("Phase %d Target City %s Best Value %d", phase, atkName(best).c_str(), best >= 0 ? bestValue : 0);
    if (best < 0) return 0;
    int x = 0, y = 0;
    // A linked city is approached by the end square stored with the link, an unlinked one by a
    // square worked out for the stack's leader. The orders and the move that follows must use the
    // same square.
    if (extended) {
        squareNextToCity(sel.leader, best, x, y);
        setArmyOrders(kOrderCityDirect, best, x, y);
    } else {
        atkLinkStep(city, bestLink, x, y);
        setArmyOrders(kOrderCityPoint, best, x, y);
    }
    executePlannedMove(x, y);
    return 100 + best;
}

void checkAttacks() {
    const int side = atkSide();
    if (!atkSideOk(side)) return;
    // Phase 1 runs first, so stacks that can reach an enemy this turn strike before phase 0 lets
    // the others set out over longer ways.
    for (int phase = 1; phase >= 0; --phase) {
        for (int c = 0; c < atkCities(); ++c) {
            // A held attack still counts in planAttacks and still runs down in decrementAttacks;
            // only its armies stay put.
            if (!isAttackingCity(c) || atkAi().cityTask[c] == kCityTaskAttackHeld) continue;
            const int result = checkAttackCity(c, phase);
            if (result < 100) continue;
            cleanUpCity(c);
            const int reached = result - 100;
            // The result tells only where the stack was sent, so ownership shows whether the city
            // was taken. The follow-up attack from there is made once and its result dropped, so
            // the chain goes no further in this step.
            if (atkLive(reached) && g.City[reached].owner == side) {
                cleanUpCity(reached);
                checkAttackCity(reached, phase);
            }
        }
    }
}

void decrementAttacks() {
    const int side = atkSide();
    if (!atkSideOk(side)) return;
    AiSideRecord& ai = atkAi();
    atkTrace("%s", "decrement and check attacks");
    for (int c = 0; c < atkCities(); ++c) {
        if (!isAttackingCity(c)) continue;
        const int t = ai.cityTarget[c];
        // The count is tested before it is lowered, so the byte never drops below 1 here. An
        // attack given 6 turns is lowered five times and ends on the sixth call, unless it ends
        // earlier for another reason.
        if (atkLive(t) && ai.cityTurnsLeft[c] > 1 && c != ai.questCity) {
            --ai.cityTurnsLeft[c];
            if (g.City[t].owner == side) {
                atkTrace("Target taken in attack  %s => %s : re-assigning", atkName(c).c_str(), atkName(t).c_str());
                endAttack(c);
            }
        } else {
            atkTrace("Time out for %s => %s (or razed target or quest)", atkName(c).c_str(), atkName(t).c_str());
            endAttack(c);
        }
    }
    // Planning comes after the countdown, so attacks ended here can be replaced at once and the
    // new ones keep their full count this turn.
    planAttacks();
}
