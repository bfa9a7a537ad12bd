// Questions the computer player asks of the rules: the single human side and
// how near it lies, which cities a side knows on a hidden map, and the
// status of its cities by what their links lead to. Distances between
// squares are straight lines.
#pragma once

// 1 when exactly one side is present, in play and played by a human; `out`
// (when given) gets that side.
int findSingleHumanSide(int* out);
// With a single human side: fewer than two other computer sides in play have
// their home city nearer the human's home city than `side`'s is. False
// without a single human side or without the home cities.
bool isNearSingleHuman(int side);
// 20, 15, 10 or 0 by the distance from (x, y) to the single human's home
// city (below 10, 10-14, 15-19, 20 and more); 0 without one.
int getClosenessBonus(int x, int y);
// For the current (computer) side, near the single human: kind 1 an army,
// kind 2 a city of a human side it is not at peace with (a city only while
// that side holds at most 2). 0 otherwise.
int canTargetHumanSide(int index, int kind);
// The cities the side owns.
int countSideCities(int side);
// 1 without the hidden map; otherwise 1 when the side has explored a square
// of the 4 x 4 block from (x - 1, y - 1) to (x + 2, y + 2) of the city.
int isCityKnownToSide(int city, int side);
// Hidden map only: the current side's cities not yet found that it now
// knows lose their mark, last city first, each with a debug line.
void exposeFlaggedCitiesToSide();
// The status of each of the side's cities (status 5 or less) by its links:
// 2 when one leads to a city not yet found, 3 when one leads to a neutral
// city worth taking (and the status is below 5).
void reviewCityStatus(int side);

constexpr int kCityNotFoundBit = 0x01;
constexpr int kExposePause = 2000;  // tenths of a second, in the debug mode only
