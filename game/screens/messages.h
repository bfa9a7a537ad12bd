// The message lines of the game screen: the event list and the status line.
#pragma once
#include <string>
#include <vector>

// Adds an entry to the event message list. Does nothing yet but note the
// kind in `gEventKindLog` when it points somewhere.
void addEventMessage(int kind, int side, int second, const char* text, int x, int y);
// Shows a text in the status line for some seconds. Does nothing yet but
// note the text in `gStatusLineLog` when it points somewhere.
void addStatusMessage(const char* text, int seconds);

extern std::vector<int>* gEventKindLog;
extern std::vector<std::string>* gStatusLineLog;
