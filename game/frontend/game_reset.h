// Every global of the game back to where the program starts, for the test
// programs: the game record `g`, the rules, the save header, the game log,
// the map, the terrain set, the side sets and campaign setting, the picture
// service, the start-city moves, the combat options, the campaign
// difficulty, the data-directory names, the load error text, the command
// line and its options, the preferences and the start-up flags. The engine's
// own globals have their reset in engine/engine_reset.h.
#pragma once

void resetGameGlobals();
