// What every page and popup of the editor shares: the screenshot key (19),
// on pages the minimise key (24), help on a control (event 14) in the help
// popup at the pointer, the notify pattern (2 draws the frame, 6 refreshes
// and redraws) and the game's hover cursor (screenCursor).
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/event.h"

namespace editor {

// The screen numbers the screen stack reports: pages by their number, the
// map editor page as 22, popup N as 100 + N (its control list).
constexpr int32_t popupScreen(int32_t popup) { return 100 + popup; }

// The shared steps of an editor screen's event callback; true when the
// event was one of them. `page` adds key 24 (minimise the window).
bool editorScreenStep(const xcEvent& ev, bool page);

// Notify 2 draws the frame; 6 refreshes and redraws what is dirty.
void editorScreenNotify(int32_t code);

// The hover cursor every editor screen shows (animated type 3 over a
// control that takes clicks, type 1 elsewhere).
void editorScreenCursor(int32_t x, int32_t y, int32_t modifiers);

// Refresh and redraw the top screen.
void refreshAndRedrawTop();

// The text of entry `id` on the open screen numbered `screen` (at any level
// of the stack); empty when no such screen or entry is open.
std::string entryTextOn(int32_t screen, int32_t id);

// The room of the left-aligned label `label` of the top screen up to the
// control `next` to its right, a gap of 6 pixels kept, and the label's
// font: what a row set there may take. A large room when either is missing.
struct LabelRoom {
    int room;
    int32_t font;
};
LabelRoom labelRoomBefore(int32_t label, int32_t next);

}  // namespace editor
