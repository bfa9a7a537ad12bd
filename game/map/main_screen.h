// The main game screen.
#pragma once

#include "game/map/strategic_pictures.h"

// Opens the main game screen once a scenario (mode 0) or a saved game is
// loaded. The screen is not built yet: it marks the game started and logs
// the opening.
void openMainScreen(int mode);
// Whether the main game screen has been opened since the last reset, and
// with which mode.
bool mainScreenOpen();
int mainScreenMode();
void resetMainScreen();
