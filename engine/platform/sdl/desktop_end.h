// How the desktop programs end when they are told to from outside: an
// interrupt or terminate signal, or the loss of the X connection (the X
// server ended: a logout, a remote desktop closed).
//
// Both come to the host as a Close event, the road a click on the close box
// takes, so a quit closes and saves what it always does. Xlib's own handler
// for a lost connection calls exit() from inside the X call that met it;
// the static destructors then ran while the main thread still held the screen
// and while SDL still waited on the dead connection (a join that never ends,
// or a loop on the connection at full speed), and the signals went to an
// event queue nobody read any more. Here the loss only marks the desktop
// gone: SDL's video is not called again, and the main loop quits.
//
// A warden thread makes sure the end comes even where no loop looks for it
// (SDL's message box runs its own X loop in a child process; a long load
// polls nothing): a program still running a moment after a signal or the loss
// ends at once with status 0, the text it has written put out first, and the
// box's process with it; one whose main loop is over by then (or that has
// called exit(), or whose loop has taken every signal as its Close) gets a
// little longer to end with its own status.
#pragma once

struct SDL_Window;

namespace plat {

// Takes over SIGINT and SIGTERM (SDL is told to leave them alone) and, when
// SDL's video runs on X, the handler of a lost X connection. Once per
// process; call after SDL_Init.
void watchDesktopEnd();
// The X connection of this window's desktop may be lost and the program go
// on (without it, a loss before the first window ends the program at once).
void adoptWindowDesktop(SDL_Window* window);

// True once the X connection is lost: SDL's video must not be called again.
bool desktopLost();
// Whether a window manager put the window in a frame of its own (on X: its
// parent is not the root window). True where it cannot tell, or off X.
bool windowFramedByDesktop(SDL_Window* window);
// Lays a window that covers the desktop over the whole of its screen where
// no window manager runs to do it (on X: nobody owns the screen's WM_Sn
// selection). SDL takes such a window for the screen's size at once, and
// draws for that size, but only a window manager acts on its full-screen
// request: on a bare X server the window would keep the size it was made
// with and show a corner of the picture. True when it moved the window.
bool coverScreenUnmanaged(SDL_Window* window);
// True once for every signal or loss the host has not reported yet.
bool takeEndRequest();

// The program has begun to end its own way (its main loop is over).
void noteProgramEnding();

// Set while SDL shows a message box: its X loop cannot go on after a loss.
void setInDesktopBox(bool inBox);

// Milliseconds the warden gives the program to end by itself.
inline constexpr int kSignalGraceMs = 700;
inline constexpr int kLossGraceMs = 3000;
// And a program that has begun to exit by then, or has taken the signals, to finish.
inline constexpr int kExitGraceMs = 2000;

}  // namespace plat
