#include "game/screens/city_screens.h"

#include "game/screens/city_info_screen.h"
#include "game/screens/vector_screens.h"

void refreshCityScreens(int city) {
    updateCityInfoScreen(city);
    closeVectorTargetScreenIfLost(city);
    refreshVectorOverviewScreen();
}

void arrangeCityArmies(int) {}
