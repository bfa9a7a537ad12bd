/*
 * Works out, from the live game record, how the computer player should see the map: who the lone
 * human is, how close things lie to that side's home, and which cities are known or worth a task.
 * The closeness questions all rest on findSingleHumanSide, so with no human side or with several
 * they answer false or 0. The queries change nothing in g; only the exposure and the city review
 * write, both to the side's AiSide record. The review clears outdated marks first and then turns
 * city links into tasks.
 */
#include "game/rules/rule_queries.h"

#include <algorithm>
#include <string>

#include "game/rules/computer_player_port.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

// The stored count is held to 0..kCities, so loops and validCity cannot index past g.City whatever
// the record says.
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
bool validCity(int city) { return city >= 0 && city < cityCount(); }

bool computerInPlay(int side) { return sideInPlay(side) && !isHumanSide(side); }

// The side's home city, -1 when it has none.
int homeOf(int side) {
    if (side < 0 || side >= kSides) return -1;
    int h = g.Side[side].homeCity;
    return validCity(h) ? h : -1;
}

// Left squared: callers only compare distances, so no root or rounding is needed.
long squaredDistance(int x0, int y0, int x1, int y1) {
    long dx = x1 - x0, dy = y1 - y0;
    return dx * dx + dy * dy;
}

// Indexes g.City unchecked; pass only results of homeOf that are not -1.
long homeDistance(int a, int b) {
    const CityRecord& ca = g.City[a];
    const CityRecord& cb = g.City[b];
    return squaredDistance(ca.x, ca.y, cb.x, cb.y);
}


}  // namespace

// Counts through all sides instead of stopping at the first human, since a second one must turn
// the answer into 0. `out` is written only on success, so callers preset it.
int findSingleHumanSide(int* out) {
    int found = -1, n = 0;
    for (int s = 0; s < kSides; ++s)
        if (sideInPlay(s) && isHumanSide(s)) {
            found = s;
            ++n;
        }
    if (n != 1) return 0;
    if (out) *out = found;
    return 1;
}

// Ranks `side` by counting the other computer sides strictly nearer to the human's home; an equal
// distance does not count. With squared distances of 50, 80 and 100, the sides at 50 and 80 pass,
// while the one at 100 has two nearer and fails.
bool isNearSingleHuman(int side) {
    int human = -1;
    if (!findSingleHumanSide(&human)) return false;
    int target = homeOf(human), own = homeOf(side);
    if (target < 0 || own < 0) return false;
    long mine = homeDistance(own, target);
    int nearer = 0;
    for (int s = 0; s < kSides; ++s) {
        if (s == side || s == human || !computerInPlay(s)) continue;
        int h = homeOf(s);
        if (h >= 0 && homeDistance(h, target) < mine) ++nearer;
    }
    return nearer < 2;
}

// Each limit is squared to match d2 and is exclusive. A square 9 across and 12 down from the home
// gives 81 + 144 = 225, which is not below 15 * 15, so it earns 10, not 15.
int getClosenessBonus(int x, int y) {
    int human = -1;
    if (!findSingleHumanSide(&human)) return 0;
    int home = homeOf(human);
    if (home < 0) return 0;
    long d2 = squaredDistance(x, y, g.City[home].x, g.City[home].y);
    if (d2 < 10 * 10) return 20;
    if (d2 < 15 * 15) return 15;
    if (d2 < 20 * 20) return 10;
    return 0;
}

int canTargetHumanSide(int index, int kind) {
    int side = g.currentSide;
    if (side < 0 || side >= kSides || !isNearSingleHuman(side)) return 0;
    int owner;
    if (kind == 1) {
        // The slot must be in use before its owner is read; the city branch checks its index for
        // the same reason.
        if (!armyInUse(index)) return 0;
        owner = g.Army[index].owner();
    } else if (kind == 2) {
        if (!validCity(index)) return 0;
        owner = g.City[index].owner;
    } else {
        return 0;
    }
    // The range test must stay first: a neutral owner has no entry to look up as a human side or
    // in the diplomacy row.
    if (owner >= kSides || !isHumanSide(owner) || g.Diplomacy[side].state[owner] == 0) return 0;
    if (kind == 2 && countSideCities(owner) > 2) return 0;
    return 1;
}

int countSideCities(int side) {
    int n = 0;
    for (int i = 0; i < cityCount(); ++i)
        if (g.City[i].owner == side) ++n;
    return n;
}

