/*
 * Builds for each city a row of links to other cities, holding the end square and distance by land
 * and by air, and works out from them which side claims each neutral city. buildCityLinks drives
 * it: linkOneCity runs path searches, collectCityLinks gathers the cities they reached, rankLinks
 * fills the row, and connectCityGroups joins separate groups by land. A last step finds the city
 * nearest each ruin. Results go to the computer turn state, while gLinkBuild holds the working
 * list and the set of standing cities, which must be filled first because the other steps test it
 * through linkLive.
 */
#include "game/ai/city_links.h"

#include <algorithm>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/computer_hooks.h"
#include "game/rules/path.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kLinkSearch = 50;
constexpr int kLinkExtendedSearch = 100;
constexpr int kJoinSearch = 200;
constexpr int kRuinSearch = 50;
constexpr int kFewLinks = 2;
constexpr int kMaxJoins = 10;
constexpr int kClaimPasses = 40;
constexpr int kPassLand = 0;
constexpr int kPassFlying = 3;
constexpr int kClaimTraceLine = 1;
constexpr int kExtendedTraceLine = 0;

// One candidate of the build's scratch list.
struct LinkCandidate {
    CityLinkEntry entry;
};

// What one build works with: the scratch list of the city being linked and
// the cities standing at the first build.
struct LinkBuild {
    std::vector<LinkCandidate> scratch;
    bool live[kLinkCities] = {};
};
LinkBuild gLinkBuild;

ComputerTurnState& linkState() { return computerTurnState(); }
int linkCities() { return std::clamp<int>(g.nCity, 0, kLinkCities); }
bool linkLive(int city) { return city >= 0 && city < linkCities() && gLinkBuild.live[city]; }

// 0 is kept for no way, so a cost of 0 is stored as 1. A cost above 255 is stored as 255 to fit
// the byte.
uint8_t linkDistance(int cost) { return uint8_t(std::clamp(cost, 1, 255)); }

// The linked city's quadrant seen from `from` (right: greater x, below:
// greater y).
uint8_t linkQuadrant(int from, int to) {
    // The numbers run clockwise: 0 upper left, 1 upper right, 2 lower right, 3 lower left. An
    // equal x counts as left and an equal y as above.
    const bool right = g.City[to].x > g.City[from].x, below = g.City[to].y > g.City[from].y;
    if (below) return right ? 2 : 3;
    return right ? 1 : 0;
}

// An entry's distance for ranking and claiming: the land path's, else the
// flying path's.
int linkReach(const CityLinkEntry& e) { return e.landDistance ? e.landDistance : e.flyDistance; }

// The best twelve of the scratch list into the city's row: the highest of
// (100 - distance, when below 100) + 100 for a quadrant no earlier choice
// took, ties to the earlier candidate.
void rankLinks(int city) {
    std::vector<LinkCandidate>& scratch = gLinkBuild.scratch;
    std::vector<bool> taken(scratch.size(), false);
    bool quadrantTaken[4] = {};
    CityLinkEntry* row = linkState().cityLinks[city];
    for (int slot = 0; slot < kLinksPerCity; ++slot) {
        int best = -1, bestPriority = -1;
        for (size_t k = 0; k < scratch.size(); ++k) {
            if (taken[k]) continue;
            const CityLinkEntry& e = scratch[k].entry;
            const int d = linkReach(e);
            // Cities at 20 and 30 in one quadrant and one at 90 in another start at 180, 170 and
            // 110. Once the first is taken the second falls to 70, so the far city comes next. A
            // distance of 100 or more in a taken quadrant gives 0, which still beats the starting
            // -1 and can fill a slot.
            const int priority = (d < 100 ? 100 - d : 0) + (quadrantTaken[e.quadrant & 3] ? 0 : 100);
            if (priority > bestPriority) best = int(k), bestPriority = priority;
        }
        // With fewer candidates than slots, the rest of the row stays as clearCityLinks left it.
        if (best < 0) break;
        taken[size_t(best)] = true;
        quadrantTaken[scratch[size_t(best)].entry.quadrant & 3] = true;
        // The slot order matters later: checkAttackCity is more lenient with the first four links.
        row[slot] = scratch[size_t(best)].entry;
    }
}

