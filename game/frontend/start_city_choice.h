// The start-city choice (dialog 127, screen 127): with start-city mode 3 and
// the choose option, every human player picks on the overview the start
// city of each of its sides before the scenario's cities are read; the
// host then picks for the computer sides. With the hidden map a player
// picks a ninth of the map instead, and each side is given, when the choice
// ends, the city nearest the middle of its ninth that no side before it got.
// The result is taken once by the city set-up (`takeChosenStartCities`,
// game/state/start_city_choice.h).
//
// Contract: every pick is a request to the host (RequestStartCity), granted
// only for a human side of the sender and only when no other side holds the
// city or ninth; the first of two requests wins. A machine with no side to
// choose for reports itself done at once. The computer's ninth comes from
// the host's own generator (the shared dice are not drawn). When every
// player is done the host assigns the computer sides and ends the choice;
// the start then goes on as the set-up page's ready check would.
#pragma once
#include <cstdint>

struct GameMessage;

inline constexpr int kStartCityLayout = 127;
inline constexpr int kStartCityScreen = 127;

// The set-up page's step: loads what the overview needs (terrain, sides'
// sets, map, cities), opens the dialog, and in a network game waits for
// every machine to have it open. False when the scenario's map or cities
// cannot be read (nothing opens; the choice counts as done).
bool openStartCityScreen();

// The ninth of a picture w x h under the point (x, y) inside it:
// (y x 3 / h) x 3 + x x 3 / w, held to 0..8; -1 outside the picture.
int startCityNinthAt(int x, int y, int w, int h);
// The host's pick for a computer side: with the hidden map one of the
// ninths no side holds (the local generator's roll), else the city no other
// side holds whose nearest other side's start city is farthest (1,000 when
// no other side has one; the first of a tie); -1 when none is left.
int pickComputerStartCity(int side);

// Handlers.
void msgRequestStartCity(const GameMessage& m);  // 493
void msgGrantStartCity(int side, int city);       // 494
void msgAssignStartCity(int side, int city);      // 495
void msgStartCityChoiceDone(int player);          // 496
void msgEndStartCityChoice();                     // 497
void msgStartCityReady(const GameMessage& m);     // 511
void msgStartCityReadyAll();                      // 512
void registerStartCityHandlers();

// Player-left hooks: the done marks, and the ready marks while the opening
// barrier waits, of the players after `player` move down one; the checks
// run again.
void dropPlayerFromStartCityChoice(int player);
void dropPlayerFromStartCityReady(int player);
