/*
 * Sends a few armies of the playing computer side toward cities it has not found, when the map is
 * hidden. `explorePhase` counts the hidden cities, retires last turn's explorers, chooses new ones
 * by score and runs them one after another: target, capture attempt, move. The counts and last
 * turn's explorers live in module variables, while the chosen armies and targets sit in the side's
 * `explore` block. `updateExplorers` must run before `chooseExplorer`, because it fills
 * `gExplLast`, empties the slots and resets the count used as the next free slot. Moves can
 * destroy an army, so its ownership is tested again after them.
 */
#include "game/ai/explore.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/attacks.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/garrison.h"
#include "game/ai/planned_moves.h"
#include "game/rules/fog_requests.h"
#include "game/rules/path.h"
#include "game/rules/rule_queries.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kExplSlots = 5;
constexpr int kExplFirstLine = 2;
constexpr int kExplProximityLimit = 10;  // hidden cities beyond which nearness does not count
constexpr int kExplFlyingBonus = 100;
constexpr int kExplVeteranBonus = 20;
constexpr int kExplSearchTypeBonus = 50;
constexpr int kExplNearDistance = 15;
constexpr int kExplWindow = 20;          // the scans look 20 squares back and 19 on
constexpr int kExplNearLimit = 20;
constexpr int kExplFarLimit = 100;
constexpr int kExplMinCityDistance = 6;
constexpr int kExplSlowMoves = 8;
constexpr int kExplFewMovesLeft = 5;
constexpr int kExplCapturePasses = 5;
constexpr int kExplHatedOdds = 95;
constexpr int kExplEnemyOdds = 80;
constexpr int kExplMovePasses = 2;
constexpr int kExplScanPause = 2000;

// Module state of the running phase (not saved).
int gExplHidden = 0;                    // H: cities hidden from the side
// Doubles as the index of the next free slot in `explorer` and `target`, so the filled slots are
// contiguous while armies are being chosen.
int gExplChosen = 0;                    // E: explorers chosen this turn
int16_t gExplLast[kExplSlots] = {};     // last turn's explorers, 0 none
int gExplLine = kExplFirstLine;

int explSide() { return computerTurnState().aiSide; }
bool explSideOk(int side) { return side >= 0 && side < kSides; }
int explCities() { return std::clamp<int>(g.nCity, 0, kCities); }
int explArmySlots() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
AiExplore& explBlock() { return g.AiSide[explSide()].explore; }
bool explHidden(int side, int city) { return (g.AiSide[side].cityHidden[city] & kCityNotFoundBit) != 0; }
bool explSideArmy(int army, int side) { return armyInUse(army) && g.Army[army].owner() == side; }

template <class... A>
void explTrace(const char* format, A... a) {
    if (!aiTraceOn()) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a...);
    // The finished text goes through "%s" so that a percent sign in a city name is not read as a
    // format. Text beyond the 160-byte buffer is cut.
    setAiDebugLine(gExplLine % kAiDebugLines, "%s", line);
    ++gExplLine;
}

std::string explCityName(int city) {
    return city >= 0 && city < explCities() ? rec::nameOf(g.City[city].name) : std::string("none");
}

// The unexplored squares of one side as a summed table: entry (x, y) of the
// (w + 1) x (h + 1) table counts the unexplored squares above and left of
// (x, y), so any block's count takes four reads. It is made again only when
// the side, the map or the explored squares (the world's change count)
// changed since.
struct ExplSums {
    int side = -1, w = 0, h = 0;
    uint32_t epoch = 0;
    std::vector<int32_t> sum;
};
ExplSums gExplSums;

// Returns a reference to the one shared table; a call for another side overwrites it. Code that
// changes explored squares must also change `worldEpoch`, or the counts here stay stale.
const ExplSums& explSumsFor(int side) {
    ExplSums& t = gExplSums;
    const int w = std::clamp<int>(gMapHeader.width, 0, 1024), h = std::clamp<int>(gMapHeader.height, 0, 1024);
    if (t.side == side && t.w == w && t.h == h && t.epoch == gMachine.worldEpoch && !t.sum.empty()) return t;
    t.side = side, t.w = w, t.h = h, t.epoch = gMachine.worldEpoch;
    t.sum.assign(size_t(w + 1) * size_t(h + 1), 0);
    for (int y = 0; y < h; ++y) {
        int32_t row = 0;
        for (int x = 0; x < w; ++x) {
            const MapCell* c = mapCellAt(x, y);
            row += (c && !c->exploredBy(side)) ? 1 : 0;
            // The entry above holds everything in the earlier rows, and `row` adds this row up to
            // x. If the entry above is 4 and two squares of this row so far are unexplored, the
            // entry becomes 6.
            t.sum[size_t(y + 1) * size_t(w + 1) + size_t(x + 1)] = t.sum[size_t(y) * size_t(w + 1) + size_t(x + 1)] + row;
        }
    }
    return t;
}

