#include "game/state/game_log.h"

#include <cstring>

GameLog gGameLog;

void GameLog::reset() { *this = GameLog{}; }
