// The two popups that take typed text.
//
// The text entry (popup 4) asks for one line of up to 64 characters under a
// title and two caption lines, and waits until it is confirmed or
// cancelled; the army set screens and the set-up of a new game ask names
// with it. The message line (popup 115) is opened from the main screen's
// key command: a line of up to 63 characters typed straight into a label,
// sent as a chat line on Enter.
#pragma once
#include <cstdint>

#include "engine/core/event.h"

inline constexpr int kTextEntryLayout = 4;
inline constexpr int kMessageEntryLayout = 115;
// The longest text the entry hands back, and the longest message line.
inline constexpr int kTextEntryMax = 64;
inline constexpr int kMessageLineMax = 63;
// How wide a message line may grow, in the label's font.
inline constexpr int kMessageLineWidth = 470;
inline constexpr int kMessageLineFont = 3;

// Modal. A null title or caption leaves the layout's text; a null default
// leaves the entry empty. A maximum over 64 is held to 64, one of 0 or less
// keeps the layout's. The typed text, in a buffer the next call overwrites,
// or null when cancelled, when the popup was closed under the wait (the
// turn's time running out) or when the program quits meanwhile. One Escape,
// while typing or not, cancels.
const char* openTextEntryScreen(const char* title, const char* caption1, const char* caption2, const char* defaultText,
                                int maxLength);

// The same on another layout with the text entry's controls (the editor's
// popup 2), whose help requests go to `help` (null: the game's message box).
// With `escapeCancels` one Escape while typing presses the layout's control
// of hot key 27 (its Cancel); otherwise the first only ends the typing. With
// `selectDefault` the default text opens selected, so that typing replaces
// it (a press on the entry keeps it and puts the caret after it).
using TextEntryHelpFn = void (*)(const xcEvent& ev);
const char* openTextEntryScreenOn(int32_t layout, TextEntryHelpFn help, const char* title, const char* caption1,
                                  const char* caption2, const char* defaultText, int maxLength,
                                  bool escapeCancels = false, bool selectDefault = false);

// Opens the message line, empty, and returns at once.
void openMessageEntryScreen();
// The line as typed so far (kept after the popup closes, until it opens
// again).
const char* messageLine();