void linkOneCity(int city) {
    const CityRecord& c = g.City[city];
    gLinkBuild.scratch.clear();
    searchPathScratch(c.x, c.y, kLinkSearch, 0);
    const int found = collectCityLinks(city, kPassLand);
    if (found <= kFewLinks) {
        if (aiTraceOn())
            setAiDebugLine(kExtendedTraceLine, "Extended %2d Check City %2d (%2d, %2d) is '%s'", found, city, c.x, c.y,
                           rec::nameOf(c.name).c_str());
        // The wider search collects into the same list: cities already there get their land way
        // rewritten and new ones are added. Each search has to be collected before the next, as
        // they share one scratch map.
        searchPathScratch(c.x, c.y, kLinkExtendedSearch, 0);
        collectCityLinks(city, kPassLand);
    }
    // A city reached by land and by air ends up with both ways in one entry. One reached only by
    // air keeps a land distance of 0, which linkReach and the land flood rely on.
    searchPathScratch(c.x, c.y, kLinkSearch, kPathModeFlying);
    collectCityLinks(city, kPassFlying);
    rankLinks(city);
}

// Writes a land link from `from` to `to` into from's row: over an entry
// already naming `to`, else into the first empty entry, else over entry 11.
void writeJoinLink(int from, int to, int stepX, int stepY, int cost) {
    CityLinkEntry* row = linkState().cityLinks[from];
    CityLinkEntry* slot = nullptr;
    for (int k = 0; k < kLinksPerCity && !slot; ++k)
        if (row[k].city == to) slot = &row[k];
    for (int k = 0; k < kLinksPerCity && !slot; ++k)
        if (row[k].city == kLinkNone) slot = &row[k];
    if (!slot) {
        // In a full row the last entry gives way. It is cleared first so that the old city's
        // flying way does not stay beside the new city; an entry already naming the city keeps its
        // flying way.
        slot = &row[kLinksPerCity - 1];
        *slot = CityLinkEntry{};
    }
    slot->city = uint8_t(to);
    slot->quadrant = linkQuadrant(from, to);
    slot->landX = uint8_t(stepX);
    slot->landY = uint8_t(stepY);
    slot->landDistance = linkDistance(cost);
}

// The cities the land links reach from the first standing city; false when
// no city stands.
bool floodLandLinks(bool reached[kLinkCities]) {
    std::fill(reached, reached + kLinkCities, false);
    int first = -1;
    for (int c = 0; c < linkCities() && first < 0; ++c)
        if (linkLive(c)) first = c;
    if (first < 0) return false;
    std::vector<int> queue{first};
    reached[first] = true;
    // The vector grows while it is walked, so it is read by index. Links are followed only from
    // the row's city to the city named, and one without a land way is passed over.
    for (size_t head = 0; head < queue.size(); ++head) {
        const CityLinkEntry* row = linkState().cityLinks[queue[head]];
        for (int k = 0; k < kLinksPerCity; ++k) {
            const int t = row[k].city;
            if (t >= linkCities() || row[k].landDistance == 0 || reached[t]) continue;
            reached[t] = true;
            queue.push_back(t);
        }
    }
    return true;
}

// After a scratch search from `from`: the standing city reached at the
// least cost among those with `reached[c] == wantReached` (first of equal).
int cheapestReached(int from, const bool reached[kLinkCities], bool wantReached, int& stepX, int& stepY, int& cost) {
    int best = -1, bestCost = kAiFarAway;
    for (int c = 0; c < linkCities(); ++c) {
        if (c == from || !linkLive(c) || reached[c] != wantReached) continue;
        int sx = 0, sy = 0, via = 0, d = 0;
        if (!cityReachable(c, sx, sy, via, d, kPathScratchSide) || d >= bestCost) continue;
        best = c, bestCost = d, stepX = sx, stepY = sy;
    }
    // When no city fits, the cost is kAiFarAway and the step squares are left as they came in, so
    // callers test the returned city before using them.
    cost = bestCost;
    return best;
}

}  // namespace

