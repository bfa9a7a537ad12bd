/*
 * Lists the saved games of one type and lets the player load or delete one. gMode, the type shown,
 * decides the folder and extension to list and the way a load proceeds; openLoadSaveScreen and the
 * radio buttons set it. loadRefresh works out the control states from the selection, the network
 * flag and whether a network load is waiting. No game is read here: loadChosen closes the popup
 * and hands the name to the password screen or sends it as a query.
 */
#include "game/screens/load_screen.h"
#include "game/screens/password_screen.h"

#include <strings.h>

#include <cstring>

#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"

namespace {

enum : int32_t {
    kRadioLocal = 1,  // 1..3: modes 0..2
    kList = 4,
    kLoad = 8,
    kCancel = 9,
    kDelete = 10,
};

int gMode = kLoadScreenLocal;

// The game type whose saves a mode of the screen lists.
int gameTypeOf(int mode) {
    return mode == kLoadScreenNetwork ? kGameNetwork : mode == kLoadScreenEmail ? kGameEmail : kGameLocal;
}

bool onTop() { return topScreenNumber() == kLoadScreenList; }

void fillList() {
    xClearList(kList);
    const std::vector<std::string> lines = savedGameLines(gMode);
    for (const std::string& line : lines) xAddListLine(kList, line.c_str());
    xAddListLine(kList, nullptr);
    // While a game is open its own save is preselected, compared without regard to case. Otherwise
    // the first line is chosen, or -1 when the list is empty.
    const std::string current = mainScreenOpen() ? rec::nameOf(gSaveHeader.saveName) : "";
    int selected = lines.empty() ? -1 : 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!current.empty() && strcasecmp(lines[i].c_str(), current.c_str()) == 0) selected = int(i);
    xSetListSel(kList, selected);
    // Radio ids run one above the modes: mode 2 is id 3.
    xSetRadioOn(kRadioLocal + gMode);
}

void loadRefresh(xcScreen*) {
    const bool waiting = netLoadWaiting();
    // Read as a signed 16-bit number, so a result of 0xFFFF counts as -1, no selection.
    const bool chosen = int16_t(xGetListSel(kList)) >= 0;
    xSetCtrlState(kLoad, chosen && !waiting ? 0 : 2);
    xSetCtrlState(kDelete, chosen && !waiting ? 0 : 2);
    xSetCtrlState(kCancel, waiting ? 2 : 0);
    // The middle radio is for network games and the outer two for the rest, so one kind is off
    // whenever the other can be used. In a network game even the middle one is off once the main
    // screen is open or a load is waiting.
    if (gNetworkGame) {
        xSetCtrlState(kRadioLocal, 2);
        xSetCtrlState(kRadioLocal + 2, 2);
        xSetCtrlState(kRadioLocal + 1, mainScreenOpen() || waiting ? 2 : 0);
    } else {
        xSetCtrlState(kRadioLocal, 0);
        xSetCtrlState(kRadioLocal + 1, 2);
        xSetCtrlState(kRadioLocal + 2, 0);
    }
    xScreenStack.xRedrawDirty();
}

void loadChosen() {
    // Held in its own string, so the name outlives the list that goes away with the popup.
    const std::string name = xGetListText(kList, 0x8000);
    if (name.empty()) return;
    const int mode = gMode;
    xScreenStack.xClosePopup();
    // A copy of an e-mail game asks for its password wherever it lies.
    if (mode == kLoadScreenLocal) openPasswordScreen(name.c_str(), kLoadSaves);
    else if (mode == kLoadScreenNetwork) sendQuerySaveFile(name.c_str());
    else openPasswordScreen(name.c_str(), kLoadEmail);
}

void deleteChosen() {
    const std::string name = xGetListText(kList, 0x8000);
    // The name becomes part of a file path below, so one that isPlainName rejects deletes nothing.
    if (name.empty() || !isPlainName(name.c_str())) return;
    const SaveFolder where = saveFolderOf(gameTypeOf(gMode));
    plat::removeFile(where.folder + name + where.extension);
    // An e-mail save has a second file beside it under the cover extension, which has to go with
    // it.
    if (gMode == kLoadScreenEmail) plat::removeFile(where.folder + name + kEmailCoverExtension);
    xSetListSel(kList, -1);
    fillList();
}

uint16_t loadEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            // The comma returns 0 straight after the load, passing over the refresh at the end.
            if (ev->id == kLoad) return loadChosen(), 0;
            if (ev->id == kCancel) xScreenStack.xClosePopup();
            else if (ev->id == kDelete) deleteChosen();
            break;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kList) return loadChosen(), 0;
            break;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kRadioLocal && ev->id < kRadioLocal + 3) {
                gMode = int(ev->id - kRadioLocal);
                fillList();
            }
            break;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            break;
        default:
            break;
    }
    // Cancel may just have closed this popup; the test keeps the refresh from setting controls on
    // whatever screen is now on top.
    if (onTop()) loadRefresh(nullptr);
    return 0;
}

}  // namespace

// The lines shown also serve as file names: deleteChosen puts the chosen one between the folder
// and the extension.
std::vector<std::string> savedGameLines(int mode) {
    std::vector<std::string> lines;
    const SaveFolder where = saveFolderOf(gameTypeOf(mode));
    for (const SavedGameEntry& e : listSavedGames(where.folder, where.extension)) lines.push_back(e.shown);
    return lines;
}

uint16_t openLoadSaveScreen(int mode) {
    // A negative mode asks for the one that suits the current game: network first, then e-mail if
    // the option bit is set, else local.
    if (mode < 0)
        mode = gNetworkGame ? kLoadScreenNetwork : (g.Options.byte[3] & 0x01) ? kLoadScreenEmail : kLoadScreenLocal;
    gMode = mode;
    resetNetLoad();
    const uint16_t r = openScreenPopup(kLoadScreenLayout, loadEvent, loadRefresh, standardScreenCursor, standardScreenNotify,
                                       emptyScreenDraw);
    if (r) return r;
    fillList();
    loadRefresh(nullptr);
    return 0;
}

void refreshLoadSaveScreen() {
    if (onTop()) loadRefresh(nullptr);
}

void closeLoadSaveScreen() {
    // Closing acts on the popup on top, so without the test another screen could be closed
    // instead.
    if (onTop()) xScreenStack.xClosePopup();
}
