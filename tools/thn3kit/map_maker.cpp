#include "tools/thn3kit/map_maker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/state/map_file.h"
#include "game/state/tile_graphics.h"
#include "game/state/tile_tables.h"

namespace kit {
namespace {

constexpr int kFirstBigType = 11;
constexpr int kAnimatedType = 21;  // drawn square by square, not in blocks

struct Painter {
    const MapPlan& plan;
    const TypeSet& types;
    KitRandom& rng;
    int w, h;
    int waterType = -1;

    MapCell& at(int x, int y) { return *mapCellAt(x, y); }
    bool onMap(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int classOf(int type) const { return types.terrain[type].moveClass; }
    bool isWater(int x, int y) { return classOf(at(x, y).terrain()) == 1; }
    // Ground a road, city, ruin or site may stand on.
    bool isOpenLand(int x, int y) {
        int t = at(x, y).terrain();
        int c = classOf(t);
        return t < kFirstBigType && c != 1 && c != 4 && c != 5;
    }
    bool isFree(int x, int y) { return at(x, y).feature() == kFeatureNone; }

    void blob(int type, int cx, int cy, int rx, int ry) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                if (!onMap(x, y)) continue;
                // An ellipse with a ragged rim.
                long dx = x - cx, dy = y - cy;
                long inside = dx * dx * ry * ry + dy * dy * rx * rx;
                long rim = long(rx) * rx * ry * ry;
                if (inside <= rim || (inside <= rim * 3 / 2 && rng.below(2) == 0)) at(x, y).setTerrain(type);
            }
    }

    int patchCount() const { return std::max(1, w * h / 1500); }

    void paintGround() {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y).setTerrain(0);
        for (int type : plan.patches) {
            if (type >= kFirstBigType && type != kAnimatedType) {
                // Big tiles are drawn in 3 x 3 blocks: paint whole blocks.
                int bx = rng.below(std::max(1, w / 3)) * 3, by = rng.below(std::max(1, h / 3)) * 3;
                for (int y = by; y < by + 3; ++y)
                    for (int x = bx; x < bx + 3; ++x)
                        if (onMap(x, y)) at(x, y).setTerrain(type);
                continue;
            }
            for (int i = 0; i < patchCount(); ++i)
                blob(type, rng.below(w), rng.below(h), rng.between(1, std::max(1, w / 20)),
                     rng.between(1, std::max(1, h / 20)));
        }
        if (waterType < 0) return;
        if (plan.mere) {
            int rx = std::max(1, w / 10), ry = std::max(1, h / 10);
            int cx = rng.between(rx, w - 1 - rx), cy = rng.between(ry, h - 1 - ry);
            blob(waterType, cx, cy, rx, ry);
        }
        if (plan.river) {
            // One square wide, wandering from the north edge to the south.
            int x = w / 2 + rng.between(-w / 8, w / 8);
            for (int y = 0; y < h; ++y) {
                at(x, y).setTerrain(waterType);
                if (y % 3 == 2) {
                    int nx = std::clamp(x + rng.between(-1, 1), 2, w - 3);
                    if (nx != x && y + 1 < h) {
                        // A bend: both squares water, so the river stays joined.
                        at(nx, y).setTerrain(waterType);
                        x = nx;
                    }
                }
            }
        }
    }

    // A city's four squares and the ring round them lie on the map, on open
    // land, far enough from every city placed.
    bool cityFits(int x, int y, const std::vector<Square>& cities, int spacing) {
        if (x < 1 || y < 1 || x + 2 >= w || y + 2 >= h) return false;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (!isOpenLand(x + dx, y + dy) || !isFree(x + dx, y + dy)) return false;
        for (const Square& c : cities)
            if (std::max(std::abs(c.x - x), std::abs(c.y - y)) < spacing) return false;
        return true;
    }

