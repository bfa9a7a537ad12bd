/*
 * Runs the dialog in which a side's offer to surrender is accepted or refused.
 * openSurrenderOfferDialog puts up the popup and fills in the offer text, and from then on
 * offerEvent reacts to the two buttons. Both answers end in closeAndGoOn, which hands control back
 * to the interrupted start of the turn.
 */
#include "game/screens/surrender_offer.h"

#include "engine/core/timer.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/side_turn.h"
#include "game/rules/surrender_offer.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"

namespace {

enum : int32_t { kText = 1, kAccept = 2, kRefuse = 3 };
constexpr int kResumeStage = 10;
constexpr int16_t kRefusalTenths = 50;
constexpr int kTenthUnit = 0;

void offerRefresh(xcScreen*) {
    xSetCtrlState(kAccept, 0);
    xSetCtrlState(kRefuse, 0);
    xScreenStack.xRedrawDirty();
}

// The popup leaves the screen stack before the turn resumes, so whatever startSideTurn shows does
// not meet this box on top.
void closeAndGoOn() {
    xScreenStack.xClosePopup();
    startSideTurn(kResumeStage);
}

uint16_t offerEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kAccept) {
        acceptSurrenderOffer();
        closeAndGoOn();
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && ev->id == kRefuse) {
        // The buttons go before the wait, leaving no second answer to give, and the redraw comes
        // before it because the wait holds up this handler.
        xHideCtrl(kAccept);
        xHideCtrl(kRefuse);
        xSetTextBoxText(kText, g.surrender.refusalText);
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
        xTimer.xWaitOrInput(kRefusalTenths, kTenthUnit);
        closeAndGoOn();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openSurrenderOfferDialog() {
    if (openScreenPopup(kSurrenderOfferLayout, offerEvent, offerRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return false;
    xSetTextBoxText(kText, g.surrender.offerText);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
