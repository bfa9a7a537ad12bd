/*
 * Tidies the computer side's cities by sorting the armies standing in them onto the 2 x 2 squares
 * of each city. The entry points gather a city's armies, from one pass over the army table or a
 * direct scan, and hand them to cleanOneCity. That removes what does not belong, asks garrisonSize
 * how many stay, sets armies down through placeArmy and sends surplus ones to vectorArmy. The side
 * worked for comes from the computer turn state, and the clean marks last until
 * clearCityCleanMarks.
 */
#include "game/ai/garrison.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/vectoring.h"
#include "game/rules/hero_items.h"
#include "game/rules/message_senders.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kGarrisonListRoom = 32;
constexpr int kGarrisonHeroRoom = 8;
constexpr int kGarrisonHillKind = 4;
constexpr int kGarrisonHill = 8;
constexpr int kGarrisonWar = 2;
constexpr int kGarrisonTaskSearch = 2;
constexpr int kGarrisonTaskNeutral = 3;
constexpr int kGarrisonStrongValue = 8;
constexpr uint8_t kGarrisonCleanedBit = 0x04;

uint8_t gCityCleanFlags[kCities] = {};
int gCleanLine = 0;

int garrisonCities() { return std::clamp<int>(g.nCity, 0, kCities); }
int garrisonSide() { return computerTurnState().aiSide; }

// Each city's armies (any side), highest army index first.
using CityArmies = std::vector<std::vector<int16_t>>;

CityArmies indexCityArmies() {
    CityArmies index(static_cast<size_t>(garrisonCities()));
    // Walking down gives the highest-first order the lists promise. It stops at 1 because army 0
    // stands for no army.
    for (int a = std::min<int>(g.nArmy, kArmySlots) - 1; a >= 1; --a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.x < 0 || r.y < 0) continue;
        const int c = findCityAt(r.x, r.y);
        if (c >= 0 && c < garrisonCities()) index[size_t(c)].push_back(int16_t(a));
    }
    return index;
}

void nextCleanLine(const char* text) {
    // The count keeps rising while the slot wraps round, so new lines overwrite the oldest once
    // kAiDebugLines are filled.
    setAiDebugLine(gCleanLine % kAiDebugLines, "%s", text);
    ++gCleanLine;
}

void remarkCity(const CityRecord& c) {
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) remarkSquare(c.x + dx, c.y + dy);
}

