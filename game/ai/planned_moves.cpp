/*
 * Walks the played side's ordered armies towards their destinations and fights what stops them.
 * moveComputerArmies takes each ordered army in turn, gets a destination and verdict from the
 * order checks, collects its companions, selects them as the side's stack and then attacks, drops
 * the order or hands the stack to executePlannedMove. The attack and move routines work on that
 * selection in gStackSelection, so a stack must be selected before they are called. A battle can
 * remove armies or change the selection, which is why leaders and listed armies are looked up
 * again after each move or attack.
 */
#include "game/ai/planned_moves.h"

#include <algorithm>
#include <vector>

#include "game/ai/aggression.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/garrison.h"
#include "game/rules/battle.h"
#include "game/rules/city_actions.h"
#include "game/rules/diplomacy.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/quests.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/world_lookups.h"

namespace {

// Length of every group list here. executePlannedMove copies the whole selection array into a list
// of this length, so it must not be shorter than that array.
constexpr int kPlanGroupRoom = 8;
constexpr int kPlanQuestOption = 0x40;  // option byte 7
constexpr int kPlanQuestOccupy = 7;
constexpr int kPlanQuestRaze = 8;
constexpr int kPlanHillKind = 4;
// With the next constant this holds back fast armies that are nearly spent: allowance 12 with 4
// moves left waits, while allowance 8 with 1 left still goes.
constexpr int kPlanSlowMoves = 8;
constexpr int kPlanFewMovesLeft = 5;
// An over-full group still sets out on pass 1 when it is farther away than this: at distance 5 it
// goes, at 4 it waits.
constexpr int kPlanDelayDistance = 4;

// The city's four squares and the twelve around it, from its top-left.
constexpr int8_t kPlanCityTiles[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Runs clockwise from the square above the top-left. The order settles ties, because
// squareBesideCity keeps the first of equally near squares.
constexpr int8_t kPlanCityRing[12][2] = {{0, -1}, {1, -1}, {2, -1}, {2, 0}, {2, 1}, {2, 2},
                                         {1, 2},  {0, 2},  {-1, 2}, {-1, 1}, {-1, 0}, {-1, -1}};

// The side's armies of the running pass, lowest index first: grouping
// reads them instead of the army table.
std::vector<int16_t> gPassArmies;
// The side gPassArmies belongs to, or -1 outside a pass. The list may be used only while this
// equals the side being played.
int gPassSide = -1;
int gPlanLine = 0;

int planSide() { return computerTurnState().aiSide; }
bool planSideOk(int side) { return side >= 0 && side < kSides; }
// Clamped so that a count outside the table never lets an index past the City records.
int planCities() { return std::clamp<int>(g.nCity, 0, kCities); }
bool planCityOk(int city) { return city >= 0 && city < planCities(); }

bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }

// Formats into a fixed buffer, so longer text is cut. The finished line is passed on through "%s",
// which keeps a percent sign in it from being read as a format, and the line number wraps round at
// kAiDebugLines.
template <class... A>
void planTrace(const char* format, A... a) {
    if (!aiTraceOn()) return;
    char line[128];
    std::snprintf(line, sizeof line, format, a...);
    setAiDebugLine(gPlanLine % kAiDebugLines, "%s", line);
    ++gPlanLine;
}

// Starts at 1 because 0 stands for an empty entry in the group lists.
void sideArmies(int side, std::vector<int16_t>& out) {
    out.clear();
    for (int a = 1; a < std::min<int>(g.nArmy, kArmySlots); ++a)
        if (g.Army[a].inUse() && g.Army[a].owner() == side) out.push_back(int16_t(a));
}

bool standsNextToCity(const ArmyRecord& r, const CityRecord& c) {
    for (const auto& t : kPlanCityTiles)
        if (computeDistance(r.x, r.y, c.x + t[0], c.y + t[1]) == 1) return true;
    return false;
}

bool standsInCity(const ArmyRecord& r, const CityRecord& c) {
    return r.x >= c.x && r.x <= c.x + 1 && r.y >= c.y && r.y <= c.y + 1;
}

// The order's city, or -1 when it names none (-1, 255 or past the cities).
int orderCity(const ArmyRecord& r) {
    const int city = r.aiValue1;
    return planCityOk(city) ? city : -1;
}

// The square beside the city nearest to the army in a straight line.
void squareBesideCity(const ArmyRecord& r, const CityRecord& c, int& x, int& y) {
    // Starts above kAiFarAway so that even a square at that distance is accepted. If the whole
    // ring is off the map, x and y keep the city's own square.
    int best = kAiFarAway + 1;
    x = c.x, y = c.y;
    for (const auto& o : kPlanCityRing) {
        const int tx = c.x + o[0], ty = c.y + o[1];
        if (!onMap(tx, ty)) continue;
        const int d = computeDistance(r.x, r.y, tx, ty);
        if (d < best) best = d, x = tx, y = ty;
    }
}

// Gives 0 when the recorded leader is no longer in use or no longer the side's, so callers can
// take 0 as "no stack" after a lost battle.
int selectedLeader(int side) {
    const int leader = gStackSelection[side].leader;
    return armyInUse(leader) && g.Army[leader].owner() == side ? leader : 0;
}

void deselect(int side) {
    if (selectedLeader(side)) sendDeselectStack(side);
}

bool questsOn() { return (g.Options.byte[7] & kPlanQuestOption) != 0; }

// The side's quest while it is running (null none).
const QuestRecord* runningQuest(int side) {
    if (!questsOn() || !planSideOk(side) || !g.Quest[side].active) return nullptr;
    return &g.Quest[side];
}

}  // namespace

