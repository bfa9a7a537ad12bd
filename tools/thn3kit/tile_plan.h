// How the kit's art and its map maker agree on the pieces the game leaves as
// painted. A square of the ground type (plain, the game keeps pieces 8 and
// above) takes one of the plain pieces 8..31 by a hash of its position, so a
// field is no repeated stamp. The other plain types and the types drawn as
// painted (classes 7 and 8) use pieces 0..15 as plain variants and 16 + k
// for the edge whose corner code is k (the corners where the type's own
// ground lies: NE 1, SE 2, SW 4, NW 8), the same corner rule the game's
// blend tables follow. Blending types (classes 1-6) keep the game's tables;
// inside a field of them the free pieces 26 and 27 stand beside the
// table's whole piece.
#pragma once
#include <cstdint>

namespace kit {

inline constexpr int kPaintedEdgeBase = 16;

// A hash of a square's position, the same in every build.
constexpr uint32_t squareHash(int x, int y) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// The corner code of a piece of a painted type (15: its ground whole).
constexpr int paintedCornerCode(int piece) { return piece >= kPaintedEdgeBase ? piece - kPaintedEdgeBase : 15; }

// The piece of a painted type for corner code k at a square of hash h.
constexpr int paintedPiece(int code, uint32_t h) { return code == 15 ? int(h % 16) : kPaintedEdgeBase + code; }

}  // namespace kit
