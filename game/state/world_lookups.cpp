/*
 * Derives the owner, occupied and ruin bits of the map squares from the city, army and ruin tables
 * of g, and answers searches over those tables. The squares hold a copy that a changed table does
 * not update by itself: rebuildMapOwnership refreshes the whole map, remarkSquare a single square.
 * Both lay down cities first and armies over them, and both advance the world epoch. The searches
 * scan the tables directly and consult the squares just for explored bits and area numbers.
 * readAreaRecord stands apart, taking its data from a file.
 */
#include "game/state/world_lookups.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"

void rebuildMapOwnership() {
    noteWorldChange();  // owners decide which cities a search may enter
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y)) {
                // Cleared before anything is marked, so squares that an army or city has left do
                // not keep their old bits.
                c->setOwner(kNoSide);
                c->setOccupied(false);
            }
    for (int i = 0; i < g.nCity && i < kCities; ++i) {
        const CityRecord& city = g.City[i];
        if (city.status == 0) continue;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (MapCell* c = mapCellAt(city.x + dx, city.y + dy)) c->setOwner(city.owner);
    }
    // Armies come after cities so that an army standing in a city square sets the owner there.
    // Where several share a square, the highest slot in use decides.
    for (int i = 0; i < g.nArmy && i < kArmySlots; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse()) continue;
        if (MapCell* c = mapCellAt(a.x, a.y)) {
            c->setOwner(a.owner());
            c->setOccupied(true);
        }
    }
    for (int i = 0; i < g.nRuin && i < kRuins; ++i)
        if (MapCell* c = mapCellAt(g.Ruin[i].x, g.Ruin[i].y)) c->setRuinKnown(g.Ruin[i].knownBy);
}

int standingCityOwnerAt(int x, int y) {
    int owner = kNoSide;
    for (int i = 0; i < g.nCity && i < kCities; ++i) {
        const CityRecord& city = g.City[i];
        // No early exit: if standing cities overlap, the last one in the table wins, just as later
        // writes win in rebuildMapOwnership.
        if (city.status != 0 && x >= city.x && x <= city.x + 1 && y >= city.y && y <= city.y + 1) owner = city.owner;
    }
    return owner;
}

void remarkSquare(int x, int y) {
    MapCell* cell = mapCellAt(x, y);
    // A square off the map changes nothing, so the epoch is not advanced either.
    if (!cell) return;
    noteWorldChange();
    cell->setOwner(kNoSide);
    cell->setOccupied(false);
    // Same order as the full rebuild, cities and then armies; swapping the loops would let a
    // city's owner replace that of the army on it. The ruin bits are left as they are.
    for (int i = 0; i < g.nCity && i < kCities; ++i) {
        const CityRecord& city = g.City[i];
        if (city.status != 0 && x >= city.x && x <= city.x + 1 && y >= city.y && y <= city.y + 1)
            cell->setOwner(city.owner);
    }
    for (int i = 0; i < g.nArmy && i < kArmySlots; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (a.inUse() && a.x == x && a.y == y) {
            cell->setOwner(a.owner());
            cell->setOccupied(true);
        }
    }
}

bool sameNameIgnoringCase(const std::string& a, const char* b) {
    if (!b) return false;
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    // The casts matter because tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

int distance(int x1, int y1, int x2, int y2) { return std::max(std::abs(x1 - x2), std::abs(y1 - y2)); }

// The clamp turns a negative count into 0 and an excessive one into the table size, so loops using
// it stay inside the table.
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
int ruinCount() { return std::clamp<int>(g.nRuin, 0, kRuins); }
int siteCount() { return std::clamp<int>(g.nSite, 0, kSites); }

bool viewerHasExplored(int x, int y) {
    if (!hiddenMapOn()) return true;
    // With the hidden map on, a position off the map counts as unexplored.
    const MapCell* c = mapCellAt(x, y);
    return c && c->exploredBy(g.viewingSide);
}

}  // namespace

bool hiddenMapOn() { return (g.Options.byte[2] & kOptionHiddenMap) != 0; }
bool fogOn() { return (g.Options.byte[2] & kOptionFog) != 0; }
bool ruinKnowledgeOn() { return (g.Options.byte[7] & kOptionRuinKnowledge) != 0; }

int findRuinAt(int x, int y) {
    for (int i = 0; i < ruinCount(); ++i)
        if (g.Ruin[i].x == x && g.Ruin[i].y == y) return i;
    return -1;
}

int findSiteAt(int x, int y) {
    for (int i = 0; i < siteCount(); ++i)
        if (g.Site[i].x == x && g.Site[i].y == y) return i;
    return -1;
}

int findCityByName(const char* name) {
    for (int i = 0; i < cityCount(); ++i)
        if (sameNameIgnoringCase(rec::nameOf(g.City[i].name), name)) return i;
    return -1;
}