void clearCityLinks() {
    ComputerTurnState& st = linkState();
    for (auto& row : st.cityLinks)
        for (CityLinkEntry& e : row) e = CityLinkEntry{};
    std::fill(std::begin(st.cityClaim), std::end(st.cityClaim), kLinkUnclaimed);
    for (RuinNearestCity& r : st.ruinNearestCity) r = RuinNearestCity{};
}

// Reads the scratch search the caller has just run. The pass only tells which way of the entry to
// fill, so it must match that search's mode. The count returned covers the cities this search
// reached, including those already listed.
int collectCityLinks(int city, int pass) {
    int found = 0;
    std::vector<LinkCandidate>& scratch = gLinkBuild.scratch;
    for (int j = 0; j < linkCities(); ++j) {
        if (j == city || !linkLive(j)) continue;
        int sx = 0, sy = 0, via = 0, cost = 0;
        if (!cityReachable(j, sx, sy, via, cost, kPathScratchSide)) continue;
        ++found;
        auto it = std::find_if(scratch.begin(), scratch.end(), [&](const LinkCandidate& c) { return c.entry.city == j; });
        if (it == scratch.end()) it = scratch.insert(scratch.end(), LinkCandidate{});
        CityLinkEntry& e = it->entry;
        e.city = uint8_t(j);
        e.quadrant = linkQuadrant(city, j);
        if (pass == kPassFlying) {
            e.flyX = uint8_t(sx), e.flyY = uint8_t(sy), e.flyDistance = linkDistance(cost);
        } else {
            e.landX = uint8_t(sx), e.landY = uint8_t(sy), e.landDistance = linkDistance(cost);
        }
    }
    return found;
}

void connectCityGroups() {
    bool reached[kLinkCities];
    // Each round links one more city and then floods again, since that city's own links may bring
    // in the rest of its group.
    for (int join = 0; join < kMaxJoins; ++join) {
        if (!floodLandLinks(reached)) return;
        int from = -1, to = -1, nearest = kAiFarAway + 1;
        for (int a = 0; a < linkCities(); ++a) {
            if (!reached[a] || !linkLive(a)) continue;
            for (int b = 0; b < linkCities(); ++b) {
                if (reached[b] || !linkLive(b)) continue;
                // The distance between coordinates only picks the city to search from. The path
                // search below then picks the real partner, so `to` may become another city.
                const int d = computeDistance(g.City[a].x, g.City[a].y, g.City[b].x, g.City[b].y);
                if (d < nearest) from = a, to = b, nearest = d;
            }
        }
        if (from < 0) return;  // every standing city is reached
        int sx = 0, sy = 0, cost = 0;
        searchPathScratch(g.City[from].x, g.City[from].y, kJoinSearch, 0);
        to = cheapestReached(from, reached, false, sx, sy, cost);
        // With no land path within the search range, all joining stops, and the groups still apart
        // stay so.
        if (to < 0) return;
        writeJoinLink(from, to, sx, sy, cost);
        searchPathScratch(g.City[to].x, g.City[to].y, kJoinSearch, 0);
        // The way back gets its own search and may end at a reached city other than `from`. If
        // none is found, the link already written one way remains.
        const int back = cheapestReached(to, reached, true, sx, sy, cost);
        if (back < 0) return;
        writeJoinLink(to, back, sx, sy, cost);
    }
}

