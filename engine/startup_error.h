// The start-up error box: when a program fails to open at step n, the box's
// caption is line 1 of data\initerrs.txt and its text is line 2 with its two
// %s filled by line 1 and line n + 2. The file's lines are never used as a
// printf format; a missing or short file gives a fixed text. A screen that
// could not open (36 to 39) adds a line naming its page, popup or list, and
// fonts that could not be made (step 8) one saying why (the font file
// THN3_FONT_FILE names, or the face no font answers).
#pragma once
#include <string>

// The engine's open step that makes the fonts (xcTavr::xOpen).
inline constexpr int xk_OPEN_FONTS = 8;

struct xStartupErrorText {
    std::string caption;
    std::string text;
    // Line n + 2 and the added line, without the caption: what a program
    // says of the failure on its standard error.
    std::string reason;
};

xStartupErrorText xBuildStartupError(int failure);
// Shows the box for `failure` through the host.
void xShowStartupError(int failure);
