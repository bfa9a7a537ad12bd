/*
 * Loads, builds and saves the map held in gMapHeader and gMapCells, and marks the cities, ruins
 * and sites of g on its squares. Reading strips those three features from the cells, so
 * markMapFeatures has to run once g's records are in place. The mark functions skip squares off
 * the map, where mapCellAt gives null.
 */
#include "game/state/map_file.h"

#include <algorithm>
#include <cstring>

#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

MapHeader gMapHeader;
MapCell gMapCells[kMapCellArea];

MapCell* mapCellAt(int x, int y) {
    int i = cellIndex(gMapHeader, x, y);
    return i < 0 ? nullptr : &gMapCells[i];
}

int readMapHeader(rec::RecordReader& f, MapHeader& out) {
    MapHeader h;
    if (!f.header(h)) return 0;
    if (!mapHeaderFits(h)) return f.fail(kReadBadCount);
    // Written only once the header has passed, so a refused one leaves the caller's value alone.
    out = h;
    return 1;
}

int readMapFile() {
    rec::RecordReader f;
    if (!f.open("MAP.DAT", kFolderScenario)) return 0;
    MapHeader h;
    if (!readMapHeader(f, h)) return 0;
    // The file may store fewer cells than the map has squares; the rest then read as zero, not as
    // the previous map's.
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = h;
    if (!f.bytes(gMapCells, size_t(h.cellCount) * sizeof(MapCell))) return 0;
    if (!mapSquaresFit(h, gMapCells)) {
        std::memset(gMapCells, 0, sizeof gMapCells);
        return f.fail(kReadBadCount);
    }
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            MapCell& c = gMapCells[cellIndex(h, x, y)];
            int feature = c.feature();
            if (feature == kFeatureRuin || feature == kFeatureCity || feature == kFeatureSite)
                c.setFeature(kFeatureNone);
        }
    return 1;
}

MapHeader newMapHeader(int width, int height, int16_t extra0, int16_t extra1) {
    width = std::clamp(width, 1, kMapMaxWidth);
    height = std::clamp(height, 1, kMapMaxHeight);
    // Finds the smallest shift whose row holds the width: 100 gives 7, rows of 128 cells, and 160
    // such rows fill the 20,480 cells exactly.
    int shift = 0;
    while ((1 << shift) < width) ++shift;
    MapHeader h = mapHeaderFor(width, height, shift);
    h.extra[0] = extra0;
    h.extra[1] = extra1;
    return h;
}

bool layMapFile(rec::RecordWriter& w, const MapHeader& header, const MapCell* cells) {
    if (!mapHeaderFits(header)) return false;
    w.record(header);
    for (int i = 0; i < header.cellCount; ++i) w.record(cells[i]);
    return true;
}

bool writeMapFile() {
    rec::RecordWriter w;
    return layMapFile(w, gMapHeader, gMapCells) && w.save("MAP.DAT", kFolderScenario);
}

void markCity(const CityRecord& city) {
    forEachCitySquare(city.x, city.y, [&city](int x, int y, int corner) {
        MapCell* c = mapCellAt(x, y);
        if (!c) return;
        c->setFeature(kFeatureCity);
        c->setCityCorner(corner);
        c->setCityOwner(city.owner);
        // Razed is judged on the whole status, before the line below keeps two bits: a status of 4
        // stores 0 there yet is not razed.
        c->setCityRazed(city.status == 0);
        c->setCityStatus(city.status & 3);
        c->setCityKind(city.kind & 3);
        c->setOwner(city.owner);
    });
}

void markRuin(int x, int y, int knownBy, int kind) {
    MapCell* c = mapCellAt(x, y);
    if (!c) return;
    c->setFeature(kFeatureRuin);
    c->setRuinKnown(knownBy);
    c->data = MapCell::RuinSearched::put(c->data, false);
    c->setRuinKind(kind & 7);
}

void markSite(int x, int y, int kind, int state, const SiteType& type) {
    MapCell* c = mapCellAt(x, y);
    if (!c) return;
    c->setFeature(kFeatureSite);
    c->setSiteKind(kind & 7);
    c->setSiteState(state & 1);
    c->setSiteFlagA(type.flagA != 0);
    c->setSiteFlagB(type.flagB != 0);
    c->setSiteMark(type.effect.opcode == kEffectSiteMark);
}

int markMapFeatures() {
    // markSite touches only the squares of present sites, so marks left elsewhere must be cleared
    // first.
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y)) c->setSiteMark(false);
    // Where records share a square the later loop wins, as all three kinds write the same data
    // word: a site over a ruin, a ruin over a city.
    for (int i = 0; i < g.nCity && i < kCities; ++i) markCity(g.City[i]);
    for (int i = 0; i < g.nRuin && i < kRuins; ++i) {
        const RuinRecord& r = g.Ruin[i];
        markRuin(r.x, r.y, r.knownBy, r.kind);
    }
    for (int i = 0; i < g.nSite && i < kSites; ++i) {
        const SiteRecord& s = g.Site[i];
        markSite(s.x, s.y, s.kind, s.state, g.siteType[s.kind & 7]);
    }
    rebuildMapOwnership();
    return 1;
}
