// The sage's offer to a human side's hero (layout 52, screen 57): the gem's
// gold, the secret of an unsearched ruin near the sage (one line each) or,
// with the hidden map, one of nine sections of the map. Radio buttons 9, 10,
// 11 choose the kind; a line is taken by button 1 or by activating it; a
// right click on a line describes it. The choice is one message
// (game/rules/sage.h); the screen closes before it is sent.
//
// The sage follows the search dialog: while that dialog is open the sage
// waits for its close.
#pragma once

inline constexpr int kSageLayout = 52;
inline constexpr int kSageScreen = 57;

// Through the presenter: opens the sage now, or when the search dialog
// closes. False when it cannot (a second sage, no layout).
bool openSageScreen(int army, int sageRuin);
// Called by the search dialog as it closes: the sage waiting for it opens.
void openSageAfterSearch();
// The lines the screen lists for a kind (tests).
int sageScreenLines();