// How far the straight line from the army's square to the city is.
int explDistance(int army, int x, int y) { return computeDistance(g.Army[army].x, g.Army[army].y, x, y); }

// The side's selected stack is the army alone (selected anew only when it
// is not already).
void explSelectAlone(int army) {
    // Leader and count must both match: an army leading a larger stack would otherwise take its
    // companions along.
    const StackSelection& s = gStackSelection[explSide()];
    if (s.leader == army && s.count == 1) return;
    selectArmyAlone(army);
}

// Decides whether an explorer gets another pass. An army with 8 base moves never does, while one
// with 9 does as long as 5 are left.
bool explStillMoving(int army) {
    const ArmyRecord& r = g.Army[army];
    return r.baseMoves() > kExplSlowMoves && r.movesLeft() >= kExplFewMovesLeft;
}

}  // namespace

// Counts the unexplored squares in the 5 x 5 block centred on (x, y), so the result is 0 to 25.
int unexploredAround(int side, int x, int y) {
    if (!explSideOk(side)) return 0;
    const ExplSums& t = explSumsFor(side);
    // The upper bounds are exclusive, hence +3. At the corner (0, 0) the block shrinks to x 0..2
    // and y 0..2, nine squares.
    const int x0 = std::clamp(x - 2, 0, t.w), x1 = std::clamp(x + 3, 0, t.w);
    const int y0 = std::clamp(y - 2, 0, t.h), y1 = std::clamp(y + 3, 0, t.h);
    // A centre far enough off the map clamps to an empty block.
    if (x0 >= x1 || y0 >= y1) return 0;
    auto at = [&t](int xx, int yy) { return t.sum[size_t(yy) * size_t(t.w + 1) + size_t(xx)]; };
    // The strips left of and above the block are subtracted; their shared corner was subtracted
    // twice, so it is added back.
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
}

void explorePhase() {
    const int side = explSide();
    if (!explSideOk(side) || !hiddenMapOn()) return;
    clearAiDebugLines();
    gExplLine = kExplFirstLine;
    exposeFlaggedCitiesToSide();
    int owned = 0;
    gExplHidden = 0;
    for (int c = 0; c < explCities(); ++c) {
        if (g.City[c].status != 0 && g.City[c].owner == side) ++owned;
        if (explHidden(side, c)) ++gExplHidden;
    }
    // Called even if no city is hidden, so last turn's explorers are released before the early
    // return below.
    updateExplorers();
    AiExplore& ex = explBlock();
    if (gExplHidden == 0) {
        explTrace("Explored expose [%d]", int(ex.wholeMap));
        // `wholeMap` makes the reveal happen once. It is reset further down as soon as a turn
        // finds a hidden city again.
        if (ex.wholeMap == 0) {
            ex.wholeMap = 1;
            revealWholeMap(side);
        }
        return;
    }
    ex.wholeMap = 0;
    // A side with 2 cities wants 3 explorers, one without cities still wants 1, and 4 or more
    // cities reach the limit of 5. `chooseExplorer` also stops at the number of hidden cities.
    const int wanted = std::min(owned + 1, kExplSlots);
    explTrace("In explore phase - hidden cities %d", gExplHidden);
    for (int k = 0; k < wanted; ++k)
        if (!chooseExplorer()) break;
    if (gExplChosen > 0) runExplorers();
}

void updateExplorers() {
    const int side = explSide();
    gExplChosen = 0;
    if (!explSideOk(side)) return;
    AiExplore& ex = explBlock();
    for (int s = kExplSlots - 1; s >= 0; --s) {
        const int a = ex.explorer[s];
        if (a == 0) continue;
        // An army index may have passed to another side since: only the
        // side's own explorers lose their orders.
        const bool ours = explSideArmy(a, side);
        // The order has to go because `chooseExplorer` passes over armies that have one; without
        // this an old explorer could not be chosen again.
        if (ours) clearArmyOrder(a);
        const ArmyRecord* r = ours ? &g.Army[a] : nullptr;
        if (!r || r->x < 0 || r->isHero() || r->aiStackMarks() != 0) ex.explorer[s] = 0;
        else ++gExplChosen;
    }
    explTrace("%d Explorers currently active", gExplChosen);
    int n = 0;
    std::fill(std::begin(gExplLast), std::end(gExplLast), int16_t(0));
    // Survivors are packed from the front. Their order does not matter, as the list is only
    // searched for membership.
    for (int s = kExplSlots - 1; s >= 0; --s)
        if (ex.explorer[s] != 0) gExplLast[n++] = ex.explorer[s];
    // All slots are emptied, survivors included: being an explorer last turn gives a bonus in the
    // new choice, not a place.
    std::fill(std::begin(ex.explorer), std::end(ex.explorer), int16_t(0));
    // Unused targets must hold `kAiNoCity`, since `assignExplorerTarget` searches all slots for
    // cities already taken.
    std::fill(std::begin(ex.target), std::end(ex.target), kAiNoCity);
    gExplChosen = 0;
}