int findCityAt(int x, int y) {
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        // Returns the first match and ignores status, unlike standingCityOwnerAt, which skips
        // cities with status 0 and lets the last match win.
        if (x >= c.x && x <= c.x + 1 && y >= c.y && y <= c.y + 1) return i;
    }
    return -1;
}

int findNearestCity(int x, int y, int side, bool exploredOnly) {
    // Starting at 1000 means that only a smaller distance can be chosen. The strict comparison
    // below leaves the earlier city in place on a tie.
    int best = -1, bestDistance = 1000;
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (side != kAnySide && c.owner != side) continue;
        if (exploredOnly && !viewerHasExplored(c.x, c.y)) continue;
        int d = distance(x, y, c.x, c.y);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int findNearestRuin(int x, int y, bool knownOnly) {
    int best = -1, bestDistance = 1000;
    for (int i = 0; i < ruinCount(); ++i) {
        const RuinRecord& r = g.Ruin[i];
        if (knownOnly) {
            if (!viewerHasExplored(r.x, r.y)) continue;
            if (ruinKnowledgeOn()) {
                int v = g.viewingSide;
                // The range test must come before the shift, as shifting by a negative or too
                // large amount is undefined. A viewing side outside the range knows no ruin, so
                // each one is passed over.
                if (v < 0 || v >= kSides || !((r.knownBy >> v) & 1)) continue;
            }
        }
        int d = distance(x, y, r.x, r.y);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int findNearestSite(int x, int y, bool exploredOnly) {
    int best = -1, bestDistance = 1000;
    for (int i = 0; i < siteCount(); ++i) {
        const SiteRecord& s = g.Site[i];
        if (exploredOnly && !viewerHasExplored(s.x, s.y)) continue;
        int d = distance(x, y, s.x, s.y);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int findSiteCity(int site) {
    if (site < 0 || site >= siteCount()) return -1;
    const SiteRecord& s = g.Site[site];
    const MapCell* here = mapCellAt(s.x, s.y);
    int area = here ? here->area() : -1;
    // Two searches run in one pass: the nearest standing city in the site's area, and the nearest
    // anywhere as a fallback. With a city at distance 3 in another area and one at 7 in the site's
    // own, the result is the one at 7.
    int inArea = -1, inAreaDistance = 1000, any = -1, anyDistance = 1000;
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (c.status == 0) continue;
        int d = distance(s.x, s.y, c.x, c.y);
        if (d < anyDistance) any = i, anyDistance = d;
        // Must follow the update of the fallback above. A city no nearer than the best in the area
        // cannot improve on it, so its square need not be looked up.
        if (d >= inAreaDistance) continue;
        const MapCell* cc = mapCellAt(c.x, c.y);
        if (cc && cc->area() == area) inArea = i, inAreaDistance = d;
    }
    return inArea >= 0 ? inArea : any;
}

void readAreaRecord(int n, AreaRecord& out) {
    rec::RecordReader f;
    // The steps stop at the first failure, and any failure leads to the default text. Record 2
    // starts at byte 68. The second folder is tried only when the first file does not open, not
    // when that file is too short for record n.
    bool found = n >= 0 && (f.openIfPresent("AREA.DAT", kFolderScenario) || f.openIfPresent("AREA.DAT", 0)) &&
                 f.seek(size_t(n) * sizeof(AreaRecord)) && f.remaining() >= sizeof(AreaRecord) && f.record(out);
    if (!found) {
        rec::setName(out.name, xTextTable.xGetText(kNoAreaText, 0));
        out.value = kNoAreaValue;
        return;
    }
    // A name read from the file may fill all 32 bytes, so the last one is forced to zero.
    out.name[sizeof(out.name) - 1] = 0;
}

int findArmiesAt(int x, int y, int16_t* list8) {
    // Slot 0 is never listed, so a 0 left in the list marks an unused entry.
    if (list8) std::fill(list8, list8 + 8, int16_t(0));
    if (x < 0 || y < 0 || g.nArmy < 2) return 0;
    int n = 0;
    int top = std::min<int>(g.nArmy, kArmySlots);
    for (int i = 1; i < top; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || a.x != x || a.y != y) continue;
        // The count goes on past the list: 11 armies on a square return 11 with 8 ids stored. A
        // caller walking the list has to stop at 8.
        if (list8 && n < 8) list8[n] = int16_t(i);
        ++n;
    }
    return n;
}

int findArmyTypeByName(int side, const char* name) {
    if (side < 0 || side >= kSidesWithNeutral) return -1;
    for (int t = 0; t < kArmyTypesPerSide; ++t)
        if (sameNameIgnoringCase(rec::nameOf(g.ArmyType[side * kArmyTypesPerSide + t].shortName), name)) return t;
    return -1;
}

const int16_t* getSideArmyTypeOrder(int side) {
    if (side < 0 || side >= kSidesWithNeutral) return nullptr;
    return g.Side[side].armyTypeOrder;
}

void noteWorldChange() { ++gMachine.worldEpoch; }
