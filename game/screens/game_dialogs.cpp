/*
 * Defines a hero abilities opener that ignores its argument and returns at once.
 */
#include "game/screens/game_dialogs.h"

void openHeroAbilitiesScreen(int) {}
