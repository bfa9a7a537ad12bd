/*
 * Lets the player name, overwrite or delete a save from one popup. openFileChooserScreen seeds
 * gFcName and fills the list; fcEvent then copies typing or a chosen line into gFcName, and
 * fcRefresh derives the button states from that name and the selection. Saving goes by the name,
 * deleting by the chosen line's entry in gFcLines.
 */
#include "game/screens/file_chooser.h"

#include <strings.h>

#include <cstring>

#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/saved_game.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"

namespace {

enum : int32_t {
    kFcList = 2,
    kFcName = 5,
    kFcSave = 6,
    kFcCancel = 7,
    kFcDelete = 8,
};

std::string gFcName;  // the name being edited
int gFcSaveFlag = 0;
std::vector<ChooserLine> gFcLines;

const char* fcFolder() { return saveFolderOf(gSaveHeader.gameType).folder; }
const char* fcExtension() { return saveFolderOf(gSaveHeader.gameType).extension; }

bool fcOnTop() { return topScreenNumber() == kFileChooserScreen; }

// A rebuild rereads the folder and drops the selection. In both cases the entry is then brought in
// line with gFcName, and written only when it differs.
void fcFill(bool rebuild) {
    if (rebuild) {
        // The control's lines are added in this vector's order, because fcChosen uses the selected
        // line number as an index into it.
        gFcLines = fileChooserLines();
        xClearList(kFcList);
        for (const ChooserLine& l : gFcLines) xAddListLine(kFcList, l.shown.c_str());
        xAddListLine(kFcList, nullptr);
        xSetListSel(kFcList, -1);
        if (auto* list = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(kFcList))) list->xSetTopLine(0);
    }
    char shown[kSaveNameMax + 2] = {};
    xGetEntryText(kFcName, shown, sizeof shown);
    if (gFcName != shown) xSetEntryText(kFcName, gFcName.c_str());
}

// The chosen line, or -1.
int fcChosen() {
    // Narrowing to 16 signed bits makes a selection reported as 65535 read as -1, so it counts as
    // no line.
    const int line = int16_t(xGetListSel(kFcList));
    return line >= 0 && line < int(gFcLines.size()) ? line : -1;
}

void fcRefresh(xcScreen*) {
    xSetCtrlState(kFcSave, gFcName.empty() ? 2 : 0);
    xSetCtrlState(kFcDelete, fcChosen() >= 0 ? 0 : 2);
    xSetCtrlState(kFcCancel, 0);
    xSetCtrlState(kFcName, 0);
    xScreenStack.xRedrawDirty();
}

// The name lives in gFcName rather than in the entry, so it outlasts the popup closed here. The
// header receives the name and the file name before quickSave is called.
void fcSave() {
    xCloseTopPopup();
    const std::string name = fileChooserSaveName(gFcName.c_str());
    rec::setName(gSaveHeader.saveName, name.c_str());
    rec::setName(gSaveHeader.fileName, (name + fcExtension()).c_str());
    gSaveHeader.saveNameSet = 1;
    quickSave(gFcSaveFlag);
}

void fcDelete() {
    const int line = fcChosen();
    if (line < 0) return;
    const std::string file = gFcLines[size_t(line)].file;
    // A name that isPlainName refuses is not joined to the folder and removes nothing, but the
    // list is still reread below.
    if (isPlainName(file.c_str())) {
        const std::string base = std::string(fcFolder()) + file;
        plat::removeFile(base + fcExtension());
        if (gSaveHeader.gameType == kGameEmail) plat::removeFile(base + kEmailCoverExtension);
    }
    xSetListSel(kFcList, -1);
    fcFill(true);
}

uint16_t fcEvent(xcEvent* ev) {
    switch (ev->type) {
    case xEV_TEXT_CHANGED:
        if (ev->id == kFcName) {
            char typed[kSaveNameMax + 2] = {};
            xGetEntryText(kFcName, typed, sizeof typed);
            gFcName = typed;
        }
        break;
    case xEV_LINE_SELECTED:
        if (ev->id == kFcList && fcChosen() >= 0) {
            // Cut to 31 characters, the longest name the save header can hold.
            gFcName = gFcLines[size_t(fcChosen())].shown.substr(0, kSaveNameMax);
            fcFill(false);
        }
        break;
    case xEV_ACTIVATED:
        if (ev->id == kFcSave) {
            if (!gFcName.empty()) fcSave();
            // Save and Cancel return at once, skipping the refresh below, while Delete goes on to
            // it.
            return 0;
        }
        if (ev->id == kFcCancel) {
            xCloseTopPopup();
            return 0;
        }
        if (ev->id == kFcDelete) fcDelete();
        break;
    default:
        commonScreenEvent(*ev);
        return 0;
    }
    // The refresh addresses controls by number, so it runs only while the chooser is still the top
    // screen.
    if (fcOnTop()) fcRefresh(nullptr);
    return 0;
}

}  // namespace

std::vector<ChooserLine> fileChooserLines() {
    std::vector<ChooserLine> lines;
    for (const SavedGameEntry& e : listSavedGames(fcFolder(), fcExtension())) lines.push_back({e.shown, e.file});
    return lines;
}

std::string fileChooserSaveName(const char* typed) {
    // At most 31 characters go into 32 zeroed bytes, so a terminator remains: 40 typed characters
    // are cut to 31 before cleaning. Null counts as an empty name.
    char name[kSaveNameMax + 1] = {};
    std::strncpy(name, typed ? typed : "", kSaveNameMax);
    cleanFileName(name);
    return name;
}

uint16_t openFileChooserScreen(int saveFlag) {
    // The flag and name are set before the popup opens, so its callbacks find them ready; the list
    // is filled only once opening has succeeded.
    gFcSaveFlag = saveFlag;
    gFcName = rec::nameOf(gSaveHeader.saveName).substr(0, kSaveNameMax);
    const uint16_t r =
        openScreenPopup(kFileChooserLayout, fcEvent, fcRefresh, standardScreenCursor, standardScreenNotify, emptyScreenDraw);
    if (r) return r;
    fcFill(true);
    xLetEscapeCancelTyping();
    xActivateEntry(kFcName);
    fcRefresh(nullptr);
    return 0;
}
