/*
 * Lets the designer repaint the whole map's terrain on a copy before any of it reaches the map.
 * Opening fills gGrid from the map, works out pixel spans and colours and draws the sketch bitmap;
 * later strokes update that bitmap, and the draw callback only copies it to the screen. Events
 * turn presses into map squares or palette choices, and gState carries the terrain, brush, fill
 * and cleared flag between them. Applying reads gGrid and gState back, so both must still be those
 * of the last opening.
 */
#include "editor/terrain_overview.h"

#include <string>
#include <vector>

#include "editor/busy_cursor.h"
#include "editor/clear_map.h"
#include "editor/map_paint.h"
#include "editor/map_view.h"
#include "editor/object_marks.h"
#include "editor/screen_common.h"
#include "editor/strategic_map.h"
#include "editor/terrain_palette.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/strategic_pictures.h"
#include "game/map/terrain_colours.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"

namespace editor {

namespace {

enum : int32_t {
    kApply = 2,
    kCancel = 3,
    kSketchImage = 4,
    kSketchArea = 5,
    kPaletteImage = 6,
    kNameLabel = 7,
    kPaletteArea = 8,
    kFirstBrushRadio = 9,
    kClearButton = 17,
    kFillBox = 18,
};

constexpr int32_t kSketchBitmap = 165;
// Marks a cell the fill has already queued; it must lie above kLastTerrainType so that no real
// type is taken for a visited cell.
constexpr int kFillMark = 127;
// What a cleared sketch keeps of the second word: the visibility and fog
// bits and bit 15.
constexpr uint16_t kKeptWhenCleared = 0x3800 | 0x8000;

SketchGrid gGrid;
SketchState gState;
int gColour[kLastTerrainType + 1];
int gColumnStart[kMapMaxWidth + 1];
int gRowStart[kMapMaxHeight + 1];

int mapWidth() { return gMapHeader.width; }
int mapHeight() { return gMapHeader.height; }
bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < mapWidth() && y < mapHeight(); }

// The colour of each type: the first slot of its TERRCOL.DAT record, the
// scenario's or else the template's, as the strategic pictures use.
void loadSketchColours() {
    TerrainColourFile colours{};
    const bool read = loadTerrainColours(kTerrainColourFile, kFolderScenario, colours) ||
                      loadTerrainColours((std::string(kStrategicTemplateFolder) + kTerrainColourFile).c_str(),
                                         kFolderCurrent, colours);
    // Without either file each type still gets a colour of its own, palette index 10 + t, so type
    // 3 draws in 13.
    for (int t = 0; t <= kLastTerrainType; ++t) gColour[t] = read ? colours.terrain[t].slot[0] : 10 + t;
}

void drawCell(int32_t bitmap, int x, int y) {
    // A value past the last type draws as type 0, which keeps the gColour index in range and
    // matches what applySketch writes for it.
    const int t = gGrid.at(x, y) <= kLastTerrainType ? gGrid.at(x, y) : 0;
    const int px = gColumnStart[x], py = gRowStart[y];
    const int w = gColumnStart[x + 1] - px, h = gRowStart[y + 1] - py;
    if (w > 0 && h > 0) xFillRectIn(bitmap, px, py, w, h, gColour[t]);
}

// Sets a cell; true when it changed.
bool setCell(int x, int y, int t) {
    if (!onMap(x, y) || gGrid.at(x, y) == t) return false;
    gGrid.at(x, y) = uint8_t(t);
    return true;
}

// The three-by-three piece holding (x, y) becomes the chosen terrain.
void paintPiece(int x, int y, std::vector<std::pair<int, int>>& changed) {
    // Integer division snaps to the piece's corner: x = 7 gives bx = 6 and columns 6 to 8.
    const int bx = x / 3 * 3, by = y / 3 * 3;
    for (int cy = by; cy < by + 3; ++cy)
        for (int cx = bx; cx < bx + 3; ++cx)
            if (setCell(cx, cy, gState.terrain)) changed.emplace_back(cx, cy);
}

// Opening passes true to bring the controls in line with a fresh state; a palette choice passes
// false, so the fill box and brush stay as the designer left them.
void showState(bool setControls) {
    if (setControls) {
        gState.fill = false;
        xSetCtrlCheck(kFillBox, 0);
        xSetRadioOn(kFirstBrushRadio + gState.brush);
    }
    xSetCtrlText(kNameLabel, terrainEntryName(gState.terrain).c_str());
    xInvalidateCtrl(kPaletteImage);
}

void overviewRefresh(xcScreen*) {
    for (int32_t id = kFirstBrushRadio; id < kFirstBrushRadio + kBrushShapes; ++id) xSetCtrlState(id, 0);
    for (int32_t id : {kPaletteArea, kSketchArea, kFillBox, kClearButton, kApply, kCancel}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void pressPalette(const xcEvent& ev) {
    const int t = paletteCellAt(ev.localX, ev.localY);
    if (ev.value & 1) {
        showTerrainHelp(t, ev.x, ev.y);
        return;
    }
    if (t > kLastTerrainType || !terrainPresent(t)) return;
    gState.terrain = t;
    showState(false);
    refreshAndRedrawTop();
}

void pressSketch(const xcEvent& ev) {
    if (mapWidth() <= 0 || mapHeight() <= 0) return;
    if (ev.localX < 0 || ev.localY < 0 || ev.localX >= kSketchWidth || ev.localY >= kSketchHeight) return;
    // Scales the point to a square; the bounds test above keeps the result below the map's size: x
    // = 199 on a map 100 wide gives 19900 / 200 = 99.
    paintSketchCell(ev.localX * mapWidth() / kSketchWidth, ev.localY * mapHeight() / kSketchHeight);
    xScreenStack.xRedrawDirty();
}

uint16_t overviewEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kApply) {
                // The sketch lives in this file's variables, not in the popup, so it can still be
                // applied once the popup is closed.
                xScreenStack.xClosePopup();
                applySketch();
            } else if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
            } else if (ev->id == kClearButton) {
                clearSketch();
                refreshAndRedrawTop();
            }
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
        case xEV_HOLD_REPEAT:
            if (ev->id == kSketchArea) pressSketch(*ev);
            else if (ev->id == kPaletteArea && ev->type == xEV_HOT_PRESSED) pressPalette(*ev);
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kFillBox) gState.fill = xGetCtrlCheck(kFillBox) != 0;
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kFirstBrushRadio && ev->id < kFirstBrushRadio + kBrushShapes) {
                gState.brush = ev->id - kFirstBrushRadio;
                refreshAndRedrawTop();
            }
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void overviewDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kSketchImage) xBlitScrBmap(kSketchBitmap, 0, 0, kSketchWidth, kSketchHeight, x, y);
    else if (id == kPaletteImage) drawTerrainPalette(x, y, gState.terrain);
}

}  // namespace

