// Copying the current scenario (the hub's button 11): the only way to edit
// a scenario that ships with the game is to edit a copy of it.
#pragma once

namespace editor {

// Asks for the copy's folder name (at most 8 characters, each character a
// file name may not hold made an underscore) and its name (at most 16),
// then copies. Cancel or an empty answer ends it.
void copyScenarioDialog();

// Copies every file of the current scenario's folder into SCENARIO\<folder>\ ,
// with the folder name and title in its header, and makes the copy the
// current scenario on the hub. Nothing for an empty or unfit folder name; a
// folder that holds a scenario already is left as it is (notice 29/0).
// Whole or nothing: a file that cannot be written is reported, what was
// copied removed and the source stays current. True when copied.
bool copyScenario(const char* folder, const char* title);

}  // namespace editor