// The destination is written before the city's state is judged, so a void verdict may still come
// with x and y set. With a bad army, side or city they stay as the caller left them.
int checkCityOrder(int army, int order, int& x, int& y) {
    const int side = planSide();
    if (!armyInUse(army) || !planSideOk(side)) return kVerdictVoid;
    const ArmyRecord& r = g.Army[army];
    const int city = orderCity(r);
    if (city < 0) return kVerdictVoid;
    const CityRecord& c = g.City[city];
    if (order == kOrderCityPoint) x = r.aiValue2, y = r.aiValue3;
    else squareBesideCity(r, c, x, y);
    if (c.status == 0 || c.owner == side) return kVerdictVoid;
    // A neutral city passes. For another side's city the order stands only while that owner's
    // proposal entry towards this side is not 0.
    if (c.owner != kNeutralSide && (c.owner >= kSides || g.Diplomacy[c.owner].proposal[side] == 0)) return kVerdictVoid;
    // The two orders attack from different places: the direct order from whichever square is at
    // distance 1 from the city, the point order only from the exact square it names. Both tests
    // must come before the in-city test, which would end the order instead.
    if (order == kOrderCityDirect && standsNextToCity(r, c)) return kVerdictAttackNow;
    if (order == kOrderCityPoint && r.x == x && r.y == y) return kVerdictAttackNow;
    if (standsInCity(r, c)) return kVerdictInCity;
    return isEnemySide(c.owner) ? kVerdictMoveOn : kVerdictVoid;
}

// Being inside is tested before ownership, so an army that has arrived ends its order whoever
// holds the city. From outside, a city held by another side turns the walk into an attack, which
// moveComputerArmies carries out by rewriting the order.
int checkOwnCityOrder(int army, int& x, int& y) {
    const int side = planSide();
    if (!armyInUse(army)) return kVerdictVoid;
    const ArmyRecord& r = g.Army[army];
    const int city = orderCity(r);
    if (city < 0 || g.City[city].status == 0) return kVerdictVoid;
    const CityRecord& c = g.City[city];
    x = c.x + 1, y = c.y + 1;
    if (standsInCity(r, c)) return kVerdictInCity;
    if (c.owner == side) return kVerdictMoveOn;
    return kVerdictAttackDirect;
}