// The list was gathered before earlier cities were handled, so each army is tested again for being
// in use and still on one of the four squares.
void cleanOneCity(int city, const std::vector<int16_t>& standing) {
    const int side = garrisonSide();
    if (side < 0 || side >= kSides) return;
    const int S = std::clamp(stackLimitOf(side), 1, kStackLimit);
    const CityRecord& c = g.City[city];
    // Marked before any army is looked at, so a city without armies counts as cleaned too.
    gCityCleanFlags[city] |= kGarrisonCleanedBit;

    std::vector<int> list, heroes;
    int lastHero = 0, tasked = 0;
    for (int a : standing) {
        if (!armyInUse(a)) continue;
        ArmyRecord& r = g.Army[a];
        if (r.x < c.x || r.x > c.x + 1 || r.y < c.y || r.y > c.y + 1) continue;
        if (r.owner() != side) {
            sendKillArmy(a, 0);
            continue;
        }
        // An army whose order 5 names this very city already stands in it, so the order is
        // dropped.
        if (r.aiOrder == 5 && r.aiValue1 == city) clearArmyOrder(a);
        // The lists run from the highest index down, so in an overfull city the lowest-numbered
        // armies are the ones removed.
        if (int(list.size()) >= kGarrisonListRoom) {
            sendKillArmy(a, 0);
            continue;
        }
        list.push_back(a);
        // For the same reason lastHero ends as the lowest-numbered hero. It is set even when the
        // heroes list, which only feeds the trace line, is full.
        if (r.isHero()) {
            if (int(heroes.size()) < kGarrisonHeroRoom) heroes.push_back(a);
            lastHero = a;
        }
        if (r.aiStackMarks() != 0) ++tasked;
    }

    // The last hero takes the items lying on the city's four squares (what
    // the host's check hands a hero in a city, itemWithinHerosReach).
    if (lastHero) {
        for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i)
            if (armyInUse(lastHero) && itemWithinHerosReach(lastHero, i)) sendRequestPickUpItem(lastHero, i);
    }

    const int n = garrisonSize(city);
    if (aiTraceOn()) {
        char line[96];
        std::snprintf(line, sizeof line, "[%d] cleanUpCity %d, '%s' Armies %d heros %d Garrison %d", S, city,
                      rec::nameOf(c.name).c_str(), int(list.size()), int(heroes.size()), n);
        nextCleanLine(line);
    }

    // Heroes first; then the n with the fewest moves left (the garrison);
    // then the rest, most moves left first.
    std::vector<int> order, rest;
    for (int a : list)
        if (g.Army[a].isHero()) order.push_back(a);
        else rest.push_back(a);
    // Two sorts: the first brings the n least mobile armies to the front, the second turns round
    // the tail behind them. Moves of 8, 2, 5 and 12 with n = 2 end as 2, 5, 12, 8. The count is
    // held to the list's size so the tail never starts past its end.
    std::stable_sort(rest.begin(), rest.end(),
                     [](int a, int b) { return g.Army[a].movesLeft() < g.Army[b].movesLeft(); });
    const int garrisonCount = std::min<int>(n, int(rest.size()));
    std::stable_sort(rest.begin() + garrisonCount, rest.end(),
                     [](int a, int b) { return g.Army[a].movesLeft() > g.Army[b].movesLeft(); });
    order.insert(order.end(), rest.begin(), rest.end());

    std::vector<bool> placed(order.size(), false);
    int onSquare[2][2] = {};  // the side's armies placed on each of the city's squares
    // Sets down the first armies in order that are still unplaced and pass the test, until the
    // limit is reached. The placed marks carry over between calls, so an earlier call has first
    // claim on an army.
    auto placeSome = [&](int limit, int x, int y, auto&& wanted) {
        int done = 0;
        for (size_t i = 0; i < order.size() && done < limit; ++i) {
            if (placed[i] || !armyInUse(order[i]) || !wanted(order[i])) continue;
            placeArmy(order[i], 0, x, y, city);
            placed[i] = true;
            ++onSquare[y - c.y][x - c.x];
            ++done;
        }
    };
    // The order of these calls decides the roles: tasked armies upper right, garrison lower left,
    // the next stack upper left, and the upper right square for others only when nobody is tasked.
    // With S = 8, n = 3 and 14 untasked armies without heroes, the squares get 3, 8 and 3. The
    // lower right square, where moves into the city end, is left out.
    if (tasked > 0) placeSome(S, c.x + 1, c.y, [](int a) { return g.Army[a].aiStackMarks() != 0; });
    // Heroes never count towards the garrison. The hill city's size of 8 can exceed the side's
    // stack limit, hence the smaller of the two.
    placeSome(std::min(n, S), c.x, c.y + 1, [](int a) { return !g.Army[a].isHero(); });
    placeSome(S, c.x, c.y, [](int) { return true; });
    if (tasked == 0) placeSome(S, c.x + 1, c.y, [](int) { return true; });

    for (size_t i = 0; i < order.size(); ++i) {
        const int a = order[i];
        if (placed[i] || !armyInUse(a)) continue;
        const ArmyRecord& r = g.Army[a];
        if (r.isHero() || armyTypeValue(r.type(), 0) > kGarrisonStrongValue) {
            vectorArmy(a, city);
            continue;
        }
        // A weak army stays in the city, where it stands while its square
        // has room, else on another square with room; with none it goes
        // too, so that no square holds more than a stack.
        int sx = r.x - c.x, sy = r.y - c.y;
        // Steps through upper left, upper right, lower left and lower right, stopping at the first
        // square with room. The test below is still needed, because the last square tried may be
        // full as well.
        for (int k = 0; k < 4 && onSquare[sy][sx] >= S; ++k) sx = k % 2, sy = k / 2;
        if (onSquare[sy][sx] >= S) {
            vectorArmy(a, city);
            continue;
        }
        ++onSquare[sy][sx];
        placeArmy(a, 0, c.x + sx, c.y + sy, findCityAtSquare(c.x + sx, c.y + sy, false));
    }
    // Covers the armies that were removed or sent off without going through placeArmy.
    remarkCity(c);
}

}  // namespace

void clearCityCleanMarks() { std::fill(std::begin(gCityCleanFlags), std::end(gCityCleanFlags), uint8_t(0)); }

bool cityCleanedThisTurn(int city) {
    return city >= 0 && city < kCities && (gCityCleanFlags[city] & kGarrisonCleanedBit) != 0;
}

void cleanUpCities() {
    // garrisonSize compares these two tallies, so they are counted before the first city. The
    // other entry points take them as they stand.
    computeSideIncome();
    computeSideUpkeep();
    gCleanLine = 0;
    const int side = garrisonSide();
    const CityArmies index = indexCityArmies();
    for (int city = garrisonCities() - 1; city >= 0; --city)
        if (g.City[city].owner == side && g.City[city].status != 0) cleanOneCity(city, index[size_t(city)]);
}

