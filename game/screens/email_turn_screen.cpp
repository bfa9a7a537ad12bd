/*
 * Tells the player that an e-mail turn has been handed over, then leads to the main menu.
 * openEmailTurnDialog puts up the popup first and fills its labels afterwards; from then on
 * emailTurnEvent waits for the button or Enter.
 */
#include "game/screens/email_turn_screen.h"

#include <string>

#include "engine/core/event.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/email_turn.h"
#include "game/rules/message_senders.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"

namespace {

enum : int32_t { kPlayer = 5, kAddress = 6, kTurnFile = 8, kCoveringFile = 10 };

void emailTurnRefresh(xcScreen*) {
    xSetCtrlState(kEmailTurnOkButton, 0);
    xScreenStack.xRedrawDirty();
}

// Enter arrives as key 13 and takes the same path as the button: the popup closes before the main
// menu is requested.
uint16_t emailTurnEvent(xcEvent* ev) {
    const bool enter = ev->type == xEV_KEY && ev->id == 13;
    if ((ev->type == xEV_ACTIVATED && ev->id == kEmailTurnOkButton) || enter) {
        xScreenStack.xClosePopup();
        sendEnterMainMenu();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

// The side indexes the per-side player names and addresses, so it is checked before the popup
// opens; false means the dialog was not put up.
bool openEmailTurnDialog(int side, const char* baseName) {
    if (side < 0 || side >= kSides || !baseName) return false;
    if (openScreenPopup(kEmailTurnLayout, emailTurnEvent, emailTurnRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return false;
    xSetCtrlText(kPlayer, rec::nameOf(g.EmailGame.playerName[side]).c_str());
    xSetCtrlText(kAddress, rec::nameOf(g.EmailGame.address[side]).c_str());
    xSetCtrlText(kTurnFile, emailShownFile(baseName, saveFolderOf(kGameEmail).extension).c_str());
    xSetCtrlText(kCoveringFile, emailShownFile(baseName, kEmailCoverExtension).c_str());
    emailTurnRefresh(nullptr);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
