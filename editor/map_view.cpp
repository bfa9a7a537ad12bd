/*
 * Keeps the editor's window on the map: where it stands, what each visible square holds, which
 * squares need repainting, and how they are painted. setUpEditorMapViews hands a MapView its
 * passes, change detector and painter. The passes fill the view's cells from the map and the
 * editor's records, the detector compares them with the previous cells and marks squares dirty,
 * and the painter draws the marked ones, or all of them on a full redraw. The footprint is shared
 * state that the terrain pass turns into marks. Army figures can also be drawn singly, outside the
 * view.
 */
#include "editor/map_view.h"

#include <cstring>

#include "editor/ed_record.h"
#include "editor/side_shields.h"
#include "editor/strategic_map.h"
#include "engine/core/debug_log.h"
#include "game/map/map_canvas.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/state/data_dir.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/side_sets.h"
#include "game/state/terrain_data.h"

namespace editor {

namespace {

constexpr int kSq = MapView::kSquarePixels;
constexpr int kView = MapView::kViewBitmap;
// Once this many squares are due, the detector stops marking and asks for a full redraw.
constexpr int kMaxDirty = 49;
constexpr int kMaxCount = 15;
constexpr int kFootprintSheet = sheet::kBmpMainPictures;  // the editor's marks picture

// Columns come first, then rows, the same order as MapView::cell.
bool inCache(const MapView& v, int j, int i) { return j >= 0 && i >= 0 && j < v.cols && i < v.rows; }

const MapCell* mapAt(int x, int y) {
    int n = cellIndex(gMapHeader, x, y);
    return n < 0 ? nullptr : &gMapCells[n];
}

bool isWater(int type) {
    return type >= 0 && type < kTerrainTypes && gTerrainTable.type[type].moveClass == 1;
}

// The picture of an army record: its type, or a hero's by its variant.
int figureOf(const ArmyRecord& a) {
    if (!a.isHero()) return a.type();
    int h = a.heroIndex();
    // The variant is what lies above the low five bits: a first field of 0x60 gives 3, so picture
    // 19. A hero index beyond the table falls back to picture 16.
    return 16 + (h < kEdHeroes ? (ed.Hero[h].hero.first >> 5) : 0);
}

// Decides which army stands for a crowded square. A side or type outside the tables ranks 0, so it
// never displaces an army already shown, unless that one's rank is below 0.
int rankOf(int side, int type) {
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type > 16) return 0;
    return ed.Side[side].armyTypeOrder[type];
}

}  // namespace

// One footprint serves the whole editor, made on the first call. Callers change it through the
// reference, and the next terrain pass picks the change up.
EditorFootprint& editorFootprint() {
    static EditorFootprint footprint;
    return footprint;
}

MapView& editorMapView() {
    static MapView view;
    return view;
}

// ---- placing the view ----------------------------------------------------------

void editorSetOrigin(MapView& v, int x, int y, int px, int py) {
    // Before setup the view has no size to clamp against, so the call does nothing.
    if (!v.isSetUp()) return;
    if (x < 0) x = 0, px = 0;
    if (y < 0) y = 0, py = 0;
    // The furthest origin, in pixels, that still ends at the map's edge.
    const int maxX = gMapHeader.width * kSq - v.widthPx, maxY = gMapHeader.height * kSq - v.heightPx;
    // Position and limit are compared in pixels. With 48-pixel squares, a map 100 wide and a view
    // of 500 pixels, maxX is 4300; asking for square 95 (4560) gives square 89 and pixel 28.
    if (x * kSq + px > maxX) x = maxX / kSq, px = maxX % kSq;
    if (y * kSq + py > maxY) y = maxY / kSq, py = maxY % kSq;
    if (x < 0) x = 0, px = 0;
    if (y < 0) y = 0, py = 0;
    v.left = int16_t(x), v.top = int16_t(y), v.pixelX = int16_t(px), v.pixelY = int16_t(py);
    // The last column the view touches, inclusive: from square 89, pixel 28 and 500 pixels wide,
    // 89 + 527 / 48 = 99.
    v.right = int16_t(x + (px + v.widthPx - 1) / kSq);
    v.bottom = int16_t(y + (py + v.heightPx - 1) / kSq);
}