bool claimNearestNeutral(int side) {
    ComputerTurnState& st = linkState();
    int best = -1, bestDistance = kAiFarAway;
    for (int c = 0; c < linkCities(); ++c) {
        // Neutral cities the side has claimed serve as starting points too, so its claims spread
        // outward along the links, one city per call.
        if (!linkLive(c) || st.cityClaim[c] != side) continue;
        for (const CityLinkEntry& e : st.cityLinks[c]) {
            const int t = e.city;
            if (!linkLive(t) || g.City[t].owner != kNeutralSide || st.cityClaim[t] != kLinkUnclaimed) continue;
            const int d = linkReach(e);
            if (d > 0 && d < bestDistance) best = t, bestDistance = d;
        }
    }
    if (best < 0) return false;
    st.cityClaim[best] = uint8_t(side);
    if (aiTraceOn())
        setAiDebugLine(kClaimTraceLine, "%d %s claimed by player %d", best, rec::nameOf(g.City[best].name).c_str(), side);
    return true;
}

void claimNeutralCities() {
    ComputerTurnState& st = linkState();
    std::fill(std::begin(st.cityClaim), std::end(st.cityClaim), kLinkUnclaimed);
    // A side that owns no standing city has nothing to spread from, so it takes no part in the
    // claiming.
    bool taking[kSides] = {};
    for (int c = 0; c < linkCities(); ++c) {
        const int owner = g.City[c].owner;
        if (!linkLive(c) || owner < 0 || owner >= kSides) continue;
        st.cityClaim[c] = uint8_t(owner);
        taking[owner] = true;
    }
    auto unclaimedLeft = [&] {
        for (int c = 0; c < linkCities(); ++c)
            if (linkLive(c) && g.City[c].owner == kNeutralSide && st.cityClaim[c] == kLinkUnclaimed) return true;
        return false;
    };
    // A neutral city that no claimed city links to can never be claimed, so the cap on passes is
    // what ends the loop in that case.
    for (int pass = 0; pass < kClaimPasses && unclaimedLeft(); ++pass) {
        std::vector<int> waiting;
        for (int s = 0; s < kSides; ++s)
            if (taking[s]) waiting.push_back(s);
        while (!waiting.empty()) {
            // In each pass each side taking part gets one try, in an order drawn without repeats.
            // With three sides waiting the roll is 1 to 3, made 0 to 2 for the index; the clamps
            // keep it inside the list.
            const int pick = localRoll(1, int(waiting.size()), 0) - 1;
            const int side = waiting[size_t(std::clamp(pick, 0, int(waiting.size()) - 1))];
            waiting.erase(waiting.begin() + std::clamp(pick, 0, int(waiting.size()) - 1));
            claimNearestNeutral(side);
        }
    }
}

void findRuinNearestCities() {
    ComputerTurnState& st = linkState();
    for (RuinNearestCity& r : st.ruinNearestCity) r = RuinNearestCity{};
    const int ruins = std::clamp<int>(g.nRuin, 0, kLinkRuins);
    for (int i = 0; i < ruins; ++i) {
        // The search starts at the ruin, so one search gives the cost to all cities in range. A
        // ruin with no standing city in range keeps its cleared entry.
        if (!searchPathScratch(g.Ruin[i].x, g.Ruin[i].y, kRuinSearch, 0)) continue;
        int best = -1, bestCost = kAiFarAway;
        for (int c = 0; c < linkCities(); ++c) {
            int sx = 0, sy = 0, via = 0, cost = 0;
            if (!linkLive(c) || !cityReachable(c, sx, sy, via, cost, kPathScratchSide) || cost >= bestCost) continue;
            best = c, bestCost = cost;
        }
        if (best < 0) continue;
        st.ruinNearestCity[i].city = uint8_t(best);
        // Unlike a link's distance, a cost of 0 stays 0 here.
        st.ruinNearestCity[i].cost = uint8_t(std::clamp(bestCost, 0, 255));
    }
}

