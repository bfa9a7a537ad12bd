// The start cities the sides chose in the front end before a game, handed
// to the city set-up.
#pragma once
#include <cstdint>

// True, with each side's chosen city index (-1 none) in `cities`, when the
// sides chose their start cities; false when no choice was made. The choice
// screen is not built, so no choice is ever made and the scenario's own
// capitals stand.
bool takeChosenStartCities(int16_t cities[8]);