// The point (px, py) inside square (x, y) goes to the middle of the view: half the view is taken
// off in pixels, whole squares are carried over, and editorSetOrigin clamps the result. Near the
// map's edge the point is therefore off centre.
void editorCentreAt(MapView& v, int x, int y, int px, int py) {
    px -= v.widthPx / 2;
    py -= v.heightPx / 2;
    // Carry whole squares so that the pixel parts lie in 0-47.
    auto carry = [](int& square, int& pixel) {
        // A negative offset rounds down, not towards zero, so the remainder is never negative:
        // -100 gives q = -((100 + 47) / 48) = -3 and a pixel part of -100 + 144 = 44.
        int q = pixel >= 0 ? pixel / kSq : -((-pixel + kSq - 1) / kSq);
        square += q;
        pixel -= q * kSq;
    };
    carry(x, px);
    carry(y, py);
    editorSetOrigin(v, x, y, px, py);
}

// The sheets the painter reads that the loader leaves alone (it reads the
// types without their pictures): the city kinds, the sides' army and hero
// strips, the ruin and site kinds. The item sheet is the resource file's.
void bindEditorMapSheets() {
    for (int k = 0; k < kCityKinds; ++k) {
        // The slot is emptied first, so a kind whose name is not known does not keep the picture
        // of a set loaded earlier.
        pictures().empty(kBitmapCityKinds + k);
        const std::string name = rec::nameOf(ed.misc.cityKind[k]);
        if (cityKindNamed(name.c_str())) pictures().load(kBitmapCityKinds + k, name.c_str(), kFolderCity);
    }
    loadSideSetPictures(ed.Side, ed.ArmyType, ed.HeroSet);
    loadRuinPictures(ed.RuinType);
    loadSitePictures(ed.SiteType);
    drawSideShields();
}

bool setUpEditorMapViews() {
    bindEditorMapSheets();
    MapView& v = editorMapView();
    // The reset pass must run before the others, which read offMap, and the ruin pass needs the
    // feature words already in the cells. The empty slots are passes the editor does without.
    v.passes[0] = editorResetPass;
    v.passes[1] = editorTerrainPass;
    v.passes[2] = editorArmyPass;
    v.passes[3] = nullptr;
    v.passes[4] = cityPass;
    v.passes[5] = editorRuinPass;
    v.passes[6] = editorItemPass;
    v.passes[7] = nullptr;
    v.detector = detectEditorChanges;
    v.painter = paintEditorMap;
    // A footprint left from earlier use must not show on the freshly opened page.
    editorFootprint() = EditorFootprint{};
    if (!v.setup(kEditorViewX, kEditorViewY, kEditorViewSize, kEditorViewSize, nullptr)) return false;
    v.invalidate();
    // This must follow setup, since editorSetOrigin ignores a view that is not set up.
    editorSetOrigin(v, 0, 0, 0, 0);
    // The page still opens on a scenario whose pictures cannot be had (no
    // terrain colours): its strategic map stays blank.
    if (!setUpEditorStrategicMap()) xLog(1, "editor: the strategic map cannot be set up\n");
    return true;
}

// The main view is only marked here and repaints through its detector, while the strategic map is
// redrawn at once in the mode and parameter it already has.
void redrawEditorMap(bool strategicToo) {
    editorMapView().invalidate();
    if (!strategicToo) return;
    EditorStrategicMap& map = editorStrategicMap();
    map.redrawMode(map.getMode(), map.getModeParam());
}

// ---- passes ------------------------------------------------------------------------

void editorResetPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            int x = v.left + j, y = v.top + i;
            // A square beyond the map is zeroed whole, so nothing stays from an earlier origin.
            // Squares on the map keep their old contents here, and each later pass clears its own
            // fields.
            if (!mapAt(x, y) || x >= gMapHeader.width || y >= gMapHeader.height) {
                std::memset(&c, 0, sizeof c);
                c.offMap = 1;
            } else {
                c.offMap = 0;
                c.dirty = 0;
            }
            // Set after the memset, so squares off the map hold -1 as well and not 0.
            c.fogShape = c.darkShape = -1;
        }
}

