/*
 * Runs the map editing page: the callbacks given to the screen stack turn events into changes of
 * gState, edits of the map and moves of the view. A press on the map goes from pixel to square in
 * pressMap and on to pressMapSquare, which picks the action by the tool in gState. The same state
 * feeds the labels, the palette, the preview and the footprint under the pointer, so code that
 * changes it has to fill and refresh the page afterwards. A timer tick draws the map view apart
 * from these events.
 */
#include "editor/map_page.h"

#include <algorithm>
#include <string>

#include "editor/boxes.h"
#include "editor/busy_cursor.h"
#include "editor/map_changes.h"
#include "editor/map_menu.h"
#include "editor/map_objects.h"
#include "editor/map_paint.h"
#include "editor/map_view.h"
#include "editor/object_popups.h"
#include "editor/scenario_hub.h"
#include "editor/save_notice.h"
#include "editor/scenario_loader.h"
#include "editor/scenario_writer.h"
#include "editor/screen_common.h"
#include "editor/strategic_map.h"
#include "editor/terrain_palette.h"
#include "editor/tile_variant_popup.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/primitives.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/read_error.h"
#include "game/state/terrain_data.h"

namespace editor {

namespace {

// The tool and brush radios are runs of ids in the order of the tool and shape numbers: the
// handlers subtract the first id, so radio 11 gives 11 - 5 = 6, kToolCity. Moving an id inside a
// run changes what it selects.
enum : int32_t {
    kMenuButton = 1,
    kStrategicImage = 2,
    kStrategicArea = 3,
    kMapArea = 4,
    kFirstToolRadio = 5,
    kPaletteArea = 14,
    kPaletteImage = 15,
    kEntryLabel = 16,
    kPreviewImage = 17,
    kVariantButton = 18,
    kToolLabel = 20,
    kRebuildButton = 21,
    kSaveButton = 22,
    kFirstBrushRadio = 23,
};
constexpr int kToolCount = 9;

constexpr int32_t kNotLoadedText = 28;
constexpr int32_t kWoodsText = 20;
constexpr int32_t kRoadText = 21;
constexpr int32_t kToolText = 116;

constexpr int32_t kBackgroundBitmap = 10;
// Terrain bitmaps follow one another in palette order: entry 21 draws from 11 + 21 = 32.
constexpr int32_t kFirstTerrainBitmap = 11;
constexpr int32_t kRoadBitmap = 33;
constexpr int32_t kWoodsBitmap = 115;
constexpr int kChosenColour = 70;
constexpr int kTile = 48;
constexpr int kAutomaticTile = 9;

constexpr int kEdgeStep = 3, kEdgeCap = 48;

enum : int32_t { kCursorPlain = 1, kCursorOverControl = 3, kCursorCentreMap = 8 };

MapPageState gState;
std::string gName;

bool onTop() { return xScreenStack.xGetScreenId() == kMapEditorScreen; }

void setCursorType(int32_t type) {
    if (xAnimCursor && xAnimCursor->xGetType() != type) xAnimCursor->xSetType(type);
}

// Division rounding down for a positive b, where C++ rounds toward zero: -1 / 48 gives -1 and -49
// / 48 gives -2. The remainder taken from it thus stays in 0 to 47, as a pixel offset into a
// square must.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void drawStrategicMap() {
    EditorStrategicMap& map = editorStrategicMap();
    map.draw(true, -1, -1);
}

void refreshPage() {
    fillMapEditorScreen(true);
    refreshAndRedrawTop();
}

// ---- presses ----------------------------------------------------------------------

void openObjectPopup(int popup, int x, int y) {
    switch (popup) {
        case 18: openSiteScreen(x, y); break;
        case 19: openRuinPopup(x, y); break;
        case 21: openCityPopup(x, y); break;
        case 24: openArmyPopup(x, y); break;
        case 25: openItemPlacementScreen(x, y); break;
        case 26: openHeroPopup(x, y); break;
        default: break;
    }
}

// The map point under the middle of a pixel of the strategic map (its
// square and the pixels into it): a pixel covers a stretch of the map, and
// the view centres on the middle of that stretch, not on its first corner.
void strategicPixelMiddle(int sx, int sy, int& x, int& y, int& px, int& py) {
    const ViewRect r = editorStrategicMap().rect();
    auto middle = [](int pixel, int size, int squares, int& square, int& into) {
        // A size of zero is raised to 1, as it divides below, and the clamp holds a drag that has
        // left the picture on its border pixel.
        size = std::max(1, size);
        squares = std::max(1, squares);
        const int d = std::clamp(pixel, 0, size - 1);
        // With 100 pixels for 50 squares a pixel covers 24 map pixels: pixel 0 gives 12, square 0
        // and 12 into it; pixel 99 gives 2388, square 49 and 36 into it.
        const int mapPixel = (2 * d + 1) * squares * kTile / (2 * size);
        square = mapPixel / kTile;
        into = mapPixel % kTile;
    };
    middle(sx - r.x, r.w, gMapHeader.width, x, px);
    middle(sy - r.y, r.h, gMapHeader.height, y, py);
}

void pressStrategicMap(const xcEvent& ev) {
    int mx = 0, my = 0, ox = 0, oy = 0;
    strategicPixelMiddle(ev.x, ev.y, mx, my, ox, oy);
    editorCentreAt(editorMapView(), mx, my, ox, oy);
    drawStrategicMap();
}

void pressPalette(const xcEvent& ev) {
    const int entry = paletteCellAt(ev.localX, ev.localY);
    if (ev.value & 1) {
        // Copied into a string because a terrain name comes back as a pointer into gName, which
        // the next such call overwrites.
        const std::string name = paletteEntryAvailable(entry) ? paletteEntryName(entry) : xTextTable.xGetText(19, 0);
        openEditorHelpScreen(xTextTable.xGetText(22, 0), name.c_str(), ev.x, ev.y);
        return;
    }
    if (choosePaletteEntry(entry)) refreshPage();
}

void pressMap(const xcEvent& ev, bool drag) {
    int x = 0, y = 0;
    editorMapView().pixelToSquare(ev.x, ev.y, x, y);
    pressMapSquare(x, y, (ev.value & 1) != 0, drag);
}

// ---- callbacks ---------------------------------------------------------------------

void onKey(int32_t key) {
    switch (key) {
        case 17: leaveMapEditorAsking(false); return;
        case 128: moveEditorView(0, -1, 0, 0); break;
        case 129: moveEditorView(0, 1, 0, 0); break;
        case 130: moveEditorView(-1, 0, 0, 0); break;
        case 131: moveEditorView(1, 0, 0, 0); break;
        default: return;
    }
    drawStrategicMap();
}

void onActivated(int32_t id, const xcEvent& ev) {
    switch (id) {
        case kMenuButton: openMapEditorMenuScreen(ev.x, ev.y); return;
        case kVariantButton:
            // A tile variant matters only to painting, so the tool is switched and its radio and
            // labels set before the popup opens. The popup is given the address of the page's own
            // tileVariant.
            gState.toolMode = kToolPaint;
            xSetRadioOn(kFirstToolRadio);
            fillMapEditorScreen(false);
            openTileVariantScreen(gState.paletteEntry, &gState.tileVariant);
            return;
        case kRebuildButton:
            showBusyCursor();
            rebuildStrategicMapPictures(false);
            refreshPage();
            return;
        case kSaveButton:
            // A failed write skips the saved mark, so the changes still count as unsaved.
            if (writeScenarioData()) {
                markMapEditorSaved();
                noteCityConcernsAfterSave();
            }
            return;
        default: return;
    }
}

uint16_t mapEditorScreenEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED: onActivated(ev->id, *ev); return 0;
        case xEV_KEY:
            // The common step sees the key first, and onKey gets only what it did not take.
            if (!editorScreenStep(*ev, true)) onKey(ev->id);
            return 0;
        case xEV_TICK: edgeScrollTick(ev->x, ev->y); return 0;
        case xEV_HOT_PRESSED:
            if (ev->id == kStrategicArea) pressStrategicMap(*ev);
            else if (ev->id == kMapArea) pressMap(*ev, false);
            else if (ev->id == kPaletteArea) pressPalette(*ev);
            return 0;
        // A pointer held or moved keeps centring and painting, but the palette reacts to the first
        // press alone.
        case xEV_HOT_MOVED:
        case xEV_HOLD_REPEAT:
            if (ev->id == kStrategicArea) pressStrategicMap(*ev);
            else if (ev->id == kMapArea) pressMap(*ev, true);
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kFirstToolRadio && ev->id < kFirstToolRadio + kToolCount) {
                gState.toolMode = ev->id - kFirstToolRadio;
                fillMapEditorScreen(false);
            } else if (ev->id >= kFirstBrushRadio && ev->id < kFirstBrushRadio + kBrushShapes) {
                currentBrushShape() = ev->id - kFirstBrushRadio;
            } else {
                return 0;
            }
            refreshAndRedrawTop();
            return 0;
        default: editorScreenStep(*ev, true); return 0;
    }
}

