/*
 * Shows who is being repaired while a network game's tables are sent again, with a running clock.
 * openTransferDialog resets gTransfer, opens the popup or reuses the one on top, and fills the
 * labels. From then on transferEvent rewrites the clock by counting ticks, and
 * refreshTransferDialog does the same on request. None of the handlers here closes the popup.
 */
#include "game/screens/transfer_screen.h"

#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/state_check.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kTargetsLabel = 2, kRoleLabel = 3, kClockLabel = 4 };
constexpr int kTargetsText = 353;
constexpr int kRoleText = 354;
constexpr int kClockTicks = 10;

struct TransferView {
    uint32_t openedMs = 0;
    int ticks = 0;
};
TransferView gTransfer;

// The depth is tested first, so the screen id is asked for just when the stack holds something.
bool transferOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kTransferScreen; }

void showTransferClock() {
    char buf[24];
    // The unsigned difference stays right when the millisecond counter wraps. 7,400 ms give 7
    // whole seconds, shown as "0:07".
    xFormatMinSec(int32_t((xGetMs() - gTransfer.openedMs) / 1000), buf);
    xSetCtrlText(kClockLabel, buf);
}

void fillTransfer() {
    int targets[kSides];
    const int count = transferTargets(targets, kSides);
    xSetCtrlText(kTargetsLabel, transferTargetsText(targets, count, ownPlayer()).c_str());
    // Player 0 is tested first and gets variant 0 whatever the target list says; the others get 1
    // as a target, else 2.
    const int role = ownPlayer() == 0 ? 0 : isTransferTarget() ? 1 : 2;
    xSetCtrlText(kRoleLabel, xTextTable.xGetText(kRoleText, role));
    showTransferClock();
}

void transferRefresh(xcScreen*) {
    fillTransfer();
    xScreenStack.xRedrawDirty();
}

uint16_t transferEvent(xcEvent* ev) {
    if (ev->type == xEV_TICK) {
        if (++gTransfer.ticks >= kClockTicks) {
            // The count restarts even while another popup covers this one; just the writing is
            // skipped then, because label 4 is named by number alone.
            gTransfer.ticks = 0;
            if (transferOnTop()) {
                showTransferClock();
                xScreenStack.xRedrawDirty();
            }
        }
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep);
    return 0;
}

}  // namespace

// Builds the sentence from variants of text 353: 0 or 1 opens it for one or several targets, 4 or
// 5 adds a target before the last, 2 or 3 the last one, the odd number being this player. Targets
// {1, 3} seen by player 3 give variant 1, variant 4 with "2", then variant 3 with "4". No targets
// give an empty text.
std::string transferTargetsText(const int* targets, int count, int own) {
    if (count <= 0 || !targets) return "";
    std::string text = xTextTable.xGetText(kTargetsText, count == 1 ? 0 : 1);
    for (int i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        const bool mine = targets[i] == own;
        const int variant = last ? (mine ? 3 : 2) : (mine ? 5 : 4);
        // Players are counted from 1 on screen, as everywhere else.
        text += formatTextNumber(xTextTable.xGetText(kTargetsText, variant), targets[i] + 1);
    }
    return text;
}

bool openTransferDialog() {
    // Set before the popup opens, because transferRefresh computes the clock from openedMs. A call
    // while the dialog is already on top restarts the clock and refills the labels instead of
    // stacking a second popup.
    gTransfer = TransferView{xGetMs(), 0};
    if (!transferOnTop() && openScreenPopup(kTransferLayout, transferEvent, transferRefresh, standardScreenCursor,
                                            standardScreenNotify, emptyScreenDraw) != 0)
        return false;
    fillTransfer();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void refreshTransferDialog() {
    if (!transferOnTop()) return;
    showTransferClock();
    xScreenStack.xRedrawDirty();
}
