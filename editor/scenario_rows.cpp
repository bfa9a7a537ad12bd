#include "editor/scenario_rows.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/gfx/font_list.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/state/data_dir.h"

namespace editor {
namespace {

constexpr int32_t kRowLineLength = 42;

// Whether a folder the nested search found below SCENARIO\ ("SCENARIO\A\B\")
// lies in or under a folder link.
bool reachedThroughLink(const std::string& dir) {
    for (size_t at = dir.find('\\'); (at = dir.find('\\', at + 1)) != std::string::npos;)
        if (plat::isSymbolicLink(dir.substr(0, at))) return true;
    return false;
}

}  // namespace

bool scenarioRowFromHeader(const ScenarioHeader& header, ScenarioRow& row) {
    const std::string folder = rec::nameOf(header.folder);
    if (folder.size() >= sizeof row.folder || !isPlainName(folder.c_str())) return false;
    std::memset(&row, 0, sizeof row);
    rec::setName(row.folder, folder.c_str());
    rec::setName(row.name, rec::nameOf(header.name).c_str());
    return true;
}

std::vector<ScenarioRow> readScenarioRows() {
    std::vector<std::string> found;
    // A folder link is not followed: it may lead outside the game folder,
    // or back into SCENARIO\ and show its scenarios again under other
    // folders.
    for (const char* f = xFindFirstDeep("SCENARIO\\", "SCENARIO.DA*"); f; f = xFindNextDeep())
        if (!reachedThroughLink(xGetFoundDir())) found.push_back(std::string(xGetFoundDir()) + f);
    xFindCloseDeep();
    std::vector<ScenarioRow> rows;
    for (const std::string& path : found) {
        ScenarioHeader header;
        ScenarioRow row;
        if (readScenarioHeaderFile(path, header) && scenarioRowFromHeader(header, row)) rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScenarioRow& a, const ScenarioRow& b) { return strcasecmp(a.name, b.name) < 0; });
    return rows;
}

void showScenarioRows(int32_t listId, const std::vector<ScenarioRow>& rows) {
    xClearList(listId);
    auto* list = dynamic_cast<xcListBox*>(xScreenStack.xFindCtrl(listId));
    if (list) list->xSetLineLength(kRowLineLength);
    // A row holds what fits between the list's text margin (6) and its
    // frame with a pixel to spare: a longer name is cut and closed by "...".
    const int32_t font = list ? list->fontId : 0;
    const int room = list ? list->width - 10 : 1 << 20;
    const auto width = [font](const char* t) { return xGetTextWidth(t, font); };
    for (const ScenarioRow& row : rows) xAddListLine(listId, fitTextToWidth(row.name, room, width).c_str());
}

}  // namespace editor