void mapEditorScreenRefresh(xcScreen*) {
    for (int32_t id = kFirstBrushRadio; id < kFirstBrushRadio + kBrushShapes; ++id) xSetCtrlState(id, 0);
    for (int32_t id = kFirstToolRadio; id < kFirstToolRadio + kToolCount; ++id) xSetCtrlState(id, 0);
    for (int32_t id : {kStrategicArea, kMapArea, kPaletteArea, kMenuButton, kRebuildButton, kSaveButton})
        xSetCtrlState(id, 0);
    // A block type gets state 2, as paintAtCell passes no tile number on for it.
    xSetCtrlState(kVariantButton, isBlockType(gState.paletteEntry) ? 2 : 0);
    xScreenStack.xRedrawDirty();
}

void mapEditorScreenCursor(int32_t x, int32_t y, int32_t) {
    EditorFootprint& footprint = editorFootprint();
    // Switched off first so that each early return leaves no footprint behind.
    footprint.on = false;
    const int32_t id = xGetCtrlAt(x, y, 0);
    if (id == 0) {
        setCursorType(kCursorPlain);
        return;
    }
    if (id == kStrategicArea) {
        setCursorType(kCursorCentreMap);
        return;
    }
    setCursorType(kCursorOverControl);
    // Relies on city, ruin and site being the last three tools, as these alone show a footprint.
    if (id != kMapArea || gState.toolMode < kToolCity) return;
    int cx = 0, cy = 0;
    editorMapView().pixelToSquare(x, y, cx, cy);
    footprint.count = 0;
    const int side = gState.toolMode == kToolCity ? 2 : 1;
    for (int dy = 0; dy < side; ++dy)
        for (int dx = 0; dx < side; ++dx) {
            const bool site = gState.toolMode == kToolSite;
            // The same distances as placeCity, placeRuin and placeSite use, so the marks agree
            // with the cell test a press makes. Each square is judged alone: one 2 among a city's
            // four is enough for placeCity to refuse.
            const bool ok = canPlaceObject(cx + dx, cy + dy, site, site ? 1 : 2);
            footprint.square[footprint.count++] = {int16_t(cx + dx), int16_t(cy + dy), uint8_t(ok ? 1 : 2)};
        }
    footprint.on = true;
}

void mapEditorScreenNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) {
        xScreenStack.xDrawPopupFrame();
    } else if (code == xNOTIFY_UNCOVERED) {
        // What lay over the page may have changed its state, such as the tile variant, so the map
        // picture, labels and images are all renewed.
        editorStrategicMap().redrawMode(22, -1);
        fillMapEditorScreen(false);
        refreshAndRedrawTop();
    }
}

void drawPalette(int32_t x, int32_t y) {
    drawTerrainPalette(x, y, gState.paletteEntry);
    for (int e = kOverlayBrush; e <= kRoadBrush; ++e) {
        const int32_t cx = x + (e % kPaletteColumns) * kPaletteCellWidth;
        const int32_t cy = y + (e / kPaletteColumns) * kPaletteCellHeight;
        // The background goes in first because the tile is drawn with transparent pixels; an entry
        // that is not available stays without a picture.
        xBlitScrBmap(kBackgroundBitmap, cx, cy, kPaletteCellWidth - 1, kPaletteCellHeight - 1, cx, cy);
        if (paletteEntryAvailable(e))
            xTransBmap(e == kOverlayBrush ? kWoodsBitmap : kRoadBitmap, kTile, kTile, 15, 16, cx + 1, cy + 1);
        if (e == gState.paletteEntry) {
            xDrawRect(cx + 1, cy + 1, 15, 16, kChosenColour);
            xDrawRect(cx + 2, cy + 2, 13, 14, kChosenColour);
        }
    }
}