// A result other than 0 is the whole number of armies that would stand on the destination, not the
// excess. With a limit of 8, three armies there and a group of six give 9.
int groupOrderedArmies(int army, int x, int y, int16_t* list8) {
    const int side = planSide();
    std::fill(list8, list8 + kPlanGroupRoom, int16_t(0));
    if (!armyInUse(army)) return 0;
    std::vector<int16_t> own;
    const std::vector<int16_t>* armies = &gPassArmies;
    // Outside a pass, or for another side, the cached list does not apply and a fresh one is
    // built.
    if (gPassSide != side) {
        sideArmies(side, own);
        armies = &own;
    }
    ArmyRecord& first = g.Army[army];
    int atDestination = 0, n = 0;
    int lowestAllowance = first.baseMoves(), lowestLeft = first.movesLeft();
    list8[n++] = int16_t(army);
    // The mark keeps moveComputerArmies from taking the same army again as the head of another
    // group in this pass. It stays set when the group is delayed, so the whole group waits
    // together.
    first.marks = ArmyRecord::AiAssigned::put(first.marks, true);
    for (int a : *armies) {
        if (!armyInUse(a) || g.Army[a].owner() != side) continue;
        ArmyRecord& r = g.Army[a];
        // Counted ahead of the filters below, so armies with other orders, and those met after the
        // group is full, still take up room at the destination.
        if (r.x == x && r.y == y) ++atDestination;
        if (a == army || n >= kPlanGroupRoom || r.x != first.x || r.y != first.y) continue;
        // All four order bytes must agree, since the group will get one common destination and,
        // later, one common new order. Armies with stack marks or already grouped stay out.
        if (r.aiOrder != first.aiOrder || r.aiValue1 != first.aiValue1 || r.aiValue2 != first.aiValue2 ||
            r.aiValue3 != first.aiValue3 || r.aiStackMarks() != 0 || ArmyRecord::AiAssigned::get(r.marks))
            continue;
        list8[n++] = int16_t(a);
        r.marks = ArmyRecord::AiAssigned::put(r.marks, true);
        lowestAllowance = std::min(lowestAllowance, r.baseMoves());
        lowestLeft = std::min(lowestLeft, r.movesLeft());
    }
    const int S = stackLimitOf(side);
    // Over-filling is not reported when even the lowest allowance is 9 or more and some army has 4
    // moves or fewer left. Nine armies for a limit of 8 give 9 when the lowest allowance is 6, but
    // 0 when it is 12 with 4 moves left.
    if ((lowestAllowance < 9 || lowestLeft > 4) && S < atDestination + n) return atDestination + n;
    return 0;
}

// The verdict decides what happens to a group, but the group is always formed and selected first,
// because the order changes and attacks below apply to the selected stack.
void moveComputerArmies(int pass) {
    const int side = planSide();
    if (!planSideOk(side)) return;
    sideArmies(side, gPassArmies);
    gPassSide = side;
    // Marks left from the previous pass must go first, or those armies would be skipped as already
    // grouped.
    for (int a : gPassArmies) g.Army[a].marks = ArmyRecord::AiAssigned::put(g.Army[a].marks, false);
    // The loop walks its own copy, so nothing that happens to gPassArmies during a move can upset
    // it.
    const std::vector<int16_t> armies = gPassArmies;
    for (int a : armies) {
        // Checked again for each army, because a battle earlier in the pass may have removed it.
        if (!armyInUse(a) || g.Army[a].owner() != side) continue;
        const ArmyRecord& r = g.Army[a];
        if (r.aiOrder == kOrderNone || ArmyRecord::AiAssigned::get(r.marks) || !onMap(r.x, r.y) || r.aiStackMarks() != 0)
            continue;
        if (r.baseMoves() > kPlanSlowMoves && r.movesLeft() < kPlanFewMovesLeft) continue;
        int x = 0, y = 0, verdict = kVerdictMoveOn;
        const int order = r.aiOrder;
        switch (order) {
            case kOrderCityPoint:
            case kOrderCityDirect: verdict = checkCityOrder(a, order, x, y); break;
            case kOrderCityMove: verdict = checkOwnCityOrder(a, x, y); break;
            case kOrderToPoint:
                selectArmyAlone(a);
                clearArmyOrder(a);
                deselect(side);
                continue;
            case kOrderPoint:
                x = r.aiValue2, y = r.aiValue3;
                // Standing on the square makes the order void, and that verdict is what clears it
                // further down.
                verdict = (r.x == x && r.y == y) ? kVerdictVoid : kVerdictMoveOn;
                break;
            default: continue;
        }
        int16_t list[kPlanGroupRoom];
        const int over = groupOrderedArmies(a, x, y, list);
        const int distance = computeDistance(r.x, r.y, x, y);
        // Only a plain walk is delayed for want of room; attacks and dropped orders go through. On
        // pass 0 each over-full group waits, which gives armies on the destination a chance to
        // leave before pass 1.
        if (over != 0 && verdict == kVerdictMoveOn && !(pass == 1 && distance > kPlanDelayDistance)) {
            planTrace("Overstacked %d, and delayed Dist %d Phase %d", over, distance, pass);
            continue;
        }
        selectAiStack(list);
        switch (verdict) {
            case kVerdictIntoOwnCity:
                setArmyOrders(kOrderCityMove, r.aiValue1, 0, 0);
                checkOwnCityOrder(a, x, y);
                break;
            case kVerdictAttackDirect:
                // The order becomes a direct one against the same city, and the second check
                // serves only to replace the destination inside the city with a square beside it.
                // Its verdict is not read: the stack walks first, and executePlannedMove may
                // attack on arrival.
                setArmyOrders(kOrderCityDirect, r.aiValue1, r.aiValue2, r.aiValue3);
                checkCityOrder(a, kOrderCityDirect, x, y);
                break;
            case kVerdictAttackNow: attackOrderedCity(); continue;
            case kVerdictInCity:
            case kVerdictVoid:
                setArmyOrders(kOrderNone, 0, 0, 0);
                deselect(side);
                continue;
            default: break;
        }
        executePlannedMove(x, y);
    }
    // Forgetting the list makes later callers of groupOrderedArmies read the army table afresh.
    gPassSide = -1;
    gPassArmies.clear();
}