// The game's copy of the squares, and the footprint's marks over it (kept in
// the path marker, which the editor's view has no other use for).
void editorTerrainPass(MapView& v) {
    terrainPass(v);
    // Clearing comes after the game's pass, so whatever that pass put in the marker is gone before
    // the footprint is written.
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) v.cell(j, i).pathMarker = 0;
    const EditorFootprint& f = editorFootprint();
    if (!f.on) return;
    for (int k = 0; k < f.count && k < 4; ++k) {
        const EditorFootprint::Square& s = f.square[k];
        int j = s.x - v.left, i = s.y - v.top;
        // A footprint may hang over the view or the map's edge; those squares are dropped one by
        // one and the others still show. A mark whose low three bits are 0 shows nothing.
        if (inCache(v, j, i) && !v.cell(j, i).offMap) v.cell(j, i).pathMarker = uint8_t(s.mark & 7);
    }
}

void editorArmyPass(MapView& v) {
    // The whole cache is cleared first because the loop below adds armies up: the present bit
    // tells whether a square has had its first army.
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            c.stack = 0;
            c.figure = c.armyType = c.count = c.side = 0;
        }
    const int n = ed.nArmy < kEdArmySlots ? ed.nArmy : kEdArmySlots;
    // Slot 0 is passed over, as it is in drawEditorArmyFigure, so no army there is shown.
    for (int k = 1; k < n; ++k) {
        const EdArmy& e = ed.Army[k];
        const ArmyRecord& a = e.army;
        if (!a.inUse() || a.x < v.left || a.x > v.right || a.y < v.top || a.y > v.bottom) continue;
        const int j = a.x - v.left, i = a.y - v.top;
        if (!inCache(v, j, i)) continue;
        MapViewCell& c = v.cell(j, i);
        if (c.offMap) continue;
        const int side = a.owner();
        // The first army found on a square leads it until one of higher rank comes.
        bool leads = !(c.stack & kStackPresent);
        if (leads) {
            c.count = uint8_t(e.count < kMaxCount ? e.count : kMaxCount);
        } else {
            // A square's sum stops at the last badge the sheet has.
            int sum = c.count + e.count;
            // Counts of 10 and 8 show as 15, not 18.
            c.count = uint8_t(sum < kMaxCount ? sum : kMaxCount);
            // The comparison is strict, so among equal ranks the army in the lower slot stays in
            // front.
            leads = rankOf(side, a.type()) > rankOf(c.side, c.armyType);
        }
        if (leads) {
            c.stack |= kStackPresent;
            c.side = uint8_t(side);
            // The type is kept beside the picture because the next army's rank is compared with
            // it; a hero's picture number would not serve.
            c.armyType = uint8_t(a.type());
            c.figure = uint8_t(figureOf(a));
        }
        // A hero mark once set stays for the frame.
        if (leads && a.isHero()) c.stack |= kStackHeroLed;
    }
}

// Every ruin shows, whoever has explored it: its square takes the middle
// piece, the neighbours theirs, each with the ruin's picture column.
void editorRuinPass(MapView& v) {
    // The clearing needs its own loop: a ruin writes into all its neighbours, and clearing on the
    // way would wipe pieces already placed in squares to the right and below.
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            c.ruin = c.ruinPresent = 0;
        }
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (c.offMap || c.feature != kFeatureRuin) continue;
            // Bits 9-11 hold the picture column, moved up to bits 5-7 to leave the low five for
            // the piece.
            const int column = ((c.featureWord >> 9) & 7) << 5;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nj = j + dx, ni = i + dy;
                    if (!inCache(v, nj, ni) || v.cell(nj, ni).offMap) continue;
                    MapViewCell& t = v.cell(nj, ni);
                    // The piece counts 0-8 by rows with the ruin's own square as 4. With column 2
                    // the square below and to the right gets 8 + 64 = 72; the largest value, 8 +
                    // 224 = 232, still fits the byte. Where two ruins overlap, the later one in
                    // row order wins.
                    t.ruin = uint8_t((dy + 1) * 3 + (dx + 1) + column);
                    t.ruinPresent = 1;
                }
        }
}