// Fills one slot with the best-scoring free army. Returns false when the slots or hidden cities
// are used up or no army scores above 0, which ends the caller's loop.
bool chooseExplorer() {
    const int side = explSide();
    if (!explSideOk(side) || gExplChosen >= gExplHidden || gExplChosen >= kExplSlots) return false;
    AiExplore& ex = explBlock();
    // Each city's garrison wish, asked once for this choice.
    std::vector<int> garrison(size_t(explCities()), -1);
    const bool nearness = gExplHidden <= kExplProximityLimit;
    int best = 0, bestScore = 0;
    // Starts at 1 because 0 in a slot means no explorer.
    for (int a = 1; a < explArmySlots(); ++a) {
        if (!explSideArmy(a, side)) continue;
        const ArmyRecord& r = g.Army[a];
        if (r.aiOrder != kOrderNone || !mapCellAt(r.x, r.y) || r.isHero() || r.aiStackMarks() != 0) continue;
        if (std::find(std::begin(ex.explorer), std::end(ex.explorer), int16_t(a)) != std::end(ex.explorer)) continue;
        const int city = findCityAtSquare(r.x, r.y, false);
        if (city >= 0) {
            const CityRecord& c = g.City[city];
            const int lowerX = c.x, lowerY = c.y + 1;
            // An army on the city's square one below its origin always stays. One elsewhere in the
            // city may leave if the city wants no garrison or that lower square is occupied.
            if (r.x == lowerX && r.y == lowerY) continue;
            int& wish = garrison[size_t(city)];
            if (wish < 0) wish = garrisonSize(city);
            const MapCell* lower = mapCellAt(lowerX, lowerY);
            if (wish > 0 && !(lower && lower->occupied())) continue;
        }
        // With a hidden city 30 squares away this gives 2 * (250 - 30) = 440. Ten squares nearer
        // are worth 20 points, as much as having explored last turn; flying is worth fifty
        // squares.
        int score = nearness ? hiddenCityProximity(r.x, r.y) : 0;
        if (isFlyingArmy(a, side)) score += kExplFlyingBonus;
        if (std::find(std::begin(gExplLast), std::end(gExplLast), int16_t(a)) != std::end(gExplLast))
            score += kExplVeteranBonus;
        if (r.type() == g.AiSide[side].searchArmyType) score += kExplSearchTypeBonus;
        score += armyTypeValue(r.type(), 0);
        // The strict comparison leaves a tie with the lower army index.
        if (score > bestScore) best = a, bestScore = score;
    }
    if (best == 0) return false;
    ex.explorer[gExplChosen] = int16_t(best);
    ex.target[gExplChosen] = kAiNoCity;
    ++gExplChosen;
    return true;
}

// Scores a square by its distance to the nearest hidden city, higher being closer; 0 if none is
// hidden. Beyond 250 squares the result is negative.
int hiddenCityProximity(int x, int y) {
    const int side = explSide();
    if (!explSideOk(side)) return 0;
    int nearest = -1;
    for (int c = 0; c < explCities(); ++c) {
        if (!explHidden(side, c)) continue;
        const int d = computeDistance(x, y, g.City[c].x, g.City[c].y);
        if (nearest < 0 || d < nearest) nearest = d;
    }
    return nearest < 0 ? 0 : 2 * (250 - nearest);
}

