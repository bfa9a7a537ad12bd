// The painter: turns the cell records of a frame into pixels of the view
// bitmap, in five layers, and the piece painters of cities and ruins.
#include <algorithm>

#include "engine/core/debug_log.h"
#include "game/map/map_canvas.h"
#include "game/state/map_cell.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/rules/move_requests.h"
#include "game/state/game_record.h"
#include "game/state/terrain_data.h"

namespace {

constexpr int kSq = MapView::kSquarePixels;
constexpr int kView = MapView::kViewBitmap;
constexpr int kBlankColour = 10;
constexpr int kMaxBadge = 8;

// Logs the first id beyond the loaded sheets of each kind once per set of
// sheets (the terrain table's counts).
void logOutOfRange(const char* what, int id) {
    static const TerrainTable* seen = nullptr;
    static int counts[3] = {-1, -1, -1};
    static bool logged[3] = {};
    // The first letter picks the slot: t for terrain, r for a road set, otherwise overlay. A new
    // kind needs its own letter and slot, or it shares the overlay's flag.
    int k = what[0] == 't' ? 0 : what[0] == 'r' ? 1 : 2;
    int now[3] = {gTerrainTable.typeCount, gTerrainTable.secondCount, gTerrainTable.thirdCount};
    // A change in one count clears all three flags, so a newly loaded set is reported again.
    if (seen != &gTerrainTable || counts[0] != now[0] || counts[1] != now[1] || counts[2] != now[2]) {
        seen = &gTerrainTable;
        for (int n = 0; n < 3; ++n) counts[n] = now[n], logged[n] = false;
    }
    if (logged[k]) return;
    logged[k] = true;
    xLog(1, "map: %s %d has no loaded sheet\n", what, id);
}

// Whether the square's stack is drawn: one whose armies are all hidden shows just to the side that
// owns it. armyPass leaves the hidden bit set on empty squares, so the present bit is tested
// first.
bool stackShown(const MapViewCell& c) {
    if (!(c.stack & kStackPresent)) return false;
    return !(c.stack & kStackAllHidden) || c.side == g.viewingSide;
}

int figureSheet(bool special, int side) {
    return special ? sheet::kBmpSummonSheet : sheet::figureSheet(side);
}

void drawFigure(MapCanvas& cv, int bitmap, int figure, int x, int y) {
    sheet::Rect r = sheet::figureCell(figure);
    cv.copyKeyed(bitmap, r.x, r.y, r.w, r.h, kView, x, y);
}

void drawRing(MapCanvas& cv, const MapView& v, int x, int y) {
    // The ring runs through 8 frames: frame counter 19 shows frame 3.
    sheet::Rect r = sheet::ringFrame(v.frameCounter % 8);
    cv.copyKeyed(sheet::kBmpRingSheet, r.x, r.y, r.w, r.h, kView, x + 9, y + 12);
}

// Places the marks downwards from y: with both, the quest mark stands at y and the standard 10
// pixels lower; a standard alone takes y itself.
void drawMarks(MapCanvas& cv, const MapView& v, bool quest, bool standard, int x, int y) {
    if (quest) {
        sheet::Rect q = sheet::kQuestMark;
        cv.copyKeyed(sheet::kBmpIconSheet, q.x, q.y, q.w, q.h, kView, x + 4, y);
        y += 10;
    }
    if (standard) {
        sheet::Rect s = sheet::standardMark(v.frameCounter);
        cv.copyKeyed(sheet::kBmpIconSheet, s.x, s.y, s.w, s.h, kView, x + 4, y);
    }
}

// armyPass counts up to 15, but badges are asked for from 1 to 8: 0 gives 1 and 12 gives 8.
int capBadge(int count) { return count < 1 ? 1 : count > kMaxBadge ? kMaxBadge : count; }

// How far right of a square's left edge (X in the cache) its badge and marks
// go so that none lies under the owner's frame at the view's left; never
// past the square.
constexpr int kBadgeWidth = 17;
int badgeShift(const MapView& v, int X) {
    const int shown = X - v.pixelX;
    if (v.coveredLeft <= 0 || shown >= v.coveredLeft || shown + kSq <= 0) return 0;
    // With 30 covered pixels and a square starting at view pixel 10, the badge moves 20 to the
    // right; the cap keeps its 17 pixels within the square.
    return std::min(v.coveredLeft - shown, kSq - kBadgeWidth);
}

// Draws a selected stack at its base square plus the pixel offset, both set by moverPass. Without
// step animation the plain figure stands on the current square, and x and y follow it so that the
// ring lands there too.
void drawMover(MapCanvas& cv, const MapView& v, const MapViewMover& m, bool upperLayer) {
    int x = m.baseX * kSq + m.offsetX, y = m.baseY * kSq + m.offsetY;
    if (gNoStepAnimation) {
        drawFigure(cv, figureSheet(m.special, m.side), m.figure, m.curX * kSq, m.curY * kSq);
        x = m.curX * kSq, y = m.curY * kSq;
    } else {
        // The direction picks the column: direction 3 starts at 129 + 147 = 276.
        int sx = 129 + 49 * (m.direction & 7), sy;
        // The row: a hero-led stack in the upper layer uses the top one. A stack with a move
        // requested, or of another side than the viewer's, goes through four rows by its step
        // count, so step 6 gives 1 + 98 = 99. The viewer's waiting stack blinks, changing rows
        // every 4 frames.
        if (upperLayer && m.heroLed)
            sy = 1;
        else if (isMoveRequested(m.side) || m.side != g.viewingSide)
            sy = 1 + 49 * (m.stepCount % 4);
        else
            sy = (v.frameCounter & 4) ? sheet::kBlinkRowB : sheet::kBlinkRowA;
        cv.copyKeyed(m.bitmap, sx, sy, kSq, kSq, kView, x, y);
    }
    if (m.marked) drawRing(cv, v, x, y);
}

// Draws badge, tag and marks where drawMover put the figure; both must compute x and y alike, or
// the badge parts from its army.
void drawMoverMarks(MapCanvas& cv, const MapView& v, const MapViewMover& m) {
    int x = m.baseX * kSq + m.offsetX, y = m.baseY * kSq + m.offsetY;
    if (gNoStepAnimation) x = m.curX * kSq, y = m.curY * kSq;
    x += badgeShift(v, x);
    sheet::Rect b = sheet::countBadge(capBadge(m.count), m.heroLed, (v.frameCounter & 4) != 0);
    cv.copyKeyed(sheet::kBmpSideBadges + m.side, b.x, b.y, b.w, b.h, kView, x, y);
    int my = y + 15;
    if (m.stateTwo) {
        sheet::Rect t = sheet::stackTag((v.frameCounter & 2) != 0);
        cv.copyKeyed(sheet::kBmpSideBadges + m.side, t.x, t.y, t.w, t.h, kView, x + 4, my);
        // The tag takes the place below the badge, so the marks start 10 pixels lower, at y + 25.
        my += 10;
    }
    drawMarks(cv, v, m.quest, m.standard, x, my);
}

void paintGround(MapCanvas& cv, const MapView& v, const MapViewCell& c, int j, int X, int Y) {
    int absX = v.left + j, absY = c.offMap ? 0 : v.top + Y / kSq;
    if (c.terrain < gTerrainTable.typeCount) {
        sheet::Rect r;
        if (c.terrain == sheet::kType21)
            r = sheet::type21Cell(c.variant, absX, v.frameCounter);
        else if (c.terrain >= 11)
            r = sheet::bigTileCell(c.variant, absX, absY);
        else {
            const int bitmap = sheet::kBmpTerrainSheets + c.terrain;
            const bool animated = terrainAnimated(c.terrain);
            // The variant is tested first because height() loads the sheet, which a square without
            // a join piece does not need here. A sheet that holds no join pieces makes joins false
            // even when the variant asks for one.
            const bool joins = c.variant >= sheet::kJoinVariant && sheet::holdsJoinPieces(cv.height(bitmap), animated);
            r = sheet::terrainCell(c.variant, animated, joins, absX, absY, mapAnimationOn() ? gTerrainPhase : 0);
        }
        cv.copy(sheet::kBmpTerrainSheets + c.terrain, r.x, r.y, r.w, r.h, kView, X, Y);
    } else {
        logOutOfRange("terrain", c.terrain);
    }
    int fw = c.featureWord;
    if (c.feature == 5 || c.feature == kFeatureRoad) {
        int bitmap = sheet::kBmpFeature5Sheet;
        if (c.feature == kFeatureRoad) {
            // The low 4 bits number the road set; bits 5 to 7 are the sheet's column and bits 8
            // and 9 its row. 0x2A1 means set 1, column 5, row 2.
            if ((fw & 15) >= gTerrainTable.secondCount) {
                logOutOfRange("road set", fw & 15);
                // Here 0 means no sheet; passed on as an id it would name the screen.
                bitmap = 0;
            } else {
                bitmap = sheet::kBmpRoadSheets + (fw & 15);
            }
        }
        if (bitmap) cv.copyKeyed(bitmap, kSq * ((fw >> 5) & 7), kSq * ((fw >> 8) & 3), kSq, kSq, kView, X, Y);
    } else if (c.feature == kFeatureSite) {
        bool state = (fw >> 3) & 1;
        // The state bit chooses which speed bit counts: bit 5 when it is set, bit 4 when clear.
        // The chosen bit then picks frameCounter if set, slowCounter if not.
        bool fast = state ? ((fw >> 5) & 1) : ((fw >> 4) & 1);
        sheet::Rect r = sheet::siteCell(fw & 7, state, absX, fast ? v.frameCounter : v.slowCounter);
        cv.copyKeyed(sheet::kBmpSiteSheet, r.x, r.y, r.w, r.h, kView, X, Y);
    }
    if (c.ruinPresent) paintRuinPart(X, Y, 1, c.ruin);
    if (c.cityStyle & 0x80) v.paintCellFeature(X, Y, 1, c.cityWord, c.cityStyle & 3, c.anchorX);
}

void paintStack(MapCanvas& cv, const MapView& v, const MapViewCell& c, int X, int Y) {
    drawFigure(cv, figureSheet(c.stack & kStackSpecialSheet, c.side), c.figure, X, Y);
    if (c.stack & kStackMarked) drawRing(cv, v, X, Y);
}

}  // namespace

