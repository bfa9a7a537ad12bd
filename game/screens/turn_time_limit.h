// The turn time-limit dialog (popup 116, screen 116), offered every tenth
// turn on the host: the turn (label 3, text 351 variant 0), a hint (4), the
// slider (5, 0..31 in half minutes) and the limit in words (6); OK (2)
// sends the chosen limit to every machine and the turn's start goes on at
// stage 400. Moving the slider changes only the dialog's copy.
#pragma once

inline constexpr int kTurnTimeLimitLayout = 116;

// False when the dialog could not open.
bool openTurnTimeLimitDialog();
// The value the slider shows (tests).
int shownTurnTimeLimit();
