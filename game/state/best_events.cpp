#include "game/state/best_events.h"

void recordBestEvent(int, int, int, const char*, int, int, int) {}
void clearBestEvents() {}
