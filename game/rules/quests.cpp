#include "game/rules/quests.h"

void checkQuestEvent(int, int, int, int, int, int) {}
