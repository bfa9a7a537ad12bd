// The game options dialog (dialog 7): the host's choice of the rules of the
// coming game, edited on work copies of the options and the extra options;
// OK sends both to every machine (SetGameOptions, then SetOpt101Options)
// with the preset number 255 (chosen one by one).
#pragma once

struct ExtraOptions;
struct GameOptions;

inline constexpr int kGameOptionsDialog = 7;
// Its number on the screen stack (that of its control list).
inline constexpr int kGameOptionsScreen = 207;

// 0, or the screen stack's status when the dialog cannot open.
int openGameOptionsScreen();

// The work copies while the dialog is open (tests).
GameOptions& gameOptionsWork();
ExtraOptions& extraOptionsWork();
