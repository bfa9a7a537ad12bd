#include "game/screens/city_screens.h"

CityScreenCalls gCityScreenCalls;

void refreshCityScreens(int) { ++gCityScreenCalls.refreshed; }

void arrangeCityArmies(int) { ++gCityScreenCalls.arranged; }

void openCityEventScreen(int kind, int, const int*, const int*, int count) {
    ++gCityScreenCalls.eventReports;
    gCityScreenCalls.lastEventKind = kind;
    gCityScreenCalls.lastSoldCount = count;
}
