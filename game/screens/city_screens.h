// The screens a city's changes reach: its own screens and the event report
// of a pillage or sack.
#pragma once

// Every screen that shows a city takes its new state: the city screen and
// the purchase close (or, covered, close when uncovered) when they show it.
// Also run for a captured city (a city change hook of the screens that
// show one).
void refreshCityScreens(int city);
// The city event report of a pillage or sack (game/screens/city_event_screen.cpp).
struct CityEventRecord;
void openCityEventScreen(const CityEventRecord& record);
