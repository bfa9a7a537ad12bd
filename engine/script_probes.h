// Our extension for scripted runs: what a scripted host asks of the screen
// stack to click a control by its id (`control N`) and to close the popups
// above a screen as a player would (`settle N MS`). xOpen hands both to the
// host; they only read the screen stack.
#pragma once
#include <cstdint>

// The middle of control `id` of the top screen in display pixels; false
// when the top screen has no such control shown.
bool xScriptControlCentre(int id, int32_t* x, int32_t* y);

// How a player closes the top popup (plat::ScriptClose): nothing without a
// popup; a click on its Escape, cancel or close control (hot key Escape, or
// a caption or help title "Cancel", "Close", "No" or "Done"), else on its
// first button in list order; else Escape.
int xScriptCloseStep(int32_t* x, int32_t* y);
