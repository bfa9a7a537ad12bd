// The terrain set: a sheet per terrain type, the big-tile type, type 21, the
// two road sets, the two wood overlays and the set's bonus pictures.
//
// A blending type's piece shows its own ground in the quadrants of the
// corners its pattern names (the corners whose neighbours blend) and a
// transition to open land in the others: in a transition quadrant the own
// ground runs in a band half a square wide to the middle of each side the
// pattern names (tiles::blendPatternOfPiece: a corner names its two
// sides), or sits as a blob at the middle when neither side is named, and
// open land lies beyond an edge. The bands of two squares meet at their
// side, so a run one square wide joins up.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/map/sheet_geometry.h"
#include "game/state/tile_tables.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_names.h"
#include "tools/thn3kit/art_random.h"
#include "tools/thn3kit/tile_plan.h"

namespace kitart {

namespace {

constexpr int S = sheet::kSquare;
constexpr int kHalf = S / 2;

using Ramp = std::array<uint8_t, 4>;
constexpr Ramp kGrassRamp = {kGrass0, kGrass1, kGrass2, kGrass3};

struct Ground {
    Ramp ramp;
    uint8_t extra;  // a fifth ink of the ground (kKey: none)
    enum Style { kTufts, kWaves, kReeds, kRipples, kBumps, kPeaks, kDrifts, kStrokes, kCracks, kHeather } style;
};

Ground groundOf(int slot) {
    switch (slot) {
        case 0: return {kGrassRamp, kKey, Ground::kTufts};
        case 1: return {{kDeep0, kDeep1, kDeep2, kDeep3}, kKey, Ground::kWaves};
        case 2: return {{kSwamp0, kSwamp1, kSwamp2, kSwamp3}, kKey, Ground::kReeds};
        case 3: return {{kSand0, kSand1, kSand2, kSand3}, kKey, Ground::kRipples};
        case 4: return {{kHill0, kHill1, kHill2, kHill3}, kKey, Ground::kBumps};
        case 5: return {{kRock0, kRock1, kRock2, kRock3}, kSnow3, Ground::kPeaks};
        case 6: return {{kSnow0, kSnow1, kSnow2, kSnow3}, kKey, Ground::kDrifts};
        case 7: return {{kPlain0, kPlain1, kPlain2, kPlain3}, kKey, Ground::kStrokes};
        case 8: return {{kEarth0, kEarth1, kEarth2, kEarth3}, kKey, Ground::kCracks};
        case 9: return {{kPlain0, kPlain1, kPlain2, kPlain3}, kMagic2, Ground::kHeather};
        default: return {{kShallow0, kShallow1, kShallow2, kShallow3}, kKey, Ground::kWaves};
    }
}

bool isWater(int slot) { return names::kTerrainTypes[slot].moveClass == 1; }

// Small marks of a ground, clipped to the square at (ox, oy).
void mark(Canvas& c, int ox, int oy, int x, int y, uint8_t ink) {
    if (x >= 0 && y >= 0 && x < S && y < S) c.set(ox + x, oy + y, ink);
}

// Larger patches of light and shade inside a plain square, kept off its
// sides so that neighbouring pieces meet in the plain tone: each piece's
// own, so that a field of varied pieces does not read as one stamp.
void shadePatches(Canvas& c, int ox, int oy, const Ramp& r, Random& rnd) {
    int patches = rnd.range(1, 3);
    for (int i = 0; i < patches; ++i) {
        int cx = rnd.range(12, S - 13), cy = rnd.range(12, S - 13), rad = rnd.range(5, 9);
        uint8_t ink = rnd.chance(50) ? r[1] : r[3];
        for (int y = -rad; y <= rad; ++y)
            for (int x = -rad; x <= rad; ++x) {
                int dd = x * x + y * y;
                if (dd > rad * rad) continue;
                // Scattered at the middle, sparser toward the rim.
                bool inner = dd * 3 < rad * rad;
                uint32_t hash = uint32_t(ox + cx + x) * 73856093u ^ uint32_t(oy + cy + y) * 19349663u;
                if (hash % (inner ? 3u : 6u) != 0) continue;
                if (c.at(ox + cx + x, oy + cy + y) == r[2]) c.set(ox + cx + x, oy + cy + y, ink);
            }
    }
}

// The whole square in its own ground; `phase` moves the waves of water.
void paintGround(Canvas& c, int ox, int oy, int slot, uint64_t seed, int phase) {
    Ground g = groundOf(slot);
    const Ramp& r = g.ramp;
    Random rnd(seed);
    c.fill(ox, oy, S, S, r[2]);
    // A light mottling common to every ground, and patches of light and shade.
    for (int i = 0; i < 40; ++i) {
        // One draw a statement, the last argument first: a call's arguments are drawn in an order
        // of the compiler's choosing.
        const uint8_t colour = rnd.chance(50) ? r[1] : r[3];
        const int y = rnd.below(S);
        mark(c, ox, oy, rnd.below(S), y, colour);
    }
    if (g.style != Ground::kWaves) shadePatches(c, ox, oy, r, rnd);
    switch (g.style) {
        case Ground::kTufts:
            for (int i = 0; i < 9; ++i) {
                int x = rnd.range(2, S - 4), y = rnd.range(3, S - 2);
                mark(c, ox, oy, x, y, r[0]);
                mark(c, ox, oy, x + 1, y - 1, r[1]);
                mark(c, ox, oy, x + 2, y, r[0]);
            }
            break;
        case Ground::kWaves:
            for (int i = 0; i < 10; ++i) {
                int x = rnd.below(S), y = rnd.range(2, S - 3);
                int shift = (phase * 3 + i) % 6;
                for (int k = 0; k < 5; ++k) mark(c, ox, oy, (x + shift + k) % S, y + (k == 0 || k == 4 ? 1 : 0), r[3]);
                mark(c, ox, oy, (x + shift + 2) % S, y + 2, r[1]);
            }
            break;
        case Ground::kReeds:
            for (int i = 0; i < 5; ++i) {
                int x = rnd.range(3, S - 8), y = rnd.range(3, S - 6);
                c.fill(ox + x, oy + y, 6, 3, r[0]);
            }
            for (int i = 0; i < 12; ++i) {
                int x = rnd.range(1, S - 2), y = rnd.range(4, S - 1);
                for (int k = 0; k < 4; ++k) mark(c, ox, oy, x, y - k, r[3]);
            }
            break;
        case Ground::kRipples:
            for (int i = 0; i < 7; ++i) {
                int x = rnd.range(0, S - 10), y = rnd.range(2, S - 3);
                for (int k = 0; k < 10; ++k) mark(c, ox, oy, x + k, y + (k / 3) % 2, k < 5 ? r[1] : r[3]);
            }
            break;
        case Ground::kBumps:
            for (int i = 0; i < 3; ++i) {
                int x = rnd.range(4, S - 18), y = rnd.range(10, S - 4);
                for (int k = 0; k < 14; ++k) {
                    int h = 6 - std::abs(k - 7) * 6 / 7;
                    mark(c, ox, oy, x + k, y - h, r[3]);
                    mark(c, ox, oy, x + k, y - h + 1, k < 7 ? r[3] : r[0]);
                }
            }
            break;
        case Ground::kPeaks:
            for (int i = 0; i < 2; ++i) {
                int x = rnd.range(2, S - 24), base = rnd.range(26, S - 2), h = rnd.range(14, 22);
                int w = 22;
                c.polygon({{ox + x, oy + base}, {ox + x + w / 2, oy + base - h}, {ox + x + w, oy + base}}, r[1]);
                c.polygon({{ox + x + w / 2, oy + base - h}, {ox + x + w, oy + base}, {ox + x + w / 2, oy + base}}, r[0]);
                c.polygon({{ox + x + w / 2 - 4, oy + base - h + 7},
                           {ox + x + w / 2, oy + base - h},
                           {ox + x + w / 2 + 4, oy + base - h + 7}},
                          g.extra);
            }
            break;
        case Ground::kDrifts:
            for (int i = 0; i < 6; ++i) {
                int x = rnd.range(0, S - 12), y = rnd.range(2, S - 2);
                for (int k = 0; k < 12; ++k) mark(c, ox, oy, x + k, y, r[k % 3 == 0 ? 1 : 3]);
            }
            break;
        case Ground::kStrokes:
            for (int i = 0; i < 14; ++i) {
                int x = rnd.range(1, S - 3), y = rnd.range(1, S - 3);
                mark(c, ox, oy, x, y, r[0]);
                mark(c, ox, oy, x + 1, y + 1, r[1]);
            }
            break;
        case Ground::kCracks:
            for (int i = 0; i < 4; ++i) {
                int x = rnd.below(S), y = rnd.below(S);
                for (int k = 0; k < 9; ++k) {
                    mark(c, ox, oy, x, y, r[0]);
                    x += rnd.range(-1, 1);
                    y += 1;
                }
            }
            break;
        case Ground::kHeather:
            for (int i = 0; i < 18; ++i) {
                int x = rnd.range(1, S - 2), y = rnd.range(1, S - 2);
                mark(c, ox, oy, x, y, g.extra);
                mark(c, ox, oy, x + 1, y, r[0]);
            }
            break;
    }
}

// Open land beyond a blending ground's edge: sand then grass at water, grass
// elsewhere.
uint8_t landInk(const Canvas& land, bool water, int d, int edge, int x, int y) {
    if (water && d < edge + 5) return (x + y) % 5 == 0 ? kSand3 : kSand2;
    return land.at(x, y);
}

// How far an edge wanders from its line at `t` pixels along it (t from the
// square's midline, 0..23): a slow wave that is still where the edge meets
// the square's side, so that the pieces of neighbouring squares meet.
int edgeWander(int t, int seed) {
    static const int wave[24] = {0, 1, 2, 2, 3, 3, 2, 1, 0, -1, -2, -2, -3, -2, -2, -1, 0, 1, 2, 2, 1, 1, 0, 0};
    return wave[(t + seed * 5) % 24] * (24 - t) / 24;
}

// Repaints the quadrants of the square that its corner code leaves out. The
// own ground ends in a ragged line, and a band of a few pixels mixes the two
// grounds, so that no edge is a hard line.
void applyTransition(Canvas& c, int ox, int oy, tiles::BlendPattern pattern, bool water, int seed, const Canvas& land) {
    // Quadrants by corner bit: NE 1, SE 2, SW 4, NW 8; h: the band of the
    // side the quadrant shares with the vertical midline's end (a band
    // along that midline), v: the band along the horizontal midline.
    struct Quadrant {
        int bit, x0, y0, sx, sy, h, v;
    };
    using namespace tiles;
    const Quadrant quads[4] = {
        {kCornerNE, kHalf, 0, 1, -1, kArmN, kArmE},
        {kCornerSE, kHalf, kHalf, 1, 1, kArmS, kArmE},
        {kCornerSW, 0, kHalf, -1, 1, kArmS, kArmW},
        {kCornerNW, 0, 0, -1, -1, kArmN, kArmW},
    };
    for (const auto& q : quads) {
        if (pattern.corners & q.bit) continue;
        bool hOwn = pattern.arms & q.h, vOwn = pattern.arms & q.v;
        for (int y = q.y0; y < q.y0 + kHalf; ++y)
            for (int x = q.x0; x < q.x0 + kHalf; ++x) {
                // Distances outward from the vertical and horizontal midlines.
                int u = q.sx > 0 ? x - kHalf : kHalf - 1 - x;
                int v = q.sy > 0 ? y - kHalf : kHalf - 1 - y;
                int d, edge;
                if (hOwn && vOwn) d = std::min(u, v), edge = 12 + edgeWander(u < v ? v : u, seed);
                else if (hOwn) d = u, edge = 12 + edgeWander(v, seed);
                else if (vOwn) d = v, edge = 12 + edgeWander(u, seed);
                else d = u + v, edge = 15 + edgeWander(std::abs(u - v), seed);
                // The mixed band: the other ground grows denser outward.
                int into = d - edge + 2;  // 0..3 inside the band
                if (into < 0) continue;
                if (into < 4) {
                    static const int dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                    if (dither[y & 3][x & 3] >= (into + 1) * 4 - 1) continue;
                }
                // A darker line of grass just outside the own ground.
                bool rim = into >= 3 && into < 5 && (x + y) % 2 == 0;
                c.set(ox + x, oy + y, rim ? uint8_t(kGrass0) : landInk(land, water, d, edge, x, y));
            }
    }
}

}  // namespace

tiles::BlendPattern terrainPattern(int slot, int piece) {
    int c = names::kTerrainTypes[slot].moveClass;
    if (c >= 1 && c <= 6) return tiles::blendPatternOfPiece(piece);
    int corners = slot == 0 ? 15 : kit::paintedCornerCode(piece);  // the ground: every piece a plain variant
    return {uint8_t(corners), tiles::armsOfCorners(corners)};
}

int terrainCornerCode(int slot, int piece) { return terrainPattern(slot, piece).corners; }

std::vector<uint8_t> groundInks(int slot) {
    Ground g = groundOf(slot);
    std::vector<uint8_t> inks(g.ramp.begin(), g.ramp.end());
    if (g.extra != kKey) inks.push_back(g.extra);
    return inks;
}

namespace {

// The blending slots (classes 1-6), whose sheets hold the join pieces.
bool blends(int slot) {
    const int c = names::kTerrainTypes[slot].moveClass;
    return c >= 1 && c <= 6;
}

}  // namespace

sheet::Size terrainSheetSize(int slot) {
    const bool animated = names::kTerrainTypes[slot].animated;
    if (!blends(slot)) return animated ? sheet::kWaterSheet : sheet::kPieceSheet;
    return animated ? sheet::kWaterBlendSheet : sheet::kBlendSheet;
}

Canvas terrainSheet(int slot) {
    const auto& t = names::kTerrainTypes[slot];
    const sheet::Size size = terrainSheetSize(slot);
    Canvas c(size.w, size.h, kBlack);
    // Piece p (the 32, then the joins as 32 + j) with its pattern at (x, y).
    auto draw = [&](int p, tiles::BlendPattern pattern, int x, int y, int phase) {
        paintGround(c, x, y, slot, Random::seedOf(t.name, uint64_t(p)), phase);
        if (pattern.corners == 15) return;
        // Beyond the edge lies the ground as its own pieces draw it.
        Canvas land(S, S, kBlack);
        paintGround(land, 0, 0, 0, Random::seedOf(names::kTerrainTypes[0].name, uint64_t(p)), 0);
        applyTransition(c, x, y, pattern, isWater(slot), p, land);
    };
    const int phases = t.animated ? sheet::kWaterPhases : 1;
    for (int phase = 0; phase < phases; ++phase) {
        for (int p = 0; p < 32; ++p) {
            const sheet::Rect r = sheet::pieceCell(p);
            draw(p, terrainPattern(slot, p), r.x, r.y + phase * sheet::kPieceSheet.h, phase);
        }
        if (!blends(slot)) continue;
        for (int j = 0; j < tiles::kJoinPieces; ++j) {
            const sheet::Rect r = sheet::joinCell(j, t.animated, phase, 0, 0);
            draw(32 + j, tiles::kJoinPattern[j], r.x, r.y, phase);
        }
    }
    return c;
}

Canvas bigTileSheet() {
    Canvas sheetCanvas(sheet::kBigTileSheet.w, sheet::kBigTileSheet.h, kBlack);
    const int B = 3 * S;
    for (int v = 0; v < sheet::kBigBlockColumns * sheet::kBigBlockRows; ++v) {
        // Each block on a canvas of its own, so that no peak spills over.
        Canvas c(B, B, kBlack);
        const int ox = 0, oy = 0;
        Random rnd(Random::seedOf(names::kBigTileType, uint64_t(v)));
        c.fill(ox, oy, B, B, kHill2);
        for (int i = 0; i < 300; ++i) {
            const uint8_t colour = rnd.chance(50) ? kHill1 : kHill3;  // one draw a statement, as above
            const int y = oy + rnd.below(B);
            c.set(ox + rnd.below(B), y, colour);
        }
        // One great peak with a ridge, its snow cap and shaded flank.
        int px = ox + rnd.range(50, 94), py = oy + rnd.range(14, 34);
        int lx = ox + rnd.range(2, 20), rx = ox + B - rnd.range(2, 20), by = oy + B - rnd.range(4, 16);
        c.polygon({{lx, by}, {px, py}, {rx, by}}, kRock2);
        c.polygon({{px, py}, {rx, by}, {px + (rx - px) / 4, by}}, kRock0);
        int capH = (by - py) / 4;
        c.polygon({{px - capH * (px - lx) / (by - py), py + capH},
                   {px, py},
                   {px + capH * (rx - px) / (by - py), py + capH}},
                  kSnow3);
        c.line(lx, by, px, py, kRock3);
        c.line(px, py, rx, by, kBlack);
        // A lesser peak beside it.
        int qx = ox + rnd.range(20, 124), qy = oy + rnd.range(60, 90);
        c.polygon({{qx - 26, oy + B - 2}, {qx, qy}, {qx + 26, oy + B - 2}}, kRock1);
        c.line(qx - 26, oy + B - 2, qx, qy, kRock3);
        sheetCanvas.paste(c, (v % 6) * B, (v / 6) * B);
    }
    return sheetCanvas;
}

Canvas type21Sheet() {
    Canvas c(sheet::kType21Sheet.w, sheet::kType21Sheet.h, kBlack);
    for (int v = 0; v < 8; ++v)
        for (int f = 0; f < 4; ++f) {
            int ox = v * S, oy = f * S;
            Random rnd(Random::seedOf(names::kType21, uint64_t(v)));
            c.fill(ox, oy, S, S, kFire0);
            // Glowing seams that flare from frame to frame.
            for (int i = 0; i < 6; ++i) {
                int x = rnd.below(S), y = rnd.below(S);
                uint8_t ink = (i + f) % 4 == 0 ? kFire3 : (i + f) % 2 ? kFire2 : kFire1;
                for (int k = 0; k < 14; ++k) {
                    c.set(ox + ((x % S) + S) % S, oy + ((y % S) + S) % S, ink);
                    x += rnd.range(-1, 1);
                    y += 1;
                }
            }
            for (int i = 0; i < 25; ++i) {
                const int y = oy + rnd.below(S);  // one draw a statement, as above
                c.set(ox + rnd.below(S), y, (i + f) % 3 ? kFire1 : kFire3);
            }
        }
    return c;
}

namespace {

// Road connections by piece of the ordinary set: N 1, E 2, S 4, W 8.
int roadLinks(int piece) {
    switch (piece) {
        case 0: return 15;
        case 1: case 30: case 28: case 14: case 15: return 10;
        case 2: case 31: case 29: case 22: case 23: return 5;
        case 3: return 11;
        case 4: return 14;
        case 5: return 13;
        case 6: return 7;
        case 8: return 6;
        case 9: return 12;
        case 16: return 3;
        case 17: return 9;
        case 24: return 8;
        case 25: return 2;
        case 26: return 1;
        case 27: return 4;
        default: return 0;
    }
}

const int kEdgeX[4] = {kHalf, S - 1, kHalf, 0};  // N, E, S, W edge midpoints
const int kEdgeY[4] = {0, kHalf, S - 1, kHalf};

// A road band of width 12 between two points.
void roadBand(Canvas& c, int x1, int y1, int x2, int y2, bool alt) {
    for (int w = -6; w <= 6; ++w) {
        uint8_t ink = std::abs(w) == 6 ? kEarth0 : std::abs(w) == 5 ? kEarth1 : kEarth2;
        bool horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
        if (horizontal)
            c.line(x1, y1 + w, x2, y2 + w, ink);
        else
            c.line(x1 + w, y1, x2 + w, y2, ink);
    }
    // Wheel ruts, spaced otherwise on the alternate straights.
    int off = alt ? 3 : 2;
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        c.line(x1, y1 - off, x2, y2 - off, kEarth3);
        c.line(x1, y1 + off, x2, y2 + off, kEarth3);
    } else {
        c.line(x1 - off, y1, x2 - off, y2, kEarth3);
        c.line(x1 + off, y1, x2 + off, y2, kEarth3);
    }
}

void plainRoad(Canvas& c, int ox, int oy, int links, bool alt) {
    for (int e = 0; e < 4; ++e)
        if (links & (1 << e)) roadBand(c, ox + kHalf, oy + kHalf, ox + kEdgeX[e], oy + kEdgeY[e], alt);
    if (links) c.disc(ox + kHalf, oy + kHalf, 5, kEarth2);
}

// A bridge deck over water, east-west or north-south; `landEnds` marks the
// ends (bit 0 west or north, bit 1 east or south) that meet the bank.
void bridge(Canvas& c, int ox, int oy, bool eastWest, int landEnds) {
    for (int i = 0; i < S; ++i)
        for (int w = -8; w <= 8; ++w) {
            uint8_t ink = std::abs(w) >= 7 ? kRock0 : (i % 6 == 0 ? kSkin0 : kSkin2);
            if (eastWest)
                c.set(ox + i, oy + kHalf + w, ink);
            else
                c.set(ox + kHalf + w, oy + i, ink);
        }
    for (int end = 0; end < 2; ++end) {
        if (!(landEnds & (1 << end))) continue;
        int a = end == 0 ? 0 : S - 6;
        if (eastWest)
            c.fill(ox + a, oy + kHalf - 10, 6, 21, kRock2);
        else
            c.fill(ox + kHalf - 10, oy + a, 21, 6, kRock2);
    }
}

}  // namespace