// Paints from the cells and movers as the passes left them, so those must describe the same view
// position. Each layer covers the whole view before the next begins: pieces reach into
// neighbouring squares, and the ground of a later square would otherwise cover them.
void paintMapView(MapView& v) {
    MapCanvas& cv = mapCanvas();
    auto painted = [&](const MapViewCell& c, bool shadeLayer) {
        if (!v.fullRedraw && !c.dirty) return false;
        // Shape 7 is the fully hidden square: layers 1 to 4 leave it out and layer 5 covers it.
        return shadeLayer || c.darkShape != 7;
    };
    // Squares of the cache outside the view (its last column or row, at some
    // offsets) are not painted: all that a square draws lies in it or right
    // of it or below it, but for a moving army's figure and its marks, which
    // may reach into the squares before it. The view's scroll paints them
    // when they come into view.
    const int cols = v.shownCols(), rows = v.shownRows();
    auto shown = [&](int j, int i) { return j < cols && i < rows; };
    // Layer 1: ground.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (!painted(c, false)) continue;
            if (c.offMap)
                cv.fill(kView, kSq * j, kSq * i, kSq, kSq, kBlankColour);
            else
                paintGround(cv, v, c, j, kSq * j, kSq * i);
        }
    // Layer 2: items and lower stacks.
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || !painted(c, false)) continue;
            int X = kSq * j, Y = kSq * i;
            // Items and standing stacks keep to the view, but the mover below is drawn from
            // squares outside it too, as its figure may reach in.
            if (shown(j, i)) {
                if (c.item & 0x80) {
                    sheet::Rect r = sheet::itemCell(c.item & 63);
                    cv.copyKeyed(sheet::kBmpItemSheet, r.x, r.y, r.w, r.h, kView, X + 8, Y + 8);
                }
                if (stackShown(c) && !(c.stack & kStackUpper)) paintStack(cv, v, c, X, Y);
            }
            if (c.mover & 0x80) {
                const MapViewMover& m = v.movers[c.mover & 7];
                if (m.active && !m.stateTwo && !m.upper) drawMover(cv, v, m, false);
            }
        }
    // Layer 3: overlays and the parts of ruins and cities in front of armies.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || !painted(c, false)) continue;
            int X = kSq * j, Y = kSq * i;
            if (c.overlayFlag) {
                int kind = c.overlayWord & 7;
                if (kind < gTerrainTable.thirdCount) {
                    sheet::Rect r = sheet::overlayCell(c.overlayWord);
                    cv.copyKeyed(sheet::kBmpOverlaySheets + kind, r.x, r.y, r.w, r.h, kView, X, Y);
                } else {
                    logOutOfRange("overlay", kind);
                }
            }
            if (c.ruinPresent) {
                int type = c.ruin >> 5;
                // The front of a ruin is left out when bit 4 is set and its kind has mapFlag; the
                // rear part from layer 1 stays. The type is checked before it indexes g.ruinType,
                // as three bits can hold up to 7.
                bool dropSearched = (c.ruin & 16) && type < kRuinKinds && g.ruinType[type].mapFlag;
                if (!dropSearched) paintRuinPart(X, Y, 2, c.ruin);
            }
            if (c.cityStyle & 0x80) v.paintCellFeature(X, Y, 2, c.cityWord, c.cityStyle & 3, c.anchorX);
        }
    // Layer 4: upper stacks, path markers, badges and marks.
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || !painted(c, false)) continue;
            int X = kSq * j, Y = kSq * i;
            const bool inView = shown(j, i);
            bool stack = inView && stackShown(c);
            bool upper = stack && (c.stack & kStackUpper);
            if (upper) paintStack(cv, v, c, X, Y);
            if (c.mover & 0x80) {
                const MapViewMover& m = v.movers[c.mover & 7];
                if (m.active && (m.stateTwo || m.upper)) drawMover(cv, v, m, true);
            }
            if (inView && c.pathMarker) {
                sheet::Rect r = sheet::pathCell(c.pathMarker, c.pathArrow, !c.pathReached);
                cv.copyKeyed(sheet::kBmpPathMarkers, r.x, r.y, r.w, r.h, kView, X + 8, Y + 8);
            }
            // Lower stacks got their figure in layer 2, but their badge waits until here so that
            // city and ruin fronts do not cover it.
            if (stack) {
                const int bx = X + badgeShift(v, X);
                int badges = sheet::kBmpSideBadges + (c.side & 7);
                sheet::Rect b = sheet::countBadge(capBadge(c.count), c.stack & kStackHeroLed, false);
                cv.copyKeyed(badges, b.x, b.y, b.w, b.h, kView, bx, Y);
                if (upper) {
                    sheet::Rect t = sheet::stackTag((v.frameCounter & 2) != 0);
                    cv.copyKeyed(badges, t.x, t.y, t.w, t.h, kView, bx + 4, Y + 15);
                }
                // An upper stack has its tag at Y + 15, so its marks start 5 pixels lower.
                drawMarks(cv, v, c.stack & kStackQuest, c.stack & kStackStandard, bx, Y + (upper ? 20 : 15));
            }
            if (c.mover & 0x80) {
                const MapViewMover& m = v.movers[c.mover & 7];
                if (m.active) drawMoverMarks(cv, v, m);
            }
        }
    // Layer 5: shade, also over fully hidden squares.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || !painted(c, true)) continue;
            int X = kSq * j, Y = kSq * i;
            // Minus one means no shade; 0 is a real shape.
            if (c.fogShape >= 0) {
                sheet::Rect r = sheet::shadeCell(c.fogShape, true);
                cv.castShadow(sheet::kBmpShadeSheet, r.x, r.y, r.w, r.h, kView, X, Y);
            }
            if (c.darkShape >= 0) {
                sheet::Rect r = sheet::shadeCell(c.darkShape, false);
                cv.copyKeyed(sheet::kBmpShadeSheet, r.x, r.y, r.w, r.h, kView, X, Y);
            }
        }
}

