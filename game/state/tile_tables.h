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

// Blend pieces. A square of a blending type (and a wood) shows its own
// ground at each corner whose two side neighbours and the diagonal between
// them all blend (corner code NE 1, SE 2, SW 4, NW 8), and a band from its
// middle to each side whose neighbour blends (arm code N 1, E 2, S 4, W 8);
// a corner brings the bands of its two sides with it. Where the two
// squares of a side both blend, both draw the band, so that a run one
// square wide (a river, a row of hills) stays unbroken: straight or bent,
// its ends and its crossings.
inline constexpr uint8_t kCornerNE = 1, kCornerSE = 2, kCornerSW = 4, kCornerNW = 8;
inline constexpr uint8_t kArmN = 1, kArmE = 2, kArmS = 4, kArmW = 8;

// The piece of each corner code, with the bands its corners bring.
inline constexpr uint8_t kCornerPiece[16] = {24, 16, 0, 8, 2, 29, 1, 15, 18, 17, 28, 7, 10, 6, 14, 9};
// The piece of a square without corners by its bands (24: none, a blob at
// the middle); a crossing of four (255) is drawn as below.
inline constexpr uint8_t kRunPiece[16] = {24, 25, 21, 30, 5, 3, 19, 11, 13, 22, 4, 12, 20, 31, 23, 255};

// The bands a corner code brings.
constexpr uint8_t armsOfCorners(int corners) {
    uint8_t a = 0;
    if (corners & kCornerNE) a |= kArmN | kArmE;
    if (corners & kCornerSE) a |= kArmE | kArmS;
    if (corners & kCornerSW) a |= kArmS | kArmW;
    if (corners & kCornerNW) a |= kArmW | kArmN;
    return a;
}

struct BlendPattern {
    uint8_t corners, arms;
};

// The corners and bands of a neighbour mask.
constexpr BlendPattern blendPatternOf(int mask) {
    auto bit = [&](int b) { return (mask >> b) & 1; };
    uint8_t corners = uint8_t((bit(0) & bit(1) & bit(2)) * kCornerNE | (bit(2) & bit(3) & bit(4)) * kCornerSE |
                              (bit(4) & bit(5) & bit(6)) * kCornerSW | (bit(6) & bit(7) & bit(0)) * kCornerNW);
    uint8_t arms = uint8_t(bit(0) * kArmN | bit(2) * kArmE | bit(4) * kArmS | bit(6) * kArmW);
    return {corners, arms};
}

// The piece of a pattern. The 32 pieces of a set hold every corner code and
// every run without corners; a pattern that has both corners and a band
// between two corners it lacks (a run leaving a wider field), and the
// crossing of four runs, take a corner on for each such band (clockwise of
// it where its next side blends, else anticlockwise), so that the band is
// drawn: the run stays joined, at the cost of a little own ground at that
// corner.
constexpr uint8_t blendPieceOf(BlendPattern p) {
    const uint8_t extra = p.arms & uint8_t(~armsOfCorners(p.corners));
    if (!extra) return kCornerPiece[p.corners];
    if (!p.corners && p.arms != 15) return kRunPiece[p.arms];
    // Arm a, its clockwise corner and that corner's other side, then its
    // anticlockwise corner.
    constexpr uint8_t kArm[4] = {kArmN, kArmE, kArmS, kArmW};
    constexpr uint8_t kClockwise[4] = {kCornerNE, kCornerSE, kCornerSW, kCornerNW};
    constexpr uint8_t kNextSide[4] = {kArmE, kArmS, kArmW, kArmN};
    constexpr uint8_t kAnticlockwise[4] = {kCornerNW, kCornerNE, kCornerSE, kCornerSW};
    uint8_t corners = p.corners;
    for (int i = 0; i < 4; ++i) {
        if (!(p.arms & kArm[i]) || (armsOfCorners(corners) & kArm[i])) continue;
        corners |= (p.arms & kNextSide[i]) ? kClockwise[i] : kAnticlockwise[i];
    }
    return kCornerPiece[corners];
}

