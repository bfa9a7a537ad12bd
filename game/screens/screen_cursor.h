// The cursor callback the game's screens share: over a control that takes
// clicks the hand (animated type 3), elsewhere the pointer (type 1); with
// the command line's wincurs the system cursors 151 and 114 instead.
#pragma once
#include <cstdint>

void screenCursor(int32_t x, int32_t y, int32_t modifiers);
// The cursor callback of every popup during play: the turn clock's last
// countdown (or its time-out cursor) when it runs, else screenCursor. The
// main game screen itself shows no countdown and keeps screenCursor.
void standardScreenCursor(int32_t x, int32_t y, int32_t modifiers);
