// The preferences dialog (dialog 78): the player's sound and music
// switches and volumes, the animation speed and the display switches. The
// music switch and the volumes take effect at once; OK applies and saves
// DATA\PREF.DAT, Cancel puts back the preferences as they were when the
// dialog opened. On a network client the speed and the computer-turn
// switch are the host's and stay disabled.
#pragma once

inline constexpr int kPreferencesDialog = 78;

// 0, or the screen stack's status when the dialog cannot open.
int openPreferencesScreen();