// Join pieces: the patterns above that take a corner on have a piece of
// their own on the sheets that hold it, drawn beside the 32 (the map cell
// keeps the piece number of five bits, so the choice is made when drawing):
// the crossing of four runs, one corner with one or two bands more, and two
// corners side by side with the band of the fourth side. Where such a piece
// is drawn the corner stays open land with its shore, as the diagonal
// neighbour there does not blend.
inline constexpr int kJoinPieces = 17;
inline constexpr BlendPattern kJoinPattern[kJoinPieces] = {
    {0, 15},
    // One corner, NE .. NW, with the band of the far sides: each alone, then both.
    {kCornerNE, kArmN | kArmE | kArmS}, {kCornerNE, kArmN | kArmE | kArmW}, {kCornerNE, 15},
    {kCornerSE, kArmE | kArmS | kArmW}, {kCornerSE, kArmE | kArmS | kArmN}, {kCornerSE, 15},
    {kCornerSW, kArmS | kArmW | kArmN}, {kCornerSW, kArmS | kArmW | kArmE}, {kCornerSW, 15},
    {kCornerNW, kArmW | kArmN | kArmE}, {kCornerNW, kArmW | kArmN | kArmS}, {kCornerNW, 15},
    // Two corners of one side and the band of the other three.
    {kCornerNE | kCornerSE, 15}, {kCornerSE | kCornerSW, 15}, {kCornerSW | kCornerNW, 15},
    {kCornerNW | kCornerNE, 15},
};

// The join piece of a pattern, -1 when the pattern has a piece among the 32.
constexpr int joinPieceOf(BlendPattern p) {
    for (int j = 0; j < kJoinPieces; ++j)
        if (kJoinPattern[j].corners == p.corners && kJoinPattern[j].arms == p.arms) return j;
    return -1;
}

struct BlendTable {
    uint8_t piece[256];
};
constexpr BlendTable makeBlendTable() {
    BlendTable t{};
    for (int mask = 0; mask < 256; ++mask) t.piece[mask] = blendPieceOf(blendPatternOf(mask));
    return t;
}

// Blend pieces by neighbour mask.
inline constexpr BlendTable kBlendTable = makeBlendTable();
constexpr uint8_t blendPiece(int mask) { return kBlendTable.piece[mask & 255]; }

// The join piece to draw for a square of a blending type whose stored piece
// is `stored` and whose neighbour mask is `mask`: the join of the mask's
// pattern when the stored piece is the one the re-choice gives that mask
// (a piece placed by hand is drawn as it is), else -1.
constexpr int drawnJoinPiece(int stored, int mask) {
    return stored == blendPiece(mask) ? joinPieceOf(blendPatternOf(mask)) : -1;
}

// Whether some join piece is drawn in place of stored piece p (a quick test
// before the neighbour mask is worked out).
struct JoinStandIns {
    bool piece[32];
};
constexpr JoinStandIns makeJoinStandIns() {
    JoinStandIns t{};
    for (const BlendPattern& j : kJoinPattern) t.piece[blendPieceOf(j)] = true;
    return t;
}
inline constexpr JoinStandIns kJoinStandIns = makeJoinStandIns();
constexpr bool standsForAJoin(int p) { return p >= 0 && p < 32 && kJoinStandIns.piece[p]; }

// What a piece shows: its corners and bands. The free pieces 26 and 27 show
// the own ground whole.
constexpr BlendPattern blendPatternOfPiece(int piece) {
    for (int c = 0; c < 16; ++c)
        if (kCornerPiece[c] == piece) return {uint8_t(c), armsOfCorners(c)};
    for (int a = 0; a < 15; ++a)
        if (kRunPiece[a] == piece) return {0, uint8_t(a)};
    return {15, 15};
}

// Pieces of a three-by-three block of the large types (11-20) by the mask
// of its neighbouring blocks, by the corners of the mask (mask 220 shows
// no corner).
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
