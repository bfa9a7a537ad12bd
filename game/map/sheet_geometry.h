// Where every picture of the map, its figures and the main screen lies on
// its sheet: each sheet's size and the rule that turns a piece, a figure, a
// mark or a frame into a source rectangle. The kit's art draws the sheets by
// these rules and the map painter, the strategic map and the main screen cut
// them by the same rules, so no picture is placed anywhere else.
//
// Coordinates are pixels, y growing downwards; a Rect is a source rectangle
// on its sheet. Functions take the values the drawing code holds (piece
// numbers, variants, counters) and do no range checks beyond what their
// comments say: callers pass values of the stated ranges.
#pragma once
#include <cstdint>

#include "game/state/tile_tables.h"

namespace sheet {

struct Size {
    int w, h;
};
struct Rect {
    int x, y, w, h;
};
constexpr bool inside(const Rect& r, const Size& s) {
    return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s.w && r.y + r.h <= s.h;
}

// A map square.
inline constexpr int kSquare = 48;

// ---- Bitmap ids of the engine's list --------------------------------------

enum Bitmap : int {
    kBmpSideSheet = 7,          // side emblems and markers, 3 x 3 cells
    kBmpHistoryMarker = 121,    // the history graphs' turn marker
    kBmpShieldScratch = 8,      // a shield picture on its way into the side sheet
    kBmpBackdrop640 = 10,       // the main screen at 640 x 480
    kBmpTerrainSheets = 11,     // + terrain type 0-21
    kBmpRoadSheets = 33,        // + road set 0-2
    kBmpViewBitmap = 39,        // the map view draws here
    kBmpCitySheets = 41,        // + city style 0-3
    kBmpFigureSheets = 47,      // + side 0-8 (figureSheet)
    kBmpRingSheet = 55,         // the marked-army ring, and the neutral side's figures
    kBmpIconSheet = 56,         // small marks and strategic-map icons
    kBmpMainPictures = 59,      // main screen pieces (command grid highlight)
    kBmpShadeSheet = 72,        // fog and unexplored shapes
    kBmpBadgeGlyphs = 78,       // number badge background and digits
    kBmpRuinSheet = 79,         // eight ruin kinds
    kBmpSiteSheet = 80,         // eight site kinds
    kBmpItemSheet = 83,         // ground items
    kBmpFrame640 = 90,          // 90 top, 91 left, 92 right, 93 bottom
    kBmpSideBadges = 95,        // + side 0-7: count badges and tags
    kBmpOverlaySheets = 115,    // + overlay kind 0-3
    kBmpFeature5Sheet = 119,    // the third road record's picture (unused by our kit)
    kBmpSmallFrame = 125,       // frame of the screens' small framed pictures
    kBmpReportFrame = 126,      // frame around the report map
    kBmpPortrait = 46,          // army, portrait and medal pictures, loaded by name
    kBmpIconButtons = 128,      // the screens' 24 x 24 icon buttons
    kBmpSlotSheet = 129,        // army slot backdrops and movement-kind icons
    kBmpTurnIndicator = 135,    // turn indicator icons, a row per side
    kBmpDiplomacyMarks = 136,   // the side's diplomacy mark
    kBmpBackdrop800 = 146,
    kBmpBackdrop1024 = 147,
    kBmpFrame800 = 148,         // 148 top, 149 bottom, 150 left, 151 right
    kBmpFrame1024 = 152,        // 152 top, 153 bottom, 154 left, 155 right
    kBmpPathMarkers = 163,
    kBmpSummonSheet = 164,      // figures of the summonable types
};

// ---- Terrain, roads and overlays -------------------------------------------

// A piece p (0-31) of a terrain type 0-10, a road set or an overlay kind is
// the 48 x 48 cell in column p mod 8, row p div 8.
inline constexpr int kPieceColumns = 8, kPieceRows = 4;
inline constexpr Size kPieceSheet = {kPieceColumns * kSquare, kPieceRows * kSquare};  // 384 x 192
constexpr Rect pieceCell(int piece) {
    return {kSquare * (piece % kPieceColumns), kSquare * ((piece / kPieceColumns) % kPieceRows), kSquare, kSquare};
}

// An animated (water) type holds four phases of its 32 pieces one below the
// other: phase k in rows 4k .. 4k + 3.
inline constexpr int kWaterPhases = 4;
inline constexpr Size kWaterSheet = {kPieceColumns * kSquare, kWaterPhases * kPieceRows * kSquare};  // 384 x 768

// The sheet of a blending type (classes 1-6) holds, below its 32 pieces,
// the 17 join pieces (tiles::kJoinPattern) in three more rows: join j in
// column j mod 8, row 4 + j div 8; an animated one holds them below its four
// phases, phase k's in rows 16 + 3k .. 18 + 3k. A sheet without these rows
// (from an older kit) draws the stored piece instead.
inline constexpr int kJoinRows = 3;
inline constexpr Size kBlendSheet = {kPieceColumns * kSquare, (kPieceRows + kJoinRows) * kSquare};  // 384 x 336
inline constexpr Size kWaterBlendSheet = {kPieceColumns * kSquare,
                                          kWaterPhases * (kPieceRows + kJoinRows) * kSquare};  // 384 x 1344
constexpr bool holdsJoinPieces(int sheetHeight, bool animated) {
    return sheetHeight >= (animated ? kWaterBlendSheet.h : kBlendSheet.h);
}
// The cell of join piece j (0-16), the phase taken as terrainCell takes it.
constexpr Rect joinCell(int join, bool animated, int absX, int absY, int sharedPhase) {
    int row = join / kPieceColumns;
    row += animated ? kWaterPhases * kPieceRows + kJoinRows * ((absX + absY + sharedPhase) % kWaterPhases) : kPieceRows;
    return {kSquare * (join % kPieceColumns), kSquare * row, kSquare, kSquare};
}

// The cell the painter takes for a type 0-10: variant bits 0-2 the column,
// bits 3-4 the row; an animated type moves down by four rows a phase, the
// phase ((absX + absY) mod 4, plus the shared phase when animation is on).
// A variant kJoinVariant + j (the map view's pass chose join piece j) takes
// the join's cell when the sheet holds the joins (`joins`), else the piece
// the square stores, which the join stands for.
inline constexpr int kJoinVariant = 32;
constexpr Rect terrainCell(int variant, bool animated, bool joins, int absX, int absY, int sharedPhase) {
    if (variant >= kJoinVariant && variant < kJoinVariant + tiles::kJoinPieces) {
        const int join = variant - kJoinVariant;
        if (joins) return joinCell(join, animated, absX, absY, sharedPhase);
        variant = tiles::blendPieceOf(tiles::kJoinPattern[join]);
    }
    int row = (variant >> 3) & 3;
    if (animated) row += 4 * ((absX + absY + sharedPhase) % kWaterPhases);
    return {kSquare * (variant & 7), kSquare * row, kSquare, kSquare};
}

// Types 11-20 draw 3 x 3 blocks: variant v picks block (v mod 6, v div 6),
// the square's position within the block by its absolute column and row.
inline constexpr int kBigBlockColumns = 6, kBigBlockRows = 6;
inline constexpr Size kBigTileSheet = {kBigBlockColumns * 3 * kSquare, kBigBlockRows * 3 * kSquare};  // 864 x 864
constexpr Rect bigTileCell(int variant, int absX, int absY) {
    return {kSquare * ((variant % 6) * 3 + absX % 3), kSquare * ((variant / 6) * 3 + absY % 3), kSquare, kSquare};
}

// Type 21: variant bits 0-2 the column; the row runs with the absolute
// column and the view's frame counter.
inline constexpr int kType21 = 21;
inline constexpr Size kType21Sheet = {8 * kSquare, 4 * kSquare};  // 384 x 192
constexpr Rect type21Cell(int variant, int absX, int frameCounter) {
    return {kSquare * (variant & 7), kSquare * ((absX + frameCounter) % 4), kSquare, kSquare};
}

// A road or overlay piece from its word: a road square's feature word has
// the piece in bits 5-9, an overlay word in bits 3-7.
constexpr Rect roadCell(int featureWord) { return pieceCell((featureWord >> 5) & 31); }
constexpr Rect overlayCell(int overlayWord) { return pieceCell((overlayWord >> 3) & 31); }

// The set pictures of TERRAIN\BONUS\: three small ones (32 x 10) and a large
// one (48 x 24), each cut at (0, 0) of its file into the icon sheet.
inline constexpr Size kBonusSmall = {32, 10}, kBonusLarge = {48, 24};
// Where special terrain name i (0-2) lands on the icon sheet.
constexpr Rect bonusSpecialPlace(int i) { return {(i / 2 + 1) * 32, (i % 2) * 10, 32, 10}; }
// Where the three picture names land: name 0 (the large one), 1, 2.
constexpr Rect bonusPicturePlace(int i) {
    return i == 0 ? Rect{96, 0, 48, 24} : i == 1 ? Rect{0, 10, 32, 10} : Rect{0, 0, 32, 10};
}

// ---- Sites -----------------------------------------------------------------

// A site file: two 48 x 192 columns of four frames each, the first for state
// bit 0 clear, the second for it set. The sheet holds kind k's columns at
// (48k, 0) and (48k, 192).
inline constexpr Size kSiteFile = {96, 192};
inline constexpr Size kSiteSheet = {8 * kSquare, 8 * kSquare};  // 384 x 384
constexpr Rect siteFileColumn(int state) { return {kSquare * state, 0, kSquare, 4 * kSquare}; }
constexpr Rect siteSheetColumn(int kind, int state) { return {kSquare * kind, 4 * kSquare * state, kSquare, 4 * kSquare}; }
// The painter's cell: site kind, state bit, animation frame (any counter).
constexpr Rect siteCell(int kind, int state, int absX, int counter) {
    return {kSquare * (kind & 7), kSquare * ((state ? 4 : 0) + (absX + counter) % 4), kSquare, kSquare};
}

// ---- Ruins -----------------------------------------------------------------

// A ruin file: three 86 x 88 cells at (1, 1), (88, 1), (175, 1): unsearched,
// searched, and the parts that stand in front of armies. The sheet holds
// kind k's cells at (87k + 1, 1), (87k + 1, 90), (87k + 1, 179).
inline constexpr Size kRuinCell = {86, 88};
inline constexpr Size kRuinFile = {261, 89};
inline constexpr Size kRuinSheet = {8 * 87, 179 + 88};  // 696 x 267
constexpr Rect ruinFileCell(int n) { return {1 + 87 * n, 1, 86, 88}; }
constexpr Rect ruinSheetCell(int kind, int n) { return {87 * kind + 1, 1 + 89 * n, 86, 88}; }
// The ruin picture spans 84 x 86 pixels over 3 x 3 squares: 12 pixels of the
// west column, 48, then 24 of the east; 18 of the north row, 48, then 20.
struct RuinPiece {
    Rect src;
    int dx, dy;  // destination offset in the square
};
// place 0-8 (north-west .. south-east), layer 1 or 2, searched, ruin type 0-7.
constexpr RuinPiece ruinPiece(int place, int layer, bool searched, int type) {
    int col = place % 3, row = place / 3;
    int c = 87 * type;
    const int sx[3] = {1, 14, 63}, w[3] = {12, 48, 24}, dx[3] = {36, 0, 0};
    const int sy[3] = {1, 20, 69}, h[3] = {18, 48, 20}, dy[3] = {30, 0, 0};
    int base = layer == 2 ? 178 : searched ? 89 : 0;
    return {{c + sx[col], base + sy[row], w[col], h[row]}, dx[col], dy[row]};
}

// ---- Cities ----------------------------------------------------------------

// A city is drawn from a 156 x 158 reference picture over its 2 x 2 squares
// and a ring of neighbours: part code c is cell (c mod 4, c div 4) of a
// 4 x 4 grid with columns 25, 48, 48, 35 and rows 32, 48, 48, 30 pixels;
// codes 5, 6, 9 and 10 are the city's own squares. The sheet holds cut-outs
// of that picture by kind.
inline constexpr Size kCityReference = {156, 158};
inline constexpr int kCityColumnX[5] = {0, 25, 73, 121, 156};
inline constexpr int kCityRowY[5] = {0, 32, 80, 128, 158};
inline constexpr Size kCitySheet = {628, 449};

// Where each kind's pictures come from in the reference picture, and how big
// they are (kinds 0-9).
inline constexpr Rect kCityKindArea[10] = {
    {25, 32, 96, 96},    // 0 the city's own squares
    {0, 0, 156, 56},     // 1 the north band
    {0, 32, 36, 96},     // 2 the west wall
    {114, 32, 42, 96},   // 3 the east wall
    {0, 102, 156, 56},   // 4 the south band
    {0, 0, 156, 56},     // 5 the owner's colours over the north band
    {6, 6, 20, 20},      // 6 the north-west tower top
    {116, 6, 20, 20},    // 7 the north-east tower top
    {116, 108, 20, 20},  // 8 the south-east tower top
    {13, 104, 40, 30},   // 9 the gate with its banner
};

enum CityVariant : uint8_t { kVarState, kVarB4, kVarB10, kVarAnchor };
enum CityWhen : uint8_t { kAlways, kStateZero };
struct CityPiece {
    uint8_t code, layer, when, kind;
    int16_t sx, sy, dx, dy, w, h;
    uint8_t variant;
};

// Every piece by part code; layer-2 pieces are drawn only when the state is
// not 0.
inline constexpr CityPiece kCityPieces[] = {
    {0, 1, kStateZero, 1, 0, 0, 23, 16, 25, 32, kVarState},
    {0, 2, kAlways, 1, 0, 0, 23, 16, 25, 32, kVarState},
    {0, 2, kAlways, 6, 0, 0, 29, 22, 19, 20, kVarB10},
    {0, 2, kAlways, 5, 0, 0, 23, 16, 25, 32, kVarB4},
    {1, 1, kStateZero, 1, 25, 0, 0, 16, 48, 32, kVarState},
    {1, 2, kAlways, 1, 25, 0, 0, 16, 48, 32, kVarState},
    {1, 2, kAlways, 6, 14, 0, 0, 22, 1, 20, kVarB10},
    {1, 2, kAlways, 5, 25, 0, 0, 16, 48, 32, kVarB4},
    {2, 1, kStateZero, 1, 73, 0, 0, 16, 48, 32, kVarState},
    {2, 2, kAlways, 1, 73, 0, 0, 16, 48, 32, kVarState},
    {2, 2, kAlways, 7, 0, 0, 43, 22, 5, 20, kVarB10},
    {2, 2, kAlways, 5, 73, 0, 0, 16, 48, 32, kVarB4},
    {3, 1, kStateZero, 1, 121, 0, 0, 16, 35, 32, kVarState},
    {3, 2, kAlways, 1, 121, 0, 0, 16, 35, 32, kVarState},
    {3, 2, kAlways, 7, 5, 0, 0, 22, 15, 20, kVarB10},
    {3, 2, kAlways, 5, 121, 0, 0, 16, 35, 32, kVarB4},
    {4, 1, kAlways, 1, 0, 32, 23, 0, 25, 24, kVarState},
    {4, 1, kAlways, 5, 0, 32, 23, 0, 25, 24, kVarB4},
    {4, 1, kStateZero, 2, 0, 0, 23, 0, 25, 48, kVarState},
    {4, 2, kAlways, 2, 0, 0, 23, 0, 25, 48, kVarState},
    {5, 1, kAlways, 0, 0, 0, 0, 0, 48, 48, kVarState},
    {5, 1, kAlways, 1, 25, 32, 0, 0, 48, 24, kVarState},
    {5, 1, kAlways, 5, 25, 32, 0, 0, 48, 24, kVarB4},
    {5, 1, kStateZero, 2, 25, 0, 0, 0, 11, 48, kVarState},
    {5, 2, kAlways, 2, 25, 0, 0, 0, 11, 48, kVarState},
    {6, 1, kAlways, 0, 48, 0, 0, 0, 48, 48, kVarState},
    {6, 1, kAlways, 1, 73, 32, 0, 0, 48, 24, kVarState},
    {6, 1, kAlways, 5, 73, 32, 0, 0, 48, 24, kVarB4},
    {6, 1, kStateZero, 3, 0, 0, 41, 0, 7, 48, kVarState},
    {6, 2, kAlways, 3, 0, 0, 41, 0, 7, 48, kVarState},
    {7, 1, kAlways, 1, 121, 32, 0, 0, 35, 24, kVarState},
    {7, 1, kAlways, 5, 121, 32, 0, 0, 35, 24, kVarB4},
    {7, 1, kStateZero, 3, 7, 0, 0, 0, 35, 48, kVarState},
    {7, 2, kAlways, 3, 7, 0, 0, 0, 35, 48, kVarState},
    {8, 1, kStateZero, 2, 0, 48, 23, 0, 25, 48, kVarState},
    {8, 1, kStateZero, 4, 0, 0, 23, 22, 25, 26, kVarState},
    {8, 2, kAlways, 2, 0, 48, 23, 0, 25, 48, kVarState},
    {8, 2, kAlways, 4, 0, 0, 23, 22, 25, 26, kVarState},
    {8, 2, kAlways, 9, 0, 0, 36, 24, 12, 24, kVarAnchor},
    {9, 1, kAlways, 0, 0, 48, 0, 0, 48, 48, kVarState},
    {9, 1, kStateZero, 2, 25, 48, 0, 0, 11, 48, kVarState},
    {9, 1, kStateZero, 4, 25, 0, 0, 22, 48, 26, kVarState},
    {9, 2, kAlways, 2, 25, 48, 0, 0, 11, 48, kVarState},
    {9, 2, kAlways, 4, 25, 0, 0, 22, 48, 26, kVarState},
    {9, 2, kAlways, 9, 12, 0, 0, 24, 28, 24, kVarAnchor},
    {10, 1, kAlways, 0, 48, 48, 0, 0, 48, 48, kVarState},
    {10, 1, kStateZero, 3, 0, 48, 41, 0, 7, 48, kVarState},
    {10, 1, kStateZero, 4, 73, 0, 0, 22, 48, 26, kVarState},
    {10, 2, kAlways, 3, 0, 48, 41, 0, 7, 48, kVarState},
    {10, 2, kAlways, 4, 73, 0, 0, 22, 48, 26, kVarState},
    {10, 2, kAlways, 8, 0, 0, 43, 28, 5, 20, kVarB10},
    {11, 1, kStateZero, 3, 7, 48, 0, 0, 35, 48, kVarState},
    {11, 1, kStateZero, 4, 121, 0, 0, 22, 35, 26, kVarState},
    {11, 2, kAlways, 3, 7, 48, 0, 0, 35, 48, kVarState},
    {11, 2, kAlways, 4, 121, 0, 0, 22, 35, 26, kVarState},
    {11, 2, kAlways, 8, 5, 0, 0, 28, 15, 20, kVarB10},
    {12, 1, kAlways, 4, 0, 26, 23, 0, 25, 30, kVarState},
    {12, 1, kAlways, 9, 0, 24, 36, 0, 12, 6, kVarAnchor},
    {13, 1, kAlways, 4, 25, 26, 0, 0, 48, 30, kVarState},
    {13, 1, kAlways, 9, 12, 24, 0, 0, 28, 6, kVarAnchor},
    {14, 1, kAlways, 4, 73, 26, 0, 0, 48, 30, kVarState},
    {15, 1, kAlways, 4, 121, 26, 0, 0, 35, 30, kVarState},
};

// The part word: code bits 0-3, a value in bits 4-7 (the owner), the state
// in bits 8-9, a value in bits 10-15.
struct CityPartWord {
    int code, b4, state, b10;
};
constexpr CityPartWord splitCityPart(int word) {
    return {word & 15, (word >> 4) & 15, (word >> 8) & 3, (word >> 10) & 63};
}

// The columns of the north band that the owner's colours (kind 5) cover in
// each state 1-3, and where a column c of the band lies in a 157-pixel slot.
inline constexpr int kCityColourFirst[4] = {0, 55, 48, 45};
inline constexpr int kCityColourLast[4] = {-1, 94, 101, 104};
inline constexpr int kCityColourShift[4] = {0, -54, -6, 52};

// One cut of a piece: the source rectangle and how far the destination moves
// right (only kind 5 cuts columns off on the left). w 0: nothing is drawn.
struct CityCut {
    Rect src;
    int shift;
};
// The source of a piece for variant v and t (as the piece's variant rule
// gives them), with the two counters.
constexpr CityCut cityPieceSource(int kind, int sx, int sy, int w, int h, int v, int t, int slowCounter,
                                  int frameCounter) {
    switch (kind) {
        case 0:
            // State 3's ground lies beside that of states 1 and 2: at
            // (467, 1) it would share its pixels with the pennants of
            // kinds 6-8.
            if (v == 1 || v == 2) return {{sx + 370, sy + 326, w, h}, 0};
            if (v == 3) return {{sx + 467, sy + 326, w, h}, 0};
            return {{sx + 1, sy + 1, w, h}, 0};
        case 1: return {{sx + 157 * v + 1, sy + 98, w, h}, 0};
        case 2: return {{sx + 37 * v + 98, sy + 1, w, h}, 0};
        case 3: return {{sx + 43 * v + 246, sy + 1, w, h}, 0};
        case 4: return {{sx + 157 * v + 1, sy + 155, w, h}, 0};
        case 5: {
            if (v < 0 || v > 7 || t < 1 || t > 3) return {{0, 0, 0, 0}, 0};
            int first = sx > kCityColourFirst[t] ? sx : kCityColourFirst[t];
            int last = sx + w - 1 < kCityColourLast[t] ? sx + w - 1 : kCityColourLast[t];
            if (first > last) return {{0, 0, 0, 0}, 0};
            return {{first + kCityColourShift[t] + 157 * (v % 4), sy + 57 * (v / 4) + 212, last - first + 1, h},
                    first - sx};
        }
        case 6:
        case 7:
        case 8: {
            if (v == 0 || t == 0) return {{0, 0, 0, 0}, 0};
            int base = kind == 6 ? 355 : kind == 7 ? 376 : 397;
            return {{sx + 63 * t + base, sy + 21 * (slowCounter % 4) + 1, w, h}, 0};
        }
        case 9: return {{sx + 41 * v + 1, sy + 31 * (((t + frameCounter) / 2) % 4) + 326, w, h}, 0};
        default: return {{0, 0, 0, 0}, 0};
    }
}
// v and t of a piece from the part word and the anchor column.
constexpr void cityVariant(const CityPiece& p, const CityPartWord& part, int anchorColumn, int& v, int& t) {
    switch (p.variant) {
        case kVarB4: v = part.b4, t = part.state; break;
        case kVarB10: v = part.b10, t = part.state; break;
        case kVarAnchor: v = part.b4, t = anchorColumn; break;
        default: v = part.state, t = 0; break;
    }
}

// ---- Figures ---------------------------------------------------------------

// A figure sheet holds 48 x 48 figures, 12 a row: army types 0-15, hero
// pictures 16-23 (the summonables' sheet the same way).
inline constexpr int kFiguresPerRow = 12;
inline constexpr Size kFigureSheet = {kFiguresPerRow * kSquare, 2 * kSquare};  // 576 x 96
constexpr Rect figureCell(int figure) {
    return {kSquare * (figure % kFiguresPerRow), kSquare * (figure / kFiguresPerRow), kSquare, kSquare};
}
// The figure sheet of side 0-8. The neutral side (8) has no heroes, so its
// sheet is the ring's: its army types fill cells 0-15, which the ring's
// frames leave free; any other value takes side 0's.
inline constexpr int kNeutralFigureSide = 8;
constexpr int figureSheet(int side) {
    return kBmpFigureSheets + (side >= 0 && side <= kNeutralFigureSide ? side : 0);
}
static_assert(figureSheet(kNeutralFigureSide) == kBmpRingSheet);
// The part of a figure sheet the army types 0-15 fill.
inline constexpr Rect kArmyTypeCells[2] = {{0, 0, kFiguresPerRow * kSquare, kSquare},
                                           {0, kSquare, (16 - kFiguresPerRow) * kSquare, kSquare}};
// Hero type t of a side takes figures 16 + 2t and 17 + 2t.
constexpr int heroFigure(int heroType, int picture) { return 16 + 2 * heroType + picture; }

// An army or hero picture file: the portrait at (0, 0), the standing figure
// at (1, 161); the moving
// figure for direction d (0-7) and step k (0-3) at (129 + 49d, 1 + 49k); a
// selected stack that waits blinks between rows 148 and 197.
inline constexpr Size kFigureFile = {129 + 49 * 7 + kSquare, 197 + kSquare};  // 520 x 245
inline constexpr Rect kStandingFigure = {1, 161, kSquare, kSquare};
// The unit's portrait above the standing figure, the part of the file a
// small picture frame (128 x 160) shows.
inline constexpr Rect kFigurePortrait = {0, 0, 128, 160};
inline constexpr int kMoverDirections = 8, kMoverSteps = 4;
inline constexpr int kBlinkRowA = 148, kBlinkRowB = 197;
constexpr Rect moverCell(int direction, int step) {
    return {129 + 49 * direction, 1 + 49 * (step % kMoverSteps), kSquare, kSquare};
}
constexpr Rect blinkCell(int direction, bool second) {
    return {129 + 49 * direction, second ? kBlinkRowB : kBlinkRowA, kSquare, kSquare};
}

// The marked-army ring: eight 30 x 30 frames in a row at y 66.
inline constexpr Size kRingSheet = {336 + 8 * 30, 96};  // 576 x 96
constexpr Rect ringFrame(int frame) { return {336 + 30 * (frame % 8), 66, 30, 30}; }
// The frames lie beside the neutral side's army types.
static_assert(ringFrame(0).x >= kArmyTypeCells[1].x + kArmyTypeCells[1].w && ringFrame(0).y >= kArmyTypeCells[0].h);

// Count badges and tags of side s (bitmap 95 + s): count n (1-15) at
// x 18n - 17 in rows 1 (standing), 37 (hero-led standing), 19 and 55 (a
// mover's blink); the 8 x 4 tag at (0, 73) and (0, 79).
inline constexpr Size kSideBadgeSheet = {18 * 15 - 17 + 17, 83};  // 270 x 83
inline constexpr int kMaxBadgeCount = 15;
constexpr Rect countBadge(int count, bool heroLed, bool blink) {
    return {18 * count - 17, blink ? (heroLed ? 55 : 19) : (heroLed ? 37 : 1), 17, 17};
}
constexpr Rect stackTag(bool blink) { return {0, blink ? 79 : 73, 8, 4}; }

// ---- Small marks and icons (bitmap 56) -------------------------------------

inline constexpr Size kIconSheet = {501, 52};
// Medal pip and the five badges, 8 x 8 at y 20.
inline constexpr Rect kMedalPip = {0, 20, 8, 8};
inline constexpr int kBadgeX[5] = {8, 16, 24, 32, 69};
constexpr Rect armyBadge(int n) { return {kBadgeX[n], 20, 8, 8}; }
// Grid place of mark k on a figure.
constexpr int markX(int k) { return 3 + 9 * (k % 2); }
constexpr int markY(int k) { return 3 + 9 * (k / 2); }
inline constexpr Rect kQuestMark = {60, 20, 8, 9};
constexpr Rect standardMark(int frameCounter) { return {183 + 8 * (frameCounter % 4), 21, 8, 9}; }
inline constexpr Rect kRazedCity = {150, 32, 8, 8};
inline constexpr Rect kGoalCity = {456, 16, 14, 15};
inline constexpr Rect kStartRing = {482, 0, 19, 19};
inline constexpr Rect kPlaceMarker = {26, 32, 14, 14};
constexpr Rect heroMarker(bool highlighted) { return {highlighted ? 0 : 13, 32, 13, 15}; }
inline constexpr Rect kHeroInCity = {261, 0, 11, 15};
// state 0 searched, 1 unsearched, 2 the second state byte set.
constexpr Rect ruinIcon(int state, bool highlighted) { return {40 + 10 * highlighted, 22 + 10 * state, 10, 10}; }
// colour kind 0-2 (by the site's effect).
constexpr Rect siteIcon(int colourKind, bool highlighted) { return {144 + 10 * highlighted, 10 * colourKind, 10, 10}; }
constexpr Rect ruinDot(bool searched) { return {searched ? 117 : 114, 42, 3, 3}; }
// Own-city markers: column 77, 86, 95 or 104 (+36 when another city
// vectors here), row 32 or 42 (a vector target).
inline constexpr int kOwnCityColumn[4] = {77, 86, 95, 104};
constexpr Rect ownCityMarker(int column, bool named, bool vectored) {
    return {kOwnCityColumn[column] + (named ? 36 : 0), vectored ? 42 : 32, 10, 10};
}
// List entries: y 32 (spells in force) or 12 (battles).
constexpr Rect listEntry(bool highlighted, bool battleRow) {
    return highlighted ? Rect{290, battleRow ? 12 : 32, 20, 20} : Rect{276, battleRow ? 12 : 32, 14, 14};
}
// Mana city boxes: size 0-3, colour kind 0-2.
inline constexpr int kManaBoxX[4] = {310, 321, 334, 349};
constexpr Rect manaBox(int size, int colourKind) {
    return {kManaBoxX[size], 17 * colourKind, 11 + 2 * size, 11 + 2 * size};
}

// ---- Side sheet (bitmap 7) -------------------------------------------------

// One 53 x 37 cell per side 0-8 (side 8 the neutral), side s in column s mod
// 3, row s div 3: the emblem 31 x 36 at (+1, +1), the large city marker
// 11 x 14 at (+33, +1), the army marker 9 x 10 at (+33, +16), the small city
// marker 8 x 8 at (+33, +27), the graphs' bar piece 8 x 8 at (+45, +1).
// Below the cells: the plaque drawn under a capital's side marker (the
// marker sits at (+13, +24) on it).
inline constexpr Size kSideCell = {53, 37};
inline constexpr Size kSideSheetSize = {3 * 53, 3 * 37 + 44};  // 159 x 155
inline constexpr Rect kCapitalPlaque = {1, 3 * 37 + 1, 37, 42};
constexpr Rect sideCell(int side) { return {53 * (side % 3), 37 * (side / 3), 53, 37}; }
constexpr Rect sideEmblem(int side) { return {53 * (side % 3) + 1, 37 * (side / 3) + 1, 31, 36}; }
constexpr Rect sideLargeCity(int side) { return {53 * (side % 3) + 33, 37 * (side / 3) + 1, 11, 14}; }
constexpr Rect sideArmyMarker(int side) { return {53 * (side % 3) + 33, 37 * (side / 3) + 16, 9, 10}; }
constexpr Rect sideSmallCity(int side) { return {53 * (side % 3) + 33, 37 * (side / 3) + 27, 8, 8}; }

// A side's line on the history graphs: the lightest colour of its palette
// ramp (140 + 8 x side, dark to light). thn3kit check keeps the eight at
// least kSideLinesApart apart (6-bit red, green, blue).
constexpr int sideLineColour(int side) { return 147 + 8 * side; }
inline constexpr int kSideLinesApart = 16;

// A shield picture (SHIELD\ folder): the area (1, 1, 52, 36) goes into the
// side's cell at (+1, +1); the markers lie 32 pixels right of the emblem.
inline constexpr Size kShieldPicture = {53, 37};
inline constexpr Rect kShieldArea = {1, 1, 52, 36};

// The history graphs' turn marker: 24 x 16 at (128, 96) of bitmap 121.
inline constexpr Size kHistoryMarkerSheet = {152, 112};
inline constexpr Rect kHistoryMarker = {128, 96, 24, 16};

// ---- Ground items, shade, path markers -------------------------------------

inline constexpr Size kItemSheet = {8 * 32, 8 * 32};
constexpr Rect itemCell(int picture) { return {32 * (picture & 7), 32 * ((picture >> 3) & 7), 32, 32}; }

// Shade: 48 x 48 pieces at a pitch of 49 from x 0: rows 0-1 the unexplored
// shapes, rows 2-3 the fog shapes; column = shape mod 8.
inline constexpr int kShadePitch = 49;
inline constexpr int kShadeShapes = 15;
inline constexpr Size kShadeSheet = {7 * kShadePitch + kSquare, 3 * kShadePitch + kSquare};  // 391 x 195
constexpr Rect shadeCell(int shape, bool fog) {
    return {kShadePitch * (shape % 8), kShadePitch * ((fog ? 2 : 0) + shape / 8), kSquare, kSquare};
}

// Path markers, 32 x 32: column marker - 1 (+8 beyond this turn's reach),
// row the arrow code; the last point (marker 9) column 0 (or 8), row 0.
inline constexpr Size kPathSheet = {16 * 32, 8 * 32};
constexpr Rect pathCell(int marker, int arrow, bool beyond) {
    int col = marker == 9 ? 0 : marker - 1;
    return {32 * (col + (beyond ? 8 : 0)), 32 * (marker == 9 ? 0 : arrow), 32, 32};
}

// ---- Main screen -----------------------------------------------------------

// Number badge (bitmap 78): background 32 x 17 at (0, 136), highlighted at
// (0, 153); glyphs 11 high in the same rows: digits 0-9, plus, minus.
inline constexpr Size kBadgeGlyphSheet = {152, 170};
inline constexpr int kGlyphX[12] = {32, 43, 51, 61, 71, 82, 92, 102, 112, 122, 132, 142};
inline constexpr int kGlyphW[12] = {11, 8, 10, 10, 11, 10, 10, 10, 10, 10, 10, 10};
inline constexpr int kGlyphPlus = 10, kGlyphMinus = 11;
constexpr Rect badgeBackground(bool highlighted) { return {0, highlighted ? 153 : 136, 32, 17}; }
constexpr Rect badgeGlyph(int glyph, bool highlighted) {
    return {kGlyphX[glyph], highlighted ? 153 : 136, kGlyphW[glyph], 11};
}

// Main screen pieces (bitmap 59): the lit command cells, 33 x 32.
inline constexpr Size kMainPicturesSheet = {204, 128};
constexpr Rect commandCellLit(int n) { return {(n % 3) * 33 + 104, (n / 3) * 64 + 32, 33, 32}; }

// The editor's marks (its bitmap 59): the placement footprint's square, valid
// or not, 48 x 48.
inline constexpr Size kEditorMarksSheet = {312, 184};
constexpr Rect footprintMark(bool valid) { return {valid ? 216 : 264, 136, 48, 48}; }

// Turn indicator (bitmap 135): a row of 27 x 27 icons per side: columns 0-3
// the animation frames (column 0 also the full gauge), column 4 (x 108) the
// empty gauge.
inline constexpr Size kTurnIndicatorSheet = {5 * 27, 8 * 27};
constexpr Rect turnIndicator(int side, int column) { return {27 * column, 27 * side, 27, 27}; }
inline constexpr int kTurnEmptyColumn = 4;

// Diplomacy marks (bitmap 136): frame n (0-7) at (17n, 0), 17 x 17.
inline constexpr int kDiplomacyMarks = 8;
inline constexpr Size kDiplomacySheet = {17 * kDiplomacyMarks, 17};
constexpr Rect diplomacyMark(int n) { return {17 * n, 0, 17, 17}; }

// The report map's frame (bitmap 126): the 200 x 250 picture at (4, 20).
inline constexpr Size kReportFrameSize = {208, 274};
inline constexpr Rect kReportFrameInner = {4, 20, 200, 250};

// The screens' small frame (bitmap 125): a 128 x 160 picture at (7, 4).
inline constexpr Size kSmallFrameSize = {142, 168};
inline constexpr Rect kSmallFrameInner = {7, 4, 128, 160};
// The picture a small frame shows (bitmap 46, image frame 63).
inline constexpr Size kPortraitSize = {128, 160};

// The icon buttons (bitmap 128): icon column c in row r (0 normal, 1
// pressed, 2 disabled, 3 highlighted) is the 24 x 24 cell at (24c, 24r).
inline constexpr int kIconButtonColumns = 25, kIconButtonRows = 4, kIconButton = 24;
inline constexpr Size kIconButtonSheet = {kIconButtonColumns * kIconButton, kIconButtonRows * kIconButton};
constexpr Rect iconButton(int column, int row) { return {kIconButton * column, kIconButton * row, kIconButton, kIconButton}; }

// Army slot backdrops and movement kinds (bitmap 129). Backdrop n (0-17) is
// the 48 x 48 cell in column n mod 9, row n div 9: 0-7 a side's slot, 8 an
// empty slot, 9-16 a side's chosen slot, 17 a chosen slot of no side. The
// movement-kind icons 1-4 are 16 x 16 cells along the row below. Under them
// the status panel's pieces: the backdrop of a slot beyond a side's stack
// limit, the icon of a stack that cannot move on its own, the mark of an
// army that needs a carrier, the plate of the stack's movement points, the
// badges under an army's strength and movement points, and the digits 0-9
// (3 x 5 figures in 5 x 7 cells, drawn 6 apart).
inline constexpr int kSlotBackdrops = 18, kSlotColumns = 9;
inline constexpr int kKindIcons = 4, kKindIcon = 16;
inline constexpr int kPanelPiecesY = 2 * kSquare + kKindIcon;
inline constexpr Size kSlotSheet = {kSlotColumns * kSquare, kPanelPiecesY + kSquare};  // 432 x 160
constexpr Rect slotBackdrop(int n) { return {kSquare * (n % kSlotColumns), kSquare * (n / kSlotColumns), kSquare, kSquare}; }
constexpr Rect kindIcon(int kind) { return {kKindIcon * (kind - 1), 2 * kSquare, kKindIcon, kKindIcon}; }
// The city screen's value icons beside the kind icons: strength, hits,
// moves, upkeep.
constexpr Rect valueIcon(int n) { return {kKindIcon * (kKindIcons + n), 2 * kSquare, kKindIcon, kKindIcon}; }
inline constexpr Rect kBeyondSlotsBackdrop = {0, kPanelPiecesY, kSquare, kSquare};
inline constexpr Rect kStandingIcon = {48, kPanelPiecesY, 16, 16};
inline constexpr Rect kCarrierMark = {64, kPanelPiecesY, 8, 8};
inline constexpr Rect kStackMovesPlate = {80, kPanelPiecesY, 40, 11};
inline constexpr Rect kStrengthBadge = {120, kPanelPiecesY, 14, 11};
inline constexpr Rect kMovesBadge = {134, kPanelPiecesY, 20, 11};
constexpr Rect panelDigit(int d) { return {154 + 6 * d, kPanelPiecesY, 5, 7}; }

// The view bitmap covers the cache of the largest layout.
inline constexpr Size kViewBitmapSize = {864, 816};

// The three layouts of the main screen.
struct MainLayout {
    int width, height;
    int backdrop;               // bitmap id
    int top, left, right, bottom;  // frame piece bitmap ids
    Size mapView;
    Size topPiece, sidePiece, bottomPiece;
    int rightX, bottomY;        // offsets of the right and bottom pieces
    // What the main screen draws over the pieces, from the view's origin:
    // the turn indicator (x; at kTurnIndicatorY), the turn-order strip, the
    // info line, the end marks' row (from kEndMarksX) and the diplomacy mark.
    int indicatorX;
    int stripX, stripY;
    int infoX, infoY;
    int endMarksY;
    int diplomacyX, diplomacyY;
};
inline constexpr MainLayout kMainLayouts[3] = {
    {640, 480, kBmpBackdrop640, 90, 91, 92, 93, {528, 480}, {528, 84}, {36, 356}, {528, 40}, 492, 440,
     249, 54, 17, 346, 16, 466, 256, 449},
    {800, 600, kBmpBackdrop800, 148, 150, 151, 149, {576, 576}, {576, 84}, {36, 452}, {576, 40}, 540, 536,
     274, 62, 17, 371, 16, 562, 281, 559},
    {1024, 768, kBmpBackdrop1024, 152, 154, 155, 153, {816, 768}, {816, 84}, {36, 644}, {816, 40}, 780, 728,
     393, 110, 16, 542, 16, 754, 400, 737},
};

// The turn indicator's icon (27 x 27 cells of kTurnIndicatorSheet) stands at
// this height on the top piece.
inline constexpr int kTurnIndicatorY = 23;
// The turn-order strip: eight 13 x 16 slots, then the turn number
// right-aligned at strip x + 128.
inline constexpr Size kStripSlot = {13, 16};
inline constexpr int kStripSlots = 8, kStripNumberRight = 128;
// The info line: the side's name at +2 and the clock at +95, both in font 1;
// the clock is drawn in colour 10 (black), the name in the side's colour.
// The screen restores the 140 x 16 under it from the top piece.
inline constexpr Size kInfoLine = {140, 16};
inline constexpr int kInfoClockX = 95;
// The studded column of the main frame's left and right pieces, at the
// piece's outer edge; the rest of a side piece is the key.
inline constexpr int kFrameColumn = 8;
// A name too long for its place before the clock runs left of the line's
// origin, over a plate that reaches this far left on the top piece (clear of
// the turn indicator's seat at every layout).
inline constexpr int kInfoNameLead = 60;
// The end marks: 11 x 14, 12 pixels apart, one per human side.
inline constexpr int kEndMarksX = 45, kEndMarkStep = 12;
inline constexpr Size kEndMark = {11, 14};

}  // namespace sheet
