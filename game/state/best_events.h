// The history's best events: the most notable events of each side.
#pragma once

// Offers an event to the side's two slots. Does nothing yet.
void recordBestEvent(int value, int side, int second, const char* text, int x, int y, int extra);
// Empties the best-event slots of the turn at the start of a game. The
// slots come with the history file; until then there is nothing to empty.
void clearBestEvents();
