/*
 * Runs the popup in which the host puts another player out of a session. Opening is refused off
 * the host or with fewer than two players; once the popup is up, one routine fills the name labels
 * and buttons, and the refresh callback runs it again so the rows follow the current seats. A
 * button press is checked against those seats before the notice goes out.
 */
#include "game/frontend/remove_player.h"

#include "engine/net/net_session.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/launcher_session.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/sound_cues.h"
#include "game/state/machine_context.h"

namespace {

enum : int32_t { kClose = 1, kFirstName = 4, kFirstRemove = 11 };
constexpr int kRemoveSlots = 7;
constexpr int kRemovedCue = 10;

// Capped at 8: the host, who has no row, plus the seven rows.
int seatedPlayers() {
    const int n = playerCount();
    return n < kRemoveSlots + 1 ? n : kRemoveSlots + 1;
}

void fillRemovePlayer() {
    const int n = seatedPlayers();
    // Slot k stands for player k + 1. With n = 3, slots 0 and 1 show players 1 and 2, and slots 2
    // to 6 get an empty name and button state 2.
    for (int k = 0; k < kRemoveSlots; ++k) {
        xSetCtrlText(kFirstName + k, k + 1 < n ? launcherPlayerName(k + 1) : "");
        xSetCtrlState(kFirstRemove + k, k + 1 < n ? 0 : 2);
    }
    xSetCtrlState(kClose, 0);
}

void removePlayerRefresh(xcScreen*) {
    fillRemovePlayer();
    xScreenStack.xRedrawDirty();
}

uint16_t removePlayerEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kClose) {
            xScreenStack.xClosePopup();
            return 0;
        }
        const int k = int(ev->id) - kFirstRemove;
        if (k >= 0 && k < kRemoveSlots) {
            // The list may have changed under the popup: only a seated
            // player other than the host is put out.
            if (ownPlayer() == 0 && k + 1 < seatedPlayers()) gameSession().xKickPlayer(int16_t(k + 1));
            xScreenStack.xClosePopup();
            playSoundCue(kRemovedCue, 0);
        }
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openRemovePlayerScreen() {
    if (ownPlayer() != 0 || playerCount() < 2) return false;
    if (openScreenPopup(kRemovePlayerLayout, removePlayerEvent, removePlayerRefresh, standardScreenCursor,
                        standardScreenNotify, emptyScreenDraw) != 0)
        return false;
    fillRemovePlayer();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