void drawPreview(int32_t x, int32_t y) {
    const int e = gState.paletteEntry;
    xBlitScrBmap(kBackgroundBitmap, x, y, kTile, kTile, x, y);
    if (!paletteEntryAvailable(e)) return;
    // Automatic stands for tile 9 in an eight-column sheet: column 1, row 1, source (48, 48), the
    // same spot the palette's woods and road cells are cut from.
    const int tile = gState.tileVariant < 0 ? kAutomaticTile : gState.tileVariant;
    const int32_t bitmap = e == kOverlayBrush ? kWoodsBitmap : e == kRoadBrush ? kRoadBitmap : kFirstTerrainBitmap + e;
    if (isBlockType(e)) xBlitScrBmap(bitmap, 3 * kTile, 3 * kTile, kTile, kTile, x, y);
    else if (e >= kOverlayBrush) xTransBmap(bitmap, (tile % 8) * kTile, (tile / 8) * kTile, kTile, kTile, x, y);
    else xBlitScrBmap(bitmap, (tile % 8) * kTile, (tile / 8) * kTile, kTile, kTile, x, y);
    if (gState.tileVariant < 0) drawAutomaticTileText(x, y);
}

void mapEditorScreenDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    switch (id) {
        case kStrategicImage: drawStrategicMap(); break;
        case kPaletteImage: drawPalette(x, y); break;
        case kPreviewImage: drawPreview(x, y); break;
        default: break;
    }
}

}  // namespace

MapPageState& mapPageState() { return gState; }

bool paletteEntryAvailable(int entry) {
    if (entry >= 0 && entry <= kLastTerrainType) return terrainPresent(entry);
    if (entry == kOverlayBrush) return gTerrainTable.thirdCount > 0 && gTerrainTable.third[0].name[0] != 0;
    if (entry == kRoadBrush) return gTerrainTable.secondCount > 0 && gTerrainTable.second[0].name[0] != 0;
    return false;
}

const char* paletteEntryName(int entry) {
    if (entry == kOverlayBrush) return xTextTable.xGetText(kWoodsText, 0);
    if (entry == kRoadBrush) return xTextTable.xGetText(kRoadText, 0);
    // Kept in a static string so the returned pointer outlives the call; it holds until the next
    // terrain name is asked for.
    gName = terrainEntryName(entry);
    return gName.c_str();
}

bool choosePaletteEntry(int entry) {
    if (!paletteEntryAvailable(entry)) return false;
    gState.paletteEntry = entry;
    // A tile number chosen for the former entry would point into another sheet.
    gState.tileVariant = -1;
    gState.toolMode = kToolPaint;
    return true;
}

uint16_t openMapEditorScreen() {
    gState.toolMode = kToolPaint;
    gState.tileVariant = -1;
    gState.edgeScrollX = gState.edgeScrollY = 0;
    currentBrushShape() = 0;
    // Loading comes before the timer and the screen, so a refused scenario leaves neither behind.
    if (!loadScenarioForEditing()) {
        const std::string reason = loadErrorText();
        showEditorNotice(xTextTable.xGetText(kNotLoadedText, 0), reason.empty() ? nullptr : reason.c_str(), 0, 0);
        return 1;
    }
    markMapEditorSaved();
    // The tick may run before the page is on top; its own test then makes it do nothing.
    xTimer.xSetCallback(kMapEditorTimerSlot, mapEditorTimerTick, 1);
    const uint16_t r = xScreenStack.xOpenScreen(kMapEditorPage, mapEditorScreenEvent, mapEditorScreenRefresh,
                                                mapEditorScreenCursor, mapEditorScreenNotify, mapEditorScreenDraw, -1);
    if (r != 0) return r;
    fillMapEditorScreen(true);
    refreshAndRedrawTop();
    editorMapView().render();
    return 0;
}

void fillMapEditorScreen(bool setRadios) {
    if (setRadios) {
        xSetRadioOn(kFirstToolRadio + std::clamp(gState.toolMode, 0, kToolCount - 1));
        xSetRadioOn(kFirstBrushRadio + std::clamp(currentBrushShape(), 0, kBrushShapes - 1));
    }
    xSetCtrlText(kEntryLabel, paletteEntryAvailable(gState.paletteEntry) ? paletteEntryName(gState.paletteEntry) : "");
    xSetCtrlText(kToolLabel, xTextTable.xGetText(kToolText, gState.toolMode));
    showMapEditorCounts();
    for (int32_t id : {kStrategicImage, kPaletteImage, kPreviewImage}) xInvalidateCtrl(id);
}

void mapEditorTimerTick() {
    if (onTop() && editorMapView().isSetUp()) editorMapView().render();
}

