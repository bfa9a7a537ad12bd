#include "game/screens/boxes.h"

#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"

namespace {

enum : int32_t { kTitle = 1, kMessageMarkup = 2, kMessageLabel = 3 };
enum : int32_t { kYes = 2, kNo = 3, kFirstLine = 4, kLines = 4 };
constexpr int32_t kMessageFont = 1;

QuestionAnswerFn gAnswer = nullptr;
int gCallOnNo = 1;

// Any key (the screenshot key too), the right button released, or a press
// outside the controls closes the box; a tick asks the turn clock.
uint16_t closingBoxEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
        case xEV_RIGHT_RELEASED:
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE: xScreenStack.xClosePopup(); break;
        case xEV_TICK: commonScreenEvent(*ev, kTickStep); break;
        default: break;
    }
    return 0;
}

void redrawOnly(xcScreen*) { xScreenStack.xRedrawDirty(); }

void frameOnly(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

void questionRefresh(xcScreen*) {
    xSetCtrlState(kYes, 0);
    xSetCtrlState(kNo, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t questionEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && (ev->id == kYes || ev->id == kNo)) {
        // The box goes first, so that what the answer opens lies where it was.
        const QuestionAnswerFn answer = gAnswer;
        const bool yes = ev->id == kYes;
        xScreenStack.xClosePopup();
        if (answer && (yes || gCallOnNo)) answer(yes ? 1 : 0);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void refreshAndRedraw() {
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

}  // namespace

uint16_t openMessageBoxScreen(const char* title, const char* text, int32_t x, int32_t y) {
    const uint16_t r = openScreenPopup(kMessageBoxLayout, closingBoxEvent, redrawOnly, plainScreenCursor, frameOnly,
                                       nullptr, x, y);
    if (r != 0) return r;
    xSetCtrlText(kTitle, title ? title : "");
    if (!text) text = "";
    if (xGetTextWidth(text, kMessageFont) >= kMessageWrapWidth)
        xSetTextBoxText(kMessageMarkup, text);
    else
        xSetCtrlText(kMessageLabel, text);
    refreshAndRedraw();
    return 0;
}

uint16_t openTextPopupScreen(const char* title, const char* text, int32_t x, int32_t y) {
    // Placed by the size of the item description's layout, as the screens
    // that describe an item expect; while the kit has no such layout, by
    // the popup's own size.
    uint16_t r = openScreenPopupPlacedBy(kTextPopupLayout, kItemDescriptionLayout, closingBoxEvent,
                                         redrawOnly, standardScreenCursor, standardScreenNotify,
                                         emptyScreenDraw, x, y);
    if (r != 0) return r;
    xSetCtrlText(kTitle, title ? title : "");
    xSetTextBoxText(kMessageMarkup, text ? text : "");
    refreshAndRedraw();
    return 0;
}

uint16_t openQuestionScreen(const char* title, const char* const* lines, int lineCount, QuestionAnswerFn answer,
                            int callOnNo) {
    const uint16_t r = openScreenPopup(kQuestionBoxLayout, questionEvent, questionRefresh, standardScreenCursor,
                                       standardScreenNotify, nullptr);
    if (r != 0) return r;
    // Stored once the box is open: a box that did not open answers nothing
    // and leaves a waiting one's answer alone.
    gAnswer = answer;
    gCallOnNo = callOnNo;
    xSetCtrlText(kTitle, title ? title : "");
    for (int i = 0; i < lineCount && i < kLines; ++i)
        if (lines && lines[i]) xSetCtrlText(kFirstLine + i, lines[i]);
    refreshAndRedraw();
    return 0;
}
