#include "game/screens/game_dialogs.h"

void openRuinNoticeScreen(const char*) {}
void openHeroAbilitiesScreen(int) {}
void openPickCityScreen() {}
