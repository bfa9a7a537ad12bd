/*
 * Passes a city's change on to the screens that may show it. The vectoring overview takes no city
 * and refreshes every time.
 */
#include "game/screens/city_screens.h"

#include "game/screens/buy_production.h"
#include "game/screens/city_info_screen.h"
#include "game/screens/city_screen.h"
#include "game/screens/vector_screens.h"

void refreshCityScreens(int city) {
    closeCityScreenFor(city);
    closeBuyProductionScreenFor(city);
    updateCityInfoScreen(city);
    closeVectorTargetScreenIfLost(city);
    refreshVectorOverviewScreen();
}
