// The tip box (popup 95): one tip file of the tutorial under its title,
// shown until its OK button is used; and the once-only rule of the tips.
//
// Contract: `openTipBoxScreen` is modal: it returns xMODAL_ACCEPT (-2)
// when OK closed the box, xMODAL_CLOSED (-3) when someone else closed it
// or it did not open (then no control was written), 0 on a quit. The box
// ignores the timer ticks, so a turn's time limit does not end the turn
// while it waits. `showTip` shows a tip once in a game: only while the
// tips are on (byte 0 of g.hintFlags) and its bit (byte 1 or 2) is clear,
// and only at a turn of a human side of this machine while the turn order
// is not locked (a computer's turn would stall); it sets the bit as it
// shows the tip. A tip without a bit (flagByte 0) is the tutorial's own,
// read from the program's folder, and shows whenever it is asked for.
#pragma once
#include <cstdint>

inline constexpr int kTipBoxLayout = 95;
// The tips' titles, by the tip.
inline constexpr int kTipTitleText = 325;

// `folderKind` 1 reads the file from the scenario's folder, 0 from the
// program's.
uint16_t openTipBoxScreen(int titleVariant, const char* file, int folderKind);
// True when the tip was shown.
bool showTip(int titleVariant, const char* file, int flagByte, int bit);
