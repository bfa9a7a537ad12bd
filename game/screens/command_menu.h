// The rule the command popups of the main screen share (the current-stack
// command menu, screen 31; the map command popup, 79; the stack command
// popup, 36): a list of entries under the pointer, each run after the popup
// has closed.
//
// Contract: a menu opens on a press, so the release of that press must not
// choose anything: the menu is armed by the first pointer move (for 31 and
// 79 only once two ticks have passed), a move while a hot area is held, or
// the first button-up outside its controls. A hot area released runs its
// entry. A button-up outside the controls, once armed, runs the usable entry
// under the pointer or closes the menu (a disabled entry or an empty place
// only closes it). Key 19 takes a screenshot, any other key closes; a tick
// asks the turn clock; a help request shows the control's help.
#pragma once
#include <cstdint>

#include "engine/core/event.h"

struct CommandMenuState {
    bool armed = false;
    int ticks = 0;       // counted up to 2
    bool armAtOnce = false;  // a pointer move arms at once (screen 36)
};

enum CommandMenuAnswer : int {
    kMenuNothing,  // the event was handled (or ignored)
    kMenuMoved,    // the pointer moved: the entries' looks follow it
    kMenuRun,      // `entry` runs
    kMenuClose,    // the menu closes without running anything
};

// Applies the rule to an event of the menu's own screen; for kMenuRun the
// hot area's id goes to `entry`.
CommandMenuAnswer commandMenuEvent(CommandMenuState& menu, const xcEvent& ev, int32_t* entry);

// The id of the control under a local point whatever its state (0 none),
// and whether that control takes clicks now.
int32_t commandMenuControlAt(int32_t x, int32_t y);
bool commandMenuEntryUsable(int32_t id);

// Menu labels: under the pointer (near-white), usable (light slate) and not
// usable (a dark grey, well below the usable slate, so that the two read
// apart on the menus' black; the light green of entry 86 would stand out
// more than a usable entry in our palette).
inline constexpr int32_t kMenuColourHovered = 15;
inline constexpr int32_t kMenuColourEnabled = 92;
inline constexpr int32_t kMenuColourDisabled = 17;

// How many ticks a menu of screen 31 or 79 waits before a move arms it.
inline constexpr int kMenuArmTicks = 2;