void runExplorers() {
    const int side = explSide();
    if (!explSideOk(side)) return;
    AiExplore& ex = explBlock();
    for (int s = 0; s < kExplSlots; ++s) {
        const int a = ex.explorer[s];
        if (a == 0) continue;
        // Targets are given just before each explorer moves, not all at once, so a later explorer
        // chooses with what the earlier ones have uncovered.
        assignExplorerTarget(s);
        const int target = ex.target[s];
        if (target == kAiNoCity || ex.explorer[s] == 0) continue;
        for (int pass = 0; pass < kExplMovePasses; ++pass) {
            // The first pass may have cost the army its life or its owner, so its index is checked
            // before it is used again.
            if (!explSideArmy(a, side) || !mapCellAt(g.Army[a].x, g.Army[a].y)) break;
            explSelectAlone(a);
            // Capturing comes before exploring. True means the army is finished for this turn;
            // false leaves it free to walk toward its target.
            if (searchArmyCapture(a)) break;
            if (!explSideArmy(a, side)) break;
            moveExplorer(a, target);
            if (!explSideArmy(a, side) || !explStillMoving(a)) break;
        }
    }
}

// Gives the slot's army the best hidden city no other slot has taken. If the army is lost or no
// city remains, the slot is cleared and `runExplorers` skips it.
void assignExplorerTarget(int slot) {
    const int side = explSide();
    if (!explSideOk(side) || slot < 0 || slot >= kExplSlots) return;
    exposeFlaggedCitiesToSide();
    AiExplore& ex = explBlock();
    const int a = ex.explorer[slot];
    ex.target[slot] = kAiNoCity;
    if (!explSideArmy(a, side)) {
        ex.explorer[slot] = 0;
        return;
    }
    int best = -1, bestScore = 0;
    for (int c = explCities() - 1; c >= 0; --c) {
        if (!explHidden(side, c)) continue;
        if (std::find(std::begin(ex.target), std::end(ex.target), uint8_t(c)) != std::end(ex.target)) continue;
        // Nearness dominates, the roll varies the choice. With a roll of 5, a city of a non-enemy
        // owner at distance 40 scores 500 - 40 + 5 + 10 = 475, the same as an enemy's at 30; the
        // tie goes to the higher index, which is met first.
        int score = 500 - explDistance(a, g.City[c].x, g.City[c].y) + localRoll(1, 20, 0);
        if (!isEnemySide(g.City[c].owner)) score += 10;
        if (score > bestScore) best = c, bestScore = score;
    }
    if (best < 0) {
        ex.explorer[slot] = 0;
        return;
    }
    ex.target[slot] = uint8_t(best);
    explTrace("Army %d allocated City %s", a, explCityName(best).c_str());
}

// Takes the explorer one move toward its target. Under 15 squares away it looks for a good square
// around itself, from 15 on for one around the city.
void moveExplorer(int army, int city) {
    const int side = explSide();
    if (!explSideOk(side) || !explSideArmy(army, side) || city < 0 || city >= explCities()) return;
    explSelectAlone(army);
    const ArmyRecord& r = g.Army[army];
    const int fromX = r.x, fromY = r.y;
    const int cx = g.City[city].x, cy = g.City[city].y;
    int x = fromX, y = fromY;
    const bool near = computeDistance(fromX, fromY, cx, cy) < kExplNearDistance;
    if (near) squareNearCity(army, x, y, cx, cy);
    else squareFarFromCity(army, x, y, cx, cy);
    explTrace("*** Scan [%d] Army %d at (%d, %d) to (%d, %d) City (%d, %d) %s", near ? 1 : 0, army, fromX, fromY, x, y,
              cx, cy, explCityName(city).c_str());
    pauseAiDebug(kExplScanPause);
    // `squareNearCity` leaves the outputs untouched when it finds nothing, so an unchanged square
    // means no move and no order.
    if (x == fromX && y == fromY) return;
    setArmyOrders(kOrderSearch, 0, 0, 0);
    executePlannedMove(x, y);
}

void squareNearCity(int army, int& xOut, int& yOut, int cityX, int cityY) {
    const int side = explSide();
    if (!explSideOk(side) || !armyInUse(army)) return;
    const int leader = gStackSelection[side].leader;
    const int allowance = armyInUse(leader) ? g.Army[leader].baseMoves() : 0;
    // The search must precede the scan, which reads its distances. The limit is 20 for an army
    // with 8 base moves and 28 for one with 14.
    searchFromLeader(std::max(2 * allowance, kExplNearLimit));
    const int ax = g.Army[army].x, ay = g.Army[army].y;
    int bestValue = 0;
    for (int x = ax - kExplWindow; x < ax + kExplWindow; ++x)
        for (int y = ay - kExplWindow; y < ay + kExplWindow; ++y) {
            if (!mapCellAt(x, y) || getPathDistance(side, x, y) == 0) continue;
            // Distances under 6 count as 6, so close to the city the unexplored squares and the
            // roll decide rather than nearness.
            const int r = std::max(computeDistance(x, y, cityX, cityY), kExplMinCityDistance);
            // Unexplored squares count double. With a roll of 5, a square 12 from the city with 10
            // unexplored around it gets 5 + 20 + 200 - 12 = 213; one 4 away with none gets 5 + 200
            // - 6 = 199.
            const int value = localRoll(1, 10, 0) + 2 * unexploredAround(side, x, y) + 200 - r;
            if (value > bestValue) bestValue = value, xOut = x, yOut = y;
        }
}

