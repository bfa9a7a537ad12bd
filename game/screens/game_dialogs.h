// Dialogs the rules open over the game screen.
#pragma once

// The notice of a ruin just revealed to the side, with the caller's text
// (game/screens/place_screens.cpp).
void openRuinNoticeScreen(int ruin, const char* text);
// The pick-a-city screen that moves the current side's selected stack to
// one of its cities (game/screens/city_info_screen.cpp).
void openPickCityScreen();
