// The game's mouse cursors: the 41 animated cursor types cut from the cursor
// sheet (anim_cursor_table.h), or the system's cursors when the command line
// asks for them (wincurs).
#pragma once
#include <cstdint>

// Creates the types on the engine's animated cursor in the table's order and
// selects the pointer (type 1): 0, or the engine status of the first
// creation that fails (creation stops there; 24 when the engine has no
// animated cursor). With the Windows-cursor option the animated cursor is
// freed instead and the result is 0.
uint16_t createAnimCursorTypes();
