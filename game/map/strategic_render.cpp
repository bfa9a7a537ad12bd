/*
 * Turns the map's terrain into palette pictures, each map square becoming a block of whole pixels.
 * A digest of the map seeds one generator, which first fills a height grid for relief terrain and
 * then serves the painting, done square by square and row by row. For each square a colour record
 * gives the drawing kind, a shape mask or slope shade picks a slot, and the slot holds the palette
 * index. The generator is shared by these steps, so adding, dropping or reordering a draw changes
 * what is drawn after it.
 */
#include "game/map/strategic_render.h"

#include <algorithm>
#include <cstring>

#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/world_lookups.h"

std::vector<PixelSpan> tileSquares(int pixels, int squares) {
    std::vector<PixelSpan> out;
    if (squares <= 0 || pixels < 0) return out;
    out.resize(size_t(squares));
    // The running sum spreads the remainder evenly instead of piling it up at one end. For 10
    // pixels and 4 squares, base is 2 and rem 2, so the sum reaches 4 on every second square and
    // the sizes are 2, 3, 2, 3.
    int base = pixels / squares, rem = pixels % squares, sum = 0, at = 0;
    for (PixelSpan& s : out) {
        sum += rem;
        s.start = at;
        s.size = base;
        if (sum >= squares) {
            ++s.size;
            sum -= squares;
        }
        at += s.size;
    }
    return out;
}

void PixelCanvas::put(int x, int y, int colour) const {
    // Clipping here lets callers paint blocks that reach past the canvas. The colour is cut to a
    // byte, so its range has to be checked before the call.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[size_t(y) * size_t(pitch) + size_t(x)] = uint8_t(colour);
}
int PixelCanvas::at(int x, int y) const {
    // -1 cannot be mistaken for a colour, since a stored pixel is 0 to 255.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[size_t(y) * size_t(pitch) + size_t(x)];
}

int RenderRandom::roll(int count, int sides) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        // Each die advances the seed, even when sides is not positive and the die adds nothing, so
        // the number of steps depends on count alone. The product of a 16-bit seed and 25173 fits
        // in 32 unsigned bits.
        seed_ = (seed_ * 25173u + 13849u) & 0xFFFFu;
        sum += sides > 0 ? int(seed_ % unsigned(sides)) + 1 : 0;
    }
    return sum;
}

uint32_t mapDigest() {
    // An FNV-1a hash, fed byte by byte. It depends on the order of the bytes, so changing the loop
    // order or the fields mixed in gives every map a new seed and new random pixels.
    uint32_t d = 2166136261u;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) d = (d ^ b[i]) * 16777619u;
    };
    mix(&gMapHeader.width, sizeof gMapHeader.width);
    mix(&gMapHeader.height, sizeof gMapHeader.height);
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (const MapCell* c = mapCellAt(x, y)) {
                // Only what the pictures are drawn from, so that what the
                // game changes as it loads and plays (owners, visibility,
                // the city, ruin and site marks it lays again) keeps the seed.
                const uint8_t drawn[6] = {uint8_t(c->terrain()),
                                          uint8_t(c->piece()),
                                          uint8_t(c->feature() == 1),
                                          uint8_t(c->wooded()),
                                          uint8_t(c->wooded() ? c->overlayPiece() : 0),
                                          uint8_t(c->feature() == 1 ? (c->data >> 5) & 31 : 0)};
                mix(drawn, sizeof drawn);
            }
    // RenderRandom keeps only the low 16 bits of its seed, so the upper half is folded into them
    // first.
    return d ^ (d >> 16);
}

void TerrainHeights::set(int x, int y, int v) {
    // The clamp comes before the cast because a height pushed above 255 would otherwise wrap round
    // to a low one. The position is not checked: x must be below kColumns and y below kRows, which
    // mapWidth and mapHeight ensure for the loops here.
    h_[size_t(x) + size_t(kColumns) * size_t(y)] = uint8_t(std::clamp(v, 0, 255));
}

namespace {

bool gameCityAt(int x, int y, int& cityX, int& cityY) {
    // The index is checked against the city table before use, and the outputs are left untouched
    // when there is no city.
    int city = findCityAt(x, y);
    if (city < 0 || city >= int(std::size(g.City))) return false;
    cityX = g.City[city].x, cityY = g.City[city].y;
    return true;
}

StrategicCitySource gCitySource = gameCityAt;

}  // namespace

