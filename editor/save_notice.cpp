#include "editor/save_notice.h"

#include <string>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "engine/core/text_table.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {
constexpr int32_t kBuildsNothingText = 151;
}

int firstOwnedCityBuildingNothing() {
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        const EdCity& c = ed.City[i];
        if (c.owner > 7) continue;
        bool builds = false;
        for (const auto& name : c.file.productionName) builds = builds || name[0] != 0;
        if (!builds) return i;
    }
    return -1;
}

void noteCitiesBuildingNothing() {
    const int city = firstOwnedCityBuildingNothing();
    if (city < 0) return;
    const std::string name = rec::nameOf(ed.City[city].file.name);
    const std::string first = formatTextFields(xTextTable.xGetText(kBuildsNothingText, 0), {name.c_str()});
    const std::string second = xTextTable.xGetText(kBuildsNothingText, 1);
    showEditorNotice(first.c_str(), second.c_str(), 0, 0);
}

}  // namespace editor
