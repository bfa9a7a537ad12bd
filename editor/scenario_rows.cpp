#include "editor/scenario_rows.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/state/data_dir.h"

namespace editor {
namespace {

constexpr size_t kRowFolderAt = 44;
constexpr size_t kRowNameAt = 56;
constexpr int32_t kRowLineLength = 42;

}  // namespace

bool scenarioRowFromHeader(const uint8_t* bytes, size_t size, ScenarioRow& row) {
    uint8_t header[kScenarioHeaderSize] = {};
    if (bytes) std::memcpy(header, bytes, std::min(size, kScenarioHeaderSize));
    const char* folder = reinterpret_cast<const char*>(header + kRowFolderAt);
    const void* end = std::memchr(folder, 0, sizeof row.folder);
    if (!end || !isPlainName(folder)) return false;
    std::memset(&row, 0, sizeof row);
    std::memcpy(row.folder, folder, std::strlen(folder));
    std::memcpy(row.name, header + kRowNameAt, sizeof row.name - 1);
    return true;
}

std::vector<ScenarioRow> readScenarioRows() {
    std::vector<std::string> found;
    for (const char* f = xFindFirstDeep("SCENARIO\\", "SCENARIO.DA*"); f; f = xFindNextDeep())
        found.push_back(std::string(xGetFoundDir()) + f);
    xFindCloseDeep();
    std::vector<ScenarioRow> rows;
    for (const std::string& path : found) {
        xcFile file;
        if (!file.xOpen(path.c_str(), xFILE_READ, 0)) continue;
        uint8_t header[kScenarioHeaderSize] = {};
        const uint32_t got = file.xRead(header, sizeof header);
        file.xClose();
        ScenarioRow row;
        if (scenarioRowFromHeader(header, got, row)) rows.push_back(row);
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
