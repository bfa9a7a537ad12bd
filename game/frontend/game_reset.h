// Every global of the game back to where the program starts, for the test
// programs: the game record `g`, the rules, the save header, the game log,
// the map, the terrain set, the side sets and campaign setting, the picture
// service, the start-city moves, the combat options, the campaign
// difficulty, the turn order, the machine context (the engine's session,
// no relay waits, no observer), the dispatcher's log allowance, the
// data-directory names, the load error text, the command line and its
// options, the preferences, the start-up flags, and what a scenario load
// resets (the views, the progress screen, the computer player's per-game
// values). The engine's own globals have their reset in engine/engine_reset.h.
#pragma once

void resetGameGlobals();
