// A new scenario: popup 7 asks for a folder name, a title, a second text, a
// terrain set and a map size, showing the folder it will make (the name
// cleaned) and what is too long for its field (OK locked meanwhile); the
// folder SCENARIO\<name>\ is then made from the set's templates with the
// names in its header and a blank map of the size, and the hub opens on it.
#pragma once
#include <cstdint>
#include <string>

namespace editor {

inline constexpr int32_t kNewScenarioPopup = 7;
inline constexpr int kTerrainSets = 6;
inline constexpr int kMapSizes = 6;

// The terrain sets' folders (EdData\Grass ...) and the size labels, by index.
const char* terrainSetFolder(int set);
const char* mapSizeLabel(int size);

enum class NewScenarioResult {
    kCreated,
    kExists,           // SCENARIO\<folder>\SCENARIO.DAT is there: nothing made
    kMissingTemplate,  // the set lacks a file a scenario cannot do without
    kNotWritten,       // a file could not be written (`failedFile`)
    kBadName,          // the folder name is empty, too long or not plain
};

// The folder name as a new scenario takes it: each of . > < * ? , | \ / % ;
// : an underscore.
std::string cleanScenarioFolderName(const char* typed);

// Makes SCENARIO\<cleaned folder>\ from the set's ten templates (those the
// set has; SCENARIO.DAT, SIDES.DAT, TERRAIN.DAT and MISC.DAT it must have),
// its header naming the folder (at 44), the title (56) and the second text
// (88), and MAP.DAT of the size's header with every cell zero. Whole or
// nothing: every file is laid out first, and a failure removes what was
// made. Shows nothing.
NewScenarioResult createScenarioFolder(const char* folder, const char* title, const char* second, int set, int size,
                                       std::string* failedFile = nullptr);

// Popup 7: terrain set 0, size 3.
uint16_t openNewScenarioPopup();
void fillNewScenarioPopup(bool initial);
// Whether popup 7 holds anything but what it opened with (empty entries,
// the first terrain set, size 3).
bool newScenarioPopupHoldsChanges();

void resetNewScenario();

}  // namespace editor
