/*
 * Edits the global combat options in place: check, radio and slider events write straight into
 * `gCombatOptions`, with no separate working copy. OK therefore only has to save and send what is
 * already there, and Cancel undoes the edits by loading the stored options over them. Opening
 * creates the popup first, then copies the options into its controls and sets which of them work.
 */
#include "game/screens/combat_options_dialog.h"

#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/preference_messages.h"
#include "game/state/combat_options.h"
#include "game/state/preferences.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/machine_context.h"

namespace {

enum : int32_t {
    kFirstModeA = 2,   // 2..5: mode A 0..3
    kFirstModeB = 8,   // 8..11: mode B 0..3
    kFirstFlag = 13,   // 13..18: flags 1..6
    kFlagZero = 19,
    kDelay = 20,
    kOk = 23,
    kCancel = 24,
};
constexpr int kMaxDelay = 10;

// Flag 0 has its control after the others: flags 1 to 6 take 13 to 18, flag 0 takes 19, so flag 3
// is control 15.
int32_t flagCheck(int flag) { return flag == 0 ? kFlagZero : kFirstFlag + flag - 1; }

void showOptions() {
    const CombatOptions& o = gCombatOptions;
    for (int f = 0; f < 7; ++f) xSetCtrlCheck(flagCheck(f), o.flag[f] ? 1 : 0);
    // The mask keeps the id within the group's four buttons whatever the mode holds: a mode of 5
    // would light the button of mode 1.
    xSetRadioOn(kFirstModeA + (o.modeA & 3));
    xSetRadioOn(kFirstModeB + (o.modeB & 3));
    // The slider runs against the delay: a delay of 3 puts it at 7, and the slider event subtracts
    // again to get 3 back.
    xSetSliderPos(kDelay, kMaxDelay - o.delay);
}

void combatRefresh(xcScreen*) {
    // A player other than 0 gets state 2 on the option controls; OK and Cancel are set to 0 below
    // for everyone.
    const int16_t state = ownPlayer() != 0 ? 2 : 0;
    for (int f = 0; f < 7; ++f) xSetCtrlState(flagCheck(f), state);
    for (int i = 0; i < 4; ++i) {
        xSetCtrlState(kFirstModeA + i, state);
        xSetCtrlState(kFirstModeB + i, state);
    }
    if (state) xDisableSlider(kDelay);
    else xEnableSlider(kDelay);
    xSetCtrlState(kOk, 0);
    xSetCtrlState(kCancel, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t combatEvent(xcEvent* ev) {
    CombatOptions& o = gCombatOptions;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kOk) {
                saveCombatOptions(o);
                xScreenStack.xClosePopup();
                sendPreferencesToPlayers();
            } else if (ev->id == kCancel) {
                loadCombatOptions(o);
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            for (int f = 0; f < 7; ++f)
                if (flagCheck(f) == ev->id) o.flag[f] = uint8_t(xGetCtrlCheck(ev->id) != 0);
            return 0;
        case xEV_RADIO_CHOSEN:
            if (ev->id >= kFirstModeA && ev->id < kFirstModeA + 4) o.modeA = int16_t(ev->id - kFirstModeA);
            if (ev->id >= kFirstModeB && ev->id < kFirstModeB + 4) o.modeB = int16_t(ev->id - kFirstModeB);
            return 0;
        case xEV_SLIDER:
            if (ev->id == kDelay) o.delay = int16_t(kMaxDelay - xGetSliderPos(kDelay));
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            // The screenshot key; help on a control in the message box.
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void dialogNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

}  // namespace

int openCombatOptionsScreen() {
    uint16_t r = xScreenStack.xOpenPopup(kCombatOptionsDialog, combatEvent, combatRefresh, screenCursor, dialogNotify,
                                         nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    showOptions();
    combatRefresh(nullptr);
    return 0;
}
