// The per-side settings (dialog 8): each side's start-city count and flag,
// edited on a copy of the caller's options; OK copies them back.
#pragma once

struct GameOptions;

inline constexpr int kSideSettingsDialog = 8;
// Its number on the screen stack (that of its control list).
inline constexpr int kSideSettingsScreen = 208;

// 0, or the screen stack's status when the dialog cannot open. `options`
// must outlive the dialog (it is the game options dialog's work copy).
int openSideSettingsScreen(GameOptions& options);
