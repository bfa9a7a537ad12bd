// The message lines of the game screen: the event list and the status line.
#pragma once

// Adds an entry to the event message list. Does nothing yet.
void addEventMessage(int kind, int side, int second, const char* text, int x, int y);
// Shows a text in the status line for some seconds. Does nothing yet.
void addStatusMessage(const char* text, int seconds);
