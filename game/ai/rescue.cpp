/*
 * Finds work for the playing side's idle groups that stand outside its live cities, and moves them
 * within the same pass. doInitialRescue lists the side's armies, then for each one still idle
 * selects its group, runs a path search from the leader, has scanRescueTargets pick candidates and
 * passes them to decideRescue. That order matters: the scan reads the distances left by the last
 * search, and the odds are those of the selected stack. The steps share the side's selection
 * record and the army records, whose orders change as the loop runs.
 */
#include "game/ai/rescue.h"

#include <algorithm>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/planned_moves.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kRescueReach = 20;
constexpr int kRescueExtendedReach = 75;
constexpr int kRescueExtendedLimit = 200;
constexpr int kRescueOdds = 74;
constexpr int kRescueAttackFirst = 11;
constexpr int kRescueAttackLast = 14;

// Line position handed to traceAiLine; doInitialRescue sets it back to 0, so the trace of each
// pass starts at the top.
int gRescueLine = 0;

int rescueSide() { return computerTurnState().aiSide; }
int rescueCities() { return std::clamp<int>(g.nCity, 0, kCities); }

template <class... A>
void rescueTrace(const char* format, A... a) {
    traceAiLine(gRescueLine, format, a...);
}

// Gives "none" for an index outside the city table, so traces may pass the -1 of an empty
// candidate.
std::string rescueCityName(int city) {
    return city >= 0 && city < rescueCities() ? rec::nameOf(g.City[city].name) : std::string("none");
}

// One city tile inside the scan's window, with its place in the scan.
struct RescueTile {
    int key;
    int city;
    int x, y;
};

// The group of `army`: it and up to seven more of `armies` on its square
// with its order bytes and no stack task, made the selected stack.
void selectRescueGroup(int army, const std::vector<int16_t>& armies) {
    const ArmyRecord& first = g.Army[army];
    // Entry 0 is the army asked for, and unused entries stay 0, which is no army index here
    // because the caller's list starts at 1.
    int16_t list[8] = {int16_t(army)};
    int n = 1;
    for (int a : armies) {
        if (n >= 8) break;
        if (a == army || !armyInUse(a)) continue;
        const ArmyRecord& r = g.Army[a];
        if (r.owner() != first.owner() || r.x != first.x || r.y != first.y) continue;
        // Armies on the same square with another order, another order value or a stack task stay
        // behind, so a new order cannot overwrite theirs.
        if (r.aiOrder != first.aiOrder || r.aiValue1 != first.aiValue1 || r.aiStackMarks() != 0) continue;
        list[n++] = int16_t(a);
    }
    selectAiStack(list);
}

// A city with status 0 does not count, so a group standing on its own razed city still looks for a
// new place.
bool inOwnLiveCity(const ArmyRecord& r, int side) {
    const int city = findCityAt(r.x, r.y);
    return city >= 0 && city < rescueCities() && g.City[city].status != 0 && g.City[city].owner == side;
}

// Asked again for each army as the loop reaches it, because handling an earlier group may have
// given this army an order or removed it.
bool rescueCandidate(int a, int side) {
    if (!armyInUse(a)) return false;
    const ArmyRecord& r = g.Army[a];
    return r.owner() == side && r.aiOrder == 0 && r.aiStackMarks() == 0 && mapCellAt(r.x, r.y) != nullptr &&
           !inOwnLiveCity(r, side);
}

}  // namespace

// The higher the sum, the more own cities are favoured, since scanRescueTargets subtracts it from
// the path distance. Neutral cities count as well as enemy ones. Links at distances 10, 25 and 40
// give 4 + 2 + 1 = 7.
int cityLinkThreat(int city) {
    const int side = rescueSide();
    int threat = 0;
    for (int k = 0; k < kLinksPerCity; ++k) {
        const int t = cityLinkCity(city, k);
        if (t >= rescueCities() || g.City[t].status == 0 || g.City[t].owner == side) continue;
        const int d = cityLinkDistance(city, k);
        if (d == 0) continue;
        threat += d < 12 ? 4 : d < 20 ? 3 : d < 30 ? 2 : 1;
    }
    return threat;
}