int nextEdgeScrollSpeed(int speed, int pointer, int size) {
    // From rest at the left edge the speeds are -4, -7, -10 and so on down to -48. On a side of
    // 800 the right edge starts at 792. A pointer that jumps to the other side starts again from
    // 1, as a speed of the wrong sign is dropped.
    if (pointer <= 1) speed = speed < 0 ? speed : -1;
    else if (pointer >= size - 8) speed = speed > 0 ? speed : 1;
    else return 0;
    return speed < 0 ? std::max(speed - kEdgeStep, -kEdgeCap) : std::min(speed + kEdgeStep, kEdgeCap);
}

bool edgeScrollTick(int32_t x, int32_t y) {
    gState.edgeScrollX = nextEdgeScrollSpeed(gState.edgeScrollX, x, xScreenWidth());
    gState.edgeScrollY = nextEdgeScrollSpeed(gState.edgeScrollY, y, xScreenHeight());
    if (gState.edgeScrollX == 0 && gState.edgeScrollY == 0) return false;
    moveEditorView(0, 0, gState.edgeScrollX, gState.edgeScrollY);
    drawStrategicMap();
    return true;
}

void moveEditorView(int dx, int dy, int dpx, int dpy) {
    MapView& v = editorMapView();
    // Pixels beyond the square carry over into squares. From pixelX 40 a step of 13 gives 53: one
    // square right, 5 pixels in. From 2 a step of -4 gives -2: floorDiv makes that one square
    // left, 46 pixels in.
    const int cx = v.pixelX + dpx, cy = v.pixelY + dpy;
    editorSetOrigin(v, v.left + dx + floorDiv(cx, kTile), v.top + dy + floorDiv(cy, kTile), cx - kTile * floorDiv(cx, kTile),
                    cy - kTile * floorDiv(cy, kTile));
}

int objectPopupForPress(int x, int y, bool right) {
    // These three tools open their popup on any square, whichever button was pressed and whatever
    // the square holds.
    switch (gState.toolMode) {
        case kToolArmy: return 24;
        case kToolHero: return 26;
        case kToolItem: return 25;
        default: break;
    }
    if (!right && gState.toolMode != kToolObject) return 0;
    const MapCell* c = mapCellAt(x, y);
    if (!c || x >= gMapHeader.width || y >= gMapHeader.height) return 0;
    switch (c->feature()) {
        case kFeatureRuin: return 19;
        case kFeatureCity: return 21;
        case kFeatureSite: return 18;
        default: return 0;
    }
}

void pressMapSquare(int x, int y, bool right, bool drag) {
    // Squares off the map stop here, so the tools and popups below get only coordinates on it.
    if (x < 0 || y < 0 || x >= gMapHeader.width || y >= gMapHeader.height) return;
    if (drag) {
        // Only painting and erasing follow the pointer, whichever button.
        if (gState.toolMode != kToolPaint && gState.toolMode != kToolErase) return;
        // Without this a drag with the right button would open popups rather than go on painting.
        right = false;
    }
    if (right) {
        openObjectPopup(objectPopupForPress(x, y, true), x, y);
        showMapEditorCounts();
        return;
    }
    switch (gState.toolMode) {
        case kToolPaint:
            if (paletteEntryAvailable(gState.paletteEntry))
                paintAtCell(x, y, gState.paletteEntry, gState.tileVariant, currentBrushShape());
            break;
        case kToolErase: eraseWithBrush(x, y, currentBrushShape()); break;
        case kToolCity: placeCity(x, y); break;
        case kToolRuin: placeRuin(x, y); break;
        case kToolSite: placeSite(x, y); break;
        // The object, army, hero and item tools land here. Opening a popup paints nothing, so the
        // strategic map's redraw is passed over.
        default:
            openObjectPopup(objectPopupForPress(x, y, false), x, y);
            showMapEditorCounts();
            return;
    }
    // The strategic map follows the terrain, cities, ruins and sites.
    if (showMapOnStrategicMap() && onTop()) drawStrategicMap();
    showMapEditorCounts();
}

void resetMapPage() {
    // The slot is freed only while it still holds this page's tick, so a callback set there by
    // other code stays.
    if (xTimer.callback[kMapEditorTimerSlot] == mapEditorTimerTick) xTimer.xSetCallback(kMapEditorTimerSlot, nullptr, 0);
    gState = MapPageState{};
    gName.clear();
}

}  // namespace editor
