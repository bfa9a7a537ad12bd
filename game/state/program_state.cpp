/*
 * Defines the start-up flags, all zero until set elsewhere.
 */
#include "game/state/program_state.h"

uint8_t gLowSpaceHere = 0;
uint8_t gNetworkGame = 0;
uint8_t gStartupFinished = 0;
