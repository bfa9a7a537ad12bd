/*
 * Shows the side claims of a loaded network game and passes clicks on to the claim rules. The
 * popup keeps no claim state: every fill asks the rules for each side's state and for which
 * buttons are enabled. The rules in turn drive the popup through the view registered by
 * connectClaimSidesScreen, which opens, refreshes and closes it.
 */
#include "game/frontend/claim_sides.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/main_menu.h"
#include "game/rules/side_claims.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {

// The side groups start eight ids apart, and a control is its group's first id plus the side.
enum : int32_t {
    kApply = 2,
    kCancel = 3,
    kFirstPicture = 4,
    kFirstName = 12,
    kFirstClaim = 20,
    kFirstButton = 28,
};
constexpr int kSidePicture = 17;  // + side
constexpr int kNoSidePicture = 159;
constexpr int kAbsentText = 3;
constexpr int kClaimText = 225;
// The claim label's colour by state (free, mine, another's, computer).
constexpr int kClaimColour[4] = {15, 43, 59, 27};

void fillClaims() {
    for (int s = 0; s < kSides; ++s) {
        const SideRecord& side = g.Side[s];
        // Past the absent case, the state picks both the entry of text 225 and the label colour,
        // so their orders must agree.
        const int state = claimState(s);
        const bool inPlay = side.present && side.playing;
        xSetCtrlImage(kFirstPicture + s, inPlay ? kSidePicture + s : kNoSidePicture);
        if (state == kClaimAbsent) {
            xSetCtrlText(kFirstName + s, xTextTable.xGetText(kAbsentText, 0));
            xSetCtrlText(kFirstClaim + s, "");
        } else {
            xSetCtrlText(kFirstName + s, rec::nameOf(side.name).c_str());
            xSetCtrlText(kFirstClaim + s, xTextTable.xGetText(kClaimText, state));
            xSetLabelStyle(kFirstClaim + s, kClaimColour[state], 10, -1);
        }
    }
}

// State 0 enables a button and 2 disables it, as the rules decide.
void refreshClaims() {
    for (int s = 0; s < kSides; ++s) xSetCtrlState(kFirstButton + s, claimButtonEnabled(s) ? 0 : 2);
    xSetCtrlState(kApply, claimApplyEnabled() ? 0 : 2);
    xSetCtrlState(kCancel, claimCancelEnabled() ? 0 : 2);
}

void claimRefresh(xcScreen*) {
    refreshClaims();
    xScreenStack.xRedrawDirty();
}

uint16_t claimEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        if (ev->id == kApply) applySideClaims();
        else if (ev->id == kCancel) cancelSideClaims();
        else if (ev->id >= kFirstButton && ev->id < kFirstButton + kSides) clickClaimSide(int(ev->id) - kFirstButton);
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

// Opens the popup unless it is already on top; in that case it is only filled again, so a repeated
// call never stacks a second one. False means it could not open.
bool openClaimPopup() {
    if (!claimSidesOnTop() && openScreenPopup(kClaimLayout, claimEvent, claimRefresh, standardScreenCursor,
                                              standardScreenNotify, emptyScreenDraw) != 0)
        return false;
    fillClaims();
    refreshClaims();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

// Does nothing unless the popup is on top, since the control calls would otherwise reach another
// screen.
void refreshClaimPopup() {
    if (!claimSidesOnTop()) return;
    fillClaims();
    refreshClaims();
    xScreenStack.xRedrawDirty();
}

void closeClaimPopup() {
    if (claimSidesOnTop()) xScreenStack.xClosePopup();
}

}  // namespace

// The depth is tested first, so the screen id is asked for only when a screen exists.
bool claimSidesOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kClaimScreen; }

void connectClaimSidesScreen() {
    ClaimSidesView view;
    view.open = openClaimPopup;
    view.refresh = refreshClaimPopup;
    view.close = closeClaimPopup;
    view.enterMainMenu = msgEnterMainMenu;
    setClaimSidesView(view);
}
