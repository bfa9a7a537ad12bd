/*
 * Decides whether a tutorial tip is due and shows it in a modal box. showTip tests the tips
 * switch, the tip's own bit and whose turn it is, then hands over to openTipBoxScreen. That opens
 * the popup, loads the text and stays in the message loop until tipEvent answers the OK button.
 * The marks of tips already shown live in g.hintFlags.
 */
#include "game/screens/tip_box.h"

#include "engine/core/text_table.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/turn_loop.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/side_queries.h"
#include "game/state/turn_order_record.h"

namespace {

enum : int32_t { kTitle = 1, kOk = 2, kTipText = 3 };

void tipRefresh(xcScreen*) {
    xSetCtrlState(kOk, 0);
    xScreenStack.xRedrawDirty();
}

// The popup is closed first and the nonzero result then ends the message loop openTipBoxScreen
// waits in; 0 keeps that loop running.
uint16_t tipEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kOk) {
        xScreenStack.xClosePopup();
        return xMODAL_ACCEPT;
    }
    // No tick: the box holds the turn's time limit off while it waits.
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

uint16_t openTipBoxScreen(int titleVariant, const char* file, int folderKind) {
    if (openScreenPopup(kTipBoxLayout, tipEvent, tipRefresh, screenCursor, standardScreenNotify, emptyScreenDraw) != 0)
        return xMODAL_CLOSED;
    // Controls are named by number alone, so the title and text are written once this box is open.
    xSetCtrlText(kTitle, xTextTable.xGetText(kTipTitleText, titleVariant));
    xLoadTextBoxFile(kTipText, file, folderKind);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return xTavr.xMessageLoop();
}

bool showTip(int titleVariant, const char* file, int flagByte, int bit) {
    if (!g.hintFlags[0]) return false;
    if (flagByte == 1 || flagByte == 2) {
        // With flagByte 1, bit 4 and g.hintFlags[1] at 3, the tip shows and the byte becomes 7;
        // the next call finds the bit and returns false.
        if (g.hintFlags[flagByte] & bit) return false;
        // The bit stays clear, so the tip comes at a later chance.
        const int side = gTurnOrder.currentSide;
        if (turnOrderLocked() || !isHumanSide(side) || (gNetworkGame && !sidePlayedBy(side, ownPlayer())))
            return false;
        // Marked before the modal loop starts, so a call for the same tip from inside that loop is
        // refused.
        g.hintFlags[flagByte] = uint8_t(g.hintFlags[flagByte] | bit);
    }
    openTipBoxScreen(titleVariant, file, flagByte == 0 ? 0 : 1);
    return true;
}
