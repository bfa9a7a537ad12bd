// The message lines of the game screen: the event list, and the status line
// (status_line.h).
#pragma once
#include <string>
#include <vector>

#include "game/screens/status_line.h"

// Adds an entry to the event message list. Does nothing yet but note the
// kind in `gEventKindLog` when it points somewhere.
void addEventMessage(int kind, int side, int second, const char* text, int x, int y);

// When they point somewhere, the kinds of the event messages and the texts
// of the status messages are noted here (tests).
extern std::vector<int>* gEventKindLog;
extern std::vector<std::string>* gStatusLineLog;