    void markCity(int x, int y, MadeMap& out) {
        out.cities.push_back({x, y});
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                MapCell& c = at(x + dx, y + dy);
                c.setTerrain(0);
                c.setPiece(0);
                c.setFeature(kFeatureCity);
                c.setCityCorner(dy * 2 + dx);
            }
    }

    bool placeCities(MadeMap& out) {
        if (!plan.citySquares.empty()) {
            for (const Square& q : plan.citySquares) {
                if (!cityFits(q.x, q.y, out.cities, 2)) return false;
                markCity(q.x, q.y, out);
            }
            return true;
        }
        int spacing = std::max(4, int(std::min(w, h) / (2 + plan.cities / 3)));
        while (int(out.cities.size()) < plan.cities) {
            bool placed = false;
            for (int attempt = 0; attempt < 4000 && !placed; ++attempt) {
                int x = rng.between(1, w - 3), y = rng.between(1, h - 3);
                if (!cityFits(x, y, out.cities, spacing)) continue;
                markCity(x, y, out);
                placed = true;
            }
            if (placed) continue;
            if (spacing <= 3) return false;
            --spacing;
        }
        return true;
    }

    // A road square: the ground is open land or water (a bridge); rough
    // ground under a road is cleared to the ground type.
    bool roadable(int x, int y) {
        if (!onMap(x, y)) return false;
        MapCell& c = at(x, y);
        if (c.feature() != kFeatureNone && c.feature() != kFeatureRoad) return false;
        return c.terrain() < kFirstBigType;
    }

    void layRoadSquare(int x, int y) {
        MapCell& c = at(x, y);
        if (c.feature() == kFeatureRoad) return;
        int cls = classOf(c.terrain());
        if (cls != 0 && cls != 1) c.setTerrain(0);
        if (cls == 1 && c.terrain() != waterType) c.setTerrain(waterType);
        c.setWooded(false);
        c.overlay = 0;
        c.setFeature(kFeatureRoad);
        c.data = 0;
    }

    // Walks from a to b, each step along the axis with more to go (so a
    // slant becomes a staircase), never turning on water (so every crossing
    // is a straight bridge), stepping round what stands in the way.
    void road(Square a, Square b) {
        int x = a.x, y = a.y;
        int lastDx = 0, lastDy = 0;
        layRoadSquare(x, y);
        for (int steps = 0; steps < 4 * (w + h) && (x != b.x || y != b.y); ++steps) {
            int ddx = (b.x > x) - (b.x < x), ddy = (b.y > y) - (b.y < y);
            struct Step {
                int dx, dy;
            };
            Step order[4];
            int n = 0;
            bool onWater = isWater(x, y);
            if (onWater && (lastDx || lastDy)) {
                order[n++] = {lastDx, lastDy};
            } else if (std::abs(b.x - x) >= std::abs(b.y - y)) {
                if (ddx) order[n++] = {ddx, 0};
                if (ddy) order[n++] = {0, ddy};
            } else {
                if (ddy) order[n++] = {0, ddy};
                if (ddx) order[n++] = {ddx, 0};
            }
            // Round an obstacle: sideways.
            if (ddx == 0) order[n++] = {1, 0}, order[n++] = {-1, 0};
            if (ddy == 0) order[n++] = {0, 1}, order[n++] = {0, -1};
            bool moved = false;
            for (int i = 0; i < n && !moved; ++i) {
                int nx = x + order[i].dx, ny = y + order[i].dy;
                if (!roadable(nx, ny)) continue;
                // Water is entered only straight on, from a square in line.
                if (isWater(nx, ny) && !onWater && (lastDx != order[i].dx || lastDy != order[i].dy)) continue;
                x = nx;
                y = ny;
                lastDx = order[i].dx;
                lastDy = order[i].dy;
                layRoadSquare(x, y);
                moved = true;
            }
            if (!moved) return;
        }
    }

    // The square beside a city from which its road leaves, toward `to`.
    Square gate(const Square& city, const Square& to) {
        int dx = to.x - city.x, dy = to.y - city.y;
        if (std::abs(dx) >= std::abs(dy)) return {dx > 0 ? city.x + 2 : city.x - 1, city.y};
        return {city.x, dy > 0 ? city.y + 2 : city.y - 1};
    }

    void placeRoads(const MadeMap& out) {
        // A spanning tree: each city joins the nearest city already joined.
        size_t n = out.cities.size();
        if (n < 2) return;
        std::vector<bool> joined(n, false);
        joined[0] = true;
        for (size_t k = 1; k < n; ++k) {
            int bestA = -1, bestB = -1, best = 1 << 30;
            for (size_t a = 0; a < n; ++a) {
                if (!joined[a]) continue;
                for (size_t b = 0; b < n; ++b) {
                    if (joined[b]) continue;
                    const Square &p = out.cities[a], &q = out.cities[b];
                    int d = std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
                    if (d < best) best = d, bestA = int(a), bestB = int(b);
                }
            }
            joined[size_t(bestB)] = true;
            const Square &p = out.cities[size_t(bestA)], &q = out.cities[size_t(bestB)];
            Square from = gate(p, q), to = gate(q, p);
            if (roadable(from.x, from.y) && roadable(to.x, to.y)) road(from, to);
        }
    }

    bool placeSingles(int count, int feature, std::vector<Square>& out, const MadeMap& made) {
        for (int i = 0; i < count; ++i) {
            bool placed = false;
            for (int attempt = 0; attempt < 4000 && !placed; ++attempt) {
                int x = rng.below(w), y = rng.below(h);
                if (!isOpenLand(x, y) || !isFree(x, y)) continue;
                bool nearCity = false;
                for (const Square& c : made.cities)
                    nearCity = nearCity || (x >= c.x - 1 && x <= c.x + 2 && y >= c.y - 1 && y <= c.y + 2);
                if (nearCity) continue;
                at(x, y).setFeature(feature);
                at(x, y).setWooded(false);
                at(x, y).overlay = 0;
                out.push_back({x, y});
                placed = true;
            }
            if (!placed) return false;
        }
        return true;
    }

    void placeWoods() {
        for (int kind : plan.overlays)
            for (int i = 0; i < patchCount(); ++i) {
                int cx = rng.below(w), cy = rng.below(h), r = rng.between(1, std::max(1, std::min(w, h) / 12));
                for (int y = cy - r; y <= cy + r; ++y)
                    for (int x = cx - r; x <= cx + r; ++x) {
                        if (!onMap(x, y) || rng.below(4) == 0) continue;
                        MapCell& c = at(x, y);
                        if (c.terrain() != 0 || c.feature() != kFeatureNone) continue;
                        c.setWooded(true);
                        c.setOverlayKind(kind);
                    }
            }
    }

    void areas(MadeMap& out) {
        out.cityArea.clear();
        for (size_t i = 0; i < out.cities.size(); ++i) out.cityArea.push_back(int(i) + 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                MapCell& c = at(x, y);
                if (isWater(x, y) && c.feature() == kFeatureNone) {
                    c.setArea(0);
                    continue;
                }
                int best = 0, bestD = 1 << 30;
                for (size_t i = 0; i < out.cities.size(); ++i) {
                    int d = std::max(std::abs(out.cities[i].x - x), std::abs(out.cities[i].y - y));
                    if (d < bestD) bestD = d, best = int(i);
                }
                c.setArea(out.cities.empty() ? 0 : out.cityArea[size_t(best)]);
            }
    }
};

}  // namespace