bool scanRescueTargets(int x, int y, RescueTargets& targets, int extended) {
    targets = RescueTargets{};
    const int side = rescueSide();
    if (side < 0 || side >= kSides) return false;
    const int r = extended ? kRescueExtendedReach : kRescueReach;
    // The window is half open: with reach 20 and x = 50 it covers columns 30 to 69.
    const int x0 = x - r, y0 = y - r, span = 2 * r;
    // The city tiles in the window, in the order a walk of the window,
    // column by column, meets them.
    std::vector<RescueTile> tiles;
    for (int c = 0; c < rescueCities(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.status == 0) continue;
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy) {
                const int tx = city.x + dx, ty = city.y + dy;
                if (tx < x0 || tx >= x0 + span || ty < y0 || ty >= y0 + span) continue;
                const MapCell* cell = mapCellAt(tx, ty);
                if (!cell || cell->feature() != kFeatureCity) continue;
                // The key is the tile's place in a column by column walk: with span 40, a tile 3
                // columns and 5 rows into the window gets 3 * 40 + 5 = 125.
                tiles.push_back({(tx - x0) * span + (ty - y0), c, tx, ty});
            }
    }
    // The order settles ties, because a later candidate replaces an earlier one only when it is
    // strictly better.
    std::sort(tiles.begin(), tiles.end(), [](const RescueTile& a, const RescueTile& b) { return a.key < b.key; });

    int bestOwn = kAiFarAway, bestNeutral = kAiFarAway, bestEnemy = kAiFarAway;
    std::vector<int8_t> seen(size_t(rescueCities()), 0);
    // -1 marks a threat not yet worked out; the tiles of one city then share a single result.
    std::vector<int> threat(size_t(rescueCities()), -1);
    const AiSideRecord& ai = g.AiSide[side];
    for (const RescueTile& t : tiles) {
        const CityRecord& city = g.City[t.city];
        if (city.owner == side) {
            // Own city tiles are measured one by one, so the nearest tile of the city gives its
            // value; a distance of 0 or less drops the tile.
            const int d = getPathDistance(side, t.x, t.y);
            if (d <= 0) continue;
            if (threat[size_t(t.city)] < 0) threat[size_t(t.city)] = cityLinkThreat(t.city);
            const int over = d - threat[size_t(t.city)];
            int value = over > 1 ? over : 1;
            const int task = ai.cityTask[t.city];
            // Own cities with a task from 11 to 14 get 10 more off, never going below 1. Distance
            // 30 with threat 6 leaves 24, which becomes 14 for such a city.
            if (task >= kRescueAttackFirst && task <= kRescueAttackLast) value = over > 11 ? over - 10 : 1;
            rescueTrace("city %d '%s', status %d cost %d (%d, %d) cValue %d", t.city, rescueCityName(t.city).c_str(),
                        task, d, t.x, t.y, value);
            if (value < bestOwn) {
                bestOwn = value;
                targets.own = {t.city, value, 0, t.x, t.y};
            }
            continue;
        }
        // Another side's city squares are shut to the side's search: its
        // way in is the best square round it, and its odds are taken once.
        if (seen[size_t(t.city)]) continue;
        // Marked before the tests below, so a city that fails one is not tried again through its
        // other tiles.
        seen[size_t(t.city)] = 1;
        const bool neutral = city.owner == kNeutralSide;
        if (!neutral && !isEnemySide(city.owner)) continue;
        int sx = 0, sy = 0, via = 0, cost = 0;
        if (!cityReachable(t.city, sx, sy, via, cost, side)) continue;
        const int best = neutral ? bestNeutral : bestEnemy;
        if (cost >= best) continue;  // a tie keeps the city found first: no odds needed
        const int odds = combatOdds(city.x, city.y);
        // Odds of 75 are the least that pass. A city that fails leaves the best cost untouched, so
        // a dearer one with better odds can still be taken.
        if (odds <= kRescueOdds) continue;
        (neutral ? bestNeutral : bestEnemy) = cost;
        (neutral ? targets.neutral : targets.enemy) = {t.city, cost, odds, sx, sy};
    }
    return targets.own.city >= 0 || targets.neutral.city >= 0 || targets.enemy.city >= 0;
}

