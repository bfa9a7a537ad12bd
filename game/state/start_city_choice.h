// The start cities the sides chose in the front end before a game, handed
// to the city set-up.
#pragma once
#include <cstdint>

// True, with each side's chosen city index (-1 none) in `cities`, when the
// sides chose their start cities; false when no choice was made. The choice
// screen is not built, so no choice is ever made and the scenario's own
// capitals stand.
bool takeChosenStartCities(int16_t cities[8]);

// The start cities chosen so far, one a side (-1 none). While the hidden map
// hides the cities, an entry is the side's start region 0-8 instead (a 3 x 3
// grid over the map). The choice screen is not built: nothing is chosen.
void getStartCities(int16_t cities[8]);
// Whether the player of a side has finished the start-city choice.
bool isSideStartCityDone(int side);