void editorItemPass(MapView& v) {
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) v.cell(j, i).item = 0;
    const int n = ed.nItem < kEdItems ? ed.nItem : kEdItems;
    for (int k = 0; k < n; ++k) {
        const ItemRecord& it = ed.Item[k].item;
        // An item is shown on the map only when both low bits are set.
        if ((it.stateByte & 3) != 3) continue;
        if (it.x < v.left || it.x > v.right || it.y < v.top || it.y > v.bottom) continue;
        const int j = it.x - v.left, i = it.y - v.top;
        // The top bit says an item is there, so that picture 0 differs from an empty square. A
        // state byte of 0x17 gives 0x80 | 5 = 0x85. Of several items on one square the last in the
        // table shows.
        if (inCache(v, j, i) && !v.cell(j, i).offMap) v.cell(j, i).item = uint8_t(0x80 | (it.stateByte >> 2));
    }
}

// ---- change detection ------------------------------------------------------------

void detectEditorChanges(MapView& v) {
    // The request is used up here: it forces one full redraw and later frames are compared again.
    if (v.forceFullRedraw) {
        v.forceFullRedraw = 0;
        v.fullRedraw = 1;
        return;
    }
    // After a scroll the previous cell at the same index belongs to another square, so comparing
    // cells would mean nothing.
    if (v.left != v.prevLeft || v.top != v.prevTop || v.pixelX != v.prevPixelX || v.pixelY != v.prevPixelY) {
        v.fullRedraw = 1;
        return;
    }
    // Only the bytes ahead of dirty are compared. A field that should trigger a repaint must
    // therefore be declared before it in MapViewCell, and one that should not must come after.
    const size_t cmpBytes = offsetof(MapViewCell, dirty);
    int marked = 0;
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            MapViewCell& c = v.cell(j, i);
            const MapViewCell& p = v.prevCells[i * v.cols + j];
            // Water squares come due together, each time the terrain counter stands at 0, though
            // their data has not changed.
            bool due = gTerrainCounter == 0 && c.terrain < 11 && isWater(c.terrain);
            if (!due && (c.cityStyle & 0x80)) {
                // Cities with these codes are repainted every frame even when nothing in the cell
                // changed: the first group when bit 8 or 9 is set, the second when any bit from 10
                // up is.
                const int code = c.cityWord & 15;
                if ((c.cityWord & 0x300) && (code == 8 || code == 9 || code == 12 || code == 13)) due = true;
                if (c.cityWord > 1023 && (code == 0 || code == 3 || code == 11)) due = true;
            }
            // Sites and type 21 are drawn from running counters, so their picture can change while
            // the cell does not. A marked square needs fresh ground each frame because its mark is
            // painted over it each frame.
            if (!due) due = c.feature == kFeatureSite || c.pathMarker || c.terrain == sheet::kType21;
            if (!due) due = std::memcmp(&c, &p, cmpBytes) != 0;
            if (!due) continue;
            c.dirty = 1;
            // The 49th due square ends the search; the full redraw covers the squares not yet
            // looked at.
            if (++marked >= kMaxDirty) {
                v.fullRedraw = 1;
                return;
            }
        }
}

// ---- painter ---------------------------------------------------------------------

