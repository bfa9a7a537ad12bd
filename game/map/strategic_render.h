// The terrain renderer of the strategic pictures: one block of whole pixels
// per map square, painted from the square's terrain by the colours of
// TERRCOL.DAT, with relief shading from a height grid and the shapes of
// coasts, features and city marks.
//
// Contract: rendering reads the map (gMapHeader, gMapCells) and the cities
// and writes only the canvas it is given. Its random draws come from a local
// generator seeded from a digest of the map's squares, so the same map gives
// the same pictures and the shared dice never move.
#pragma once
#include <cstdint>
#include <vector>

#include "game/map/terrain_colours.h"

// One column's or row's share of a picture: its first pixel and its size
// (0 when the picture has fewer pixels than the map has squares).
struct PixelSpan {
    int start = 0, size = 0;
    bool operator==(const PixelSpan&) const = default;
};
// Shares `pixels` among `squares` so that the spans tile the picture
// exactly: the remainder is handed out one pixel at a time by a running sum.
std::vector<PixelSpan> tileSquares(int pixels, int squares);

// An 8-bit picture being drawn; pixels outside it are never written.
struct PixelCanvas {
    uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    void put(int x, int y, int colour) const;
    int at(int x, int y) const;
};

// The renderer's own 16-bit generator (the dice's formula, its own seed).
class RenderRandom {
public:
    explicit RenderRandom(uint32_t seed) : seed_(seed & 0xFFFFu) {}
    // The sum of `count` rolls of 1..sides.
    int roll(int count, int sides);

private:
    uint32_t seed_;
};
// A digest of the map's size and of what its squares are drawn from; the
// renderer's seed.
uint32_t mapDigest();

// Heights of the squares, 128 columns by 160 rows, each 0..255.
class TerrainHeights {
public:
    static constexpr int kColumns = 128, kRows = 160;
    TerrainHeights() : h_(size_t(kColumns) * kRows, 0) {}
    int at(int x, int y) const { return h_[size_t(x) + size_t(kColumns) * size_t(y)]; }
    // Stores a height, clamped to 0..255.
    void set(int x, int y, int v);

private:
    std::vector<uint8_t> h_;
};

// Neighbour sets of averageTerrainHeight: 0 west/north-west/north, 1 north/
// north-east/east, 2 south/south-west/west, 3 east/south-east/south, 4 all.
int averageTerrainHeight(const TerrainHeights& h, int x, int y, int set);
// Rolls the relief of the map's relief terrain (drawing kind 2).
void prepareTerrainHeights(TerrainHeights& h, const TerrainColourFile& colours, RenderRandom& rng);
// Shade level 0 (falling steeply) .. 6 (rising steeply) of a square's
// quadrant side 0-3.
int getSlopeShade(const TerrainHeights& h, int x, int y, int side);

// Shape families: 0 terrain, 1 features, 2 simple corners.
// Whether pixel (dx, dy) of a bw x bh block belongs to a square of the shape.
bool shapeBelongs(int dx, int dy, int bw, int bh, int family, int code);
// 0 outside the shape, else 1 edge, 2 the square's own terrain, 3 the
// neighbour's.
int classifyBlendPixel(int dx, int dy, int bw, int bh, int code);

struct TerrainRenderer {
    const TerrainColourFile& colours;
    const TerrainHeights& heights;
    RenderRandom& rng;
    // Paints square (column, row) into its block.
    void renderTerrainSquare(const PixelCanvas& c, int bx, int by, int bw, int bh, int column, int row);
    // Paints every square whose block is at least one pixel wide and high.
    void renderTerrainPicture(const PixelCanvas& c);
};

// Where the renderer finds the city on a square: true with the city's top-
// left square, false when none stands there. The game's cities unless a
// program points it elsewhere (null: the game's again).
using StrategicCitySource = bool (*)(int x, int y, int& cityX, int& cityY);
void setStrategicCitySource(StrategicCitySource source);

// Renders the current map into the canvases given (null ones skipped), in
// order, from one height grid: the seed, the heights and every draw depend
// on the map and the colours alone.
void renderStrategicPictures(const TerrainColourFile& colours, const PixelCanvas* small, const PixelCanvas* large);
