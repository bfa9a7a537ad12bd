// Questions about the sides that many rules ask: who is human, who is in
// play, which sides this machine plays.
#pragma once

// A side 0..7 that is present and in play.
bool sideInPlay(int side);
// A side 0..7 whose player is a human (control value -1).
bool isHumanSide(int side);
// Some side in play has a human player.
bool anyHumanSideInPlay();
// This machine plays the side: every side in a game on one machine, the
// human sides of this machine in a network game.
bool playedHere(int side);
// The side whose turn it is, when it is a side 0..7 played by a human.
bool isCurrentHumanSide(int side);
// Player `player` of the session plays the side: its own human sides (the
// side's network player), and the host (player 0) every computer side.
bool sidePlayedBy(int side, int player);
// Whether the new-game set-up lets player `player` change side `side`
// (its control to `control`, or its name, shield or properties with
// kNoControlChange): the host every side; another player a present side
// 0..7 that is not another player's human side, and never a second human
// side of its own.
inline constexpr int kNoControlChange = -2;
bool setupChangeAllowed(int player, int side, int control);
