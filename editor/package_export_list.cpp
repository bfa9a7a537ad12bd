/*
 * Lists the scenarios in a popup and exports the chosen one. Opening it reads the rows into
 * gExportRows, whose order matches the list's lines, so the selected line indexes the row. Closing
 * it drops the rows.
 */
#include "editor/package_export_list.h"

#include <string>
#include <vector>

#include "editor/page_flow.h"
#include "editor/scenario_rows.h"
#include "editor/screen_common.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"

namespace editor {
namespace {

enum : int32_t { kExportOk = 2, kExportCancel = 3, kExportLines = 4 };

std::vector<ScenarioRow> gExportRows;

void fillPackageExportScreen(bool full) {
    if (!full) return;
    gExportRows.clear();
    gExportRows = readScenarioRows();
    showScenarioRows(kExportLines, gExportRows);
}

// Also reached by activating a line, which bypasses the lock on OK, so it checks the selection and
// the export function itself.
void exportChosen() {
    const int line = xGetListSel(kExportLines);
    const FolderActionFn write = pageFlow().exportPackage;
    if (line < 0 || line >= int(gExportRows.size()) || !write) return;
    // A copy, because closing the popup can clear gExportRows before write uses the name.
    const std::string folder = gExportRows[size_t(line)].folder;
    xScreenStack.xClosePopup();
    write(folder.c_str());
}

uint16_t packageExportScreenEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kExportOk) exportChosen();
            if (ev->id == kExportCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_ACTIVATED: exportChosen(); return 0;
        case xEV_LINE_SELECTED: refreshAndRedrawTop(); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void packageExportScreenRefresh(xcScreen*) {
    // The export function is asked for at each refresh, so OK stays locked while there is none.
    const bool ready = xGetListSel(kExportLines) >= 0 && pageFlow().exportPackage;
    xSetCtrlState(kExportOk, ready ? 0 : 2);
    xSetCtrlState(kExportCancel, 0);
    xScreenStack.xRedrawDirty();
}

void packageExportScreenNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gExportRows.clear();
        // clear alone keeps the capacity; this asks for the memory back.
        gExportRows.shrink_to_fit();
        return;
    }
    editorScreenNotify(code);
}

}  // namespace

uint16_t openPackageExportScreen() {
    const uint16_t r =
        xScreenStack.xOpenPopup(kPackageExportPopup, packageExportScreenEvent, packageExportScreenRefresh,
                                editorScreenCursor, packageExportScreenNotify, nullptr, -1, -1, -1, 0);
    // Filling needs the open popup's list, so a failed opening returns first.
    if (r != 0) return r;
    fillPackageExportScreen(true);
    refreshAndRedrawTop();
    return 0;
}

void resetPackageExportList() { gExportRows.clear(); }

}  // namespace editor