// The result says only that side and square were valid: it is 1 even when no stack was selected or
// nothing moved.
int executePlannedMove(int x, int y) {
    const int side = planSide();
    if (!planSideOk(side) || !onMap(x, y)) return 0;
    if (computerTurnState().aiDebugMode) g.viewingSide = g.currentSide = int16_t(side);
    int16_t list[kPlanGroupRoom] = {};
    // Taken before the first step, because stopAtEnemySquare needs the original members to select
    // the survivors after a battle.
    std::copy(std::begin(gStackSelection[side].army), std::end(gStackSelection[side].army), list);
    // The loop repeats only after a won battle against a blocking square; each other outcome
    // leaves it.
    for (int repeat = 0; repeat < kPlannedMoveRepeats; ++repeat) {
        const int leader = selectedLeader(side);
        if (!leader) break;
        const int home = findCityAtSquare(g.Army[leader].x, g.Army[leader].y, false);
        for (int16_t a : gStackSelection[side].army) {
            if (!armyInUse(a)) continue;
            g.Army[a].destX = int16_t(x), g.Army[a].destY = int16_t(y);
            // Remembers the city the stack set out from. In open country the earlier value is
            // kept.
            if (home >= 0) g.Army[a].aiCity = int8_t(home);
            refreshArmy(a);
        }
        const ArmyTypeRecord* type = armyTypeOf(g.Army[leader]);
        planTrace("play %d army %d [%s] -> (%d, %d) current %d", side, leader,
                  type ? rec::nameOf(type->shortName).c_str() : "", x, y, int(g.currentSide));
        sendSetStackDestination(side, x, y);
        const int result = executeStackMove(side);
        const int now = selectedLeader(side);
        planTrace("Move message [ar %d to (%d, %d) at (%d, %d)] lgl %d %d %d [ %d ]", leader, x, y,
                  now ? int(g.Army[now].x) : -1, now ? int(g.Army[now].y) : -1, result, repeat, int(gStackSelection[side].count),
                  now ? g.Army[now].movesLeft() : 0);
        if (result == kStepArrived) {
            if (now) {
                planTrace("Combat City [%d] (%d, %d) Task %d", int(g.Army[now].aiValue1), int(g.Army[now].x),
                          int(g.Army[now].y), int(g.Army[now].aiOrder));
                // The stack may have reached the square beside its target city. With an order that
                // is not a city attack this call does nothing.
                attackOrderedCity();
            }
            break;
        }
        if (result == kStepBlocked) {
            if (stopAtEnemySquare(list)) continue;
            break;
        }
        // Moves are left but not enough for the next step; an attack on the ordered city is still
        // tried from here.
        if (result == kStepNoPoints && now && g.Army[now].movesLeft() > 0) attackOrderedCity();
        break;
    }
    deselect(side);
    cleanUpEnteredCities();
    return 1;
}

