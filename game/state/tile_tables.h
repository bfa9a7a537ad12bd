// The constant tables of the tile graphics, shared by the game's re-choice
// of tile pieces and the data kit's art. A piece number p (0-31) names the
// 48 x 48 cell in column p mod 8 and row p div 8 of a set's picture.
//
// Neighbour masks have bit 0 north, then clockwise: north-east, east,
// south-east, south, south-west, west, north-west.
#pragma once
#include <cstdint>

namespace tiles {

// Offsets of the eight neighbours, in mask-bit order (y grows southwards).
inline constexpr int8_t kNeighbourDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int8_t kNeighbourDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Plain (class 0) terrain pieces by (3x + 17y) mod 96.
inline constexpr uint8_t kPlainVariant[96] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  0,  0,  0,  0,  0,  0,
     0,  0,  2,  0,  0,  0,  3,  0,  0,  0,  2,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  2,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  0,  0,  0,  0,  1,  0,  0,  0,  0,  0,  0,  0,  0,  1,  0,
     0,  0,  3,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// Which of the two blend piece sets a square uses, by (17x + 3y) mod 84.
inline constexpr uint8_t kPositionSelector[84] = {
     0,  1,  0,  0,  1,  1,  0,  1,  0,  0,  0,  1,  0,  0,  1,  1,  0,  1,  0,  0,  1,
     1,  1,  0,  0,  1,  0,  1,  0,  0,  1,  0,  1,  0,  0,  1,  1,  1,  1,  0,  1,  0,
     1,  1,  0,  1,  1,  0,  0,  0,  1,  0,  1,  0,  1,  1,  0,  0,  0,  1,  1,  1,  0,
     0,  1,  0,  1,  0,  0,  1,  0,  0,  0,  1,  1,  0,  1,  0,  1,  1,  0,  1,  1,  1,
};

// Blend pieces by neighbour mask: [piece set][mask]. A piece shows the
// corners of the square whose two side neighbours and the diagonal between
// them all blend; mask 220 alone shows none although its south-east corner
// blends.
inline constexpr uint8_t kBlendPiece[2][256] = {
{
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24, 24, 24, 24, 16,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24,  0,  0,  0,  8,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24, 24, 24, 24, 16,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24,  0,  0,  0,  8,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24, 24, 24, 24, 16,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24,  0,  0,  0,  8,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24, 24, 24, 24, 16,
     2,  2,  2,  2,  2,  2,  2, 29,  2,  2,  2,  2,  1,  1,  1, 15,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24, 24, 24, 24, 16,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24,  0,  0,  0,  8,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24, 24, 24, 24, 16,
    24, 24, 24, 24, 24, 24, 24, 16, 24, 24, 24, 24,  0,  0,  0,  8,
    24, 18, 24, 18, 24, 18, 24, 17, 24, 18, 24, 18, 24, 18, 24, 17,
    24, 18, 24, 18, 24, 18, 24, 17, 24, 18, 24, 18, 24, 28,  0,  7,
    24, 18, 24, 18, 24, 18, 24, 17, 24, 18, 24, 18, 24, 18, 24, 17,
     2, 10,  2, 10,  2, 10,  2,  6,  2, 10,  2, 10,  1, 14,  1,  9,
},
{
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25, 25, 25, 25, 19,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25,  3,  3,  3, 11,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25, 25, 25, 25, 19,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25,  3,  3,  3, 11,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25, 25, 25, 25, 19,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25,  3,  3,  3, 11,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25, 25, 25, 25, 19,
     5,  5,  5,  5,  5,  5,  5, 29,  5,  5,  5,  5,  4,  4,  4, 31,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25, 25, 25, 25, 19,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25,  3,  3,  3, 11,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25, 25, 25, 25, 19,
    25, 25, 25, 25, 25, 25, 25, 19, 25, 25, 25, 25,  3,  3,  3, 11,
    25, 21, 25, 21, 25, 21, 25, 20, 25, 21, 25, 21, 25, 21, 25, 20,
    25, 21, 25, 21, 25, 21, 25, 20, 25, 21, 25, 21, 25, 28,  3, 23,
    25, 21, 25, 21, 25, 21, 25, 20, 25, 21, 25, 21, 25, 21, 25, 20,
     5, 13,  5, 13,  5, 13,  5, 22,  5, 13,  5, 13,  4, 30,  4, 12,
},
};

// Pieces of a three-by-three block of the large types (11-20) by the mask
// of its neighbouring blocks, by the same corner rule as kBlendPiece
// (mask 220 again shows no corner).
inline constexpr uint8_t kBlockPiece[256] = {
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15, 15, 12,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15,  0,  0,  0,  6,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15, 15, 12,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15,  0,  0,  0,  6,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15, 15, 12,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15,  0,  0,  0,  6,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15, 15, 12,
     2,  2,  2,  2,  2,  2,  2, 11,  2,  2,  2,  2,  1,  1,  1, 10,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15, 15, 12,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15,  0,  0,  0,  6,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15, 15, 15, 15, 12,
    15, 15, 15, 15, 15, 15, 15, 12, 15, 15, 15, 15,  0,  0,  0,  6,
    15, 14, 15, 14, 15, 14, 15, 13, 15, 14, 15, 14, 15, 14, 15, 13,
    15, 14, 15, 14, 15, 14, 15, 13, 15, 14, 15, 14, 15,  5,  0,  4,
    15, 14, 15, 14, 15, 14, 15, 13, 15, 14, 15, 14, 15, 14, 15, 13,
     2,  8,  2,  8,  2,  8,  2,  3,  2,  8,  2,  8,  1,  9,  1,  7,
};

// The editor's spread of plain ground pieces (0-8) by (17y + 3x) mod 83.
inline constexpr uint8_t kGroundPattern[83] = {
    0, 4, 3, 2, 8, 5, 6, 7, 1, 4, 0, 3, 2, 5, 4, 0, 2, 5, 6, 4, 7, 2, 0, 4, 4, 3, 1, 6, 7, 0, 4, 2,
    6, 5, 2, 4, 5, 6, 3, 2, 7, 0, 1, 3, 4, 2, 6, 5, 4, 7, 0, 4, 2, 5, 7, 1, 3, 0, 5, 7, 6, 7, 2, 2,
    3, 5, 4, 7, 1, 0, 6, 5, 0, 3, 2, 0, 0, 1, 2, 5, 3, 7, 6,
};

// Road pieces by road mask (only the four side neighbours matter).
inline constexpr uint8_t kRoadPiece[256] = {
     0, 26,  0, 26, 25, 16, 25, 16,  0, 26,  0, 26, 25, 16, 25, 16,
    27,  2, 27,  2,  8,  6,  8,  6, 27,  2, 27,  2,  8,  6,  8,  6,
     0, 26,  0, 26, 25, 16, 25, 16,  0, 26,  0, 26, 25, 16, 25, 16,
    27,  2, 27,  2,  8,  6,  8,  6, 27,  2, 27,  2,  8,  6,  8,  6,
    24, 17, 24, 17,  1,  3,  1,  3, 24, 17, 24, 17,  1,  3,  1,  3,
     9,  5,  9,  5,  4,  0,  4,  0,  9,  5,  9,  5,  4,  0,  4,  0,
    24, 17, 24, 17,  1,  3,  1,  3, 24, 17, 24, 17,  1,  3,  1,  3,
     9,  5,  9,  5,  4,  0,  4,  0,  9,  5,  9,  5,  4,  0,  4,  0,
     0, 26,  0, 26, 25, 16, 25, 16,  0, 26,  0, 26, 25, 16, 25, 16,
    27,  2, 27,  2,  8,  6,  8,  6, 27,  2, 27,  2,  8,  6,  8,  6,
     0, 26,  0, 26, 25, 16, 25, 16,  0, 26,  0, 26, 25, 16, 25, 16,
    27,  2, 27,  2,  8,  6,  8,  6, 27,  2, 27,  2,  8,  6,  8,  6,
    24, 17, 24, 17,  1,  3,  1,  3, 24, 17, 24, 17,  1,  3,  1,  3,
     9,  5,  9,  5,  4,  0,  4,  0,  9,  5,  9,  5,  4,  0,  4,  0,
    24, 17, 24, 17,  1,  3,  1,  3, 24, 17, 24, 17,  1,  3,  1,  3,
     9,  5,  9,  5,  4,  0,  4,  0,  9,  5,  9,  5,  4,  0,  4,  0,
};

// Road pieces of the ordinary set that the re-choice keeps as they are:
// bridge ends and middles and the pieces the table never gives.
constexpr bool isFixedRoadPiece(int p) {
    return p == 7 || (p >= 10 && p <= 15) || (p >= 18 && p <= 23) || p == 28 || p == 29;
}

enum RoadPiece : uint8_t {
    kRoadEastWest = 1,
    kRoadNorthSouth = 2,
    kRoadSouthEast = 8,     // corner east-south
    kRoadSouthWest = 9,
    kRoadNorthEast = 16,
    kRoadNorthWest = 17,
    kBridgeWestEnd = 14,
    kBridgeEastEnd = 15,
    kBridgeSouthEnd = 22,
    kBridgeNorthEnd = 23,
    kBridgeEastWest = 28,
    kBridgeNorthSouth = 29,
    kRoadEastWestAlt = 30,
    kRoadNorthSouthAlt = 31,
};

// The diagonal road shapes, tried in this order at every square: each square
// of a shape lies at (dx, dy) from the square visited and must hold the
// required piece of the ordinary road set; a match gives each square its
// piece of the diagonal set. kAnyEastWest and kAnyNorthSouth accept a
// straight or its alternate.
inline constexpr int8_t kAnyEastWest = -1;
inline constexpr int8_t kAnyNorthSouth = -2;

struct DiagonalSquare {
    int8_t dx, dy;
    int8_t required;
    uint8_t piece;
};
struct DiagonalShape {
    uint8_t size;
    DiagonalSquare square[5];
};

inline constexpr DiagonalShape kDiagonalShapes[8] = {
    {5, {{0, 0, kAnyEastWest, 0}, {1, 0, 9, 1}, {1, 1, 16, 2}, {2, 1, 9, 3}, {2, 2, 16, 4}}},
    {5, {{0, 0, 17, 5}, {0, -1, 8, 6}, {1, -1, 17, 7}, {1, -2, 8, 8}, {2, -2, kAnyEastWest, 9}}},
    {5, {{0, 0, kAnyEastWest, 10}, {1, 0, 17, 11}, {1, -1, 8, 12}, {2, -1, 17, 13}, {2, -2, 8, 14}}},
    {5, {{0, 0, 9, 15}, {0, 1, 16, 16}, {1, 1, 9, 17}, {1, 2, 16, 18}, {2, 2, kAnyEastWest, 19}}},
    {3, {{0, 0, kAnyNorthSouth, 20}, {0, -1, 8, 21}, {1, -1, kAnyEastWest, 22}}},
    {3, {{0, 0, kAnyEastWest, 23}, {1, 0, 9, 24}, {1, 1, kAnyNorthSouth, 25}}},
    {3, {{0, 0, kAnyNorthSouth, 26}, {0, 1, 16, 27}, {1, 1, kAnyEastWest, 28}}},
    {3, {{0, 0, kAnyEastWest, 29}, {1, 0, 17, 30}, {1, -1, kAnyNorthSouth, 31}}},
};

}  // namespace tiles
