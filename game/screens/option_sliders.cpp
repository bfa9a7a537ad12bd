/*
 * Edits one start budget per side on a live options record that gSliderOptions points to, with
 * gSliderBackup holding the record as it was at opening. A slider event rounds the position,
 * stores it, then rewrites the labels and control states from the record, so the record is what
 * the screen shows. Cancel copies the backup over the record, while OK only closes. The pointer is
 * valid only while the popup is open: the close notice clears it, and the handlers test it before
 * use.
 */
#include "game/screens/option_sliders.h"

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kSliderFirstName = 2, kSliderFirstValue = 10, kSliderFirst = 18, kSliderOk = 26, kSliderCancel = 27 };
constexpr int kSliderNoRealmText = 3;
constexpr int kSliderValueText = 132;
constexpr int kSliderStep = 5;

GameOptions* gSliderOptions = nullptr;
GameOptions gSliderBackup{};

bool sliderSideTakesPart(int side) { return g.Side[side].present && g.Side[side].control != kControlOut; }

// Rounds down to a multiple of 5 and turns negatives into 0: 1003 - 3 gives 1000, 4 gives 0.
int steppedValue(int value) { return value < 0 ? 0 : value - value % kSliderStep; }

// Names are written only at opening, as moving a slider cannot change them. A side without a part
// gets an empty value label and its slider position is left alone.
void fillSliders(bool withNames) {
    if (!gSliderOptions) return;
    for (int i = 0; i < kSides; ++i) {
        const int32_t name = kSliderFirstName + i, label = kSliderFirstValue + i, slider = kSliderFirst + i;
        const bool part = sliderSideTakesPart(i);
        if (withNames) {
            if (part) {
                xSetCtrlText(name, rec::nameOf(g.Side[i].name).c_str());
            } else {
                xSetCtrlText(name, xTextTable.xGetText(kSliderNoRealmText, 0));
                xSetLabelStyle(name, 23, 10, 10);
            }
        }
        if (!part) {
            xSetCtrlText(label, "");
            continue;
        }
        const int value = gSliderOptions->startBudget[i];
        xSetCtrlText(label, formatTextNumber(xTextTable.xGetText(kSliderValueText, value == 1 ? 0 : 1), value).c_str());
        // The position is compared after rounding, so a slider resting at 1003 with 1000 stored is
        // not moved back while the player drags it.
        if (steppedValue(xGetSliderPos(slider)) != value) xSetSliderPos(slider, value);
    }
}

void slidersRefresh(xcScreen*) {
    for (int i = 0; i < kSides; ++i) {
        if (sliderSideTakesPart(i)) xEnableSlider(kSliderFirst + i);
        else xDisableSlider(kSliderFirst + i);
    }
    xSetCtrlState(kSliderOk, 0);
    xSetCtrlState(kSliderCancel, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t slidersEvent(xcEvent* ev) {
    if (ev->type == xEV_SLIDER && ev->id >= kSliderFirst && ev->id < kSliderFirst + kSides) {
        const int side = ev->id - kSliderFirst;
        if (gSliderOptions && sliderSideTakesPart(side)) {
            gSliderOptions->startBudget[side] = int16_t(steppedValue(xGetSliderPos(ev->id)));
            fillSliders(false);
            slidersRefresh(nullptr);
        }
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && (ev->id == kSliderOk || ev->id == kSliderCancel)) {
        // Cancel puts back the record as it was, every side's value with it.
        if (ev->id == kSliderCancel && gSliderOptions) *gSliderOptions = gSliderBackup;
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

void slidersNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) gSliderOptions = nullptr;
    else standardScreenNotify(code);
}

}  // namespace

int openOptionSlidersScreen(GameOptions& options) {
    // Pointer and backup are set before the popup opens, so its callbacks find them; a failed open
    // clears the pointer again.
    gSliderOptions = &options;
    gSliderBackup = options;
    const uint16_t r = openScreenPopup(kOptionSlidersLayout, slidersEvent, slidersRefresh, screenCursor,
                                       slidersNotify, emptyScreenDraw);
    if (r != 0) {
        gSliderOptions = nullptr;
        return r;
    }
    fillSliders(true);
    slidersRefresh(nullptr);
    return 0;
}
