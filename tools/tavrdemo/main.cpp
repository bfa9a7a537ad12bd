// tavrdemo: the engine's demo program. It runs on the application shell in
// a game folder, opens the kit's demo page 900 and, from its buttons, the
// popups 901 (every control), 902 (a list) and 903 (a mark-up text). It says
// on standard output what it opens and closes and what the controls report,
// so that a scripted run can be checked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ui/control.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/core/debug_log.h"
#include "engine/ui/markup_box.h"
#include "engine/gfx/palette.h"
#include "engine/platform/backend.h"
#include "engine/gfx/primitives.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/core/res_file.h"
#include "engine/ui/screen_stack.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/ui/text_entry.h"
#include "engine/core/text_table.h"

namespace {

constexpr int32_t kDemoPage = 900;

// Only the loaded notice draws the popup's frame; every other code is ignored.
void popupNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

// Key 19 saves a screenshot, as in the game's screens.
bool screenshot(const xcEvent* ev) {
    // True means the event is used up, so both event handlers ask here first and stop at once.
    if (ev->type != xEV_KEY || ev->id != 19) return false;
    xLog(0, "tavrdemo: screenshot %d\n", xSaveScreenShot());
    return true;
}

// The demo's mark-up text: texts 1930-1937 joined with blanks.
std::string demoMarkup() {
    std::string text;
    for (int32_t id = 1930; id <= 1937; ++id) {
        // The blank goes in only once there is some text, so the result never starts with one.
        if (!text.empty()) text += ' ';
        text += xTextTable.xGetText(id, 0);
    }
    return text;
}

// What the controls of the popups report.
void logControlEvent(const xcEvent* ev) {
    switch (ev->type) {
        case xEV_TEXT_CHANGED: {
            // A numeric entry reports its number, any other a handle of its text.
            auto* entry = dynamic_cast<xcTextEntry*>(xScreenStack.xFindCtrl(ev->id));
            // A control that is missing or is no text entry leaves the cast null, and the event
            // then falls through to the numeric form, as it does when the handle yields no text.
            const char* text = entry && !entry->numeric ? xEntryTextFromHandle(ev->value) : nullptr;
            if (text)
                xLog(0, "tavrdemo: entry %d: %s\n", ev->id, text);
            else
                xLog(0, "tavrdemo: entry %d: %d\n", ev->id, ev->value);
            break;
        }
        case xEV_SLIDER: xLog(0, "tavrdemo: slider %d: %d\n", ev->id, ev->value); break;
        case xEV_LINE_SELECTED:
            xLog(0, "tavrdemo: list %d line %d selected: %s\n", ev->id, ev->value, xGetListText(ev->id, ev->value));
            break;
        case xEV_LINE_ACTIVATED:
            xLog(0, "tavrdemo: list %d line %d activated: %s\n", ev->id, ev->value, xGetListText(ev->id, ev->value));
            break;
        case xEV_LINE_RIGHT_CLICKED: xLog(0, "tavrdemo: list %d line %d right-clicked\n", ev->id, ev->value); break;
        default: break;
    }
}

// One handler serves all three popups. It peels off screenshot, help, toggle and report events in
// turn, so that what reaches the button code below is an activation. Every path returns 0.
uint16_t popupEvent(xcEvent* ev) {
    if (screenshot(ev)) return 0;
    if (ev->type == xEV_HELP) {
        char title[16], text[64];
        if (auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(ev->id))) {
            c->xGetHelpText(title, text);
            xLog(0, "tavrdemo: help on %d: %s: %s\n", ev->id, title, text);
        }
        return 0;
    }
    if (ev->type == xEV_CHECK_TOGGLED || ev->type == xEV_RADIO_CHOSEN) {
        xLog(0, "tavrdemo: control %d now %d\n", ev->id, ev->value);
        return 0;
    }
    if (ev->type != xEV_ACTIVATED) {
        logControlEvent(ev);
        return 0;
    }
    // Taken before xClosePopup, so that the closing message still names the popup that was closed.
    int32_t screen = xScreenStack.xGetScreenId();
    // The Close buttons of the three popups.
    bool close = (screen == 901 && ev->id == 90) || (screen == 902 && ev->id == 20) || (screen == 903 && ev->id == 22);
    if (close) {
        xScreenStack.xClosePopup();
        xLog(0, "tavrdemo: popup %d closed\n", screen);
    } else if (screen == 903 && (ev->id == 20 || ev->id == 21)) {
        // Previous and Next page of the mark-up text.
        if (ev->id == 20)
            xScrollTextBoxUp(10);
        else
            xScrollTextBoxDown(10);
        // Looked up after the scroll, so the log shows the new page. The page counts from 0: page
        // 0 of 3 is logged as "page 1 of 3".
        if (auto* box = dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(10)))
            xLog(0, "tavrdemo: page %d of %d\n", box->page + 1, box->pageCount);
    } else {
        xLog(0, "tavrdemo: control %d of popup %d\n", ev->id, screen);
    }
    return 0;
}

