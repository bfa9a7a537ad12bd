// The rows of the editor's scenario lists (the scenario list, popup 8, and
// the package export list, popup 27): one per SCENARIO.DAT found under
// SCENARIO\, its folder name from the header's offset 44 and its scenario
// name from offset 56.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/scenario_header.h"

namespace editor {

#pragma pack(push, 1)
struct ScenarioRow {
    char folder[9];  // at most 8 characters, ended
    char name[32];   // ended
};
#pragma pack(pop)
static_assert(sizeof(ScenarioRow) == 41);

// The row of a header read by the game's reader of SCENARIO.DAT. False,
// and no row, when the folder name is longer than 8 characters, is empty
// or is not plain: such a name would make every SCENARIO\<name>\ path of
// the editor leave the scenario's folder.
bool scenarioRowFromHeader(const ScenarioHeader& header, ScenarioRow& row);

// Every header the game's reader takes (a short file is left out) found
// by the nested search for "SCENARIO.DA*" under SCENARIO\, but none in or
// under a folder link, sorted by scenario name without regard to case;
// equal names keep the search's order.
std::vector<ScenarioRow> readScenarioRows();

// List control `listId` of the top screen emptied and given one line per
// row, the scenario name, 42 characters a line.
void showScenarioRows(int32_t listId, const std::vector<ScenarioRow>& rows);

}  // namespace editor
