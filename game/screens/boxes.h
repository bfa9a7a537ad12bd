// The small boxes every part of play uses: the message box (popup 1,
// screen 201; also the box of help on a control), the question box (popup
// 96) and the description popup (popup 107).
//
// Contract: each opener returns at once; the box lives on in the main loop
// until one of its closing events. A box that cannot open (four popups
// already open, no layout) writes no control and answers nothing: the
// opener returns the screen stack's status. The question box closes itself
// before it calls its answer, so the answer may open another screen.
#pragma once
#include <cstdint>

inline constexpr int kMessageBoxLayout = 1;
inline constexpr int kMessageBoxScreen = 201;  // control list 1 is the main menu's
inline constexpr int kQuestionBoxLayout = 96;
inline constexpr int kTextPopupLayout = 107;
// The item description's layout, whose size places the description popup.
inline constexpr int kItemDescriptionLayout = 73;

// A text narrower than this in font 1 goes into the message box's label,
// a wider one into its mark-up box, which wraps it.
inline constexpr int kMessageWrapWidth = 160;

// The message box: a title and a text, centred on (x, y) when both are 0
// or more (kept 8 pixels inside the display), else where the layout puts
// it. Any key, a right-button release or a click outside its controls
// closes it. 0, or the screen stack's status.
uint16_t openMessageBoxScreen(const char* title, const char* text, int32_t x = -1, int32_t y = -1);

// The description popup: a title and a longer text, placed as the message
// box is. It closes as the message box does.
uint16_t openTextPopupScreen(const char* title, const char* text, int32_t x = -1, int32_t y = -1);

// The question box: a title and up to four lines (a null line leaves the
// layout's text). Yes closes it and calls `answer` with 1; no closes it
// and calls `answer` with 0 only when `callOnNo`. `answer` may be null.
using QuestionAnswerFn = void (*)(int yes);
uint16_t openQuestionScreen(const char* title, const char* const* lines, int lineCount, QuestionAnswerFn answer,
                            int callOnNo = 1);