// The cities are chosen before the first is cleaned, since cleaning moves armies about and could
// change which squares are occupied.
void cleanUpEnteredCities() {
    const int side = garrisonSide();
    std::vector<int> entered;
    for (int city = garrisonCities() - 1; city >= 0; --city) {
        const CityRecord& c = g.City[city];
        const MapCell* cell = mapCellAt(c.x + 1, c.y + 1);
        if (c.owner == side && c.status != 0 && cell && cell->occupied()) entered.push_back(city);
    }
    if (entered.empty()) return;
    const CityArmies index = indexCityArmies();
    for (int city : entered) cleanOneCity(city, index[size_t(city)]);
}

// The caller must pass a city of the side played: neither owner nor status is checked here, and
// other sides' armies on its squares are removed.
void cleanUpCity(int city) {
    if (city < 0 || city >= garrisonCities()) return;
    std::vector<int16_t> standing;
    const CityRecord& c = g.City[city];
    for (int a = std::min<int>(g.nArmy, kArmySlots) - 1; a >= 1; --a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.x >= c.x && r.x <= c.x + 1 && r.y >= c.y && r.y <= c.y + 1) standing.push_back(int16_t(a));
    }
    cleanOneCity(city, standing);
}

// The cases are tried in order and the first that fits decides: the hill city, quiet surroundings,
// an aged city, and last the count of enemy cities linked to this one.
int garrisonSize(int city) {
    const int side = garrisonSide();
    if (side < 0 || side >= kSides || city < 0 || city >= garrisonCities()) return 0;
    if (g.scenarioKind == kGarrisonHillKind && g.goalCity == city) return kGarrisonHill;
    const int S = std::clamp(stackLimitOf(side), 1, kStackLimit);
    const AiSideRecord& ai = g.AiSide[side];
    const CityRecord& c = g.City[city];
    const int base = g.Side[side].control == 0 ? 2 : 0;
    const bool aged = currentTurn() >= 6 && ai.cityAge[city] != 0;
    // Money is short when income less 50 does not cover upkeep: income 120 against upkeep 80
    // counts, since 70 is below 80.
    const bool pressed = gTally.income[side] - 50 < gTally.upkeep[side];

    int other = kAiFarAway;
    const int enemy = nearestEnemyArmyDistance(c.x, c.y, &other);
    int hostile = 0;
    for (int s = 0; s < kSides; ++s)
        if (s != side && sideInPlay(s) && (g.Diplomacy[side].state[s] == kGarrisonWar || g.Diplomacy[s].proposal[side] != 0))
            ++hostile;
    if ((hostile == 0 || currentTurn() <= 4) && enemy >= 16 && other >= 11) return base;
    if (aged) return base + 2;

    // A linked enemy city up to 20 away adds one, farther ones a quarter each, rounded down. With
    // base 2, two at 12 and one at 35 give 3 + 2 + 0 = 5. The sum stops at 6 and at the stack
    // limit.
    int threat = 1, far = 0;
    for (int k = 0; k < kLinksPerCity; ++k) {
        const int t = cityLinkCity(city, k);
        if (t >= garrisonCities() || g.City[t].status == 0) continue;
        const int owner = g.City[t].owner;
        if (owner == kNeutralSide || owner == side || !isEnemySide(owner)) continue;
        const int d = std::min(cityLinkDistance(city, k), 100);
        if (d == 0) continue;
        if (d > 20) ++far;
        else ++threat;
    }
    threat = std::min(threat + base + far / 4, 6);
    int result = std::min(S, threat);
    const int task = ai.cityTask[city];
    if (task == kGarrisonTaskSearch || task == kGarrisonTaskNeutral) result = std::min(result, 2);
    // The task and money limits can only lower the result. A side short of money keeps one army
    // with fewer than three cities, otherwise at most three.
    if (pressed) {
        int owned = 0;
        for (int k = 0; k < garrisonCities(); ++k)
            if (g.City[k].status != 0 && g.City[k].owner == side) ++owned;
        result = std::min(result, owned < 3 ? 1 : 3);
    }
    return result;
}

void placeArmy(int army, int order, int x, int y, int city) {
    if (!armyInUse(army)) return;
    ArmyRecord& r = g.Army[army];
    const int oldX = r.x, oldY = r.y;
    // Without this test every cleaning would refresh armies that already stand as wanted.
    if (r.aiOrder == order && r.x == x && r.y == y && r.aiCity == city) return;
    r.aiOrder = int8_t(order);
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.aiCity = int8_t(city);
    // The record is written first, so the marking of both squares and the refresh work from the
    // new position.
    if (oldX != x || oldY != y) {
        remarkSquare(oldX, oldY);
        remarkSquare(x, y);
    }
    refreshArmy(army);
}
