// The message lines of the game screen: the event list (event_ticker.h),
// and the status line (status_line.h).
#pragma once
#include "game/screens/event_ticker.h"
#include "game/screens/status_line.h"
