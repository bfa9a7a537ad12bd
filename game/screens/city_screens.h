// The screens a city's changes reach: its own screens, the event report of a
// pillage or sack, and the arrangement of a city's armies. None is built yet.
#pragma once

// The screens that show a city take its new state. Nothing yet.
void refreshCityScreens(int city);
// Arranges the armies on a city's squares (the city's arrange option).
// Nothing yet.
void arrangeCityArmies(int city);
// The city event report of a pillage or sack (game/screens/city_event_screen.cpp).
struct CityEventRecord;
void openCityEventScreen(const CityEventRecord& record);
