// The editor's small popups, which every page and popup of it calls: the
// help popup (1), the text entry (2), the question box (3), the notice (4)
// and the progress box (15); and the notice of a file that could not be
// written.
//
// Contract: the notice, the text entry and a modal question wait in a
// nested message loop and return once the popup has closed; a popup that
// cannot open (four popups open, no layout) writes no control and answers
// at once as a cancel would (no text, no from the question, nothing to
// wait for from the notice).
#pragma once
#include <cstdint>

struct xcEvent;

namespace editor {

inline constexpr int32_t kHelpPopup = 1;
inline constexpr int32_t kTextEntryPopup = 2;
inline constexpr int32_t kQuestionPopup = 3;
inline constexpr int32_t kNoticePopup = 4;
inline constexpr int32_t kProgressPopup = 15;

// The help popup: title in label 1, text in label 2, centred on (x, y) when
// both are 0 or more. A key, a right-button release or a press outside its
// controls closes it. 0, or the screen stack's status.
uint16_t openEditorHelpScreen(const char* title, const char* text, int32_t x, int32_t y);

// The notice: with a second text the two lines in labels 1 and 2, else the
// first alone in label 4. `milliseconds` below 1 waits for OK (3), a key or
// a press outside; otherwise the popup shows that long on the engine timer
// (running the idle step when `timerArgument` is set) and closes itself.
void showEditorNotice(const char* firstText, const char* secondText, int32_t milliseconds, int32_t timerArgument);

// The closing step of a notice whose OK button is `ok`: OK, any key or a
// press (not its release) outside its controls closes the popup on top and
// ends its wait (xMODAL_ACCEPT); 0, nothing done, for anything else.
uint16_t closeEditorNoticeOn(const xcEvent& ev, int32_t ok);

// The text entry: the typed text (a buffer the next call overwrites), or
// null on Cancel (also one Escape, while typing or not), when the popup
// could not open or the program quits meanwhile. Null texts leave the
// layout's. The initial text opens selected, so that typing replaces it (a
// press on the entry keeps it). The entry takes up to 64 characters; an
// answer longer than `maxLength` is said in a notice (text 185) and asked
// again, selected, so that nothing typed is cut unseen; 0 or less keeps
// the layout's length.
const char* askEditorText(const char* title, const char* prompt, const char* thirdText, const char* initialText,
                          int maxLength);

// The question box: a title and up to four lines (null leaves the
// layout's). Modal: -2 for yes, -3 for no (also when it could not open or
// the program quits), and then the callback with 1 on yes, or with 0 on no
// when `callOnNo` is set. Not modal: 0 at once; yes closes the box and
// calls the callback with 1, no closes it and calls it with 0 only with
// `callOnNo`. The callback may be null.
using EditorAnswerFn = void (*)(int yes);
int askEditorQuestion(const char* title, const char* line1, const char* line2, const char* line3, const char* line4,
                      EditorAnswerFn callback, bool callOnNo, bool modal);

// The question box with its third button (8) shown between Yes and No,
// with `thirdCaption` on it: modal, -2 for yes, -3 for no (also when it
// could not open or the program quits), kThirdAnswer for the third button.
inline constexpr int kThirdAnswer = -4;
int askEditorThreeWay(const char* title, const char* line1, const char* line2, const char* line3,
                      const char* thirdCaption);

// The progress box: opens at 0 percent with its caption; the setters change
// the percent (a percent below 0 keeps it), the second caption (null keeps
// it) and redraw the percent and the bar. The caller keeps the box on
// screen in its own loop and closes it as the top popup.
void openEditorProgressScreen(const char* caption);
void setEditorProgress(const char* secondCaption, int percent);
void addEditorProgress(int delta);
int editorProgress();

// The notice of texts 150/0 (with the file's name) and 150/1, for every
// editor write that fails.
void reportEditorFileNotWritten(const char* file);

// Forgets the boxes' state (a new run, tests).
void resetEditorBoxes();

}  // namespace editor
