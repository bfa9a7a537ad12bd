// What each side has explored and what it sees now: the explored bits of
// the squares (byte 4, bit s for side s), the two visibility bits and the
// fog bit (word 2, bits 11, 12 and 13). The hidden-map option makes squares
// wait to be explored; the fog option hides squares out of sight. Every
// change to the explored bits is state every machine shares; the
// visibility bits are drawn by this machine's views only.
//
// The diamond of radius r round (x, y): the squares with |dx| <= r,
// |dy| <= r and |dx| + |dy| <= r + 1 that lie on the map.
#pragma once

constexpr int kStrategicMapRedraw = 22;

// Handler of ExploreRect: the side explores the rectangle, clipped to the
// map; the whole map also marks that the side knows it. For the current
// side the visibility bits follow and, on the main game screen, the views
// are redrawn. Nothing for a side outside 0..7.
void exploreRect(int side, int x, int y, int w, int h);
// With the hidden map on and the whole map unknown to the side: whether
// each city has one of its squares explored by the side. Otherwise false.
bool hasFoundEveryCity(int side);
// With the hidden map on, marks the diamond: code 0..7 that side's explored
// bit, -1 the first visibility bit, -2 the second, -3 both. The first
// square that changes discards the move-undo snapshot.
void exploreRadius(int x, int y, int r, int code);
// With the hidden map on: for a side this machine plays, the diamond's
// visibility bits; then the side's explored bits; with `redraw`, the
// strategic map uncovers the area.
void exploreAreaForSide(int x, int y, int r, int side, bool redraw);
// Every visible square (first bit) becomes explored by the side.
void markVisibleAsExplored(int side);
// Sets both visibility bits from the fog bit (`fromFog`), else from the
// side's explored bits (the second bit only for a human side, when a human
// side is in play).
void applyFogBits(int side, bool fromFog);
// At game start: everything explored and visible without the hidden map;
// else nothing, then every standing city and every army on the map
// explores round itself for its side.
void initMapVisibility();
// With the fog option on: fogs every square, then clears the fog round the
// side's standing cities and its armies on the map. A negative side is the
// current side.
void recomputeFog(int side);
// With the fog option on, clears the fog on the diamond; the first square
// that was fogged discards the move-undo snapshot.
void clearFogAround(int x, int y, int r);

// Calls fn(x, y) for each square of the diamond.
template <class Fn>
void forEachDiamondSquare(int x, int y, int r, int width, int height, Fn fn) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            if (ax + ay > r + 1) continue;
            int sx = x + dx, sy = y + dy;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height) fn(sx, sy);
        }
}
