// The package export list (popup 27), from the main menu: every scenario
// under SCENARIO\ by its name; OK writes the package of the chosen one
// through the page flow's export entry (while that is empty, OK stays
// locked).
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kPackageExportPopup = 27;

// 0, or the screen stack's status (nothing opened).
uint16_t openPackageExportScreen();

void resetPackageExportList();

}  // namespace editor