bool paintMap(const MapPlan& plan, const TypeSet& types, KitRandom& rng, MadeMap& out, const Origin& where,
              Diag& diag) {
    out = MadeMap{};
    if (plan.width < 4 || plan.height < 4 || plan.width > kMapMaxWidth || plan.height > kMapMaxHeight) {
        diag.error(where, "a map is 4..128 squares wide and 4..160 high");
        return false;
    }
    int shift = 0;
    while ((1 << shift) < plan.width) ++shift;
    gMapHeader = MapHeader{};
    gMapHeader.width = int16_t(plan.width);
    gMapHeader.height = int16_t(plan.height);
    gMapHeader.rowShift = int16_t(shift);
    gMapHeader.rowLength = int16_t(1 << shift);
    gMapHeader.cellCount = int16_t(((plan.height - 1) << shift) + plan.width);
    std::memset(gMapCells, 0, sizeof gMapCells);

    Painter p{plan, types, rng, plan.width, plan.height};
    for (int t = 0; t < kFirstBigType; ++t)
        if (types.terrain[t].record.name[0] && types.terrain[t].moveClass == 1) {
            p.waterType = t;
            break;
        }
    if ((plan.mere || plan.river) && p.waterType < 0) {
        diag.error(where, "water asked for, but the terrain set has no water type");
        return false;
    }
    for (int t : plan.patches)
        if (t < 0 || t >= kTerrainTypes || !types.terrain[t].record.name[0]) {
            diag.error(where, "terrain " + std::to_string(t) + " is not in the terrain set");
            return false;
        }
    for (int k : plan.overlays)
        if (k < 0 || size_t(k) >= types.overlay.size()) {
            diag.error(where, "overlay kind " + std::to_string(k) + " is not in the terrain set");
            return false;
        }
    p.paintGround();
    if (!p.placeCities(out)) {
        diag.error(where, std::to_string(plan.cities) + " cities do not fit the map");
        return false;
    }
    if (plan.roads) p.placeRoads(out);
    for (const Square& q : plan.ruinSquares) {
        if (!p.onMap(q.x, q.y) || !p.isOpenLand(q.x, q.y) || !p.isFree(q.x, q.y)) {
            diag.error(where, "a ruin's square is not free open land");
            return false;
        }
        p.at(q.x, q.y).setFeature(kFeatureRuin);
        out.ruins.push_back(q);
    }
    const int drawnRuins = plan.ruinSquares.empty() ? plan.ruins : 0;
    if (!p.placeSingles(drawnRuins, kFeatureRuin, out.ruins, out) ||
        !p.placeSingles(plan.sites, kFeatureSite, out.sites, out)) {
        diag.error(where, "the ruins and sites do not fit the map");
        return false;
    }
    p.placeWoods();
    p.areas(out);
    return true;
}

