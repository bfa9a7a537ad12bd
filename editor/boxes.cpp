#include "editor/boxes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/pump.h"
#include "engine/tavr.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/progress.h"
#include "game/screens/screen_common.h"
#include "game/screens/text_entry.h"
#include "game/state/text_format.h"

namespace editor {
namespace {

// An answer longer than a prompt takes: what was typed and how many letters
// fit, then what to do.
constexpr int kTooLongText = 185;

// ---- help (popup 1) ----------------------------------------------------------

enum : int32_t { kHelpTitle = 1, kHelpText = 2 };

uint16_t editorHelpEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
        case xEV_RIGHT_RELEASED:
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE: xScreenStack.xClosePopup(); break;
        default: break;
    }
    return 0;
}

void editorRedrawOnly(xcScreen*) { xScreenStack.xRedrawDirty(); }

// ---- notice (popup 4) --------------------------------------------------------

enum : int32_t { kNoticeFirst = 1, kNoticeSecond = 2, kNoticeOk = 3, kNoticeAlone = 4 };

uint16_t editorNoticeEvent(xcEvent* ev) {
    if (ev->type == xEV_KEY && ev->id == 19) {
        xSaveScreenShot();
        return 0;
    }
    return closeEditorNoticeOn(*ev, kNoticeOk);
}

void editorNoticeRefresh(xcScreen*) {
    xSetCtrlState(kNoticeOk, 0);
    xScreenStack.xRedrawDirty();
}

}  // namespace

uint16_t closeEditorNoticeOn(const xcEvent& ev, int32_t ok) {
    // A press outside (not its release) closes it; the shell posts the
    // button's state as the event's id.
    const bool closes = (ev.type == xEV_ACTIVATED && ev.id == ok) || ev.type == xEV_KEY ||
                        ((ev.type == xEV_LEFT_OUTSIDE || ev.type == xEV_RIGHT_OUTSIDE) && ev.id != 0);
    if (!closes) return 0;
    xScreenStack.xClosePopup();
    return xMODAL_ACCEPT;
}

namespace {

// ---- question (popup 3) ------------------------------------------------------

enum : int32_t { kQuestionTitle = 1, kQuestionYes = 2, kQuestionNo = 3, kQuestionFirstLine = 4, kQuestionThird = 8 };
// Where Yes and No stand beside the third answer.
constexpr int32_t kThreeYesX = 20, kThreeNoX = 260;
constexpr uint16_t kThirdResult = uint16_t(kThirdAnswer);

struct QuestionState {
    EditorAnswerFn callback = nullptr;
    bool callOnNo = false;
    bool modal = false;
    bool third = false;
};
QuestionState gQuestion;

uint16_t editorQuestionEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kQuestionThird && gQuestion.third) {
        xScreenStack.xClosePopup();
        return kThirdResult;
    }
    if (ev->type == xEV_ACTIVATED && (ev->id == kQuestionYes || ev->id == kQuestionNo)) {
        const bool yes = ev->id == kQuestionYes;
        const QuestionState q = gQuestion;
        // The box goes first, so that what the answer opens lies where it was.
        xScreenStack.xClosePopup();
        if (q.modal) return yes ? xMODAL_ACCEPT : xMODAL_CLOSED;
        if (q.callback && (yes || q.callOnNo)) q.callback(yes ? 1 : 0);
        return 0;
    }
    editorScreenStep(*ev, false);
    return 0;
}

void editorQuestionRefresh(xcScreen*) {
    xSetCtrlState(kQuestionYes, 0);
    xSetCtrlState(kQuestionNo, 0);
    // The third button stays out of sight and out of reach unless asked for.
    if (gQuestion.third) xSetCtrlState(kQuestionThird, 0);
    xScreenStack.xRedrawDirty();
}

void placeQuestionButton(int32_t id, int32_t x) {
    if (auto* b = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)))
        b->xPlaceFromRecord(x, b->y1, b->width, b->height);
}

