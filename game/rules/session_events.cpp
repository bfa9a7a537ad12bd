#include "game/rules/session_events.h"

#include "engine/core/debug_log.h"

void handleSessionEvent(int event, int arg) { xLog(0, "game: session event %d (%d)\n", event, arg); }