namespace {

// Where each part code's pieces begin in the city's table (its pieces stand
// together, in code order), and where they end.
struct CityPieceIndex {
    // Seventeen entries for 16 codes, so that first[code + 1] is the end for code 15 as well.
    int first[17] = {};
    constexpr CityPieceIndex() {
        const int n = int(sizeof sheet::kCityPieces / sizeof sheet::kCityPieces[0]);
        int at = 0;
        for (int code = 0; code < 16; ++code) {
            // With 3 pieces for code 0 and 2 for code 1, the entries begin 0, 3, 5. A code without
            // pieces starts where the next one does and so has an empty range.
            first[code] = at;
            while (at < n && sheet::kCityPieces[at].code == code) ++at;
        }
        first[16] = at;
    }
};
constexpr CityPieceIndex kCityPieceIndex;
// A piece out of order stops the scan, which then ends short of the table's size and fails the
// build.
static_assert(kCityPieceIndex.first[16] == int(sizeof sheet::kCityPieces / sizeof sheet::kCityPieces[0]),
              "the city's pieces stand in code order");

}  // namespace

// Draws the pieces of one city part into target, using the sheet of the city's style. Layer 1 or 2
// takes the pieces of that layer; 0 takes both, in table order.
void MapView::paintCellFeature(int X, int Y, int layer, int partWord, int style, int anchor, int target) const {
    if (style < 0 || style > 3) return;
    MapCanvas& cv = mapCanvas();
    sheet::CityPartWord part = sheet::splitCityPart(partWord);
    for (int k = kCityPieceIndex.first[part.code]; k < kCityPieceIndex.first[part.code + 1]; ++k) {
        const sheet::CityPiece& p = sheet::kCityPieces[k];
        if (layer != 0 && p.layer != layer) continue;
        // Pieces of layer 2 need a state other than 0, while those marked kStateZero need state 0.
        if (p.layer == 2 && part.state == 0) continue;
        if (p.when == sheet::kStateZero && part.state != 0) continue;
        int v = 0, t = 0;
        sheet::cityVariant(p, part, anchor, v, t);
        sheet::CityCut cut = sheet::cityPieceSource(p.kind, p.sx, p.sy, p.w, p.h, v, t, slowCounter, frameCounter);
        if (cut.src.w <= 0) continue;
        cv.copyKeyed(sheet::kBmpCitySheets + style, cut.src.x, cut.src.y, cut.src.w, cut.src.h, target,
                     X + p.dx + cut.shift, Y + p.dy);
    }
}

// Draws one of a ruin's nine squares from the code ruinPass packed: the place in bits 0 to 3, a
// flag in bit 4 and the type in bits 5 to 7. Code 0x34 is place 4, the middle, with the flag set
// and type 1. Layer 0 draws both layers, the rear one first.
void paintRuinPart(int X, int Y, int layer, int ruinCode, int target) {
    int place = ruinCode & 15;
    if (place > 8) return;
    MapCanvas& cv = mapCanvas();
    for (int l = 1; l <= 2; ++l) {
        if (layer != 0 && layer != l) continue;
        sheet::RuinPiece p = sheet::ruinPiece(place, l, (ruinCode >> 4) & 1, (ruinCode >> 5) & 7);
        cv.copyKeyed(sheet::kBmpRuinSheet, p.src.x, p.src.y, p.src.w, p.src.h, target, X + p.dx, Y + p.dy);
    }
}
