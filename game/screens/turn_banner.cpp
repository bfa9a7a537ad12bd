/*
 * Announces a human side's turn and holds its start back until the player reacts.
 * openTurnBannerScreen suspends the turn timer, draws the main screen afresh, opens the popup over
 * it and arms the banner. A key or press then reaches dismissBanner, which closes the popup and
 * calls startSideTurn(0). The map-revealed notice works the same way but resumes the start of the
 * turn at stage 100. Whether a dismissal counts, and whether the barrier is up, is asked of the
 * turn banner rules.
 */
#include "game/screens/turn_banner.h"

#include "engine/core/debug_log.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_banner.h"
#include "game/rules/turn_order.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/sound_cues.h"
#include "game/screens/status_panel.h"
#include "game/screens/turn_clock.h"
#include "game/state/game_log.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kBannerSide = 1, kBannerTurn = 2, kBannerLimit = 3 };
constexpr int kTurnText = 26;     // 0 the turn, 1 the last turn, 2 one minute left, 3 minutes left
constexpr int kWaitingText = 37;  // the other players are awaited
constexpr int kBannerCue = 10;
constexpr int kBannerShadow = 18;
constexpr int kTimeLimitKind = 1;
constexpr int kLastTurnKind = 0;
constexpr int kMapRevealedPicture = 62;
constexpr int kMapRevealedFrame = 1;
constexpr int kScreenshotKey = 19;

// Guards the label writes: labels are named by number alone, so with another popup on top they
// must not be filled.
bool bannerOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kTurnBannerScreen; }

void fillBanner() {
    const int side = TurnOrder::getCurrentSide();
    // Without a valid current side the labels keep what they hold, and g.Side is not indexed out
    // of range.
    if (side < 0 || side >= kSides) return;
    const int16_t colour = g.Side[side].const238;
    xSetLabelStyle(kBannerSide, colour, kBannerShadow, kBannerShadow);
    xSetLabelStyle(kBannerLimit, colour, kBannerShadow, kBannerShadow);
    xSetCtrlText(kBannerSide, rec::nameOf(g.Side[side].name).c_str());
    xSetCtrlText(kBannerTurn, formatTextNumber(xTextTable.xGetText(kTurnText, 0), currentTurn()).c_str());
    xSetCtrlText(kBannerLimit, turnBannerLimitLine().c_str());
}

void bannerRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

void bannerNotify(int32_t code) {
    if (code == 2) xScreenStack.xDrawPopupFrame();
    if (code == 6) {
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
    }
}

void dismissBanner(bool stopCue) {
    // While the rules refuse the dismissal, the banner, its sound and the waiting turn stay as
    // they are.
    if (!takeTurnBannerDismissal()) return;
    if (stopCue) stopSoundCue(kBannerCue);
    // Closed before the turn starts: startSideTurn may open a popup of its own, and xClosePopup
    // does not say which popup it means.
    xScreenStack.xClosePopup();
    startSideTurn(0);
}

uint16_t bannerEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            // The screenshot key must not dismiss the banner, so that a picture of it can be
            // taken.
            if (ev->id == kScreenshotKey) xSaveScreenShot();
            else dismissBanner(false);
            break;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->id != 0) dismissBanner(true);  // the press, not the release
            break;
        default: break;
    }
    return 0;
}

void mapRevealedRefresh(xcScreen*) {
    xSetCtrlState(kMapRevealedButton, 0);
    xScreenStack.xRedrawDirty();
}

void mapRevealedDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kMapRevealedFrame) drawFramedPicture(kMapRevealedPicture, x, y);
}

// The popup goes first here too, so that the rest of the turn's start finds it gone.
void closeMapRevealed() {
    xScreenStack.xClosePopup();
    startSideTurn(100);
}

uint16_t mapRevealedEvent(xcEvent* ev) {
    // The screenshot key is tested before the general key case, which would otherwise close the
    // notice.
    if (ev->type == xEV_ACTIVATED && ev->id == kMapRevealedButton) closeMapRevealed();
    else if (ev->type == xEV_KEY && ev->id == kScreenshotKey) xSaveScreenShot();
    else if (ev->type == xEV_KEY) closeMapRevealed();
    return 0;
}

}  // namespace

// The barrier comes before any limit. With a last-turn limit of 20 on turn 5, variant 1 gets 5 and
// 20. With a time limit, 1 minute left picks variant 2, and any other number, 0 included, variant
// 3. A limit value of 0 or another kind of limit gives an empty line.
std::string turnBannerLimitLine() {
    if (turnBannerBarrierUp()) return xTextTable.xGetText(kWaitingText, 0);
    if (g.gameLimitValue == 0) return "";
    const int turn = currentTurn();
    if (g.gameLimitKind == kLastTurnKind)
        return formatTextNumbers(xTextTable.xGetText(kTurnText, 1), {turn, g.gameLimitValue});
    if (g.gameLimitKind == kTimeLimitKind) {
        const int minutes = TurnOrder::getMinutesLeft();
        return formatTextNumbers(xTextTable.xGetText(kTurnText, minutes == 1 ? 2 : 3), {turn, minutes});
    }
    return "";
}

bool openTurnBannerScreen() {
    gGameLog.writeTurn(int16_t(currentTurn()));
    xLog(0, "turn %d: side %d starts\n", currentTurn(), TurnOrder::getCurrentSide());
    // The wait at the banner must not use up the side's time: the deadline moves 10,000 seconds
    // away and a running countdown is dropped.
    suspendTurnTimer();
    xPumpAllMessages();  // clicks made before the banner do not dismiss it
    playSoundCue(kBannerCue, -1);
    // The banner stands over the side's new turn: the map, the overview, the
    // status panel and the event list as they are now, not as they were
    // drawn before the last moves; it and its shadow stay over the map.
    drawMainScreenNow();
    if (openScreenPopupOverMap(kTurnBannerLayout, bannerEvent, bannerRefresh, pointerScreenCursor, bannerNotify,
                               nullptr) != 0) {
        // Without its banner the turn starts at once.
        startSideTurn(0);
        return true;
    }
    xScreenStack.xDrawPopupFrame();
    fillBanner();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    // Messages that piled up while the screens were drawn are handled before the banner is armed.
    xPumpAllMessages();
    armTurnBanner();
    // Label 3 depends on the barrier, so it is filled again after arming. The test is needed
    // because the messages just handled may have changed what is on top.
    if (bannerOnTop()) {
        fillBanner();
        xScreenStack.xRedrawDirty();
    }
    return true;
}

void refreshTurnBannerScreen() {
    if (!bannerOnTop()) return;
    fillBanner();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

// On false nothing is on screen and startSideTurn(100) has not run, as it hangs on closing the
// notice; the caller has to go on with the turn.
bool openMapRevealedDialog() {
    if (openScreenPopup(kMapRevealedLayout, mapRevealedEvent, mapRevealedRefresh, screenCursor, standardScreenNotify,
                        mapRevealedDraw) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
