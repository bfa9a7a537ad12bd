/*
 * Answers the computer side's questions about the map and edits its selected stack and army
 * orders, working directly on the shared records g and gStackSelection. A planner selects a stack,
 * runs searchFromLeader with that stack's movement values, and then cityReachable reads the
 * distances the search left behind. Selections pass through one settling step, both when chosen
 * here and when received from another machine. With two or more players, changed armies, cities
 * and selections are also sent out, each followed by a short wait.
 */
#include "game/ai/ai_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/le.h"
#include "engine/core/timer.h"
#include "game/rules/battle.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/rules/rule_queries.h"
#include "game/rules/stack_selection.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kUtilAttackTaskFirst = 11;
constexpr int kUtilAttackTaskLast = 14;
constexpr int kUtilBattleRounds = 4;
constexpr int kUtilFlyingKind = 4;
constexpr int kUtilGoalCityKind = 4;
constexpr int kUtilWar = 2;
// The leading bytes of a StackSelection that travel in a ComputerState message; sender, check and
// receiver must all use the same number.
constexpr int kUtilComputerStateBytes = 44;

int utilPlayedSide() { return computerTurnState().aiSide; }
bool utilSideOk(int side) { return side >= 0 && side < kSides; }
int utilCities() { return std::clamp<int>(g.nCity, 0, kCities); }
int utilArmySlots() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
bool utilCityOk(int city) { return city >= 0 && city < utilCities(); }

// The twelve squares around a city's 2 x 2 block, clockwise from above its
// top-left square, as offsets from it.
constexpr int8_t kUtilCityRing[12][2] = {{0, -1}, {1, -1}, {2, -1}, {2, 0}, {2, 1}, {2, 2},
                                     {1, 2},  {0, 2},  {-1, 2}, {-1, 1}, {-1, 0}, {-1, -1}};

bool utilSideArmy(int army, int side) { return armyInUse(army) && g.Army[army].owner() == side; }

void utilWaitForMirror() {
    if (playerCount() > 1) xTimer.xWait(1, 0, 1);
}

// The selection's figures rebuilt from its entries, as a player's selection
// is: sorted, updated towards the leader's destination, listed, marked.
void utilSettleSelection(int side) {
    StackSelection& s = gStackSelection[side];
    sortSelectedStack(side);
    const bool led = armyInUse(s.leader);
    // Without a leader in use the destination is passed as -1, -1, so no army record is read
    // through a bad index.
    updateStackSelection(side, led ? g.Army[s.leader].destX : -1, led ? g.Army[s.leader].destY : -1);
    if (side == g.currentSide) presenter().redrawStatusPanel(true);
    markStackMembers(side);
}

}  // namespace

int computeDistance(int x1, int y1, int x2, int y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    // Truncation makes near squares tie: (1, 0) and (1, 1) are both at distance 1 from (0, 0),
    // while (3, 4) is at 5.
    return int(int16_t(std::sqrt(dx * dx + dy * dy)));
}

int findCityAtSquare(int x, int y, bool anyLevel) {
    const MapCell* cell = mapCellAt(x, y);
    if (!cell || cell->feature() != kFeatureCity) return -1;
    for (int c = 0; c < utilCities(); ++c) {
        const CityRecord& r = g.City[c];
        if (x < r.x || x > r.x + 1 || y < r.y || y > r.y + 1) continue;
        // A razed city that covers the square does not end the search; a later standing one may
        // still match.
        if (anyLevel || r.status != 0) return c;
    }
    return -1;
}

