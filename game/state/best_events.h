// The history's best events: the most notable events of each side.
#pragma once

// Offers an event to the side's two slots (gBestEvents, history.h): the
// smaller of the two (slot 0 when equal) is replaced when the new value is
// greater, so each side keeps its two greatest events of the turn.
void recordBestEvent(int value, int side, int second, const char* text, int x, int y, int extra);
// Empties the 16 best-event slots (their values become 0).
void clearBestEvents();