SketchGrid& sketchGrid() { return gGrid; }
SketchState& sketchState() { return gState; }

// Spreads the remainder by carrying it: each cell takes pixels / cells, and acc gains the rest
// until it is worth one more pixel. For 3 cells in 200 pixels, each = 66 and rest = 2, giving
// starts 0, 66, 133 and the end 200. With no cells the array is left as it was.
void sketchSpans(int cells, int pixels, int* start) {
    if (cells <= 0) return;
    const int each = pixels / cells, rest = pixels % cells;
    int at = 0, acc = 0;
    for (int i = 0; i < cells; ++i) {
        start[i] = at;
        at += each;
        acc += rest;
        if (acc >= cells) {
            acc -= cells;
            ++at;
        }
    }
    start[cells] = at;
}

void drawSketch(int32_t bitmap, int column, int row) {
    if (column >= 0 && row >= 0) {
        if (onMap(column, row)) drawCell(bitmap, column, row);
        return;
    }
    for (int x = 0; x < mapWidth(); ++x)
        for (int y = 0; y < mapHeight(); ++y) drawCell(bitmap, x, y);
}

void fillSketchRegion(int column, int row) {
    if (!onMap(column, row)) return;
    const int v = gGrid.at(column, row);
    if (v == kFillMark) return;
    // Breadth first: every cell of v joined to the start by its sides.
    std::vector<std::pair<int, int>> queue{{column, row}};
    // Marking cells as they are queued keeps each from being queued twice. Writing the chosen
    // terrain at once would not do: if it equals v, finished cells would still match and the queue
    // would grow without end.
    gGrid.at(column, row) = kFillMark;
    for (size_t i = 0; i < queue.size(); ++i) {
        // Copied, not referenced, because emplace_back below may move the queue's storage.
        const auto [x, y] = queue[i];
        const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dx[d], ny = y + dy[d];
            if (onMap(nx, ny) && gGrid.at(nx, ny) == v) {
                gGrid.at(nx, ny) = kFillMark;
                queue.emplace_back(nx, ny);
            }
        }
    }
    for (const auto& [x, y] : queue) gGrid.at(x, y) = uint8_t(gState.terrain);
}

