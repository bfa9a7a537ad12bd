/*
 * Divides the map into numbered areas and builds the records that name them, the number in a
 * square being the index of its record, with 0 the wilderness. One way gives squares to the
 * nearest city: assignCityLands writes the numbers and cityLandsRecords the matching records. The
 * other, buildAreaFile, lets areas grow outward from the cities through fillArea and saves the
 * records. Both work on the loaded map, so its header and cells must be in place first;
 * buildAreaFile also needs the cities in g.
 */
#include "game/state/area_file.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"

namespace {

constexpr int kWildernessText = 10;
// Marks squares held by a spread still under way; real areas therefore stop at 254.
constexpr int kSpreading = 255;

// Terrain beyond the table counts as class 0, so an area does not spread onto it.
int classOf(const AreaClassTable& classTable, const MapCell& c) {
    return c.terrain() < 22 ? classTable[c.terrain()] : 0;
}

}  // namespace

// Works breadth first: held is both the queue and the list of squares to number at the end. The
// start is taken whatever its terrain or present area. A square less than the radius away passes
// the area on, so with radius 4 from (10, 10) the square (13, 10) still hands it to (14, 10),
// which keeps it but spreads no further.
void fillArea(int x, int y, int area, int radius, const AreaClassTable& classTable) {
    MapCell* start = mapCellAt(x, y);
    if (!start) return;
    // The area spreads from the start to each land or road square beside a
    // square it holds less than the radius away (in the larger of the two
    // distances), and only onto squares no area holds yet.
    start->setArea(kSpreading);
    const int w = gMapHeader.width, h = gMapHeader.height;
    static constexpr int kStep[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    std::vector<std::pair<int, int>> held{{x, y}};
    for (size_t next = 0; next < held.size(); ++next) {
        // Copied, not referenced: emplace_back below may move the vector's contents.
        const auto [sx, sy] = held[next];
        if (std::max(std::abs(sx - x), std::abs(sy - y)) >= radius) continue;
        for (const auto& d : kStep) {
            const int nx = sx + d[0], ny = sy + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            MapCell* n = mapCellAt(nx, ny);
            if (n->area() != 0) continue;
            const int cls = classOf(classTable, *n);
            if (cls != 2 && cls != 3) continue;
            // Marked at once, so that a second neighbour cannot queue the same square again.
            n->setArea(kSpreading);
            held.emplace_back(nx, ny);
        }
    }
    for (const auto& [sx, sy] : held) mapCellAt(sx, sy)->setArea(area);
}

void assignCityLands(const std::vector<AreaCity>& cities, const AreaClassTable& classTable) {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            MapCell* c = mapCellAt(x, y);
            if (!c) continue;
            // Water carrying a feature, such as a road, still goes to a city.
            if (cities.empty() || (classOf(classTable, *c) == 1 && c->feature() == kFeatureNone)) {
                c->setArea(0);
                continue;
            }
            size_t best = 0;
            int bestD = 1 << 30;
            for (size_t i = 0; i < cities.size(); ++i) {
                const int d = std::max(std::abs(cities[i].x - x), std::abs(cities[i].y - y));
                // The strict comparison keeps the first of equally near cities: with cities at (2,
                // 2) and (8, 4), square (5, 5) is 3 from both and gets area 1.
                if (d < bestD) bestD = d, best = i;
            }
            // The area byte holds 254 areas besides the wilderness and the mark.
            c->setArea(int(std::min<size_t>(best + 1, size_t(kSpreading) - 1)));
        }
}

// Records follow the numbering of assignCityLands, city i at index i + 1, and stop at 255 records,
// the wilderness included. Cities past the 254th get no record; their land carries number 254.
std::vector<AreaRecord> cityLandsRecords(const std::vector<AreaCity>& cities, const std::string& wilderness) {
    std::vector<AreaRecord> out(1);
    rec::setName(out[0].name, wilderness.c_str());
    for (size_t i = 0; i < cities.size() && out.size() < size_t(kSpreading); ++i) {
        AreaRecord a{};
        rec::setName(a.name, (cities[i].name + " lands").substr(0, sizeof a.name - 1).c_str());
        a.value = int16_t(i);
        out.push_back(a);
    }
    return out;
}

std::string gameWildernessName() {
    xcTextTable texts("TAVRTEXT.TEX");
    if (!texts.xLoad()) return "";
    const char* name = texts.xGetText(kWildernessText, 0);
    // Copied into the returned string, since the table ends with this call.
    return name ? name : "";
}

// The squares are cleared first because a number already on a city's corner means that the city
// joins that area, and because fillArea enters only squares numbered 0. Cities are taken in index
// order, so an earlier one claims land before a later one.
void buildAreaFile(const std::string& folder, const AreaClassTable& classTable) {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) mapCellAt(x, y)->setArea(0);
    std::vector<AreaRecord> areas(1);
    const char* wild = xTextTable.xGetText(kWildernessText, 0);
    rec::setName(areas[0].name, wild ? wild : "");
    const int cities = std::clamp<int>(g.nCity, 0, kCities);
    for (int i = 0; i < cities; ++i) {
        const CityRecord& c = g.City[i];
        MapCell* corner = mapCellAt(c.x, c.y);
        if (!corner) continue;
        int area = corner->area(), radius;
        // The area byte holds 254 areas besides the wilderness and the mark.
        if (area != 0 || areas.size() >= size_t(kSpreading)) {
            radius = int16_t(xRollDice(2, 3, 1));
            // With all 254 areas given out, a city on unclaimed land shares the last one.
            if (area == 0) area = int(areas.size()) - 1;
        } else {
            area = int(areas.size());
            AreaRecord r{};
            rec::copyName(r.name, c.name);
            r.value = int16_t(i);
            areas.push_back(r);
            // Runs from 4 to 13 by city index: city 0 gets 4, city 9 gets 13, city 10 gets 4
            // again.
            radius = i % 10 + 4;
        }
        // k runs over the city's 2 x 2 squares: (0, 0), (1, 0), (0, 1), (1, 1) from the corner.
        for (int k = 0; k < 4; ++k)
            if (MapCell* s = mapCellAt(c.x + k % 2, c.y + k / 2)) s->setArea(area);
        fillArea(c.x, c.y, area, radius, classTable);
    }
    // A later city's stamp can overwrite squares of an earlier one where they overlap; this pass
    // brings each city's other three squares back to the number of its corner.
    for (int i = 0; i < cities; ++i) {
        const CityRecord& c = g.City[i];
        const MapCell* corner = mapCellAt(c.x, c.y);
        if (!corner) continue;
        for (int k = 1; k < 4; ++k)
            if (MapCell* s = mapCellAt(c.x + k % 2, c.y + k / 2)) s->setArea(corner->area());
    }
    xLog(1, "AREA.DAT rebuild: %d areas for %d cities\n", int(areas.size()) - 1, cities);
    rec::RecordWriter w;
    layAreaFile(w, areas);
    if (folder.empty())
        w.save("AREA.DAT", kFolderScenario);
    else
        w.save((folder + "\\AREA.DAT").c_str(), kFolderCurrent);
}