int aiFindNearestCity(int x, int y, bool includeRazed, int mode) {
    // Starting one above kAiFarAway lets a city at exactly that distance count, and the strict
    // comparison below keeps the lowest index among equals.
    int best = -1, bestDistance = kAiFarAway + 1;
    for (int c = 0; c < utilCities(); ++c) {
        const CityRecord& r = g.City[c];
        if (r.status == 0 && !includeRazed) continue;
        if (mode == kNearestEnemyCity && !isEnemySide(r.owner)) continue;
        const int d = computeDistance(x, y, r.x, r.y);
        if (d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

bool cityReachable(int city, int& stepX, int& stepY, int& viaOther, int& cost, int side) {
    // The side's path search must have been run beforehand, since only its stored distances are
    // read here. On false the four outputs are left untouched.
    if (!utilCityOk(city) || !(utilSideOk(side) || side == kPathScratchSide)) return false;
    const CityRecord& r = g.City[city];
    int best[2] = {kAiFarAway, kAiFarAway};  // class-3 squares, the others
    int bestSquare[2][2] = {};
    for (const auto& o : kUtilCityRing) {
        const int x = r.x + o[0], y = r.y + o[1];
        if (!mapCellAt(x, y)) continue;
        const int d = getPathDistance(side, x, y);
        // A distance of 0 or less means the search did not reach the square.
        if (d <= 0) continue;
        uint8_t kind = 0, exits = 0;
        getSquarePathFlags(x, y, kind, exits);
        const int k = (kind & kSquareClass3) ? 0 : 1;
        if (d < best[k]) {
            best[k] = d;
            bestSquare[k][0] = x, bestSquare[k][1] = y;
        }
    }
    // A reached class-3 square wins whatever the distances: with class-3 at 60 and another square
    // at 25, the class-3 one is taken, viaOther is 0 and the cost is 60 - 10 = 50.
    const int k = best[0] < kAiFarAway ? 0 : 1;
    if (best[k] >= kAiFarAway) return false;
    stepX = bestSquare[k][0];
    stepY = bestSquare[k][1];
    viaOther = k;
    cost = best[k] - kPathStartValue;
    return true;
}

namespace {
uint64_t gCombatOddsRuns = 0;
}  // namespace

uint64_t combatOddsRuns() { return gCombatOddsRuns; }

int combatOdds(int x, int y) {
    // Counted before the side check, so calls that return 0 for an invalid side are included.
    ++gCombatOddsRuns;
    const int side = utilPlayedSide();
    if (!utilSideOk(side)) return 0;
    int wins = 0;
    for (int k = 0; k < kUtilBattleRounds; ++k) wins += simulateBattle(side, x, y);
    // 27 wins out of 40 give 2700 / 40 = 67.
    return wins * 100 / (kUtilBattleRounds * 10);
}

int nearestEnemyArmyDistance(int x, int y, int* otherOut) {
    const int side = utilPlayedSide();
    int enemy = kAiFarAway, other = kAiFarAway;
    for (int a = 1; a < utilArmySlots(); ++a) {
        const ArmyRecord& r = g.Army[a];
        // Skips armies whose position is off the map, such as those being vectored, as well as the
        // side's own and neutral ones.
        if (!r.inUse() || r.owner() == side || r.owner() >= kSides || !mapCellAt(r.x, r.y)) continue;
        if (!isVisibleToSide(r.x, r.y, side)) continue;
        const int d = computeDistance(x, y, r.x, r.y);
        int& nearest = isEnemySide(r.owner()) ? enemy : other;
        nearest = std::min(nearest, d);
    }
    if (otherOut) *otherOut = other;
    return enemy;
}

bool isEnemySide(int side) {
    const int me = utilPlayedSide();
    if (side == me) return false;
    // Tested before neutrality and diplomacy, so it overrides both: with goalTurns at 2 and side 3
    // holding the city, side 3 is an enemy even at peace, while neutrals and sides at war are not.
    if (g.scenarioKind == kUtilGoalCityKind && g.goalTurns > 1) return side == g.goalHolder;
    if (side == kNeutralSide) return true;
    if (!utilSideOk(me) || side < 0 || side >= kSidesWithNeutral) return false;
    return g.Diplomacy[me].state[side] == kUtilWar;
}

bool isFlyingArmy(int army, int) {
    // Heroes are turned away before the type lookup, so a hero never counts as flying here.
    if (!armyInUse(army) || g.Army[army].isHero()) return false;
    const ArmyTypeRecord* type = armyTypeOf(g.Army[army]);
    return type && type->moveKind == kUtilFlyingKind;
}

bool isVisibleToSide(int x, int y, int side) {
    const MapCell* cell = mapCellAt(x, y);
    if (!cell) return false;
    return !hiddenMapOn() || cell->exploredBy(side);
}

bool cityHiddenFromSide(int city) { return hiddenMapOn() && !isCityKnownToSide(city, utilPlayedSide()); }

bool isAttackTarget(int city) {
    const int side = utilPlayedSide();
    if (!utilSideOk(side)) return false;
    const AiSideRecord& ai = g.AiSide[side];
    for (int c = 0; c < utilCities(); ++c)
        if (g.City[c].owner == side && ai.cityTask[c] >= kUtilAttackTaskFirst && ai.cityTask[c] <= kUtilAttackTaskLast &&
            ai.cityTarget[c] == city)
            return true;
    return false;
}

void squareTowards(int x, int y, int& tx, int& ty) {
    // For a city at (10, 10) approached from (14, 9), the target becomes (11, 10), the nearer
    // column of the block. A coordinate already level or beyond stays put.
    if (tx < x) ++tx;
    if (ty < y) ++ty;
}

int countCityAttackers(int city, int16_t* armiesOut, int16_t* attackersOut) {
    // Cleared before the city check, so callers get zeros even for an invalid city.
    if (armiesOut) std::fill(armiesOut, armiesOut + 8, int16_t(0));
    if (attackersOut) std::fill(attackersOut, attackersOut + 8, int16_t(0));
    if (!utilCityOk(city)) return 0;
    const int side = utilPlayedSide();
    int n = 0;
    for (int a = 1; a < utilArmySlots(); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side || r.x != g.City[city].x || r.y != g.City[city].y) continue;
        if (n < 8) {
            if (armiesOut) armiesOut[n] = int16_t(a);
            if (attackersOut) attackersOut[n] = int16_t(a);
        }
        // Counting goes on past eight, so the result can exceed the number of entries filled in
        // the lists.
        ++n;
    }
    return n;
}

void selectAiStack(const int16_t* armies8) {
    const int side = utilPlayedSide();
    if (!utilSideOk(side) || !armies8) return;
    StackSelection& s = gStackSelection[side];
    // Old entries are cleared first because accepted armies are packed from the front. If none is
    // accepted, the leader and count become 0.
    std::fill(std::begin(s.army), std::end(s.army), int16_t(0));
    // A stack is the armies of one square, as a player's selection is: the
    // first listed army's square; a listed army standing elsewhere is left.
    int n = 0, leader = 0, x = 0, y = 0;
    for (int k = 0; k < 8; ++k) {
        const int a = armies8[k];
        if (!utilSideArmy(a, side)) continue;
        if (n == 0) {
            x = g.Army[a].x;
            y = g.Army[a].y;
        } else if (g.Army[a].x != x || g.Army[a].y != y) {
            continue;
        }
        s.army[n++] = int16_t(a);
        if (!leader || g.Army[a].type() > g.Army[leader].type()) leader = a;
    }
    s.leader = int16_t(leader);
    s.count = int16_t(n);
    utilSettleSelection(side);
    // Sent after settling, so the other machines receive the rebuilt figures and not the old ones.
    mirrorStackSelection();
}

void selectArmyAlone(int army) {
    const int16_t list[8] = {int16_t(army)};
    selectAiStack(list);
}

void selectArmyGroup(int army) {
    const int side = utilPlayedSide();
    if (!utilSideArmy(army, side)) return;
    const ArmyRecord& first = g.Army[army];
    // The given army is listed first, so its square defines the stack and it leads among equal
    // type numbers. Its own stack marks are not tested, only those of the armies joining it.
    int16_t list[8] = {int16_t(army)};
    int n = 1;
    for (int a = 1; a < utilArmySlots() && n < 8; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (a == army || !utilSideArmy(a, side) || r.x != first.x || r.y != first.y) continue;
        if (r.aiOrder != first.aiOrder || r.aiValue1 != first.aiValue1 || r.aiStackMarks() != 0) continue;
        list[n++] = int16_t(a);
    }
    selectAiStack(list);
}

bool searchFromLeader(int limit) {
    const int side = utilPlayedSide();
    if (!utilSideOk(side)) return false;
    const StackSelection& s = gStackSelection[side];
    if (!armyInUse(s.leader)) return false;
    const ArmyRecord& l = g.Army[s.leader];
    // Uses the moveFlags and moveMode of the current selection, so the stack must be selected
    // before this is called. Only the two cheap-terrain flags are passed on.
    return searchPath(side, l.x, l.y, limit, s.moveFlags & (kPathCheapClass3 | kPathCheapClass2), s.moveMode);
}

void setArmyOrders(int order, int index, int x, int y) {
    const int side = utilPlayedSide();
    if (!utilSideOk(side)) return;
    const StackSelection& s = gStackSelection[side];
    // Goes through all eight entries and skips empty ones. The values are narrowed to single bytes
    // and only the local records change; refreshArmy is what sends a record.
    for (int k = 0; k < 8; ++k) {
        if (!armyInUse(s.army[k])) continue;
        ArmyRecord& r = g.Army[s.army[k]];
        r.aiOrder = int8_t(order);
        r.aiValue1 = int8_t(index);
        r.aiValue2 = uint8_t(x);
        r.aiValue3 = uint8_t(y);
    }
}

void clearArmyOrder(int army) {
    if (!armyInUse(army)) return;
    ArmyRecord& r = g.Army[army];
    // The home city in aiCity is kept; only the order and its three values are cleared.
    r.aiOrder = 0;
    r.aiValue1 = 0;
    r.aiValue2 = r.aiValue3 = 0;
}

void assignArmyHomeCities() {
    const int side = utilPlayedSide();
    for (int a = utilArmySlots() - 1; a >= 1; --a) {
        ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side || r.aiOrder != 0) continue;
        // An army on its way to a city by vectoring (x, y below 0) keeps
        // the home it left from.
        if (!mapCellAt(r.x, r.y)) continue;
        // Mode 2 filters nothing by owner, so the home may be another side's city.
        r.aiCity = int8_t(aiFindNearestCity(r.x, r.y, false, 2));
    }
}

bool isCityProducing(int city) {
    if (!utilCityOk(city)) return false;
    const CityRecord& c = g.City[city];
    // Rejects an idle city, a production slot outside the list and an owner without army types of
    // its own, since the lookups below index by slot and owner.
    if (c.countdown == 0 || c.productionType >= std::min<int>(c.listLength, 4) || c.owner >= kSides) return false;
    const int type = c.list[c.productionType] & 15;
    // The low four bits pick a type within the owner's own block of army types. With a build time
    // of 4, a countdown of 4 means not yet begun and 3 means under way.
    return c.countdown != g.ArmyType[c.owner * kArmyTypesPerSide + type].buildTime;
}

void refreshArmy(int army) {
    if (!armyInUse(army)) return;
    presenter().invalidateMainMap();
    // The local redraw has already been requested by now; a game with one player needs nothing
    // more.
    if (playerCount() < 2) return;
    sendArmyRecord(army, &g.Army[army]);
    utilWaitForMirror();
}

void refreshCity(int city) {
    if (!utilCityOk(city)) return;
    presenter().refreshAfterCityChange(city);
    if (playerCount() < 2) return;
    sendCityRecord(city, &g.City[city]);
    utilWaitForMirror();
}

void mirrorStackSelection() {
    const int side = utilPlayedSide();
    if (!utilSideOk(side) || playerCount() < 2) return;
    uint8_t record[kUtilComputerStateBytes];
    std::memcpy(record, &gStackSelection[side], sizeof record);
    sendComputerState(static_cast<const void*>(record));
    utilWaitForMirror();
}

bool computerStateFits(const uint8_t* record, int side) {
    if (!record || !utilSideOk(side)) return false;
    // Zeroed first because the record fills only the leading bytes.
    StackSelection s{};
    std::memcpy(&s, record, kUtilComputerStateBytes);
    if (s.count < 0 || s.count > 8) return false;
    // The leader and army entries later serve as indexes into g.Army, so each must be 0 or an army
    // in use of this side.
    if (s.leader != 0 && !utilSideArmy(s.leader, side)) return false;
    for (int16_t a : s.army)
        if (a != 0 && !utilSideArmy(a, side)) return false;
    return true;
}

void msgComputerState(const GameMessage& m) {
    const int side = g.currentSide;
    // The length is tested before the payload is read. The side comes from g.currentSide, not from
    // the message.
    if (m.length < kUtilComputerStateBytes || !computerStateFits(m.payload, side)) return;
    StackSelection incoming{};
    std::memcpy(&incoming, m.payload, kUtilComputerStateBytes);
    // Fields are copied one by one, so members not listed here keep their local values until
    // settling.
    StackSelection& s = gStackSelection[side];
    s.leader = incoming.leader;
    s.hero = incoming.hero;
    std::memcpy(s.army, incoming.army, sizeof s.army);
    s.lowestBaseMoves = incoming.lowestBaseMoves;
    s.lowestMovesLeft = incoming.lowestMovesLeft;
    s.count = incoming.count;
    s.moveFlags = incoming.moveFlags;
    s.moveMode = incoming.moveMode;
    s.viewRange = incoming.viewRange;
    // Settles without mirroring, so a received selection is not sent out again.
    utilSettleSelection(side);
}