// Fills the popup that is current. The last branch stands for 903, since pageEvent opens no popup
// but 901 to 903.
void popupRefresh(xcScreen*) {
    static const int32_t kControls[] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 90};
    int32_t screen = xScreenStack.xGetScreenId();
    if (screen == 901) {
        for (int32_t id : kControls) xSetCtrlState(id, 0);
        xSetRadioOn(22);
        xSetCtrlText(50, "An auto label");
        for (int32_t id = 1910; id <= 1921; ++id) xAddListLine(70, xTextTable.xGetText(id, 0));
        // These six rows have no text of their own; pageDraw paints a swatch for control 72.
        for (int i = 0; i < 6; ++i) xAddListLine(72, "");
        xSetTextBoxText(80, "~C~ A ~COL~<35> mark-up ~COL~<27> text box.");
    } else if (screen == 902) {
        for (int32_t id : {20, 21, 22}) xSetCtrlState(id, 0);
        for (int32_t id = 1910; id <= 1921; ++id) xAddListLine(10, xTextTable.xGetText(id, 0));
    } else {
        for (int32_t id : {20, 21, 22}) xSetCtrlState(id, 0);
        std::string text = demoMarkup();
        xSetTextBoxText(10, text.c_str());
    }
    // Comes after all the fills, so that one redraw covers them.
    xScreenStack.xRedrawDirty();
}

// Handed to the page and to the popups alike, so it goes by control id alone and draws nothing for
// an id it doesn't know.
void pageDraw(int32_t id, int32_t x, int32_t y, int32_t extra) {
    // The demo's callback frame: a plain tile.
    if (id == 41) xFillRect(x, y, 40, 40, 140);
    // The rows of the row list of popup 901: a swatch of a side's colours.
    if (id == 72) {
        // Eight tiles 16 wide at a step of 18 leave gaps of 2. Each value of extra takes its own
        // run of eight palette entries: 2 gives 156 to 163, and 9 wraps round to the run of 1.
        for (int32_t i = 0; i < 8; ++i) xFillRect(x + i * 18, y + 3, 16, 13, 140 + (extra % 8) * 8 + i);
    }
}

uint16_t pageEvent(xcEvent* ev) {
    if (screenshot(ev) || ev->type != xEV_ACTIVATED) return 0;
    // The page's buttons carry the number of the popup they open, so the id is passed on unchanged
    // as the screen to open; 904 is the one that quits.
    if (ev->id == 904) {
        xLog(0, "tavrdemo: quit\n");
        xTavr.xQuit(1);
    } else if (ev->id >= 901 && ev->id <= 903) {
        uint16_t r = xScreenStack.xOpenPopup(ev->id, popupEvent, popupRefresh, nullptr, popupNotify, pageDraw, -1,
                                             -1, -1, 0);
        if (r == 0)
            xLog(0, "tavrdemo: popup %d open\n", ev->id);
        else
            xLog(0, "tavrdemo: popup %d failed (%u)\n", ev->id, r);
    }
    return 0;
}

void pageRefresh(xcScreen*) {
    for (int32_t id : {901, 902, 903, 904}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

int demoInit() { return 1; }

// Returns 0 once the page is open, or else the code of the step that stopped it: that of
// xOpenDefault or xOpenScreen, or 5 for the palette.
int demoOpen() {
    xResFile.xSetName("DATA\\THN3.RES");
    if (uint16_t r = xTavr.xOpenDefault()) return r;
    xTavr.xSetTitle("TAVR demo");
    if (xPalette.xLoad("THN3.PAL", 0) != 0) return 5;
    // Loaded before the page opens, because popupRefresh takes its list lines and mark-up from
    // this table. demoExit frees it.
    xTextTable.xLoad();
    uint16_t r = xScreenStack.xOpenScreen(kDemoPage, pageEvent, pageRefresh, nullptr, nullptr, pageDraw, -1);
    if (r == 0) xLog(0, "tavrdemo: page %d open\n", kDemoPage);
    return r;
}

void demoExit() { xTextTable.xFree(); }

}  // namespace

int main() {
    std::string error;
    plat::setProgramName("tavrdemo");
    if (!plat::initBackend(nullptr, &error)) {
        std::fprintf(stderr, "tavrdemo: %s\n", error.c_str());
        return 1;
    }
    // In a headless run the end of the script closes the program, so that a scripted check ends by
    // itself. With another backend the pointer is null and nothing is set.
    if (auto* h = plat::headless()) h->scriptedHost().setCloseWhenScriptEnds(true);
    // Set before xRun, so that it already holds for the messages of demoOpen. A value that isn't a
    // number counts as 0.
    if (const char* lvl = std::getenv("THN3_LOG_LEVEL")) xSetLogLevel(std::atoi(lvl));
    xProgramHooks hooks;
    hooks.initProgram = demoInit;
    hooks.openProgram = demoOpen;
    hooks.exitProgram = demoExit;
    int code = xShellApp.xRun("tavrdemo", hooks);
    // A failed opening overrides the shell's own exit code: the reason goes to standard error and
    // the program returns 1.
    if (xShellView.openFailure) {
        std::fprintf(stderr, "tavrdemo: the demo failed to open (%d): %s\n", xShellView.openFailure,
                     xShellView.openFailureReason.c_str());
        return 1;
    }
    return code;
}
