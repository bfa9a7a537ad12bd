// The editor's data folders: the resolver it gives the engine (the folder
// prefix of each file kind) and the current scenario, whose folder kind 1
// resolves to SCENARIO\<name>\.
#pragma once
#include <string>

namespace editor {

// The prefix for a folder kind, in one buffer the next call overwrites:
// kind 1 SCENARIO\<current scenario>\ , 16 SETS\Fantasy\ , 18 CAMPAIGN
// with an empty campaign name (the editor has none), the fixed folders of
// the other kinds
// 2-21, and empty for 0, 6, 8 and every other kind. Null, for kinds 1-21,
// when the file name is not plain (it would leave its folder): the engine
// then opens nothing.
const char* resolveEditorPath(int kind, const char* name);

// The current scenario's folder name. The setter refuses a name that is
// not plain (isPlainName) or longer than 8 characters, keeping the old one;
// an empty name is none.
bool setCurrentScenarioName(const char* name);
const char* currentScenarioName();

// Removes a folder that holds nothing (what a failed creation made); false
// otherwise.
bool removeEmptyFolder(const std::string& winPath);
// Forgets the current scenario (a new run, tests).
void resetEditorPaths();

}  // namespace editor
