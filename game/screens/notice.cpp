#include "game/screens/notice.h"

#include <string>

#include "engine/core/timer.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"

namespace {

enum : int32_t { kTitle = 1, kText = 2, kOk = kNoticeOkButton, kTitleAlone = 4 };
constexpr int kTenthUnit = 0;  // the timer's unit of 100 ms
constexpr uint32_t kMsPerTenth = 100;

struct NoticeState {
    uint32_t deadline = 0;
    bool timed = false;
    bool stayOpen = false;    // of the last call
    bool passing = false;     // nobody waits for it: its close answers no loop
    std::string title, text;  // of the last call
    ScreenCloseRequest close{kNoticeScreen};
};
NoticeState gNotice;

bool deadlinePassed() { return gNotice.timed && int32_t(xGetMs() - gNotice.deadline) >= 0; }

uint16_t noticeEvent(xcEvent* ev) {
    if (commonScreenEvent(*ev, kScreenshotStep | kHelpStep)) return 0;
    // A notice left open belongs to its owner.
    if (gNotice.stayOpen) return 0;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id != kOk) return 0;
            break;
        case xEV_KEY:
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE: break;
        case xEV_TICK:
            if (!deadlinePassed()) return 0;
            break;
        default: return 0;
    }
    gNotice.timed = false;
    xScreenStack.xClosePopup();
    // A passing notice closes under the loop of the screen below, which
    // goes on; a waited-for one answers its wait with what closed it.
    return gNotice.passing ? 0 : uint16_t(ev->type);
}

void noticeRefresh(xcScreen*) {
    xSetCtrlState(kOk, gNotice.stayOpen ? 2 : 0);
    xScreenStack.xRedrawDirty();
}

void noticeNotify(int32_t code) {
    if (code == xNOTIFY_UNCOVERED && gNotice.close.closeIfRequested()) return;
    standardScreenNotify(code);
}

}  // namespace

namespace {

// Opens the box with its texts; false when it could not open.
bool showNotice(const char* title, const char* text, int timeout, bool stayOpen, bool passing) {
    // A passing notice on top gives way to the new one (one notice's state
    // at a time).
    if (gNotice.passing && xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kNoticeScreen)
        xScreenStack.xClosePopup();
    gNotice.passing = passing;
    gNotice.timed = timeout > 0;
    if (gNotice.timed) gNotice.deadline = xGetMs() + uint32_t(timeout) * kMsPerTenth;
    gNotice.stayOpen = stayOpen;
    gNotice.close.pending = false;
    gNotice.title = title ? title : "";
    gNotice.text = text ? text : "";
    if (openScreenPopup(kNoticeLayout, noticeEvent, noticeRefresh, plainScreenCursor, noticeNotify, emptyScreenDraw) !=
        0) {
        gNotice.timed = false;
        gNotice.stayOpen = false;
        gNotice.passing = false;
        return false;
    }
    if (text) {
        xSetCtrlText(kTitle, title ? title : "");
        xSetTextBoxText(kText, text);
    } else {
        xSetCtrlText(kTitleAlone, title ? title : "");
    }
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

}  // namespace

void openPassingNotice(const char* title, const char* text, int tenths) {
    // One notice's state at a time: one on top is left to close first.
    if (xScreenStack.xGetScreenId() == kNoticeScreen) return;
    showNotice(title, text, tenths, false, true);
}

int openNoticeScreen(const char* title, const char* text, int showTime, int idleFlag, int timeout, int stayOpen) {
    if (!showNotice(title, text, timeout, stayOpen != 0, false)) return stayOpen ? stayOpen : xMODAL_CLOSED;
    if (stayOpen) return stayOpen;
    if (showTime >= 1) {
        gNotice.timed = false;
        xTimer.xWait(int16_t(showTime), kTenthUnit, idleFlag);
        if (xScreenStack.xGetScreenId() == kNoticeScreen && xScreenStack.depth > 0) xScreenStack.xClosePopup();
        return xEV_TICK;
    }
    return xTavr.xMessageLoop();
}

void closeNoticeScreen() {
    if (!gNotice.stayOpen) return;
    gNotice.stayOpen = false;
    gNotice.close.request();
}

const char* lastNoticeTitle() { return gNotice.title.c_str(); }
const char* lastNoticeText() { return gNotice.text.c_str(); }

void resetNoticeScreen() { gNotice = NoticeState{}; }
