/*
 * Turns the whole map into one terrain type, chosen in popup 23. The popup changes nothing but
 * gChosen; on OK it closes and passes the choice to clearMap, which can also be called without it.
 * clearMap empties the map first and only then rebuilds what is derived from the cells and
 * objects.
 */
#include "editor/clear_map.h"

#include "editor/busy_cursor.h"
#include "editor/ed_record.h"
#include "editor/map_paint.h"
#include "editor/object_marks.h"
#include "editor/screen_common.h"
#include "editor/strategic_map.h"
#include "editor/terrain_palette.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/map_file.h"

namespace editor {

namespace {

enum : int32_t { kClearOk = 2, kClearCancel = 3, kClearPalette = 4, kClearPaletteArea = 5, kClearName = 7 };

// Bits of the cell's second word a cleared map drops: its area, its feature
// and its woods.
constexpr uint16_t kClearedMarks = 0x00FF | 0x0700 | 0x4000;

int gChosen = 0;

void showChosenName() { xSetCtrlText(kClearName, terrainEntryName(gChosen).c_str()); }

void clearMapRefresh(xcScreen*) {
    for (int32_t id : {kClearPaletteArea, kClearOk, kClearCancel}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void pressPalette(const xcEvent& ev) {
    const int t = paletteCellAt(ev.localX, ev.localY);
    if (ev.value & 1) {
        showTerrainHelp(t, ev.x, ev.y);
        return;
    }
    // Palette cells past the last terrain type cannot be chosen. Moves come here too, so an
    // unchanged choice returns early instead of redrawing at each one.
    if (t > kLastTerrainType || !terrainPresent(t) || t == gChosen) return;
    gChosen = t;
    showChosenName();
    xInvalidateCtrl(kClearPalette);
    refreshAndRedrawTop();
}

uint16_t clearMapEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kClearOk) {
                const int type = gChosen;
                xScreenStack.xClosePopup();
                clearMap(type);
            } else if (ev->id == kClearCancel) {
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (ev->id == kClearPaletteArea) pressPalette(*ev);
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void clearMapDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kClearPalette) drawTerrainPalette(x, y, gChosen);
}

}  // namespace

// Only the counts go to 0; the records behind them keep their contents. Heroes have no count here,
// so each is taken out by its flag, and armies get both.
void dropMapObjects() {
    ed.nCity = ed.nRuin = ed.nSite = ed.nArmy = ed.nItem = 0;
    for (EdHero& h : ed.Hero) h.hero.setInPlay(false);
    for (EdArmy& a : ed.Army) a.army.setInUse(false);
}

void clearMap(int type) {
    // Tested before anything is dropped, so a type out of range leaves the map as it was.
    if (type < 0 || type > kLastTerrainType) return;
    showBusyCursor();
    dropMapObjects();
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            MapCell* c = mapCellAt(x, y);
            if (!c) continue;
            c->setTerrain(type);
            c->setPiece(0);
            // The three masks make 0x47FF, so the bits of 0xB800 survive: 0x9C05 becomes 0x9800.
            c->marks = uint16_t(c->marks & ~kClearedMarks);
        }
    // Runs after the loop, when all cells have their new terrain and piece 0. The marks follow
    // with the objects already gone, and the pictures come last.
    fixUpWholeMap();
    markObjectsOnMap();
    rebuildStrategicMapPictures(0);
}

uint16_t openClearMapPopup() {
    gChosen = 0;
    const uint16_t r = xScreenStack.xOpenPopup(kClearMapPopup, clearMapEvent, clearMapRefresh, editorScreenCursor,
                                               editorScreenNotify, clearMapDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    showChosenName();
    refreshAndRedrawTop();
    return 0;
}

// Still gives the last choice after the popup has closed; the next opening sets it to 0.
int clearMapChoice() { return gChosen; }

void resetClearMap() { gChosen = 0; }

}  // namespace editor