Canvas roadSheet(int set) {
    Canvas sheetCanvas(sheet::kPieceSheet.w, sheet::kPieceSheet.h, kKey);
    for (int p = 0; p < 32; ++p) {
        // Each piece on a canvas of its own, so that nothing spills over.
        Canvas c(S, S, kKey);
        const sheet::Rect r = {0, 0, S, S};
        const sheet::Rect at = sheet::pieceCell(p);
        if (set == 0) {
            switch (p) {
                case 28: bridge(c, r.x, r.y, true, 0); break;
                case 14: bridge(c, r.x, r.y, true, 1); break;
                case 15: bridge(c, r.x, r.y, true, 2); break;
                case 29: bridge(c, r.x, r.y, false, 0); break;
                case 23: bridge(c, r.x, r.y, false, 1); break;
                case 22: bridge(c, r.x, r.y, false, 2); break;
                default: plainRoad(c, r.x, r.y, roadLinks(p), p == 30 || p == 31);
            }
            sheetCanvas.paste(c, at.x, at.y);
            continue;
        }
        // The diagonal set: the ordinary piece each square of a shape held,
        // with its bend cut straight across from edge to edge.
        for (const auto& shape : tiles::kDiagonalShapes)
            for (int i = 0; i < shape.size; ++i) {
                const auto& sq = shape.square[i];
                if (sq.piece != p) continue;
                int links = sq.required == tiles::kAnyEastWest ? 10 : sq.required == tiles::kAnyNorthSouth ? 5 : roadLinks(sq.required);
                int ends[2], n = 0;
                for (int e = 0; e < 4 && n < 2; ++e)
                    if (links & (1 << e)) ends[n++] = e;
                if (n == 2)
                    roadBand(c, r.x + kEdgeX[ends[0]], r.y + kEdgeY[ends[0]], r.x + kEdgeX[ends[1]],
                             r.y + kEdgeY[ends[1]], false);
            }
        sheetCanvas.paste(c, at.x, at.y);
    }
    return sheetCanvas;
}

