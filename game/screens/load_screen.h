// The load/save screen (popup 45, control list 245): the saved games of one
// folder, to load or delete one. A game on one machine loads at once
// (LoadGame); an e-mail game, or a copy of one in SAVES, asks for the
// password of its side to move first (game/screens/password_screen.h); a network
// game asks every machine whether it holds the save (QuerySaveFile) and
// loads once all do (game/rules/saved_game.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Screen modes (the radio buttons 1, 2, 3).
enum LoadScreenMode : int { kLoadScreenLocal = 0, kLoadScreenNetwork = 1, kLoadScreenEmail = 2 };
constexpr int32_t kLoadScreenLayout = 45;

// Opens the popup in `mode`, or with -1 in the game's own: network when a
// network game runs, e-mail for an e-mail game, else this machine's. The
// network wait and answers are cleared. 0, or the screen stack's status.
uint16_t openLoadSaveScreen(int mode);
// Refreshes the controls when the popup is on top (the network wait changed).
void refreshLoadSaveScreen();
void closeLoadSaveScreen();

// The lines of a mode's folder as the list shows them (listSavedGames, as
// the save chooser lists its folder).
std::vector<std::string> savedGameLines(int mode);