void finishMap() {
    reChooseTileGraphics(0, 0, gMapHeader.width, gMapHeader.height);
    markDiagonalRoads();
}

std::vector<int> spreadCapitals(const std::vector<Square>& cities, int n) {
    std::vector<int> chosen;
    if (cities.empty() || n <= 0) return chosen;
    // Start in the north-west corner, then always the city farthest from
    // every one chosen.
    int first = 0;
    for (size_t i = 1; i < cities.size(); ++i)
        if (cities[i].x + cities[i].y < cities[size_t(first)].x + cities[size_t(first)].y) first = int(i);
    chosen.push_back(first);
    while (int(chosen.size()) < n && chosen.size() < cities.size()) {
        int best = -1, bestD = -1;
        for (size_t i = 0; i < cities.size(); ++i) {
            if (std::find(chosen.begin(), chosen.end(), int(i)) != chosen.end()) continue;
            int d = 1 << 30;
            for (int c : chosen)
                d = std::min(d, std::max(std::abs(cities[i].x - cities[size_t(c)].x),
                                         std::abs(cities[i].y - cities[size_t(c)].y)));
            if (d > bestD) bestD = d, best = int(i);
        }
        chosen.push_back(best);
    }
    return chosen;
}

int countRoadSquares() {
    int n = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) n += mapCellAt(x, y)->feature() == kFeatureRoad;
    return n;
}

int countBridgeSquares(const TypeSet& types) {
    int n = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const MapCell& c = *mapCellAt(x, y);
            int t = c.terrain();
            n += c.feature() == kFeatureRoad && t < kFirstBigType && types.terrain[t].moveClass == 1;
        }
    return n;
}

int countDiagonalRoadSquares() {
    int n = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const MapCell& c = *mapCellAt(x, y);
            n += c.feature() == kFeatureRoad && c.roadSet() == 1;
        }
    return n;
}

}  // namespace kit
