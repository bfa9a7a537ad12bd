// The combat options dialog (dialog 26): which parts of a battle are shown,
// the two display modes and the step delay (the slider shows 10 - delay).
// OK saves DATA\COMBAT.DAT and sends the options on with the preferences;
// Cancel reads the file back. On a network client the dialog shows the
// host's values and only its two buttons work.
#pragma once

inline constexpr int kCombatOptionsDialog = 26;
// Its control list, and so its screen number (26 is the vectoring overview's).
inline constexpr int kCombatOptionsScreen = 226;

// 0, or the screen stack's status when the dialog cannot open.
int openCombatOptionsScreen();
