#include "game/state/save_header.h"

SaveHeader gSaveHeader;
int32_t gSaveHeaderWords[2];