void setUpAiSides() {
    const int cities = linkCities();
    const uint8_t hidden = hiddenMapOn() ? 1 : 0;
    for (AiSideRecord& r : g.AiSide) {
        // A side already set up is left alone, so its tasks, targets and hostility survive a
        // rebuild of the links.
        if (r.setUp) continue;
        r.setUp = 1;
        r.searchArmyType = kAiNoSearchType;
        r.aggression = r.citiesLost = 0;
        // No quest concerns a city yet: 80, not city 0.
        r.questCity = kAiNoCity;
        r.spare1 = r.spare3 = r.spare4 = r.spare6 = r.spare7 = r.spare9 = 0;
        r.grudge = 0;
        std::fill(std::begin(r.hostility), std::end(r.hostility), uint8_t(0));
        std::fill(std::begin(r.giftGold), std::end(r.giftGold), uint16_t(0));
        for (int c = 0; c < cities; ++c) {
            // cityAux is zeroed along with the rest, so buildCityLinks has to read the old bits
            // before this runs and write the new ones after it.
            r.cityTask[c] = r.cityAux[c] = r.cityTarget[c] = r.cityTurnsLeft[c] = r.cityAge[c] = 0;
            r.cityHidden[c] = hidden;
        }
    }
}

void buildCityLinks(bool fromRecords) {
    ComputerTurnState& st = linkState();
    st.cityLinksBuilt = 1;
    clearCityLinks();
    const int cities = linkCities();
    // The cities standing at the first build: today's, or those the records
    // kept.
    for (int c = 0; c < kLinkCities; ++c) {
        bool live = c < cities && g.City[c].status > 0;
        if (fromRecords && c < cities) {
            // From records, a city counts as standing when a set-up side carries the bit, whatever
            // its status now. The rows are then built for the same set of cities as the first
            // time, even if one has fallen since.
            live = false;
            for (const AiSideRecord& r : g.AiSide)
                if (r.setUp && (r.cityAux[c] & kAuxLiveAtBuild)) live = true;
        }
        gLinkBuild.live[c] = live;
    }
    for (int c = 0; c < cities; ++c) linkOneCity(c);
    connectCityGroups();
    if (st.aiDebugMode) setAiDebugLine(0, "%s", "");
    if (fromRecords) {
        // Recorded claims are read back, so no new rolls are made for them. If several sides carry
        // the bit for one city, the lowest side number keeps it.
        for (int c = 0; c < cities; ++c)
            for (int s = 0; s < kSides && st.cityClaim[c] == kLinkUnclaimed; ++s)
                if (g.AiSide[s].setUp && (g.AiSide[s].cityAux[c] & kAuxClaimed)) st.cityClaim[c] = uint8_t(s);
    } else {
        claimNeutralCities();
    }
    // The order is fixed: the recorded bits are read above, this call may zero them for a side not
    // yet set up, and the loop below writes them anew.
    setUpAiSides();
    // The standing bit goes to each side alike, so a later build from records can recover the set
    // from whichever side is set up. The claim bit goes only to the claiming side.
    for (int s = 0; s < kSides; ++s)
        for (int c = 0; c < cities; ++c)
            g.AiSide[s].cityAux[c] =
                uint8_t((st.cityClaim[c] == s ? kAuxClaimed : 0) | (gLinkBuild.live[c] ? kAuxLiveAtBuild : 0));
    findRuinNearestCities();
    gLinkBuild.scratch.clear();
}

// The city named may have fallen since the build, so callers test it before use, as the attack
// code does with atkLive.
int cityLinkCity(int city, int link) {
    if (city < 0 || city >= kLinkCities || link < 0 || link >= kLinksPerCity) return kLinkNone;
    return computerTurnState().cityLinks[city][link].city;
}

// 0 stands both for an index out of range and for an entry with no way at all; the attack code
// skips such links.
int cityLinkDistance(int city, int link) {
    if (city < 0 || city >= kLinkCities || link < 0 || link >= kLinksPerCity) return 0;
    return linkReach(computerTurnState().cityLinks[city][link]);
}