Canvas overlaySheet(int kind) {
    Canvas sheetCanvas(sheet::kPieceSheet.w, sheet::kPieceSheet.h, kKey);
    for (int p = 0; p < 32; ++p) {
        Canvas c(S, S, kKey);
        const sheet::Rect r = {0, 0, S, S};
        const tiles::BlendPattern pattern = tiles::blendPatternOfPiece(p);
        Random rnd(Random::seedOf(names::kOverlays[kind], uint64_t(p)));
        // Trees on a jittered grid; a tree stands when its spot lies in a
        // corner the piece names, on the band to a side it names, or close
        // enough to the middle.
        for (int gy = 0; gy < 4; ++gy)
            for (int gx = 0; gx < 4; ++gx) {
                int x = gx * 12 + 6 + rnd.range(-2, 2), y = gy * 12 + 7 + rnd.range(-2, 2);
                int bit = x >= kHalf ? (y < kHalf ? 1 : 2) : (y < kHalf ? 8 : 4);
                bool inner = std::abs(x - kHalf) + std::abs(y - kHalf) < 14;
                bool onBand = (std::abs(x - kHalf) < 10 && (pattern.arms & (y < kHalf ? tiles::kArmN : tiles::kArmS))) ||
                              (std::abs(y - kHalf) < 10 && (pattern.arms & (x < kHalf ? tiles::kArmW : tiles::kArmE)));
                if (!(pattern.corners & bit) && !inner && !onBand) continue;
                int tx = r.x + x, ty = r.y + y;
                if (kind == 0) {
                    c.fill(tx - 1, ty + 3, 2, 4, kSkin0);
                    c.disc(tx, ty, 5, kForest0);
                    c.disc(tx - 1, ty - 1, 4, kForest2);
                    c.disc(tx - 2, ty - 2, 1, kForest3);
                } else {
                    c.fill(tx - 1, ty + 4, 2, 3, kSkin0);
                    c.polygon({{tx - 5, ty + 5}, {tx, ty - 7}, {tx + 5, ty + 5}}, kForest1);
                    c.line(tx, ty - 6, tx - 4, ty + 4, kForest3);
                    c.line(tx, ty - 7, tx + 5, ty + 5, kForest0);
                }
            }
        sheetCanvas.paste(c, sheet::pieceCell(p).x, sheet::pieceCell(p).y);
    }
    return sheetCanvas;
}

Canvas bonusPicture(int n) {
    bool large = n == 3;
    sheet::Size s = large ? sheet::kBonusLarge : sheet::kBonusSmall;
    Canvas c(s.w, s.h, kKey);
    const uint8_t tone[6] = {kSwamp2, kHill2, kShallow2, kGold, kSky, kMagic2};
    c.fill(0, 0, s.w, s.h, kBlack);
    c.fill(1, 1, s.w - 2, s.h - 2, tone[n]);
    if (large) {
        c.disc(s.w / 2, s.h / 2, 8, kYellow);
        c.ring(s.w / 2, s.h / 2, 8, kGoldDark);
        c.polygon({{s.w / 2 - 5, s.h / 2 + 3}, {s.w / 2, s.h / 2 - 6}, {s.w / 2 + 5, s.h / 2 + 3}}, kGoldDark);
    } else {
        // A small glyph at the left, a bar of the set's tone.
        c.disc(5, 4, 3, kWhite);
        c.fill(11, 4, s.w - 14, 2, kWhite);
    }
    return c;
}

}  // namespace kitart
