// The turn banner (popup 11, control list 14: screen 14) and the
// map-revealed notice (popup 15).
//
// The banner opens when the turn loop reaches a human side of this machine
// and after a saved game is loaded: the side's name (label 1, in the side's
// colour), the turn line (2) and the game's limit (3). The first key or
// press after it opened dismisses it and starts the side's turn; clicks
// made before it opened are dropped. On turn 1 of a network game it is the
// barrier of game/rules/turn_banner.h: label 3 says that the other players
// are awaited and input is ignored until the host's release. A key leaves
// the banner's sound playing, a press stops it.
//
// The map-revealed notice opens at the start of a human side's turn in a
// hidden-map game when the whole map has just been revealed to it: a
// picture (frame 62) and OK (6); its button or a key (not 19) closes it and
// the start of the turn goes on (stage 100).
#pragma once
#include <string>

inline constexpr int kTurnBannerLayout = 11;
inline constexpr int kMapRevealedLayout = 15;
inline constexpr int kMapRevealedButton = 6;

// Opens the banner for the current side; false when it cannot open.
bool openTurnBannerScreen();
// Fills the banner again when it is on top (the barrier's release).
void refreshTurnBannerScreen();
// What label 3 says for the current side and turn.
std::string turnBannerLimitLine();

bool openMapRevealedDialog();
