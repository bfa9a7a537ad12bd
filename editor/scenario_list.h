// The scenario list (popup 8), from the main menu's open button: every
// scenario under SCENARIO\ by its name; a choice opens the scenario hub on
// the folder its header names.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kScenarioListPopup = 8;

// 0, or the screen stack's status (nothing opened).
uint16_t openScenarioListScreen();

// Forgets the rows (a new run, tests).
void resetScenarioList();

}  // namespace editor
