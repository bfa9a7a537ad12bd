#include "game/state/save_header.h"

SaveHeader gSaveHeader;
