#include "game/screens/game_dialogs.h"

void openQuestionScreen(const char*, const char* const*, int, QuestionAnswerFn, int) {}
void openRuinNoticeScreen(const char*) {}
void openHeroAbilitiesScreen(int) {}
void openPickCityScreen() {}