namespace {

// Paints the bottom layer of one square: terrain, then a road or site, then the lower parts of a
// ruin and a city. Positions are whole squares in the view bitmap; the view's pixel offset plays
// no part here.
void paintGround(MapCanvas& cv, const MapView& v, const MapViewCell& c, int j, int i) {
    const int X = kSq * j, Y = kSq * i, mx = v.left + j, my = v.top + i;
    // A type beyond the loaded set has no sheet to read, so its ground is not painted.
    if (c.terrain < gTerrainTable.typeCount) {
        sheet::Rect r;
        // The three groups of types lay out their sheets differently. Type 21 must be tested
        // first, as it would also pass the >= 11 test of the block types, whose piece depends on
        // the map position.
        if (c.terrain == sheet::kType21)
            r = sheet::type21Cell(c.variant, mx, v.frameCounter);
        else if (c.terrain >= 11)
            r = sheet::bigTileCell(c.variant, mx, my);
        else {
            const bool animated = isWater(c.terrain);
            // The join pieces are used only when the sheet is tall enough to hold them; with a
            // shorter sheet the variant is drawn the ordinary way.
            const bool joins = c.variant >= sheet::kJoinVariant &&
                               sheet::holdsJoinPieces(cv.height(sheet::kBmpTerrainSheets + c.terrain), animated);
            r = sheet::terrainCell(c.variant, animated, joins, mx, my, gTerrainPhase);
        }
        cv.copy(sheet::kBmpTerrainSheets + c.terrain, r.x, r.y, r.w, r.h, kView, X, Y);
    }
    const int fw = c.featureWord;
    if (c.feature == kFeatureRoad && (fw & 15) < gTerrainTable.secondCount) {
        // Bits 0-3 choose the road sheet, bits 5-7 the column and bits 8-9 the row. A word of
        // 0x141 is sheet 1, column 2, row 1, so the piece starts at (96, 48).
        cv.copyKeyed(sheet::kBmpRoadSheets + (fw & 15), kSq * ((fw >> 5) & 7), kSq * ((fw >> 8) & 3), kSq, kSq, kView,
                     X, Y);
    } else if (c.feature == kFeatureSite) {
        const bool state = (fw >> 3) & 1;
        // Each state of a site has its own speed bit, 5 when the state bit is set and 4 when it is
        // not; a set speed bit selects the frame counter instead of the slow one.
        const bool fast = state ? ((fw >> 5) & 1) : ((fw >> 4) & 1);
        sheet::Rect r = sheet::siteCell(fw & 7, state, mx, fast ? v.frameCounter : v.slowCounter);
        cv.copyKeyed(sheet::kBmpSiteSheet, r.x, r.y, r.w, r.h, kView, X, Y);
    }
    if (c.ruinPresent) paintRuinPart(X, Y, 1, c.ruin);
    if (c.cityStyle & 0x80) v.paintCellFeature(X, Y, 1, c.cityWord, c.cityStyle & 3, c.anchorX);
}

}  // namespace

// Five layers, each row by row: ground; items and armies; overlays and the
// upper parts of ruins and cities; the armies' flags; the footprint marks,
// which are painted every frame.
void paintEditorMap(MapView& v) {
    MapCanvas& cv = mapCanvas();
    // The first four layers share this test, because new ground covers everything on the square
    // and each layer above must then be laid again.
    auto painted = [&](const MapViewCell& c) { return !c.offMap && (v.fullRedraw || c.dirty); };
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (painted(c)) paintGround(cv, v, c, j, i);
        }
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (!painted(c)) continue;
            const int X = kSq * j, Y = kSq * i;
            if (c.item & 0x80) {
                sheet::Rect r = sheet::itemCell(c.item & 63);
                cv.copyKeyed(sheet::kBmpItemSheet, r.x, r.y, r.w, r.h, kView, X + 8, Y + 8);
            }
            // The neutral side's figures are on their own sheet, as the game draws them.
            if ((c.stack & kStackPresent) && c.side <= sheet::kNeutralFigureSide) {
                sheet::Rect r = sheet::figureCell(c.figure);
                cv.copyKeyed(sheet::figureSheet(c.side), r.x, r.y, r.w, r.h, kView, X, Y);
            }
        }
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (!painted(c)) continue;
            const int X = kSq * j, Y = kSq * i;
            // The overlay word holds the kind in bits 0-2, the column in bits 3-5 and the row in
            // bits 6-7. The 0x48 of fresh woods is kind 0, column 1, row 1.
            if (c.overlayFlag && (c.overlayWord & 7) < gTerrainTable.thirdCount) {
                const int kind = c.overlayWord & 7;
                cv.copyKeyed(sheet::kBmpOverlaySheets + kind, kSq * ((c.overlayWord >> 3) & 7),
                             kSq * ((c.overlayWord >> 6) & 3), kSq, kSq, kView, X, Y);
            }
            // Part 2 comes after the figures, so the upper parts cover an army on the same square.
            if (c.ruinPresent) paintRuinPart(X, Y, 2, c.ruin);
            if (c.cityStyle & 0x80) v.paintCellFeature(X, Y, 2, c.cityWord, c.cityStyle & 3, c.anchorX);
        }
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            if (!painted(c) || !(c.stack & kStackPresent) || c.side > sheet::kNeutralFigureSide || c.count == 0) continue;
            // Eight badge sheets: the neutral side's badge is side 0's, as in the game.
            sheet::Rect b = sheet::countBadge(c.count, c.stack & kStackHeroLed, false);
            cv.copyKeyed(sheet::kBmpSideBadges + (c.side & 7), b.x, b.y, b.w, b.h, kView, kSq * j, kSq * i);
        }
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j) {
            const MapViewCell& c = v.cell(j, i);
            // The dirty flag is not asked here; the detector has already made every marked square
            // due, so the mark lies on new ground.
            if (c.offMap || !c.pathMarker) continue;
            // Mark 1 has one picture and every other non-zero mark shares the second.
            sheet::Rect r = sheet::footprintMark(c.pathMarker == 1);
            cv.copyKeyed(kFootprintSheet, r.x, r.y, r.w, r.h, kView, kSq * j, kSq * i);
        }
}

