// Dialogs the rules open over the game screen.
#pragma once

// The ruin notice (screen 53) with a text. Does nothing yet.
void openRuinNoticeScreen(const char* text);
// The hero-abilities screen for a hero army. Does nothing yet.
void openHeroAbilitiesScreen(int army);
// The pick-a-city screen that moves the current side's selected stack to a
// city. Does nothing yet.
void openPickCityScreen();
