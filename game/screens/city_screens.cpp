#include "game/screens/city_screens.h"

#include "game/screens/buy_production.h"
#include "game/screens/city_screen.h"

void refreshCityScreens(int city) {
    closeCityScreenFor(city);
    closeBuyProductionScreenFor(city);
}

void openCityEventScreen(int, int, const int*, const int*, int) {}