// Opens popup 3 with its texts; false when it could not open.
bool openQuestionBox(const QuestionState& q, const char* title, const char* const (&lines)[4]) {
    if (xScreenStack.xOpenPopup(kQuestionPopup, editorQuestionEvent, editorQuestionRefresh, editorScreenCursor,
                                editorScreenNotify, nullptr, -1, -1, -1, 0) != 0)
        return false;
    // Stored once the box is open: one that did not open answers nothing.
    gQuestion = q;
    if (q.third) {
        // The layout stands Yes and No apart for two answers; the box is
        // drawn again with the three in a row.
        placeQuestionButton(kQuestionYes, kThreeYesX);
        placeQuestionButton(kQuestionNo, kThreeNoX);
        xScreenStack.xRestoreRect(nullptr);
        xScreenStack.xMarkAllDirty();
    }
    xSetCtrlText(kQuestionTitle, title ? title : "");
    for (int i = 0; i < 4; ++i)
        if (lines[i]) xSetCtrlText(kQuestionFirstLine + i, lines[i]);
    return true;
}

// ---- progress (popup 15) -----------------------------------------------------

enum : int32_t { kProgressCaption = 1, kProgressPercent = 2, kProgressSecond = 3, kProgressBar = 4 };

int16_t gPercent = 0;

bool progressOnTop() { return xScreenStack.xGetScreenId() == popupScreen(kProgressPopup); }

void fillEditorProgress() {
    if (!progressOnTop()) return;
    xFormatCtrlText(kProgressPercent, "%d %%", int(gPercent));
    xMarkCtrlDirty(kProgressBar);
    xScreenStack.xRedrawDirty();
}

uint16_t editorProgressScreenEvent(xcEvent* ev) {
    if (ev->type == xEV_KEY && ev->id == 19) xSaveScreenShot();
    return 0;
}

void editorProgressScreenDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kProgressBar) drawProgressBar(gPercent, x, y);
}

char gEditorAnswer[kTextEntryMax + 1];

}  // namespace

uint16_t openEditorHelpScreen(const char* title, const char* text, int32_t x, int32_t y) {
    const uint16_t r = openScreenPopup(kHelpPopup, editorHelpEvent, editorRedrawOnly, editorScreenCursor,
                                       editorScreenNotify, nullptr, x, y);
    if (r != 0) return r;
    xSetCtrlText(kHelpTitle, title ? title : "");
    xSetCtrlText(kHelpText, text ? text : "");
    refreshAndRedrawTop();
    return 0;
}

void showEditorNotice(const char* firstText, const char* secondText, int32_t milliseconds, int32_t timerArgument) {
    if (xScreenStack.xOpenPopup(kNoticePopup, editorNoticeEvent, editorNoticeRefresh, editorScreenCursor,
                                editorScreenNotify, nullptr, -1, -1, -1, 0) != 0)
        return;
    if (secondText) {
        xSetCtrlText(kNoticeFirst, firstText ? firstText : "");
        xSetCtrlText(kNoticeSecond, secondText);
    } else {
        xSetCtrlText(kNoticeAlone, firstText ? firstText : "");
    }
    refreshAndRedrawTop();
    if (milliseconds < 1) {
        xTavr.xMessageLoop();
        return;
    }
    const uint32_t popup = xScreenStack.xTopPopupToken();
    // The timer's finest whole unit that keeps long notices in range: 10 ms.
    const int32_t steps = std::min<int32_t>((milliseconds + 9) / 10, 32767);
    xTimer.xWait(int16_t(steps), 2, timerArgument);
    if (xScreenStack.xTopPopupToken() == popup && popup != 0) xScreenStack.xClosePopup();
}

