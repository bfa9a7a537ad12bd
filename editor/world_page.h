// The world page (4): the scenario-wide settings of SCENARIO.DAT and
// MISC.DAT and the scenario's world: the description (entry 25), eight
// named values (entries 9-16, sliders 26-33, labels 17-24), the world (list
// 76, line 0 none) and the type slots of ruins (buttons 54-61, labels
// 34-41), sites (62-69, 42-49) and cities (70-73, 50-53), each filled
// through the file chooser. Save (2) writes WORLD.DAT (or deletes it for
// line 0), SCENARIO.DAT and MISC.DAT together and returns to the hub; a
// failed write shows the not-written notice and stays; Back (3) and
// Ctrl+Q write nothing, asking first when something was changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/misc_file.h"
#include "game/state/scenario_header.h"

namespace editor {

inline constexpr int32_t kWorldPage = 4;

struct WorldChoice {
    std::string id;      // the world's identifier (offset 0)
    std::string shown;   // the list's text (offset 12)
    std::string stored;  // what a scenario's WORLD.DAT holds for it (worldNameField)
};
// The world files of WORLD\ and its folders (readWorldFiles) in the
// order the search finds them.
std::vector<WorldChoice> listWorldChoices();

// The page's copies (tests).
ScenarioHeader& worldPageHeader();
MiscFileRecord& worldPageMisc();
// Whether a type slot names no type: empty or "None" in any case.
bool typeSlotEmpty(const char* name);

// Whether the page holds typed or chosen work Save has not written: what
// Save would write differs from what it would have written as the page
// opened. Back and Ctrl+Q then ask before the work is dropped.
bool worldPageHasUnsavedWork();

// The file chooser's callbacks for the chosen slot: null changes nothing.
void setRuinTypeSlot(const char* name);
void setSiteTypeSlot(const char* name);
void setCityTypeSlot(const char* name);

// Opens page 4: nothing (1) when SCENARIO.DAT or MISC.DAT is missing or
// short. 0, or the screen stack's status.
uint16_t openWorldScreen();

}  // namespace editor
