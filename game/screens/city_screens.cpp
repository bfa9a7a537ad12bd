#include "game/screens/city_screens.h"

void refreshCityScreens(int) {}

void arrangeCityArmies(int) {}

void openCityEventScreen(int, int, const int*, const int*, int) {}
