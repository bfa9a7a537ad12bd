// The cursor callbacks the game's screens share: over a control that takes
// clicks the hover pointer (animated type 3), elsewhere the plain pointer
// (type 1); with the command line's wincurs the program's own cursor
// resources instead, the desktop's hand (151) over such a control and its
// arrow (114) elsewhere.
#pragma once
#include <cstdint>

#include "engine/system_cursor.h"

// The program's cursor resources shown with wincurs.
constexpr int kCursorResourceOverControl = xCURSOR_HAND;
constexpr int kCursorResourcePointer = xCURSOR_ARROW;

// The hover rule alone, without the turn clock: the main menu, the dialogs
// opened before play and the tip box.
void screenCursor(int32_t x, int32_t y, int32_t modifiers);
// The cursor callback of every popup during play: the turn clock's last
// countdown (or its time-out cursor) when it runs, else screenCursor. The
// main game screen itself shows no countdown and keeps its own cursor.
void standardScreenCursor(int32_t x, int32_t y, int32_t modifiers);
// standardScreenCursor, save that the controls firstPlain..lastPlain (ones
// that take no click) show the plain pointer too.
void standardScreenCursorPlainOver(int32_t x, int32_t y, int32_t modifiers, int32_t firstPlain, int32_t lastPlain);
// The same without looking for a control under the pointer: always the
// plain pointer (the message box, the item description).
void plainScreenCursor(int32_t x, int32_t y, int32_t modifiers);
// The plain pointer alone, without the turn clock or a hover test (the
// turn banner).
void pointerScreenCursor(int32_t x, int32_t y, int32_t modifiers);
// The hover pointer or the plain one, as a screen's own cursor rule
// decides (a hot area whose cells are not all usable).
void showScreenCursor(bool overControl);

// Shows a cursor resource in place of the animated cursor. The resource is
// loaded only when it differs from the one loaded last; a number the
// platform has no shape for shows as the plain pointer.
void setWindowsCursor(int id);
// How many times setWindowsCursor has loaded a resource since the last
// reset (tests).
int windowsCursorLoads();
void resetScreenCursor();