// The choice holds for all later rendering until it is set again.
void setStrategicCitySource(StrategicCitySource source) { gCitySource = source ? source : gameCityAt; }

namespace {

// Limited to the height grid, so that loops over the map never index beyond it. Columns past the
// limit are not rendered.
int mapWidth() { return std::clamp<int>(gMapHeader.width, 0, TerrainHeights::kColumns); }
int mapHeight() { return std::clamp<int>(gMapHeader.height, 0, TerrainHeights::kRows); }
bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < mapWidth() && y < mapHeight(); }

// The eight neighbours clockwise from north, with y growing southwards. The sets in
// averageTerrainHeight are indices into this order.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

const TerrainColourRecord& recordOf(const TerrainColourFile& f, const MapCell& c) {
    // Wood takes precedence over the terrain beneath it when a square is painted. Heights use
    // terrainRecord instead, so a wooded hill still shapes the slopes of its neighbours.
    if (c.wooded()) return f.overlay;
    int t = c.terrain();
    // A terrain type without a record of its own falls back to the first one.
    return t < kTerrainColourTypes ? f.terrain[t] : f.terrain[0];
}
bool isRelief(const TerrainColourFile& f, const MapCell& c) {
    int t = c.terrain();
    return t < kTerrainColourTypes && f.terrain[t].drawingKind == 2;
}
const TerrainColourRecord& terrainRecord(const TerrainColourFile& f, const MapCell& c) {
    int t = c.terrain();
    return t < kTerrainColourTypes ? f.terrain[t] : f.terrain[0];
}
constexpr int kFeatureShape = 1;

// The 255 rolls that feed the relief, read in order round the ring.
class HeightRing {
public:
    explicit HeightRing(RenderRandom& rng) {
        // All 255 values, each 0 to 4, are drawn up front. The relief therefore takes a fixed
        // number of draws from the generator, whatever the map holds.
        for (int& v : v_) v = rng.roll(1, 5) - 1;
    }
    int next() {
        int v = v_[at_];
        // After 255 values the ring starts again, so larger relief areas reuse the same sequence.
        at_ = (at_ + 1) % 255;
        return v;
    }

private:
    int v_[255];
    int at_ = 0;
};

// Corners of the shape masks: 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right; -1 a square without a cut corner.
int shapeCorner(int family, int code) {
    // Several codes share one corner because the mask depends on the cut alone; classifyBlendPixel
    // tells the codes apart afterwards.
    switch (family) {
    case 0:
        switch (code) {
        case 0: case 3: return 0;
        case 2: case 5: return 1;
        case 16: case 19: return 2;
        case 18: case 21: return 3;
        default: return -1;
        }
    case 1:
        switch (code) {
        case 8: case 10: case 12: return 0;
        case 9: case 11: case 13: return 1;
        case 16: case 18: case 20: return 2;
        case 17: case 19: case 21: return 3;
        default: return -1;
        }
    case 2: return code >= 1 && code <= 4 ? code - 1 : -1;
    default: return -1;
    }
}

// One 7 x 7 mask per corner, indexed by row and then column, where '1' belongs to the shape.
// Smaller blocks use a selection of these rows and columns.
constexpr const char* kMasks[4][7] = {
    {"0000011", "0001111", "0011111", "0111111", "0111111", "1111111", "1111111"},
    {"1100000", "1111000", "1111100", "1111110", "1111110", "1111111", "1111111"},
    {"1111111", "1111111", "0111111", "0111111", "0011111", "0001111", "0000011"},
    {"1111111", "1111111", "1111110", "1111110", "1111100", "1111000", "1100000"},
};

// The mask column (or row) of pixel d in a block of `size` pixels: the
// columns whose table value exceeds the size are left out.
int maskIndex(int d, int size) {
    // A block of n pixels uses the columns whose value is at most n, which keeps the outline when
    // shrunk. For size 3 these are columns 0, 3 and 6, so pixel 1 reads column 3.
    static constexpr int kTable[7] = {1, 4, 6, 3, 7, 5, 2};
    int seen = 0;
    for (int c = 0; c < 7; ++c) {
        if (kTable[c] > size) continue;
        if (seen == d) return c;
        ++seen;
    }
    // Pixels beyond the seventh of a larger block repeat the last column.
    return 6;
}

}  // namespace

