/*
 * Edits the start-city count and the flag of eight sides on a private copy of the options. Slider
 * and check-box events write into gCopy, showSide turns its bytes back into text and positions,
 * and OK copies the whole record over the caller's. Cancel drops the copy. One dialog can be open
 * at a time, as the copy and the target are single globals.
 */
#include "game/frontend/side_settings_dialog.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

// Each group holds eight ids in side order, so a side's control is the group's first id plus the
// side.
enum : int32_t {
    kSideName = 2,    // 2..9
    kSideCount = 10,  // 10..17: the count's text
    kSideSlider = 18, // 18..25: count - 1
    kSideFlag = 26,   // 26..33
    kSideCancel = 34,
    kSideOk = 35,
};
constexpr int kMaxCountPosition = 9;
constexpr int kTextNoSide = 3, kTextCount = 133;
constexpr int kSideOffControl = 3;

GameOptions* gTarget = nullptr;
GameOptions gCopy{};

bool sideEditable(int s) { return g.Side[s].present && g.Side[s].control != kSideOffControl; }

void showSide(int s) {
    const int count = gCopy.byte[9 + s];
    // A string returned by nameOf lives to the end of this statement, so its pointer holds for the
    // call; do not store it.
    xSetCtrlText(kSideName + s, sideEditable(s) ? rec::nameOf(g.Side[s].name).c_str() : xTextTable.xGetText(kTextNoSide, 0));
    xSetCtrlText(kSideCount + s, formatTextNumber(xTextTable.xGetText(kTextCount, count != 1 ? 1 : 0), count).c_str());
    int pos = count - 1;
    // Count 1 is position 0 and count 10 is position 9. A stored 0 or 15 shows at the nearest end,
    // while the text gives the real number and the byte is left as it is.
    xSetSliderPos(kSideSlider + s, pos < 0 ? 0 : pos > kMaxCountPosition ? kMaxCountPosition : pos);
    xSetCtrlCheck(kSideFlag + s, gCopy.byte[17 + s] ? 1 : 0);
}

void sideRefresh(xcScreen*) {
    for (int s = 0; s < 8; ++s) {
        const bool on = sideEditable(s);
        if (on) xEnableSlider(kSideSlider + s);
        else xDisableSlider(kSideSlider + s);
        xSetCtrlState(kSideFlag + s, on ? 0 : 2);
    }
    xSetCtrlState(kSideOk, 0);
    xSetCtrlState(kSideCancel, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t sideEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            // The copy must come before gTarget is cleared below.
            if (ev->id == kSideOk && gTarget) *gTarget = gCopy;
            if (ev->id == kSideOk || ev->id == kSideCancel) {
                gTarget = nullptr;
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id >= kSideSlider && ev->id < kSideSlider + 8) {
                const int s = ev->id - kSideSlider;
                // Turns the position back into a count, so moving the slider always stores at
                // least 1.
                gCopy.byte[9 + s] = uint8_t(xGetSliderPos(ev->id) + 1);
                showSide(s);
                sideRefresh(nullptr);
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id >= kSideFlag && ev->id < kSideFlag + 8)
                gCopy.byte[17 + (ev->id - kSideFlag)] = uint8_t(xGetCtrlCheck(ev->id) ? 1 : 0);
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void sideNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

}  // namespace

int openSideSettingsScreen(GameOptions& options) {
    uint16_t r = xScreenStack.xOpenPopup(kSideSettingsDialog, sideEvent, sideRefresh, screenCursor, sideNotify,
                                         nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    // Set only after the popup has opened, so a failed opening leaves no pointer to the caller's
    // options behind.
    gTarget = &options;
    gCopy = options;
    for (int s = 0; s < 8; ++s) showSide(s);
    sideRefresh(nullptr);
    return 0;
}