int isCityKnownToSide(int city, int side) {
    if (!hiddenMapOn()) return 1;
    if (!validCity(city)) return 0;
    const CityRecord& c = g.City[city];
    // The block reaches one square up and left but two down and right of the city's own square:
    // for a city at (10, 20), x runs 9..12 and y 19..22. Near the map's edge mapCellAt may give
    // null, which is skipped.
    for (int y = c.y - 1; y <= c.y + 2; ++y)
        for (int x = c.x - 1; x <= c.x + 2; ++x)
            if (const MapCell* m = mapCellAt(x, y); m && m->exploredBy(side)) return 1;
    return 0;
}

namespace {
// The trace lines of the city review: from line 2 on (0 and 1 are the
// headers'), one more per line.
constexpr int kReviewFirstTraceLine = 2;
// Shared by the exposure and the review, so that their trace lines follow one another.
int gReviewTraceLine = kReviewFirstTraceLine;
int nextReviewTraceLine() { return gReviewTraceLine++; }
}  // namespace

// Works for g.currentSide, not for a side passed in. A city loses its mark only if it carries one
// and isCityKnownToSide now holds, so a second call finds nothing more to do unless marks are set
// again.
void exposeFlaggedCitiesToSide() {
    int side = g.currentSide;
    if (!hiddenMapOn() || side < 0 || side >= kSides) return;
    gReviewTraceLine = kReviewFirstTraceLine;
    uint8_t* flags = g.AiSide[side].cityHidden;
    for (int i = cityCount() - 1; i >= 0; --i) {
        if (!(flags[i] & kCityNotFoundBit) || !isCityKnownToSide(i, side)) continue;
        // Clears this one bit and keeps the others in the byte.
        flags[i] = uint8_t(flags[i] & ~kCityNotFoundBit);
        if (computerPlayer().traceOn()) {
            std::string line = formatTextNumber("City %d '", i) + rec::nameOf(g.City[i].name) +
                               formatTextNumber("' has been exposed to player %d", side);
            computerPlayer().setAiDebugLine(nextReviewTraceLine(), line.c_str());
        }
        computerPlayer().pauseAiDebug(kExposePause);
    }
}

void reviewCityStatus(int side) {
    if (side < 0 || side >= kSides) return;
    // The exposure resets this counter too; its lines then start at 2 and those below continue
    // after them.
    gReviewTraceLine = kReviewFirstTraceLine;
    if (hiddenMapOn()) exposeFlaggedCitiesToSide();
    int neutral = 0, own = 0;
    for (int i = 0; i < cityCount(); ++i) {
        // Cities of status 0 stay out of both totals, which decide below whether neutral cities
        // are worth taking.
        if (g.City[i].status == 0) continue;
        if (g.City[i].owner == kNeutralSide) ++neutral;
        if (g.City[i].owner == side) ++own;
    }
    AiSideRecord& ai = g.AiSide[side];
    for (int i = 0; i < cityCount(); ++i) {
        if (g.City[i].owner != side || ai.cityTask[i] > 5) continue;
        int hidden = 0, worth = 0;
        for (int k = 0; k < kCityLinks; ++k) {
            int linked = computerPlayer().cityLinkTarget(i, k);
            if (!validCity(linked) || !computerPlayer().isCityLinkUsable(i, k)) continue;
            if (hiddenMapOn() && (ai.cityHidden[linked] & kCityNotFoundBit)) {
                ++hidden;
            } else if (g.City[linked].owner == kNeutralSide) {
                if (computerPlayer().traceOn()) {
                    std::string line = formatTextNumber("City %d '", linked) + rec::nameOf(g.City[linked].name) +
                                       formatTextNumbers("' is neutral [%d, %d]", {neutral, own});
                    computerPlayer().setAiDebugLine(nextReviewTraceLine(), line.c_str());
                }
                // A neutral neighbour counts while the side holds fewer cities than are neutral,
                // or once it holds more than 5. With 4 own and 6 neutral it counts; with 5 and 5
                // it does not; with 6 own it does, however few are neutral.
                if (own > 5 || own < neutral) ++worth;
            }
        }
        // An unfound neighbour outranks a neutral one and replaces even a task of 5, which a
        // neutral neighbour leaves alone. With neither, the task stays as it was.
        if (hidden > 0)
            ai.cityTask[i] = 2;
        else if (worth > 0 && ai.cityTask[i] < 5)
            ai.cityTask[i] = 3;
        if (!computerPlayer().traceOn()) continue;
        std::string line = formatTextNumber("City %d '", i) + rec::nameOf(g.City[i].name) +
                           formatTextNumbers("' has staus %d hidden %d neutral %d", {ai.cityTask[i], hidden, worth});
        computerPlayer().setAiDebugLine(nextReviewTraceLine(), line.c_str());
    }
}
