// The notice box (popup 3): the game's general message, a title over a text
// (or a title alone), closed by its OK button (3), a key, a mouse button or
// a time-out, or shown for a fixed time, or left open while its owner goes
// on.
//
// Contract: `openNoticeScreen` with `stayOpen` 0 and `showTime` below 1 is
// modal: it answers the type of the event that closed the box (xEV_ACTIVATED
// for OK, xEV_KEY, xEV_LEFT_OUTSIDE or xEV_RIGHT_OUTSIDE for a click outside
// it, xEV_TICK for the time-out), xMODAL_CLOSED when someone else closed it
// or it could not open (nothing was written then), 0 on a quit. `timeout`
// is in tenths of a second, 0 none. With `showTime` of 1 or more the box
// shows for that many tenths (running the idle step when `idleFlag` is
// set), then closes itself; the answer is xEV_TICK. With `stayOpen` the box
// opens and the call answers `stayOpen` at once; the box then ignores its
// button, keys, clicks and any time-out until `closeNoticeScreen`. The
// screenshot key takes a screenshot and leaves the box open.
#pragma once
#include <cstdint>

inline constexpr int kNoticeLayout = 3;
inline constexpr int kNoticeScreen = 3;
inline constexpr int kNoticeOkButton = 3;

int openNoticeScreen(const char* title, const char* text, int showTime = 0, int idleFlag = 0, int timeout = 0,
                     int stayOpen = 0);
// Closes a notice left open (at once when it is on top, else when it is
// uncovered). Nothing when no such notice is open.
void closeNoticeScreen();
// A notice over whatever is open that its caller does not wait for: its
// OK button, a key, a click outside it or `tenths` (0: no time-out) close
// it. Nothing when a notice is on top already.
void openPassingNotice(const char* title, const char* text, int tenths);
// The title and the text of the last notice opened (text "" for a title
// alone), whether or not it could open.
const char* lastNoticeTitle();
const char* lastNoticeText();
// Forgets the notice's state (a new run, tests).
void resetNoticeScreen();