// ---- army figures ------------------------------------------------------------------

void drawEditorArmyFigure(int x, int y, int armyOrType, int side, int frame, int target, int shade, bool badge1,
                          bool badge2, bool badge3, bool badge4, bool badge5) {
    MapCanvas& cv = mapCanvas();
    bool badges[5] = {badge1, badge2, badge3, badge4, badge5};
    int picture = -1;
    // A side of 0xFFFF makes armyOrType an army slot, whose picture, side and badges are read from
    // its record. With any other side it is the picture number itself, and only the caller's
    // badges count.
    if (side == 0xFFFF) {
        if (armyOrType <= 0 || armyOrType >= kEdArmySlots) return;
        const ArmyRecord& a = ed.Army[armyOrType].army;
        picture = figureOf(a);
        side = a.owner();
        const uint8_t low = uint8_t(a.flags & 0xFF), high = uint8_t(a.flags >> 8);
        // Badges from the record are added to those the caller asked for and never remove one. The
        // four state marks follow bits 0x20, 0x10, 0x08 and 0x40 of the high byte, in that order.
        badges[0] = badges[0] || (low & 7) != 0;
        badges[1] = badges[1] || (high & 0x20);
        badges[2] = badges[2] || (high & 0x10);
        badges[3] = badges[3] || (high & 0x08);
        badges[4] = badges[4] || (high & 0x40);
    } else {
        picture = armyOrType;
    }
    if (frame != -1) cv.imageFrame(frame, x, y);
    // Pictures 0-31 are accepted, which takes in the heroes' from 16 up. An unsuitable picture or
    // side leaves out the figure, but the frame and badges are still drawn.
    if (picture >= 0 && picture < 32 && side >= 0 && side <= sheet::kNeutralFigureSide) {
        sheet::Rect r = sheet::figureCell(picture);
        const int sheetId = sheet::figureSheet(side);
        // -1 draws the figure plain, 0 shadowed and 1 dimmed; any other shade draws no figure.
        switch (shade) {
            case -1: cv.copyKeyed(sheetId, r.x, r.y, r.w, r.h, target, x, y); break;
            case 0: cv.copyShadowed(sheetId, r.x, r.y, r.w, r.h, target, x, y); break;
            case 1: cv.copyDimmed(sheetId, r.x, r.y, r.w, r.h, target, x, y); break;
            default: break;
        }
    }
    // n counts the badges drawn, not those looked at, so they close up without gaps: with only
    // badges 0 and 3 set, they take places 0 and 1.
    int n = 0;
    for (int b = 0; b < 5; ++b) {
        if (!badges[b]) continue;
        // The first badge is the medal pip, the others the four state marks.
        sheet::Rect p = b == 0 ? sheet::kMedalPip : sheet::armyBadge(b - 1);
        cv.copyKeyed(sheet::kBmpIconSheet, p.x, p.y, p.w, p.h, target, x + sheet::markX(n), y + sheet::markY(n));
        ++n;
    }
}

}  // namespace editor
