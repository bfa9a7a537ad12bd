// The city screen (popup 22, screen 25): one city of the side whose turn it
// is, where that side runs the city's production. It shows the city's up to
// four army types with their build times, the type in production (picture,
// figure, name, turns left, strength, hits, moves, upkeep, kind, ability,
// terrain bonus) and the report map with the city marked. From it the
// player builds or stops, stops every city of the realm (one message every
// 100 ms), buys a new army type, opens the vectoring overview and the
// armies on their way, sets the city's vectoring target on the map (with
// vectoring on: a right click or Shift and a click; on the city itself it
// clears the target), shows another own city by clicking it, and sets the
// city's two options (new armies held together; armies stacked after each
// production).
//
// Contract: the screen changes the game only through messages (340, 342,
// 500, 501). `openCityScreen` shows the current side's city nearest the
// square (negative: the centre of the main map view); with `resume` set
// (the start of a side's turn) closing it goes on with the turn's start,
// and finding no city opens nothing and returns false. `closeCityScreenFor`
// is the screen's part of a city changing hands: the screen on top showing
// that city closes (with a status line), one showing another city redraws
// its map, a covered one acts when it is uncovered.
#pragma once

inline constexpr int kCityScreenLayout = 22;
inline constexpr int kCityScreenNumber = 25;

bool openCityScreen(int x, int y, int resume);
// Writes the shown city into the controls (with the check boxes and the map
// when `full`); nothing unless the city screen is on top.
void fillCityScreen(bool full);
void closeCityScreenFor(int city);
// A city's production changed (`bought`: by a purchase): the city screen and
// the purchase show it again when they show that city.
void showCityProductionChange(int city, bool bought);

// Tests: the city shown (-1 none) and the map's vectoring mode.
int cityScreenCity();
bool cityScreenVectoring();