int averageTerrainHeight(const TerrainHeights& h, int x, int y, int set) {
    static constexpr int kSets[4][3] = {{6, 7, 0}, {0, 1, 2}, {4, 5, 6}, {2, 3, 4}};
    int sum = 0, n = 0;
    auto add = [&](int sx, int sy) {
        // Squares off the map are left out of both sum and count, so a border square is averaged
        // over fewer values instead of being pulled towards zero. A map corner with set 4 averages
        // four squares.
        if (!onMap(sx, sy)) return;
        sum += h.at(sx, sy);
        ++n;
    };
    add(x, y);
    if (set >= 0 && set < 4) {
        for (int d : kSets[set]) add(x + kDirX[d], y + kDirY[d]);
    } else {
        for (int d = 0; d < 8; ++d) add(x + kDirX[d], y + kDirY[d]);
    }
    // The centre itself may lie off the map, as getSlopeShade asks for squares just past the
    // border. Zero is returned when no square counted.
    return n ? sum / n : 0;
}

void prepareTerrainHeights(TerrainHeights& h, const TerrainColourFile& colours, RenderRandom& rng) {
    HeightRing ring(rng);
    int w = mapWidth(), hh = mapHeight();
    // Level ground is 9 everywhere, so relief squares slope against their flat neighbours and not
    // against zero.
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x) h.set(x, y, 9);
    auto cell = [](int x, int y) -> const MapCell* { return mapCellAt(x, y); };
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x) {
            const MapCell* c = cell(x, y);
            if (!c) continue;
            if (isRelief(colours, *c)) {
                const TerrainColourRecord& r = terrainRecord(colours, *c);
                // The ring gives 0 to 4. With roughness the spread is four times as wide: a roll
                // of 3 over a threshold of 20 gives 3 * 4 + 20 = 32, and a feature shape on that
                // square lowers it to 21.
                int v = ring.next();
                h.set(x, y, (r.heightRoughness ? v * 4 : v) + r.heightThreshold);
            }
            if (c->feature() == kFeatureShape) h.set(x, y, h.at(x, y) * 2 / 3);
        }
    // Only squares with even column and row are smoothed here, which leaves their neighbours as
    // rolled. Results are stored in place, so later squares can average over values already
    // smoothed and the loop order matters.
    for (int y = 0; y < hh; y += 2)
        for (int x = 0; x < w; x += 2) {
            const MapCell* c = cell(x, y);
            if (c && isRelief(colours, *c)) h.set(x, y, (h.at(x, y) + averageTerrainHeight(h, x, y, 4)) / 2);
        }
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x) {
            const MapCell* c = cell(x, y);
            if (!c || !isRelief(colours, *c)) continue;
            const TerrainColourRecord& r = terrainRecord(colours, *c);
            // Only rough terrain that still stands at or above its threshold can grow into a peak.
            if (!r.heightRoughness || h.at(x, y) < r.heightThreshold) continue;
            // The ring value is 0 to 4, so a roughness of 2 raises the square by half on a 0 or a
            // 1, and a roughness of 5 or more always does.
            if (ring.next() < r.heightRoughness) h.set(x, y, h.at(x, y) * 3 / 2);
            if (c->feature() == kFeatureShape) h.set(x, y, h.at(x, y) / 2);
        }
    // Two final passes pull rough squares towards their surroundings, so that the peaks raised
    // above run into slopes.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < w; ++x) {
                const MapCell* c = cell(x, y);
                if (c && isRelief(colours, *c) && terrainRecord(colours, *c).heightRoughness)
                    h.set(x, y, (h.at(x, y) + averageTerrainHeight(h, x, y, 4)) / 2);
            }
}