bool walkArmyTo(int army, int x, int y) {
    const int side = planSide();
    if (!planSideOk(side) || !armyInUse(army) || g.Army[army].owner() != side) return false;
    ArmyRecord& r = g.Army[army];
    if (r.x == x && r.y == y) return true;
    if (!onMap(r.x, r.y)) return false;
    selectArmyAlone(army);
    searchFromLeader(r.movesLeft());
    // The search was limited to the moves left, so no positive distance means the square cannot be
    // reached this turn. The stack is then released without having been given an order.
    if (getPathDistance(side, x, y) <= 0) {
        if (armyInUse(gStackSelection[side].leader)) sendDeselectStack(side);
        return false;
    }
    // Order 7 also keeps attackOrderedCity from acting during this walk, since it accepts only
    // orders 3 and 4.
    setArmyOrders(kOrderPoint, 0, x, y);
    executePlannedMove(x, y);
    // The army may have been lost or stopped on the way, so ownership and square are read anew.
    return armyInUse(army) && r.owner() == side && r.x == x && r.y == y;
}

bool stopAtEnemySquare(int16_t* list8) {
    const int side = planSide();
    int x = -1, y = -1;
    getBlockedSquare(side, x, y);
    if (!onMap(x, y)) return false;
    const int odds = combatOdds(x, y);
    const int answer = requestAttack(side, x, y);
    const int now = selectedLeader(side);
    planTrace("Stopped at enemy square (%d, %d) test %d message %d move %d continued %d", x, y, odds, answer,
              now ? g.Army[now].movesLeft() : 0, answer == 1 ? 1 : 0);
    if (answer != 1) return false;
    int16_t rest[kPlanGroupRoom] = {};
    int n = 0;
    // Closes the gaps left by lost armies so that the survivors stand at the front, with zeros
    // behind them. list8 is overwritten, ready for the next battle of the same move.
    for (int k = 0; k < kPlanGroupRoom; ++k)
        if (armyInUse(list8[k]) && g.Army[list8[k]].owner() == side) rest[n++] = list8[k];
    std::copy(rest, rest + kPlanGroupRoom, list8);
    if (n == 0) return false;
    selectAiStack(list8);
    return true;
}

void attackOrderedCity() {
    const int side = planSide();
    if (!planSideOk(side)) return;
    const int leader = selectedLeader(side);
    if (!leader) return;
    const ArmyRecord& l = g.Army[leader];
    if (l.aiOrder != kOrderCityPoint && l.aiOrder != kOrderCityDirect) return;
    const int city = orderCity(l);
    if (city < 0 || g.City[city].owner == side) return;
    attackCity(city, l.x, l.y);
    // If the city was not won, or did not survive being taken, the order is left as it is.
    if (g.City[city].owner != side || g.City[city].status == 0) return;
    const int hero = gStackSelection[side].hero;
    const int now = selectedLeader(side);
    checkQuestEvent(kQuestOnCityTaken, hero, now ? g.Army[now].x : -1, now ? g.Army[now].y : -1, city, 1);
    // Must precede the deselect, as the order is cleared through the selected stack.
    setArmyOrders(kOrderNone, 0, 0, 0);
    deselect(side);
}

// A bad city gives (0, 0); a bad army gives the city's own square.
void squareNextToCity(int army, int city, int& x, int& y) {
    x = y = 0;
    if (!planCityOk(city)) return;
    x = g.City[city].x, y = g.City[city].y;
    if (armyInUse(army)) squareBesideCity(g.Army[army], g.City[city], x, y);
}

