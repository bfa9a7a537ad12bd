// Start-up state kept outside g (none of it is saved): what the program's
// hooks found when the game started, read by the rules and the screens.
#pragma once
#include <cstdint>

extern uint8_t gLowSpaceHere;     // the current drive has under 1,000,000 bytes free
extern uint8_t gNetworkGame;      // the session has more than one player
extern uint8_t gStartupFinished;  // initProgram has run to its end
