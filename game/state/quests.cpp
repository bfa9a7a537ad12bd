#include "game/state/quests.h"

void checkQuestEvent(int, int, int, int, int, int) {}
