// The reports menu (popup 59) and the hero command menu (popup 35): menus
// at the pointer whose entries open the reports and the hero screens. An
// entry is lit under the pointer, light when it can be chosen and grey when
// not (by the game's state: a hero selected, a ruin to search, a quest).
//
// Contract: the release of the press that opened a menu chooses nothing
// (the shared command-menu rule); the highlight follows the pointer from
// the third tick after opening. A report that opens the reports menu passes
// keepReport false: choosing an entry then closes that report too, but only
// while it still lies directly below the menu.
#pragma once
#include <cstdint>

#include "game/screens/stack_commands.h"

constexpr int32_t kReportsMenuLayout = 59;
constexpr int32_t kReportsMenuScreen = 59;
constexpr int32_t kHeroMenuLayout = 35;
constexpr int32_t kHeroMenuScreen = 35;
constexpr int kReportsMenuEntries = 12;
constexpr int kHeroMenuEntries = 11;

// 0, or the screen stack's status. (x, y) below 0: the layout's place.
uint16_t openReportsMenuScreen(int32_t x, int32_t y, bool keepReport);
uint16_t openHeroMenuScreen(int32_t x, int32_t y);

// Whether each entry's report may be shown now, in the menu's order
// (armies, city history, diplomacy, turn history, gold history, record,
// mana, production, ruins, sites, heroes' effects, replay), leaving aside
// whether its slot of the opener table is filled.
struct ReportsMenuStates {
    bool flag[kReportsMenuEntries] = {};
    bool operator[](int n) const { return n >= 0 && n < kReportsMenuEntries && flag[n]; }
};
ReportsMenuStates getReportsMenuStates();

// Runs an entry by its hot area as a click on it would (the menu on top is
// closed first); any other id only closes the menu.
void runReportsMenuEntry(int32_t id);
void runHeroMenuEntry(int32_t id);