void squareFarFromCity(int army, int& xOut, int& yOut, int cityX, int cityY) {
    const int side = explSide();
    if (!explSideOk(side) || !armyInUse(army)) return;
    searchFromLeader(kExplFarLimit);
    // The city itself is the fallback if no square in the window has a path distance.
    xOut = cityX, yOut = cityY;
    int bestValue = 0;
    // The window lies around the city, not the army, so the army heads for the city's surroundings
    // even from far away.
    for (int x = cityX - kExplWindow; x < cityX + kExplWindow; ++x)
        for (int y = cityY - kExplWindow; y < cityY + kExplWindow; ++y) {
            if (!mapCellAt(x, y) || getPathDistance(side, x, y) == 0) continue;
            // Here distance counts in full and unexplored squares once: a roll of 2, distance 10
            // and 5 unexplored squares give 2 - 10 + 5 + 200 = 197.
            const int value = localRoll(1, 4, 0) - computeDistance(x, y, cityX, cityY) + unexploredAround(side, x, y) + 200;
            if (value > bestValue) bestValue = value, xOut = x, yOut = y;
        }
}

// Lets the explorer take weakly held cities within its base moves, up to five in a row. True tells
// the caller to stop with this army, also when it is lost; false means there was nothing worth
// attacking or the passes ran out.
bool searchArmyCapture(int army) {
    const int side = explSide();
    if (!explSideOk(side) || !explSideArmy(army, side)) return true;
    const int hated = mostHatedEnemy();
    for (int pass = 0; pass < kExplCapturePasses; ++pass) {
        explSelectAlone(army);
        // Repeated in each pass, because the army has moved and the old distances no longer fit.
        searchFromLeader(g.Army[army].baseMoves());
        int best = -1, bestKey = 0;
        for (int c = 0; c < explCities(); ++c) {
            const CityRecord& city = g.City[c];
            if (city.status == 0 || city.owner == side) continue;
            const bool enemy = isEnemySide(city.owner);
            // Besides enemies, cities of the most hated side are considered even without war, but
            // the odds test below demands 95 for them instead of 80.
            if (!enemy && city.owner != hated) continue;
            if (explHidden(side, c) && !isCityKnownToSide(c, side)) continue;
            int sx = 0, sy = 0, via = 0, cost = 0;
            if (!cityReachable(c, sx, sy, via, cost, side)) continue;
            // The key is at least the cost (odds at most 100): a city that
            // cannot beat the best one needs no trial battles.
            if (best >= 0 && cost >= bestKey) continue;
            const int odds = combatOdds(city.x, city.y);
            if ((odds < kExplHatedOdds && !enemy) || odds < kExplEnemyOdds) continue;
            // Lower is better, a cheap path trading evenly against good odds: cost 12 at odds 90
            // gives 22 and beats cost 5 at odds 80, which gives 25.
            const int key = cost - odds + 100;
            if (best < 0 || key < bestKey) best = c, bestKey = key;
        }
        if (best < 0) return false;
        const CityRecord& city = g.City[best];
        setArmyOrders(kOrderCityDirect, best, 0, 0);
        int tx = city.x, ty = city.y;
        squareTowards(g.Army[army].x, g.Army[army].y, tx, ty);
        explTrace("Search Army %d capture City (%d, %d) %d %s", army, tx, ty, best, explCityName(best).c_str());
        for (int16_t a : gStackSelection[side].army)
            if (a != 0) explTrace("Army %d in group", int(a));
        pauseAiDebug(0);
        executePlannedMove(tx, ty);
        // `city` refers to the live record, so this reads the owner after the move. A failed
        // capture, a lost army or too few moves left ends the search.
        if (city.owner != side || !explSideArmy(army, side) || !explStillMoving(army)) return true;
        // A captured city that wants a garrison usually keeps the army there; only a roll of 1
        // sends it on to look for another city.
        if (garrisonSize(best) > 0 && localRoll(1, 4, 0) != 1) return true;
    }
    return false;
}
