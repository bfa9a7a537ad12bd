/*
 * Runs the map page's popup menu and its commands. Events pass through the game's
 * commandMenuEvent, which works on gMenu and reports a move, a chosen line or a close; gHovered
 * remembers the line to highlight. A chosen line goes to doMapEditorMenuCommand, which closes the
 * menu before it acts. Saving is a separate step that also renews the copy used to detect unsaved
 * work.
 */
#include "editor/map_menu.h"

#include <algorithm>
#include <string>

#include "editor/boxes.h"
#include "editor/busy_cursor.h"
#include "editor/clear_map.h"
#include "editor/fill_defaults.h"
#include "editor/map_changes.h"
#include "editor/map_paint.h"
#include "editor/map_picture.h"
#include "editor/map_view.h"
#include "editor/object_marks.h"
#include "editor/save_notice.h"
#include "editor/unsaved_work.h"
#include "editor/scenario_hub.h"
#include "editor/scenario_writer.h"
#include "editor/screen_common.h"
#include "editor/terrain_overview.h"
#include "engine/core/text_table.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/screens/command_menu.h"
#include "game/state/map_file.h"

namespace editor {

namespace {

constexpr int32_t kLinesText = 131;
// The line controls are numbered in sequence from kLineFixView and their labels from 1 to 9; the
// loops below rely on both runs having no gaps.
constexpr int kLines = 9;
constexpr int32_t kMenuWidth = 200, kMenuHeight = 200;  // the layout's

CommandMenuState gMenu;
int32_t gHovered = 0;

void restyle() {
    for (int32_t line = kLineFixView; line < kLineFixView + kLines; ++line)
        xSetLabelStyle(line - kLineFixView + 1, line == gHovered ? kMenuColourHovered : kMenuColourEnabled, -1, -1);
    xScreenStack.xRedrawDirty();
}

uint16_t mapMenuEvent(xcEvent* ev) {
    // The editor's own steps first: the game's tick asks its turn clock.
    if (ev->type == xEV_TICK) {
        // Stops counting at kMenuArmTicks, as more ticks would add nothing.
        if (gMenu.ticks < kMenuArmTicks) ++gMenu.ticks;
        return 0;
    }
    if (ev->type == xEV_KEY) {
        // A key the editor's common step does not take closes the menu.
        if (!editorScreenStep(*ev, false)) xScreenStack.xClosePopup();
        return 0;
    }
    if (ev->type == xEV_HELP) {
        editorScreenStep(*ev, false);
        return 0;
    }
    int32_t line = 0;
    switch (commandMenuEvent(gMenu, *ev, &line)) {
        case kMenuMoved: {
            const int32_t at = commandMenuControlAt(ev->localX, ev->localY);
            // Restyles only when the pointer reaches another control, which spares a redraw on
            // every move.
            if (at != gHovered) {
                gHovered = at;
                restyle();
            }
            break;
        }
        case kMenuRun: doMapEditorMenuCommand(line); break;
        case kMenuClose: xScreenStack.xClosePopup(); break;
        default: break;
    }
    return 0;
}

void mapMenuRefresh(xcScreen*) {
    for (int32_t line = kLineFixView; line < kLineFixView + kLines; ++line) xSetCtrlState(line, 0);
    restyle();
}

// Works in map cells: tile graphics first, then block graphics over the same area, then one redraw
// for both.
void fixUpArea(int x, int y, int w, int h) {
    fixUpTileGraphics(x, y, w, h);
    fixUpBlockGraphics(x, y, w, h);
    redrawEditorMap(false);
}

}  // namespace

uint16_t openMapEditorMenuScreen(int32_t x, int32_t y) {
    gMenu = CommandMenuState{};
    gHovered = 0;
    // Centred on the point, kept on the screen.
    const int32_t left = std::clamp(x - kMenuWidth / 2, 0, std::max(0, xScreenWidth() - kMenuWidth));
    // With a screen 600 high, y = 50 gives -50 and is held at 0, and y = 580 gives 480 and is held
    // at 400. The inner max keeps the upper bound from falling below 0 on a screen smaller than
    // the menu, which std::clamp does not allow.
    const int32_t top = std::clamp(y - kMenuHeight / 2, 0, std::max(0, xScreenHeight() - kMenuHeight));
    const uint16_t r = xScreenStack.xOpenPopup(kMapMenuPopup, mapMenuEvent, mapMenuRefresh, editorScreenCursor,
                                               editorScreenNotify, nullptr, left, top, -1, 0);
    if (r != 0) return r;
    for (int i = 0; i < kLines; ++i) xSetCtrlText(i + 1, xTextTable.xGetText(kLinesText, i));
    refreshAndRedrawTop();
    return 0;
}

void doMapEditorMenuCommand(int32_t line) {
    // Closed first so that a page or popup opened below does not land on top of the menu. The test
    // lets the command also run when the menu is not the top screen.
    if (xScreenStack.xGetScreenId() == popupScreen(kMapMenuPopup)) xScreenStack.xClosePopup();
    switch (line) {
        case kLineFixView: {
            int left = 0, top = 0, w = 0, h = 0;
            editorMapView().getViewArea(left, top, w, h);
            fixUpArea(left, top, w, h);
            break;
        }
        case kLineFixMap: fixUpArea(0, 0, gMapHeader.width, gMapHeader.height); break;
        case kLineSmoothRoads:
            smoothRoads();
            // The object marks are renewed after the roads change and before the redraw that shows
            // both.
            markObjectsOnMap();
            redrawEditorMap(false);
            break;
        case kLineFillDefaults: openFillDefaultsScreen(); break;
        case kLinePicture: openPicturePopup(); break;
        case kLineOverview:
            showBusyCursor();
            openTerrainOverviewScreen();
            break;
        case kLineClearMap: openClearMapPopup(); break;
        case kLineSaveAndLeave:
            // A write that failed was reported; the page stays, so that
            // nothing painted since the last save is lost.
            if (saveMapEditorWork()) openScenarioHubScreen();
            break;
        case kLineLeaveUnsaved: leavePageAsking(); break;
        default: break;
    }
}

// The order matters: the map counts as saved only once the write has succeeded, so after a failure
// the work still shows as unsaved and the caller stays on the page.
bool saveMapEditorWork() {
    if (!writeScenarioData()) return false;
    markMapEditorSaved();
    noteConcernsAfterSave();
    return true;
}

void resetMapMenu() {
    gMenu = CommandMenuState{};
    gHovered = 0;
}

}  // namespace editor
