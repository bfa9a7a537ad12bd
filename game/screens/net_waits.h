// The two waits of a network game.
//
// The move wait (popup 122, screen 222): a client whose stack move the host
// has not answered within 5 s sees it until the answer, a cancel or the
// deadline; label 3 counts the time left down ("1:59"), every tenth tick
// with sound cue 20; when the turn's time runs out meanwhile the move is
// given up (`giveUpWaitingMove`).
//
// The wait for the players (popup 12, screen 212) at a turn's start: each
// human side in play shows its picture (images 4-11) and, once its player is
// ready, the ready mark (12-19); an hourglass (controls 1 and 2, frames of
// bitmap 61) turns meanwhile. The turn's check closes it.
//
// Contract: both only open over the main screen's loop and return at once;
// the rules (game/rules/move, game/rules/turn_wait) decide when they open
// and close.
#pragma once
#include <cstdint>

inline constexpr int kMoveWaitLayout = 122;
inline constexpr int kMoveWaitScreen = 222;
inline constexpr int kPlayersWaitLayout = 12;
inline constexpr int kPlayersWaitScreen = 212;
inline constexpr int kWaitAnimBitmap = 61;

bool openMoveWaitDialog(uint32_t deadlineMs);
void closeMoveWaitDialog();
bool openPlayersWaitDialog();
void refreshPlayersWaitDialog();
bool playersWaitOnTop();
// The hourglass frame shown now (0-23; tests).
int playersWaitFrame();
