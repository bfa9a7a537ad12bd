#include "game/state/start_city_choice.h"

bool takeChosenStartCities(int16_t cities[8]) {
    for (int s = 0; s < 8; ++s) cities[s] = -1;
    return false;
}

void getStartCities(int16_t cities[8]) {
    for (int s = 0; s < 8; ++s) cities[s] = -1;
}

bool isSideStartCityDone(int) { return false; }
