// Message boxes of both programs (our extension). The platform's box is shown when the
// platform can show one. When it cannot (no desktop, or a desktop without the
// X core fonts SDL's box draws with), the text goes to the standard error and
// the engine shows the same text and buttons in a box of its own, drawn with
// the machine's fonts: inside the program's window when it has one, else in
// a small window opened for the box and closed after it. Either way the
// answer is kIdOk, kIdCancel, kIdYes or kIdNo; Enter answers the first
// button, Escape, closing the box or a pending quit the last.
#pragma once
#include <string>
#include <vector>

#include "engine/gfx/display.h"

int xMessageBox(const std::string& caption, const std::string& text, int style);

// The text as either box shows it: broken between words into lines of at
// most 440 pixels in the box's font (a longer word on a line of its own),
// the lines apart by line breaks. xMessageBox hands the desktop's box the
// text so, as a desktop box sets a line as long as it comes.
std::string xWrapBoxText(const std::string& text);

// Where the engine's own box puts its parts, in pixels of the box (tests).
struct xOwnBoxLayout {
    int width = 0, height = 0;
    int captionHeight = 0;            // the caption bar, drawn in a shared window only
    std::vector<std::string> lines;   // the text, wrapped
    std::vector<xRect> buttons;       // left to right
    std::vector<int> answers;         // one per button
    int dismissed = 0;                // the answer of Escape and of closing
};
// The layout of a box for this text and style; `withCaption` when the box
// shares the program's window and so needs a caption bar of its own.
xOwnBoxLayout xLayOutOwnBox(const std::string& text, int style, bool withCaption);
// Shows the engine's own box and waits for its answer.
int xShowOwnBox(const std::string& caption, const std::string& text, int style);
