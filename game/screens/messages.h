// The message lines of the game screen: the event list, and the status line
// (status_line.h).
#pragma once
#include "game/screens/status_line.h"

// Adds an entry to the event message list. Does nothing yet.
void addEventMessage(int kind, int side, int second, const char* text, int x, int y);

