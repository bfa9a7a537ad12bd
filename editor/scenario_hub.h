// The scenario hub (page 3): the current scenario's name (label 1), the
// notice of a standard scenario (labels 9 and 10), and the buttons to the
// pages that edit it: the map (3), world (4), sides (5), diplomacy (6),
// scenario items (7), the intro text (8), copy (11) and back to the main
// menu (2). A standard scenario (one EdData\Scenario.Lst lists, in any
// case) can only be copied: its editing buttons stay locked.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kScenarioHubPage = 3;

// With a name: makes it the current scenario (a name the setter refuses
// opens nothing and answers 1) and works out whether it is standard. Then
// opens page 3 as the base page, its label 1 from SCENARIO.DAT. 0, or the
// screen stack's status.
uint16_t openScenarioHubScreen(const char* name = nullptr);
// Label 1 read again from the header (when `reread`) and the standard
// scenario's notice, on the open hub.
void fillScenarioHubScreen(bool reread);
// Whether the current scenario is a standard one.
bool currentScenarioIsStandard();

// The strategic-map pictures: the back-up copies STRAT_L.BMP and
// STRAT_S.BMP of the current scenario's folder to EDDATA (first deleting the copies there,
// so that a scenario without pictures never gets another's back), the
// restore copies them back; a missing source leaves its target alone.
void backUpStrategicMapPictures();
void restoreStrategicMapPictures();

void resetScenarioHub();

}  // namespace editor