void paintSketchCell(int column, int row) {
    if (!onMap(column, row)) return;
    if (gState.fill) {
        fillSketchRegion(column, row);
        drawSketch(kSketchBitmap, -1, -1);
        xInvalidateCtrl(kSketchImage);
        gState.fill = false;
        xSetCtrlCheck(kFillBox, 0);
        refreshAndRedrawTop();
        return;
    }
    std::vector<std::pair<int, int>> changed;
    if (isBlockType(gState.terrain)) {
        paintPiece(column, row, changed);
    } else {
        for (int k = 0, n = getBrushCellCount(gState.brush); k < n; ++k) {
            int x, y;
            getBrushCell(k, column, row, x, y, gState.brush);
            if (gGrid.at(x, y) == gState.terrain) continue;
            // A brush cell that lands on a block type replaces that whole piece, so the stroke
            // does not leave part of it behind.
            if (isBlockType(gGrid.at(x, y))) paintPiece(x, y, changed);
            else if (setCell(x, y, gState.terrain)) changed.emplace_back(x, y);
        }
    }
    for (const auto& [x, y] : changed) drawSketch(kSketchBitmap, x, y);
    if (!changed.empty()) xInvalidateCtrl(kSketchImage);
}

void clearSketch() {
    showBusyCursor();
    // The flag outlasts later strokes: painting over a cleared sketch still drops the map's
    // objects when it is applied.
    gState.cleared = true;
    for (int x = 0; x < mapWidth(); ++x)
        for (int y = 0; y < mapHeight(); ++y) gGrid.at(x, y) = uint8_t(gState.terrain);
    drawSketch(kSketchBitmap, -1, -1);
    xInvalidateCtrl(kSketchImage);
}

void applySketch() {
    showBusyCursor();
    if (gState.cleared) dropMapObjects();
    for (int y = 0; y < mapHeight(); ++y)
        for (int x = 0; x < mapWidth(); ++x) {
            MapCell* c = mapCellAt(x, y);
            if (!c) continue;
            c->setTerrain(gGrid.at(x, y) <= kLastTerrainType ? gGrid.at(x, y) : 0);
            c->setPiece(0);
            if (gState.cleared) c->marks = uint16_t(c->marks & kKeptWhenCleared);
        }
    // Runs only after the loop has set the new terrain, since automatic pieces depend on the
    // neighbours; inside the loop it would see old terrain beside new.
    fixUpWholeMap();
    redrawEditorMap(true);
    markObjectsOnMap();
    rebuildStrategicMapPictures(0);
}

// The spans and colours must be ready before drawSketch, and the controls are set only after the
// popup has opened, since they belong to it. A failed opening returns the screen stack's status
// with the map's terrain untouched.
uint16_t openTerrainOverviewScreen() {
    gState = SketchState{};
    for (int x = 0; x < mapWidth(); ++x)
        for (int y = 0; y < mapHeight(); ++y) gGrid.at(x, y) = uint8_t(mapCellAt(x, y)->terrain());
    sketchSpans(mapWidth(), kSketchWidth, gColumnStart);
    sketchSpans(mapHeight(), kSketchHeight, gRowStart);
    loadSketchColours();
    xFillRectIn(kSketchBitmap, 0, 0, kSketchWidth, kSketchHeight, 10);
    drawSketch(kSketchBitmap, -1, -1);
    const uint16_t r = xScreenStack.xOpenPopup(kTerrainOverviewPopup, overviewEvent, overviewRefresh,
                                               editorScreenCursor, editorScreenNotify, overviewDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    showState(true);
    refreshAndRedrawTop();
    return 0;
}

bool terrainOverviewHoldsChanges() {
    // A cleared sketch counts as changed even where its terrain equals the map's, because applying
    // it would still drop the objects.
    if (gState.cleared) return true;
    for (int x = 0; x < mapWidth(); ++x)
        for (int y = 0; y < mapHeight(); ++y)
            if (gGrid.at(x, y) != mapCellAt(x, y)->terrain()) return true;
    return false;
}

void resetTerrainOverview() { gState = SketchState{}; }

}  // namespace editor
