#include "game/rules/cheat.h"

bool handleCheatPhrase(char* line) {
    (void)line;
    return false;
}
