// The editor's main menu (page 1): new scenario (2), open a scenario (3,
// the scenario list), the item library (4), the credits (5), package export
// (7) and import (8), and Quit (1); label 9 shows the version. The editor's
// open hook shows it first; the hub's back button returns to it.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kMainMenuPage = 1;

// Opens page 1 as the base page: 0, or the screen stack's status.
uint16_t openEditorMainMenuScreen();

}  // namespace editor
