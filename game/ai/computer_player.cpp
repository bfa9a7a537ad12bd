#include "game/ai/computer_player.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/ai/city_links.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/world_lookups.h"
#include "engine/core/debug_log.h"
#include "game/ai/ai_utilities.h"
#include "game/rules/path.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/rule_lists.h"
#include "game/state/terrain_data.h"

ComputerSideBytes gComputerSideBytes;

void resetComputerPlayerState(int clearFlags, int, int rebuildLinks) {
    if (clearFlags)
        for (AiSideRecord& s : g.AiSide) s.setUp = 0;
    ComputerTurnState& st = computerTurnState();
    st.cityLinksBuilt = 0;
    clearCityLinks();
    if (!rebuildLinks) return;
    // A loaded game whose records were set up builds at once, with the
    // claims the records kept; otherwise its first computer turn builds.
    const bool setUp = std::any_of(std::begin(g.AiSide), std::end(g.AiSide), [](const AiSideRecord& r) { return r.setUp != 0; });
    if (setUp) buildCityLinks(true);
}

void initComputerTurnEstimates() {
    ComputerTurnState& st = computerTurnState();
    int base = hiddenMapOn() ? 300 : 200;
    int armies[kSidesWithNeutral] = {};
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() < kSidesWithNeutral) ++armies[r.owner()];
    }
    for (int s = 0; s < kSidesWithNeutral; ++s) st.turnEstimate[s] = int16_t(std::min(base + 10 * armies[s], 32767));
    st.progressLimit = 200;
    st.progressSteps = 0;
}

void clearComputerSideBytes() { gComputerSideBytes = ComputerSideBytes{}; }

namespace {

constexpr int kLinkSiteSearch = 200;
constexpr int kLinkSiteWalk = 50;
constexpr int kMaxLinkSites = 50;
constexpr size_t kLinkSiteNameRoom = 15;
constexpr int kLinkSiteKind = 0;
constexpr int kLinkSiteWaterClass = 1;

int linkSiteCities() { return std::clamp<int>(g.nCity, 0, kCities); }

int linkSiteMoveClass(const MapCell& c) {
    return c.terrain() < kTerrainTypes ? gTerrainTable.type[c.terrain()].moveClass : -1;
}

// A water square with nothing on it beside a square a walker may stand on.
bool suitableShore(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c || linkSiteMoveClass(*c) != kLinkSiteWaterClass || c->feature() != kFeatureNone || c->siteMark()) return false;
    for (int d = 0; d < 8; ++d) {
        int nx = x, ny = y;
        if (!stepInDirection(nx, ny, d)) continue;
        const MapCell* n = mapCellAt(nx, ny);
        const int k = n ? linkSiteMoveClass(*n) : -1;
        if (n && k >= 0 && k != kLinkSiteWaterClass && k != 4 && k != 5) return true;
    }
    return false;
}

// Whether the last scratch search came by land to a square beside the city
// (the ring of twelve round its four squares), from which a walker steps
// in. A city's water beside it does not count: a walker that came there
// afloat cannot land on the city from it.
bool cityReachedByLand(int city) {
    const CityRecord& r = g.City[city];
    for (int dy = -1; dy <= 2; ++dy)
        for (int dx = -1; dx <= 2; ++dx) {
            if (dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1) continue;
            const int x = r.x + dx, y = r.y + dy;
            if (mapCellAt(x, y) && isLandGoing(x, y) && getPathDistance(kPathScratchSide, x, y) > 0) return true;
        }
    return false;
}

// The standing cities the land reaches from the first standing one: a
// walker goes on from every city it comes to, each search from a city
// with limit 200, so that a city beyond one search's reach, or behind
// another city, still counts when land joins it; false when no city
// stands.
bool landReach(bool reached[kCities]) {
    std::fill(reached, reached + kCities, false);
    int first = -1;
    for (int c = 0; c < linkSiteCities() && first < 0; ++c)
        if (g.City[c].status > 0) first = c;
    if (first < 0) return false;
    int queue[kCities], head = 0, tail = 0;
    reached[first] = true;
    queue[tail++] = first;
    while (head < tail) {
        const CityRecord& from = g.City[queue[head++]];
        searchPathScratch(from.x, from.y, kLinkSiteSearch, 0);
        for (int c = 0; c < linkSiteCities(); ++c)
            if (!reached[c] && g.City[c].status > 0 && cityReachedByLand(c)) reached[c] = true, queue[tail++] = c;
    }
    return true;
}

std::string linkSiteName() {
    std::string name;
    if (!composeRuleName(kLinkSiteNames, kFolderCurrent, name)) name.clear();
    if (name.size() > kLinkSiteNameRoom) {
        name.resize(kLinkSiteNameRoom);
        xLog(5, "TruncName=<%s>\n", name.c_str());
    }
    return name;
}

}  // namespace

void placeLinkSites() {
    // A link site joins the land only where its kind's type lets a walker
    // board and land there (the square's site mark); any other would be a
    // site in the sea that links nothing.
    if (g.siteType[kLinkSiteKind].effect.opcode != kEffectSiteMark) return;
    bool givenUp[kCities] = {};
    bool reached[kCities];
    // Only a new site changes what the land reaches.
    if (!landReach(reached)) return;
    for (int placed = 0; placed < kMaxLinkSites && g.nSite >= 0 && g.nSite < kSites;) {
        int lone = -1;
        for (int c = 0; c < linkSiteCities() && lone < 0; ++c)
            if (g.City[c].status > 0 && !reached[c] && !givenUp[c]) lone = c;
        if (lone < 0) return;
        int near = -1, nearest = kAiFarAway + 1;
        for (int c = 0; c < linkSiteCities(); ++c) {
            if (!reached[c] || g.City[c].status == 0) continue;
            const int d = computeDistance(g.City[lone].x, g.City[lone].y, g.City[c].x, g.City[c].y);
            if (d < nearest) near = c, nearest = d;
        }
        // The straight walk from the lone city towards the nearest reached
        // one; the site goes on the last shore square it crosses.
        int x = g.City[lone].x, y = g.City[lone].y, siteX = -1, siteY = -1;
        for (int step = 0; near >= 0 && step < kLinkSiteWalk; ++step) {
            const int dir = getDirectionTo(x, y, g.City[near].x, g.City[near].y);
            if (dir == kNoDirection || !stepInDirection(x, y, dir)) break;
            if (suitableShore(x, y)) siteX = x, siteY = y;
        }
        if (siteX < 0) {
            givenUp[lone] = true;
            continue;
        }
        SiteRecord& site = g.Site[g.nSite++];
        site = SiteRecord{};
        site.x = int16_t(siteX);
        site.y = int16_t(siteY);
        rec::setName(site.name, linkSiteName().c_str());
        site.kind = kLinkSiteKind;
        markMapFeatures();
        advancePathEpoch();
        ++placed;
        landReach(reached);
    }
}

int stepComputerTurnProgress() {
    ComputerTurnState& st = computerTurnState();
    if (st.progressSteps < 32767) ++st.progressSteps;
    if (st.progressSteps % 10 == 0) presenter().refreshTurnPanels(false);
    const int32_t limit = std::max<int32_t>(1, st.progressLimit);
    st.progressPercent = int16_t(std::clamp<int32_t>(int32_t(st.progressSteps) * 100 / limit, 0, 99));
    return st.progressPercent;
}
