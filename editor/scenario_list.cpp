/*
 * Shows the scenarios found as rows in a popup and opens the hub on the folder of the chosen row,
 * whether by the OK button or by activating a line. gListRows holds the rows behind the list from
 * the filling until the popup's close notice, and the selected line number indexes it.
 */
#include "editor/scenario_list.h"

#include <string>
#include <vector>

#include "editor/scenario_hub.h"
#include "editor/scenario_rows.h"
#include "editor/screen_common.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"

namespace editor {
namespace {

enum : int32_t { kListOk = 2, kListCancel = 3, kListLines = 4 };

std::vector<ScenarioRow> gListRows;

void fillScenarioListScreen(bool fill) {
    if (!fill) return;
    gListRows = readScenarioRows();
    showScenarioRows(kListLines, gListRows);
}

void chooseListedScenario() {
    const int line = xGetListSel(kListLines);
    if (line < 0 || line >= int(gListRows.size())) return;
    // A copy, not a reference: the popup's close notice empties gListRows, and the hub still needs
    // the name.
    const std::string folder = gListRows[size_t(line)].folder;
    xScreenStack.xClosePopup();
    openScenarioHubScreen(folder.c_str());
}

uint16_t scenarioListScreenEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kListOk) chooseListedScenario();
            if (ev->id == kListCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_ACTIVATED: chooseListedScenario(); return 0;
        case xEV_LINE_SELECTED: refreshAndRedrawTop(); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void scenarioListScreenRefresh(xcScreen*) {
    xSetCtrlState(kListOk, xGetListSel(kListLines) < 0 ? 2 : 0);
    xSetCtrlState(kListCancel, 0);
    xScreenStack.xRedrawDirty();
}

void scenarioListScreenNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gListRows.clear();
        gListRows.shrink_to_fit();
        return;
    }
    editorScreenNotify(code);
}

}  // namespace

uint16_t openScenarioListScreen() {
    const uint16_t r = xScreenStack.xOpenPopup(kScenarioListPopup, scenarioListScreenEvent, scenarioListScreenRefresh,
                                               editorScreenCursor, scenarioListScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    // Filled only once the popup is open, as showScenarioRows looks for the list on the top
    // screen.
    fillScenarioListScreen(true);
    refreshAndRedrawTop();
    return 0;
}

void resetScenarioList() { gListRows.clear(); }

}  // namespace editor