void decideRescue(const RescueTargets& t) {
    const int side = rescueSide();
    if (side < 0 || side >= kSides) return;
    int target = -1, tx = 0, ty = 0, order = kOrderCityPoint;
    int f = 0;
    if (t.neutral.city >= 0) {
        // A cheap neutral city scores high: cost 30 gives 80. Without a neutral candidate f stays
        // 0.
        f = 110 - t.neutral.cost;
        target = t.neutral.city, tx = t.neutral.stepX, ty = t.neutral.stepY;
    }
    if (t.enemy.city >= 0) {
        // With aggression set, odds of 80 make the threshold 90, so a neutral city keeps its place
        // only at cost 20 or less. Without aggression the threshold is 5, and a neutral city holds
        // up to cost 105.
        const int threshold = (g.AiSide[side].aggression != 0 && t.enemy.odds >= 50) ? t.enemy.odds + 10 : 5;
        if (f < threshold) target = t.enemy.city, tx = t.enemy.stepX, ty = t.enemy.stepY;
    }
    // The own city is weighed against f, the neutral score, also when an enemy city was picked
    // above. Against a neutral city of cost 30 (f = 80), an own value of 15 wins with 85, while 20
    // only ties and loses.
    if (t.own.city >= 0 && f < 100 - t.own.cost) {
        target = t.own.city, order = kOrderCityMove;
        tx = g.City[target].x + 1, ty = g.City[target].y + 1;
    }
    rescueTrace("Check %d %s", target, rescueCityName(target).c_str());
    // With no target the group keeps the wait order its caller gave it.
    if (target < 0) return;
    rescueTrace("Move rescue to %d '%s' -> %d, %d", target, rescueCityName(target).c_str(), tx, ty);
    if (order == kOrderCityMove) setArmyOrders(kOrderCityMove, target, 0, 0);
    else setArmyOrders(kOrderCityPoint, target, tx, ty);
    executePlannedMove(tx, ty);
}

void doInitialRescue() {
    const int side = rescueSide();
    if (side < 0 || side >= kSides) return;
    gRescueLine = 0;
    rescueTrace("In doInitialRescue");
    std::vector<int16_t> armies;
    for (int a = 1; a < std::min<int>(g.nArmy, kArmySlots); ++a) {
        ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side) continue;
        // Groups left waiting by an earlier pass become idle again here; otherwise rescueCandidate
        // would refuse them.
        if (r.aiOrder == kOrderWait) r.aiOrder = kOrderNone;
        armies.push_back(int16_t(a));
    }
    for (int a : armies) {
        if (!rescueCandidate(a, side)) continue;
        selectRescueGroup(a, armies);
        // A reference to the live selection, so the leader is read only after selectRescueGroup
        // has filled it.
        const StackSelection& s = gStackSelection[side];
        const int leader = s.leader;
        if (!armyInUse(leader)) continue;
        const ArmyRecord& l = g.Army[leader];
        const int here = findCityAtSquare(l.x, l.y, true);
        rescueTrace("%d (%d, %d) status %d bonus %d %s", leader, int(l.x), int(l.y), int(l.aiOrder), l.bonus(),
                    here >= 0 ? rescueCityName(here).c_str() : "[in open]");
        RescueTargets targets;
        // The first search goes only as far as twice the leader's base moves; the costlier wide
        // search runs only when the near scan finds no candidate.
        searchFromLeader(2 * l.baseMoves());
        int extended = 0;
        if (!scanRescueTargets(l.x, l.y, targets, 0)) {
            extended = 1;
            searchFromLeader(kRescueExtendedLimit);
            scanRescueTargets(l.x, l.y, targets, 1);
        }
        // Set before the decision, so a group that finds no target holds this order and its other
        // members are not taken up again later in the loop.
        setArmyOrders(kOrderWait, 0, 0, 0);
        int ids[8] = {};
        for (int k = 0; k < 8; ++k) ids[k] = s.army[k];
        rescueTrace("Armies %2d/%2d - %2d/%2d - %2d/%2d [%d] Extend [%d]", ids[0], ids[1], ids[2], ids[3], ids[4], ids[5],
                    int(s.count), extended);
        rescueTrace("neutral %d %s [%d/%d] Frd %d %s [%d] enm %d %s [%d/%d] (%d, %d)", targets.neutral.city,
                    rescueCityName(targets.neutral.city).c_str(), targets.neutral.cost, targets.neutral.odds,
                    targets.own.city, rescueCityName(targets.own.city).c_str(), targets.own.cost, targets.enemy.city,
                    rescueCityName(targets.enemy.city).c_str(), targets.enemy.cost, targets.enemy.odds, int(l.x),
                    int(l.y));
        decideRescue(targets);
        // The move may have cost the leader its life, so the selection is read afresh and
        // deselected only while its leader is still in use.
        if (armyInUse(gStackSelection[side].leader)) sendDeselectStack(side);
    }
    pauseAiDebug(0);
}
