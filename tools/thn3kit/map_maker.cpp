#include "tools/thn3kit/map_maker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/state/area_file.h"
#include "game/state/map_file.h"
#include "game/state/tile_graphics.h"
#include "game/state/tile_tables.h"
#include "game/state/terrain_data.h"
#include "tools/thn3kit/tile_plan.h"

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
    int classOf(int type) const { return type >= 0 && type < kTerrainTypes ? types.terrain[type].moveClass : -1; }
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

    // Shapes a region so that the corner rule draws it whole: a square of
    // another kind with three or four sides in the region joins it (no
    // one-square notches), then a square of the region that lies in no 2 x 2
    // block of the region leaves it (no lone squares, no one-square spits or
    // necks). Removing such a square breaks no 2 x 2 block, so one pass of
    // each is enough. `in` tells whether a square belongs, `may` whether it
    // may join, `join` and `leave` change it.
    template <class In, class May, class Join, class Leave>
    void shapeRegion(In in, May may, Join join, Leave leave) {
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (in(x, y) || !may(x, y)) continue;
                    int sides = 0;
                    const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                    for (const auto& o : d) sides += onMap(x + o[0], y + o[1]) && in(x + o[0], y + o[1]);
                    if (sides >= 3) join(x, y);
                }
        std::vector<char> keep(size_t(w) * size_t(h), 0);
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x + 1 < w; ++x)
                if (in(x, y) && in(x + 1, y) && in(x, y + 1) && in(x + 1, y + 1))
                    for (int k = 0; k < 4; ++k) keep[size_t(y + k / 2) * size_t(w) + size_t(x + k % 2)] = 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (in(x, y) && !keep[size_t(y) * size_t(w) + size_t(x)]) leave(x, y);
    }

    // Every terrain type but the ground, type by type: a square left out
    // goes back to the ground. Only a bare square of the ground joins.
    void shapeTerrain() {
        bool seen[kTerrainTypes] = {};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) seen[at(x, y).terrain() % kTerrainTypes] = true;
        for (int t = 1; t < kTerrainTypes; ++t) {
            if (!seen[t]) continue;
            if (t >= kFirstBigType && t != kAnimatedType) {
                // Big tiles are drawn in whole 3 x 3 blocks: a block that
                // water or a road broke goes back to the ground.
                for (int by = 0; by < h; by += 3)
                    for (int bx = 0; bx < w; bx += 3) {
                        int n = 0, m = 0;
                        for (int k = 0; k < 9; ++k) {
                            if (!onMap(bx + k % 3, by + k / 3)) continue;
                            ++m;
                            n += at(bx + k % 3, by + k / 3).terrain() == t;
                        }
                        if (n == 0 || n == m) continue;
                        for (int k = 0; k < 9; ++k)
                            if (onMap(bx + k % 3, by + k / 3) && at(bx + k % 3, by + k / 3).terrain() == t)
                                at(bx + k % 3, by + k / 3).setTerrain(0);
                    }
                continue;
            }
            shapeRegion([&](int x, int y) { return at(x, y).terrain() == t; },
                        [&](int x, int y) {
                            const MapCell& c = at(x, y);
                            return c.terrain() == 0 && !c.wooded() && c.feature() == kFeatureNone;
                        },
                        [&](int x, int y) { at(x, y).setTerrain(t); },
                        [&](int x, int y) { at(x, y).setTerrain(0); });
        }
    }

    // The woods of each kind the same way; a square left out loses its trees.
    void shapeWoods() {
        for (size_t k = 0; k < types.overlay.size(); ++k) {
            int kind = int(k);
            auto wood = [&](int x, int y) { return at(x, y).wooded() && at(x, y).overlayKind() == kind; };
            shapeRegion(wood,
                        [&](int x, int y) {
                            const MapCell& c = at(x, y);
                            return !c.wooded() && c.terrain() == 0 && c.feature() == kFeatureNone;
                        },
                        [&](int x, int y) {
                            at(x, y).setWooded(true);
                            at(x, y).setOverlayKind(kind);
                        },
                        [&](int x, int y) {
                            at(x, y).setWooded(false);
                            at(x, y).overlay = 0;
                        });
        }
    }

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
            for (int i = 0; i < patchCount(); ++i) {
                // One draw a statement, the last argument first: a call's arguments are drawn in
                // an order of the compiler's choosing.
                const int ry = rng.between(2, std::max(3, h / 14));
                const int rx = rng.between(2, std::max(3, w / 14));
                const int y = rng.below(h);
                blob(type, rng.below(w), y, rx, ry);
            }
        }
        if (waterType < 0) return;
        if (plan.mere) {
            int rx = std::max(2, w / 10), ry = std::max(2, h / 10);
            int cx = rng.between(rx, w - 1 - rx), cy = rng.between(ry, h - 1 - ry);
            blob(waterType, cx, cy, rx, ry);
        }
        if (plan.river && w >= 6) {
            // A channel two squares wide from the north edge to the south:
            // every point on its course (a corner where four squares meet)
            // has water on all four squares round it, so the water of the
            // squares meets at that corner. A bend steps sideways along a
            // row of points, three squares wide for two rows, so that the
            // channel never narrows to a point.
            auto point = [&](int px, int py) {
                for (int y = py - 1; y <= py; ++y)
                    for (int x = px - 1; x <= px; ++x)
                        if (onMap(x, y)) at(x, y).setTerrain(waterType);
            };
            int px = w / 2 + rng.between(-w / 8, w / 8), lastStep = 0;
            px = std::clamp(px, 2, w - 2);
            for (int py = 0; py <= h; ++py) {
                point(px, py);
                if (py % 3 != 2 || py >= h - 1) continue;
                int step = rng.between(-1, 1);
                if (step == -lastStep) step = 0;  // no zigzag
                int nx = std::clamp(px + step, 2, w - 2);
                if (nx == px) continue;
                point(nx, py);
                px = nx;
                lastStep = step;
            }
        }
        shapeTerrain();
    }

    // A city's four squares and the ring round them lie on the map, on the
    // ground (so no patch is cut), far enough from every city placed.
    bool cityFits(int x, int y, const std::vector<Square>& cities, int spacing) {
        if (x < 1 || y < 1 || x + 2 >= w || y + 2 >= h) return false;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (at(x + dx, y + dy).terrain() != 0 || !isFree(x + dx, y + dy)) return false;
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

    // A planned road: its squares in order, each marked when it must stand
    // on land (a bend, a slanting step, or the straight a diagonal or bend
    // piece takes with it; a plain straight may cross water as a bridge).
    struct CourseSquare {
        int x, y;
        bool land;
    };
    using Course = std::vector<CourseSquare>;

    // The course from a to b in straight legs and slanting runs. The road
    // pieces know one slant: from a straight east-west square two steps
    // across and down (four squares), three squares across for two down,
    // which the diagonal set draws as one slanting road. So a slant is a
    // chain of such runs with a straight square before each run and after
    // the last, and a bend between an east-west and a north-south leg has a
    // straight square on either side that no other bend or run takes. With
    // `acrossFirst` the road leaves a east or west, else north or south;
    // `slants` caps the runs; `bias` (0..4) puts the spare straight length
    // toward the end (0) or the start (4). Empty when the distances leave
    // no such course.
    Course planCourse(Square a, Square b, bool acrossFirst, int slants, int bias) {
        int dx = b.x - a.x, dy = b.y - a.y, adx = std::abs(dx), ady = std::abs(dy);
        int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        std::vector<char> moves;  // 'A' across, 'D' down (toward b)
        moves.reserve(size_t(adx + ady));
        auto add = [&](char m, int n) { moves.insert(moves.end(), size_t(std::max(0, n)), m); };
        auto runs = [&](int k) {
            for (int i = 0; i < k; ++i) add('A', 1), add('D', 1), add('A', 1), add('D', 1), add('A', 1);
        };
        if (acrossFirst) {
            int k = std::min({slants, ady / 2, std::max(0, (adx - 2) / 3)});
            for (; k >= 0; --k) {
                int v = ady - 2 * k;
                if (v == 0 && (k == 0 || adx >= 3 * k + 2)) break;
                if (v >= 3 && adx >= 3 * k + (k > 0 ? 5 : 4)) break;
            }
            if (k < 0) return {};
            int v = ady - 2 * k;
            if (v == 0) {
                int spare = adx - 3 * k - (k > 0 ? 2 : 0);
                int lead = (k > 0 ? 1 : 0) + spare * bias / 4;
                add('A', lead);
                runs(k);
                add('A', adx - lead - 3 * k);
            } else {
                int fixed = 3 * k + (k > 0 ? 3 : 2) + 2;
                int spare = adx - fixed;
                int lead = (k > 0 ? 1 : 2) + spare * bias / 4;
                add('A', lead);
                runs(k);
                if (k > 0) add('A', 2);
                add('D', v);
                add('A', adx - lead - 3 * k - (k > 0 ? 2 : 0));
            }
        } else if (adx == 0) {
            add('D', ady);
        } else {
            int k = std::min({slants, std::max(0, (ady - 4) / 2), std::max(0, (adx - 4) / 3)});
            // Bends two squares apart or closer would make a staircase.
            if (ady < 2 * k + 4 || (k == 0 && adx < 3)) return {};
            int rest = ady - 2 * k, first = std::clamp(rest * bias / 4, 2, std::max(2, rest - 2));
            add('D', first);
            if (k > 0) {
                int spare = adx - 3 * k, lead = std::max(2, spare * bias / 4);
                if (spare - lead < 2) return {};
                add('A', lead);
                runs(k);
                add('A', spare - lead);
            } else {
                add('A', adx);
            }
            add('D', rest - first);
        }
        Course c;
        c.reserve(moves.size() + 1);
        int x = a.x, y = a.y;
        c.push_back({x, y, false});
        for (char m : moves) {
            if (m == 'A') x += sx;
            else y += sy;
            c.push_back({x, y, false});
        }
        if (x != b.x || y != b.y) return {};
        // A bend (every square of a slanting run is one) and the squares
        // beside it on the course stand on land: on water they would be
        // bridge pieces, which neither bend nor slant.
        for (size_t i = 1; i + 1 < c.size(); ++i)
            if (moves[i - 1] != moves[i]) c[i - 1].land = c[i].land = c[i + 1].land = true;
        return c;
    }

    bool isRoad(int x, int y) { return onMap(x, y) && at(x, y).feature() == kFeatureRoad; }

    // A course fits when every square takes a road, bends and slants stand
    // on land, water is crossed only by a straight away from the course's
    // ends (a bridge of at most four squares), and but for its two gates it
    // neither meets nor runs beside another road, nor touches a bridge
    // (which would change the pieces its shape or the bridge needs).
    std::vector<int> courseMark{};  // per square: the course it was last marked for
    int courseStamp = 0;
    bool courseFits(const Course& c) {
        if (courseMark.size() != size_t(w * h)) courseMark.assign(size_t(w * h), 0);
        ++courseStamp;
        for (const CourseSquare& q : c) {
            if (!onMap(q.x, q.y)) return false;
            courseMark[size_t(q.y * w + q.x)] = courseStamp;
        }
        int onWater = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            const CourseSquare& q = c[i];
            if (!roadable(q.x, q.y)) return false;
            bool water = isWater(q.x, q.y);
            bool nearEnd = i < 2 || i + 2 >= c.size();
            if (water && (q.land || nearEnd)) return false;
            onWater = water ? onWater + 1 : 0;
            if (onWater > 4) return false;
            bool gate = i == 0 || i + 1 == c.size();
            if (!gate && isRoad(q.x, q.y)) return false;
            const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (const auto& o : d) {
                int nx = q.x + o[0], ny = q.y + o[1];
                if (!isRoad(nx, ny) || courseMark[size_t(ny * w + nx)] == courseStamp) continue;
                if (!gate || isWater(nx, ny)) return false;
            }
        }
        return true;
    }

    void layCourse(const Course& c) {
        for (const CourseSquare& q : c) layRoadSquare(q.x, q.y);
    }

    // The road between two cities: the planned course with the most
    // slanting runs that fits, leaving by the side that faces the other city
    // first, its spare length spread every way in turn. False (nothing laid)
    // when none fits.
    bool road(const Square& p, const Square& q) {
        int dx = q.x - p.x, dy = q.y - p.y;
        bool acrossFirst = std::abs(dx) >= std::abs(dy);
        for (int side = 0; side < 2; ++side) {
            bool across = side == 0 ? acrossFirst : !acrossFirst;
            Square from = gate(p, q, across), to = gate(q, p, across);
            if (!roadable(from.x, from.y) || !roadable(to.x, to.y)) continue;
            int most = std::min(std::abs(to.x - from.x) / 3, std::abs(to.y - from.y) / 2);
            for (int slants = most; slants >= 0; --slants)
                for (int bias : {2, 1, 3, 0, 4}) {
                    Course c = planCourse(from, to, across, slants, bias);
                    if (c.empty() || !courseFits(c)) continue;
                    layCourse(c);
                    return true;
                }
        }
        return false;
    }

    // The square beside a city from which its road leaves toward `to`: east
    // or west with `across`, else north or south.
    Square gate(const Square& city, const Square& to, bool across) {
        int dx = to.x - city.x, dy = to.y - city.y;
        if (across) return {dx > 0 ? city.x + 2 : city.x - 1, city.y};
        return {city.x, dy > 0 ? city.y + 2 : city.y - 1};
    }

    void placeRoads(const MadeMap& out) {
        // A spanning tree: each city joins the nearest city already joined
        // whose road fits (a city no road reaches joins without one).
        size_t n = out.cities.size();
        if (n < 2) return;
        std::vector<bool> joined(n, false);
        std::vector<std::vector<bool>> failed(n, std::vector<bool>(n, false));
        joined[0] = true;
        for (size_t done = 1; done < n;) {
            int bestA = -1, bestB = -1, best = 1 << 30;
            for (size_t a = 0; a < n; ++a) {
                if (!joined[a]) continue;
                for (size_t b = 0; b < n; ++b) {
                    if (joined[b] || failed[a][b]) continue;
                    const Square &p = out.cities[a], &q = out.cities[b];
                    int d = std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
                    if (d < best) best = d, bestA = int(a), bestB = int(b);
                }
            }
            if (bestB < 0) {
                // No road fits to any city left: the nearest joins without.
                for (size_t b = 0; b < n && bestB < 0; ++b)
                    if (!joined[b]) bestB = int(b);
                joined[size_t(bestB)] = true;
                ++done;
                continue;
            }
            if (road(out.cities[size_t(bestA)], out.cities[size_t(bestB)])) {
                joined[size_t(bestB)] = true;
                ++done;
            } else {
                failed[size_t(bestA)][size_t(bestB)] = true;
            }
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
            for (int i = 0; i < patchCount() + 1; ++i) {
                int cx = rng.below(w), cy = rng.below(h);
                int rx = rng.between(2, std::max(3, w / 12)), ry = rng.between(2, std::max(3, h / 12));
                for (int y = cy - ry; y <= cy + ry; ++y)
                    for (int x = cx - rx; x <= cx + rx; ++x) {
                        if (!onMap(x, y)) continue;
                        // An ellipse with a ragged rim, as the patches.
                        long dx = x - cx, dy = y - cy;
                        long inside = dx * dx * ry * ry + dy * dy * rx * rx;
                        long rim = long(rx) * rx * ry * ry;
                        if (inside > rim * 3 / 2 || (inside > rim && rng.below(2) == 0)) continue;
                        MapCell& c = at(x, y);
                        if (c.terrain() != 0 || c.feature() != kFeatureNone) continue;
                        c.setWooded(true);
                        c.setOverlayKind(kind);
                    }
            }
    }

    void areas(MadeMap& out) {
        out.cityArea.clear();
        std::vector<AreaCity> cities;
        for (size_t i = 0; i < out.cities.size(); ++i) {
            out.cityArea.push_back(int(i) + 1);
            cities.push_back(AreaCity{out.cities[i].x, out.cities[i].y, ""});
        }
        AreaClassTable classes{};
        for (int t = 0; t < 22; ++t) classes[t] = int16_t(classOf(t));
        assignCityLands(cities, classes);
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
    gMapHeader = newMapHeader(plan.width, plan.height, 0, 0);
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
    for (const Square& q : plan.siteSquares) {
        if (!p.onMap(q.x, q.y) || !p.isOpenLand(q.x, q.y) || !p.isFree(q.x, q.y)) {
            diag.error(where, "a site's square is not free open land");
            return false;
        }
        p.at(q.x, q.y).setFeature(kFeatureSite);
        out.sites.push_back(q);
    }
    const int drawnRuins = plan.ruinSquares.empty() ? plan.ruins : 0;
    const int drawnSites = plan.siteSquares.empty() ? plan.sites : 0;
    if (!p.placeSingles(drawnRuins, kFeatureRuin, out.ruins, out) ||
        !p.placeSingles(drawnSites, kFeatureSite, out.sites, out)) {
        diag.error(where, "the ruins and sites do not fit the map");
        return false;
    }
    p.placeWoods();
    // Cities, roads, ruins and sites cleared squares of patches and woods:
    // shape both again, so that no lone square is left.
    p.shapeWoods();
    p.shapeTerrain();
    p.areas(out);
    return true;
}

namespace {

// The corner code of a square for squares of its own type (off the map
// counts as its own): a corner counts when the two sides and the diagonal
// between them are of the type.
int ownCornerCode(int x, int y, int type) {
    auto own = [&](int dx, int dy) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= gMapHeader.width || ny >= gMapHeader.height) return true;
        return mapCellAt(nx, ny)->terrain() == type;
    };
    bool n = own(0, -1), ne = own(1, -1), e = own(1, 0), se = own(1, 1), s = own(0, 1), sw = own(-1, 1),
         w = own(-1, 0), nw = own(-1, -1);
    return (n && ne && e ? 1 : 0) | (e && se && s ? 2 : 0) | (s && sw && w ? 4 : 0) | (w && nw && n ? 8 : 0);
}

// The pieces the game leaves as painted (tile_plan.h), after its re-choice.
void paintPlainPieces() {
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            MapCell& c = *mapCellAt(x, y);
            int t = c.terrain();
            if (t >= kFirstBigType) continue;
            int cls = gTerrainTable.type[t].moveClass;
            uint32_t hash = squareHash(x, y);
            if (t == 0) {
                if (cls == 0) c.setPiece(8 + int(hash % 24));
            } else if (cls == 0 || cls == 7 || cls == 8) {
                c.setPiece(paintedPiece(ownCornerCode(x, y, t), hash));
            } else if (cls >= 1 && cls <= 6 && ownCornerCode(x, y, t) == 15 && hash % 3 != 0) {
                // Inside a field (every neighbour of the type): a free piece.
                c.setPiece(26 + int(hash / 3 % 2));
            }
        }
}

}  // namespace

void finishMap() {
    reChooseTileGraphics(0, 0, gMapHeader.width, gMapHeader.height);
    paintPlainPieces();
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
