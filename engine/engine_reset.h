// Every global of the engine back to where a program starts (our extension,
// for the test programs: each test starts from the same engine, whatever the
// test before it left behind).
//
// What it resets: the screen stack, input and its hooks, placement and cursor
// tracking; the graphics (display, palette, bitmaps, fonts, frames, cursor),
// the screen hooks, the draw colour and the SCREEN.INI values; the media list,
// sound slots and media switch; the resource file, text table, file slots and
// the data-directory resolver; the event queue, the timer, the shell queue and
// the shell's state; the dice; the network session, link and lobby settings;
// the engine object; the log settings. It leaves the platform backend to its
// caller (media and graphics let go of it here, so the caller may replace it
// afterwards) and the misuse switch and handler as they are.
#pragma once

void xResetEngineState();