// The war proposal is sent once in each direction, with the two sides swapped.
void declareWarBeforeAttack(int owner) {
    const int side = planSide();
    sendDiplomacyEvent(side, owner);
    sendDiplomacyProposal(side, owner, kDiplomacyWar, 1);
    sendDiplomacyProposal(owner, side, kDiplomacyWar, 0);
}

void attackCity(int city, int x, int y) {
    const int side = planSide();
    if (!planSideOk(side) || !planCityOk(city)) return;
    const CityRecord& c = g.City[city];
    int tx = -1, ty = -1;
    // Takes the first city square at distance 1 in the table's order. If there is none, (x, y) is
    // not beside the city and no attack is made.
    for (const auto& t : kPlanCityTiles) {
        if (computeDistance(x, y, c.x + t[0], c.y + t[1]) != 1) continue;
        tx = c.x + t[0], ty = c.y + t[1];
        break;
    }
    if (tx < 0 || c.status == 0 || !onMap(tx, ty)) return;
    const int odds = combatOdds(tx, ty);
    const int owner = c.owner;
    // Has to come before the attack request. Neutral cities need no declaration.
    if (owner != kNeutralSide && owner < kSides && g.Diplomacy[side].state[owner] != kDiplomacyWar)
        declareWarBeforeAttack(owner);
    if (requestAttack(side, tx, ty) != 1) return;

    // Read after the battle, so losses count: a stack that started full but lost an army is no
    // longer strict.
    const int strict = gStackSelection[side].count >= stackLimitOf(side) ? 1 : 0;
    const TakenCityAction act = takenCityAction(city, getCityProductionWorth(city), strict);
    planTrace("Attack City %d '%s' [k %d] Com %d fight [%d] pill [ %d gps ] Raze [%d]", city, rec::nameOf(c.name).c_str(),
              int(c.status), int(g.Side[side].control), odds, act.worth, act.raze ? 1 : 0);
    const QuestRecord* quest = runningQuest(side);
    planTrace("Hero %d grp hero %d", quest ? int(quest->heroArmy) : 0, int(gStackSelection[side].hero));
    if (act.raze) {
        sendRequestRazeCity(city, side, 0);
        // The quest hears of the razing only when the quest asked for it; a city razed out of
        // aggression raises no event here.
        if (act.questRaze && quest) checkQuestEvent(kQuestOnCityLost, quest->heroArmy, c.x, c.y, city, 1);
    } else if (act.pillage) {
        sendRequestPillageCity(city, side);
    }
}

TakenCityAction takenCityAction(int city, int productionWorth, int strict) {
    TakenCityAction act;
    const int side = planSide();
    if (!planSideOk(side) || !planCityOk(city)) return act;
    const CityRecord& c = g.City[city];
    const AiSideRecord& ai = g.AiSide[side];
    const QuestRecord* quest = runningQuest(side);
    act.worth = (city != ai.questCity && g.Side[side].control != 0) ? productionWorth : 0;
    const bool questCity = quest && (quest->kind == kPlanQuestOccupy || quest->kind == kPlanQuestRaze) && quest->target == city;
    if (questCity && quest->kind == kPlanQuestOccupy) act.worth = 0;
    if (questCity && quest->kind == kPlanQuestRaze && armyInUse(quest->heroArmy)) {
        const ArmyRecord& h = g.Army[quest->heroArmy];
        act.raze = act.questRaze = h.owner() == side && standsInCity(h, c);
    }
    // The aggression test is left out for a city the quest names, so an occupy quest's city cannot
    // be razed by it.
    if (!questCity) act.raze = isAggressiveTarget(city, strict) || act.raze;
    if (g.scenarioKind == kPlanHillKind && g.goalCity == city) act.raze = act.questRaze = false;
    // A razed city is never pillaged as well. A worth set to 0 above, as for an occupy quest, also
    // ends here and the city is kept.
    if (act.raze || act.worth < 20) return act;
    const int level = c.status;
    // The bar rises with the level: at worth 100 a city of level 1 or 2 is pillaged, while one of
    // level 3 is kept.
    act.pillage = level == 1 || (level == 2 && act.worth > 80) || (level == 3 && act.worth > 160);
    return act;
}
