#include "editor/save_notice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "engine/core/text_table.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {
constexpr int32_t kBuildsNothingText = 151;
// A side's own types: the game builds none of its further types in a city.
constexpr int kOwnerTypes = 8;
}

bool cityBuildsInGame(int i) {
    if (i < 0 || i >= ed.nCity || i >= kCities) return false;
    const EdCity& c = ed.City[i];
    const int owner = std::min<int>(c.owner, kNeutralSide);
    char names[4][9];
    std::memcpy(names, c.file.productionName, sizeof names);
    int slot = 0;
    for (const auto& further : c.furtherName)
        if (further[0]) rec::copyName(names[slot++], further);
    for (const auto& name : names) {
        if (!name[0]) continue;
        for (int t = 0; t < kOwnerTypes; ++t) {
            const char* type = ed.ArmyType[owner * kArmyTypesPerSide + t].shortName;
            if (type[0] && std::strncmp(type, name, sizeof name) == 0) return true;
        }
    }
    return false;
}

int firstOwnedCityBuildingNothing() {
    for (int i = 0; i < ed.nCity && i < kCities; ++i) {
        const int owner = ed.City[i].owner;
        // The game leaves a city of a side not in play neutral.
        if (owner >= kSides || !ed.Side[owner].present || !ed.Side[owner].playing) continue;
        if (!cityBuildsInGame(i)) return i;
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
