#include "editor/save_notice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "engine/core/text_table.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {
constexpr int32_t kBuildsNothingText = 151;
constexpr int32_t kSharedNameText = 153;
// The squares a notice lists before "..." stands for the rest.
constexpr size_t kListedSquares = 3;
// A side's own types: the game builds none of its further types in a city.
constexpr int kOwnerTypes = 8;
}

std::vector<int> firstCitiesSharingAName() {
    const int n = std::min<int>(ed.nCity, kCities);
    for (int i = 0; i < n; ++i) {
        const std::string name = rec::nameOf(ed.City[i].file.name);
        std::vector<int> same = {i};
        for (int j = i + 1; j < n; ++j)
            if (sameNameIgnoringCase(name, rec::nameOf(ed.City[j].file.name).c_str())) same.push_back(j);
        // A name met before was reported with its first city.
        bool earlier = false;
        for (int j = 0; j < i && !earlier; ++j)
            earlier = sameNameIgnoringCase(name, rec::nameOf(ed.City[j].file.name).c_str());
        if (same.size() > 1 && !earlier) return same;
    }
    return {};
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

namespace {

void noteCitiesSharingAName() {
    const std::vector<int> cities = firstCitiesSharingAName();
    if (cities.empty()) return;
    std::string squares;
    for (size_t k = 0; k < cities.size() && k < kListedSquares; ++k) {
        const CityFileRecord& c = ed.City[cities[k]].file;
        if (k > 0) squares += k + 1 == cities.size() ? " and " : ", ";
        squares += std::to_string(c.x) + "," + std::to_string(c.y);
    }
    if (cities.size() > kListedSquares) squares += ", ...";
    const std::string name = rec::nameOf(ed.City[cities[0]].file.name);
    const std::string first = formatTextFields(xTextTable.xGetText(kSharedNameText, 0),
                                               {name, int(cities.size()), squares});
    const std::string second = xTextTable.xGetText(kSharedNameText, 1);
    showEditorNotice(first.c_str(), second.c_str(), 0, 0);
}

void noteCitiesBuildingNothing() {
    const int city = firstOwnedCityBuildingNothing();
    if (city < 0) return;
    const std::string name = rec::nameOf(ed.City[city].file.name);
    const std::string first = formatTextFields(xTextTable.xGetText(kBuildsNothingText, 0), {name.c_str()});
    const std::string second = xTextTable.xGetText(kBuildsNothingText, 1);
    showEditorNotice(first.c_str(), second.c_str(), 0, 0);
}

}  // namespace

void noteCityConcernsAfterSave() {
    noteCitiesSharingAName();
    noteCitiesBuildingNothing();
}

}  // namespace editor