const char* askEditorText(const char* title, const char* prompt, const char* thirdText, const char* initialText,
                          int maxLength) {
    // The entry takes all it can hold, so that nothing typed is dropped
    // unseen; an answer longer than `maxLength` is said, and asked again
    // with what was typed.
    std::string shown = initialText ? initialText : "";
    const bool bounded = maxLength > 0 && maxLength < kTextEntryMax;
    const int32_t under = xScreenStack.xGetScreenId();
    // The texts may lie in the text table's buffer, which the notice's texts
    // take over: they are kept for the prompt asked again.
    const auto kept = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    const std::optional<std::string> titleText = kept(title), promptText = kept(prompt), third = kept(thirdText);
    const auto textOf = [](const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; };
    for (;;) {
        const char* typed = openTextEntryScreenOn(
            kTextEntryPopup, [](const xcEvent& ev) { editorScreenStep(ev, false); }, textOf(titleText),
            textOf(promptText), textOf(third), initialText ? shown.c_str() : nullptr,
            maxLength > 0 ? kTextEntryMax : maxLength, true, true);
        if (!typed) return nullptr;
        if (!bounded || std::strlen(typed) <= size_t(maxLength)) {
            std::snprintf(gEditorAnswer, sizeof gEditorAnswer, "%s", typed);
            return gEditorAnswer;
        }
        shown = typed;
        const std::string said = formatTextFields(xTextTable.xGetText(kTooLongText, 0), {shown, maxLength});
        showEditorNotice(said.c_str(), xTextTable.xGetText(kTooLongText, 1), 0, 0);
        // A quit, or the screens closed under the notice, ends the asking.
        if (xQuitPending() || xScreenStack.xGetScreenId() != under) return nullptr;
        initialText = shown.c_str();
    }
}

int askEditorQuestion(const char* title, const char* line1, const char* line2, const char* line3, const char* line4,
                      EditorAnswerFn callback, bool callOnNo, bool modal) {
    const char* const lines[4] = {line1, line2, line3, line4};
    if (!openQuestionBox(QuestionState{callback, callOnNo, modal, false}, title, lines))
        return modal ? int16_t(xMODAL_CLOSED) : 0;
    refreshAndRedrawTop();
    if (!modal) return 0;
    const int result = int16_t(xTavr.xMessageLoop());
    const int answer = result == int16_t(xMODAL_ACCEPT) ? -2 : -3;
    if (callback && (answer == -2 || callOnNo)) callback(answer == -2 ? 1 : 0);
    return answer;
}

int askEditorThreeWay(const char* title, const char* line1, const char* line2, const char* line3,
                      const char* thirdCaption) {
    const char* const lines[4] = {line1, line2, line3, nullptr};
    if (!openQuestionBox(QuestionState{nullptr, false, true, true}, title, lines)) return -3;
    if (auto* b = dynamic_cast<xcTextButton*>(xScreenStack.xFindCtrl(kQuestionThird))) {
        std::snprintf(b->caption, sizeof b->caption, "%s", thirdCaption ? thirdCaption : "");
        b->redraw = 1;
    }
    refreshAndRedrawTop();
    const uint16_t result = xTavr.xMessageLoop();
    gQuestion.third = false;
    if (result == kThirdResult) return kThirdAnswer;
    return result == xMODAL_ACCEPT ? -2 : -3;
}

void openEditorProgressScreen(const char* caption) {
    gPercent = 0;
    if (xScreenStack.xOpenPopup(kProgressPopup, editorProgressScreenEvent, editorRedrawOnly, editorScreenCursor,
                                editorScreenNotify, editorProgressScreenDraw, -1, -1, -1, 0) != 0)
        return;
    if (caption) xSetCtrlText(kProgressCaption, caption);
    fillEditorProgress();
    refreshAndRedrawTop();
}

void setEditorProgress(const char* secondCaption, int percent) {
    if (percent >= 0) gPercent = int16_t(percent);
    if (secondCaption && progressOnTop()) xSetCtrlText(kProgressSecond, secondCaption);
    fillEditorProgress();
}

void addEditorProgress(int delta) {
    gPercent = int16_t(gPercent + delta);
    fillEditorProgress();
}

int editorProgress() { return gPercent; }

void reportEditorFileNotWritten(const char* file) {
    const std::string first = formatTextFields(xTextTable.xGetText(150, 0), {file ? file : ""});
    const std::string second = formatTextFields(xTextTable.xGetText(150, 1), {file ? file : ""});
    showEditorNotice(first.c_str(), second.c_str(), 0, 0);
}

void resetEditorBoxes() {
    gQuestion = QuestionState{};
    gPercent = 0;
    gEditorAnswer[0] = 0;
}

}  // namespace editor
