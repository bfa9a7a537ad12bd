// The side's status panel on the game screen, and the game-over dialog's
// refresh of its ranking.
#pragma once

#include "game/state/game_presenter.h"  // kMainGameScreen, kGameOverScreen

// Redraws the status panel (whole when `full`). Does nothing yet.
void redrawStatusPanel(bool full);
// Refreshes the game-over dialog's texts and ranking (when it is on top).
void refreshGameOverDialog();
// The number of the screen on top (0 none).
int topScreenNumber();
