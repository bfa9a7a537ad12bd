/*
 * Shows the main menu and sends each button to its page. The scenario list, export and credits are
 * called directly, while new scenario, item library and import go through the pageFlow() table,
 * whose entries may be empty. The refresh handler locks the buttons of empty entries, and the
 * event handler tests the entry again before calling it.
 */
#include "editor/main_menu.h"

#include "editor/credits.h"
#include "editor/package_export_list.h"
#include "editor/page_flow.h"
#include "editor/scenario_list.h"
#include "editor/screen_common.h"
#include "engine/gfx/palette.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"

namespace editor {
namespace {

enum : int32_t {
    kMenuQuit = 1,
    kMenuNew = 2,
    kMenuOpen = 3,
    kMenuItems = 4,
    kMenuCredits = 5,
    kMenuExport = 7,
    kMenuImport = 8,
    kMenuVersion = 9,
};
constexpr int32_t kMenuButtons[] = {kMenuOpen, kMenuNew, kMenuItems, kMenuCredits, kMenuQuit, kMenuExport, kMenuImport};

void fillEditorMainMenuScreen() { xSetCtrlText(kMenuVersion, "1.00"); }

void runCreditsFromMenu() {
    // State 2 locks the buttons, and the redraw shows them so before the credits start;
    // editorMainMenuScreenRefresh is what sets them back to 0.
    for (int32_t id : kMenuButtons) xSetCtrlState(id, 2);
    xScreenStack.xRedrawDirty();
    showCredits();
    refreshAndRedrawTop();
}

uint16_t editorMainMenuScreenEvent(xcEvent* ev) {
    // Event types outside this range are dropped here; within it, all but button presses go to the
    // editor's common step.
    if (ev->type < xEV_ACTIVATED || ev->type > xEV_RADIO_CHOSEN) return 0;
    if (ev->type != xEV_ACTIVATED) {
        editorScreenStep(*ev, true);
        return 0;
    }
    const PageFlow& flow = pageFlow();
    switch (ev->id) {
        case kMenuQuit: xTavr.xQuit(1); break;
        case kMenuNew:
            if (flow.newScenario) flow.newScenario();
            break;
        case kMenuOpen: openScenarioListScreen(); break;
        case kMenuItems:
            if (flow.itemLibrary) flow.itemLibrary();
            break;
        case kMenuCredits: runCreditsFromMenu(); break;
        case kMenuExport: openPackageExportScreen(); break;
        case kMenuImport:
            if (flow.importPackage) flow.importPackage();
            break;
        default: break;
    }
    return 0;
}

void editorMainMenuScreenRefresh(xcScreen*) {
    const PageFlow& flow = pageFlow();
    // Unlocks everything first, so the locks below must come after this loop.
    for (int32_t id : kMenuButtons) xSetCtrlState(id, 0);
    // A button whose page or popup has no opener in the page table (a test
    // may empty one) stays locked.
    if (!flow.newScenario) xSetCtrlState(kMenuNew, 2);
    if (!flow.itemLibrary) xSetCtrlState(kMenuItems, 2);
    if (!flow.importPackage) xSetCtrlState(kMenuImport, 2);
    xScreenStack.xRedrawDirty();
}

void editorMainMenuScreenNotify(int32_t code) {
    // The menu loads its own palette and returns, so the common notify handler does not see this
    // code.
    if (code == xNOTIFY_LOADING) {
        xPalette.xLoad("THN3.PAL", 0);
        return;
    }
    editorScreenNotify(code);
}

}  // namespace

uint16_t openEditorMainMenuScreen() {
    const uint16_t r = xScreenStack.xOpenScreen(kMainMenuPage, editorMainMenuScreenEvent, editorMainMenuScreenRefresh,
                                                editorScreenCursor, editorMainMenuScreenNotify, nullptr, -1);
    if (r != 0) return r;
    fillEditorMainMenuScreen();
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