int getSlopeShade(const TerrainHeights& h, int x, int y, int side) {
    // Each side compares the averages round two diagonal neighbours, the north-western one first.
    // Side 0 compares the square to the north-west with the square itself, side 3 the square
    // itself with the one to the south-east.
    static constexpr int kFirst[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};
    static constexpr int kSecond[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    side &= 3;
    int a = averageTerrainHeight(h, x + kFirst[side][0], y + kFirst[side][1], 4);
    int b = averageTerrainHeight(h, x + kSecond[side][0], y + kSecond[side][1], 4);
    // A positive difference rises towards the south-east. Averages of 20 and 24 differ by 4 and
    // give level 5; equal ones give the middle level 3.
    int d = b - a;
    if (d <= -6) return 0;
    if (d <= -3) return 1;
    if (d <= -1) return 2;
    if (d == 0) return 3;
    if (d <= 2) return 4;
    if (d <= 5) return 5;
    return 6;
}

bool shapeBelongs(int dx, int dy, int bw, int bh, int family, int code) {
    // A mask would wipe out some squares altogether at this size, so a single pixel always
    // belongs.
    if (bw == 1 && bh == 1) return true;
    int corner = shapeCorner(family, code);
    if (corner < 0) return true;
    // In a 2 x 2 block the mask rows and columns used are 0 and 6, so a top-left cut removes just
    // the pixel at (0, 0).
    return kMasks[corner][maskIndex(dy, bh)][maskIndex(dx, bw)] == '1';
}

int classifyBlendPixel(int dx, int dy, int bw, int bh, int code) {
    if (!shapeBelongs(dx, dy, bw, bh, 0, code)) return 0;
    // The block's halves, rounded down. The tests on bh - dx split it along the diagonal from
    // bottom left to top right.
    int hw = (2 * bw) / 4, hh = (2 * bh) / 4;
    switch (code) {
    case 0: case 3: return dy > hh && dx > hw ? 1 : 2;
    case 1: case 4: return dy > hh ? 1 : 2;
    // In a 4 x 4 block with code 2, pixel (3, 0) is cut off and gives 0, (0, 0) gives 2, (0, 3)
    // gives 1 and (3, 3) gives 3.
    case 2: case 5:
        if (dy <= hh) return dy < bh - dx ? 2 : 3;
        return dx < hw ? 1 : 3;
    case 6: case 22: return dy < hh || dx < hw ? 1 : 3;
    case 7: case 23:
        if (dy < hh || dx > hw) return 1;
        return dy < bh - dx ? 3 : 2;
    case 8: case 11: return dx > hw ? 1 : 2;
    case 10: case 13: return dx < hw ? 1 : 3;
    case 14: case 30:
        if (dy > hh || dx < hw) return 1;
        return dy < bh - dx ? 3 : 2;
    case 15: case 31: return dy > hh || dx > hw ? 1 : 2;
    case 16: case 19:
        if (dx <= hw) return dy < bh - dx ? 2 : 3;
        return dy < hh ? 1 : 3;
    case 17: case 20: return dy < hh ? 1 : 3;
    case 18: case 21: return dx < hw && dy < hh ? 1 : 3;
    default: return 1;
    }
}

void TerrainRenderer::renderTerrainSquare(const PixelCanvas& c, int bx, int by, int bw, int bh, int column,
                                          int row) {
    const MapCell* cell = mapCellAt(column, row);
    if (!cell || bw <= 0 || bh <= 0) return;
    const TerrainColourRecord& r = recordOf(colours, *cell);
    int code = cell->wooded() ? cell->overlayPiece() : cell->piece();
    auto paintSlot = [&](int x, int y, int slot) {
        int v = r.slot[slot];
        // A slot outside this range leaves the pixel already on the canvas, which lets the
        // template show through.
        if (v >= kTerrainColourFirstDrawn && v <= 255) c.put(x, y, v);
    };
    if (r.drawingKind == 2) {
        int set[4][4], rnd[4][8], counter[4] = {0, 0, 0, 0};
        for (int q = 0; q < 4; ++q) {
            int l = getSlopeShade(heights, column, row, q);
            // Four candidates per quadrant: the slope's own level twice, then one darker or
            // lighter step to either side, held within 0 to 6. The levels are used directly as
            // slot numbers, one for each of the seven slots.
            set[q][0] = set[q][1] = l;
            set[q][2] = l > 0 ? l - 1 : l;
            set[q][3] = l < 6 ? l + 1 : l;
            rnd[q][0] = 0;
            // Seven rolls are made for each quadrant whatever the block size, and the first entry
            // is fixed at the slope's own level. The pattern repeats after eight pixels.
            for (int i = 1; i < 8; ++i) rnd[q][i] = rng.roll(1, 4) - 1;
        }
        for (int dx = 0; dx < bw; ++dx)
            for (int dy = 0; dy < bh; ++dy) {
                int q = (dx <= bw / 2 ? 0 : 1) + (dy <= bh / 2 ? 0 : 2);
                int v = r.slot[set[q][rnd[q][counter[q]]]];
                counter[q] = (counter[q] + 1) % 8;
                if (v >= 0 && v <= 255) c.put(bx + dx, by + dy, v);
            }
    } else {
        for (int dx = 0; dx < bw; ++dx)
            for (int dy = 0; dy < bh; ++dy) {
                int x = bx + dx, y = by + dy, slot = 0;
                switch (r.drawingKind) {
                case 1:
                    // The pattern is indexed by canvas position, not by position in the block, so
                    // it runs on unbroken across neighbouring squares.
                    if (shapeBelongs(dx, dy, bw, bh, 0, code)) slot = r.pattern[(x & 7) + 8 * (y & 7)];
                    break;
                case 3: case 4: case 7: case 8: {
                    int k = classifyBlendPixel(dx, dy, bw, bh, code);
                    // Rows are drawing kinds and columns the classes 0 to 3. Negative entries are
                    // instructions, not slots: -1 rolls one of slots 1 to 4, -2 takes the slot
                    // from the pattern.
                    static constexpr int kSlots[9][4] = {{}, {}, {}, {0, 1, 2, 3}, {0, 1, 2, 1},
                                                         {}, {}, {0, -1, 5, 6}, {0, -2, 4, 5}};
                    slot = kSlots[r.drawingKind][k];
                    if (slot == -1) slot = rng.roll(1, 4);
                    if (slot == -2) slot = r.pattern[(x & 7) + 8 * (y & 7)];
                    break;
                }
                case 5: slot = shapeBelongs(dx, dy, bw, bh, 0, code) ? 1 : 0; break;
                case 6: slot = shapeBelongs(dx, dy, bw, bh, 0, code) ? rng.roll(1, 4) : 0; break;
                default: break;
                }
                paintSlot(x, y, slot);
            }
    }
    // Woods hide city marks and feature shapes.
    if (cell->wooded()) return;
    int feature = cell->feature();
    if (feature == 0 || feature == 3 || feature == 4) {
        int cityX = 0, cityY = 0;
        if (!gCitySource(column, row, cityX, cityY)) return;
        // Numbers the four squares of a city 0 to 3, left to right and top to bottom.
        int corner = (column - cityX) + 2 * (row - cityY);
        if (corner < 0 || corner > 3) return;
        int colour = colours.cityColour;
        if (colour < 0 || colour > 255) return;
        // The corner of this block that touches the city's centre, and the
        // pixels beside it along its row and its column.
        bool right = corner == 0 || corner == 2, bottom = corner == 0 || corner == 1;
        // For a city at (10, 20), square (11, 20) is corner 1, so its mark starts at the
        // bottom-left pixel of its block. The marks of all four squares meet in the middle.
        int x = right ? bx + bw - 1 : bx, y = bottom ? by + bh - 1 : by;
        c.put(x, y, colour);
        if (bw > 1) c.put(right ? x - 1 : x + 1, y, colour);
        if (bh > 1) c.put(x, bottom ? y - 1 : y + 1, colour);
    } else if (feature == kFeatureShape) {
        int colour = colours.featureColour;
        if (colour < 0 || colour > 255) return;
        // Five bits of the cell hold the shape code of a feature, read with family 1 of the masks.
        int shape = (cell->data >> 5) & 31;
        for (int dx = 0; dx < bw; ++dx)
            for (int dy = 0; dy < bh; ++dy)
                if (shapeBelongs(dx, dy, bw, bh, 1, shape)) c.put(bx + dx, by + dy, colour);
    }
}

void TerrainRenderer::renderTerrainPicture(const PixelCanvas& c) {
    // A picture with fewer pixels than squares has spans of size 0, and those squares are skipped.
    // With 100 pixels for 112 columns, 12 columns do not appear.
    std::vector<PixelSpan> cols = tileSquares(c.width, mapWidth()), rows = tileSquares(c.height, mapHeight());
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t col = 0; col < cols.size(); ++col)
            if (cols[col].size > 0 && rows[row].size > 0)
                renderTerrainSquare(c, cols[col].start, rows[row].start, cols[col].size, rows[row].size, int(col),
                                    int(row));
}

void renderStrategicPictures(const TerrainColourFile& colours, const PixelCanvas* small, const PixelCanvas* large) {
    RenderRandom rng(mapDigest());
    TerrainHeights heights;
    // Heights come first, since the renderer reads them and both steps draw from the same
    // generator. It then runs on from the small picture into the large one, so leaving out the
    // small one can change random pixels in the large one.
    prepareTerrainHeights(heights, colours, rng);
    TerrainRenderer r{colours, heights, rng};
    if (small) r.renderTerrainPicture(*small);
    if (large) r.renderTerrainPicture(*large);
}
