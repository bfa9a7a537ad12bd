/*
 * Gives cities, ruins and sites random names, and cities random values, as ticked in a popup. The
 * popup's events edit gChoice and redraw the checks from it; OK closes the popup and runs
 * fillInScenarioDefaults, which reads the same gChoice, so the choice must outlive the popup. Mode
 * 0 touches only things still unnamed, mode 1 every one. Names come from a text file through
 * randomNameLine, and the results go straight into the editor record.
 */
#include "editor/fill_defaults.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/object_marks.h"
#include "editor/screen_common.h"
#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {

constexpr int kUnnamedText = 108;
constexpr int kFilledText = 133;
// A name list holds at most 32,000 lines of a short name each.
constexpr uint64_t kNameListMaxBytes = uint64_t(32000) * 80;
constexpr const char* kNamesFile = "EDDATA\\NAMES.TXT";

enum : int32_t {
    kFillOk = 2, kFillCancel = 3, kFillModeFirst = 6, kFillModeEvery = 7,
    kFillCityNames = 8, kFillCityValues = 9, kFillRuinNames = 10, kFillSiteNames = 11
};

FillDefaultsChoice gChoice;

int roll(int count, int sides, int base = 0) { return xRollDice(int16_t(count), int16_t(sides), int16_t(base)); }

// In mode 1 everything counts as unnamed. Otherwise a name does so when it is empty or equals the
// placeholder text without regard to case, compared over at most `room` characters, since a full
// field may have no closing zero.
bool unnamed(const char* name, size_t room) {
    return !name[0] || gChoice.mode == 1 || strncasecmp(name, xTextTable.xGetText(kUnnamedText, 0), room) == 0;
}

// The counts are clamped to the table sizes, so that a bad count in the record cannot lead the
// loops outside the tables.
int cityCount() { return std::clamp<int>(ed.nCity, 0, kCities); }
int ruinCount() { return std::clamp<int>(ed.nRuin, 0, kRuins); }
int siteCount() { return std::clamp<int>(ed.nSite, 0, kSites); }

// Gives a name field of a city, ruin or site a random name that no other
// city, ruin or site bears, so that no two things on the map share one.
template <size_t N>
void rename(char (&own)[N]) {
    std::vector<std::string> taken;
    const auto take = [&](const auto& field) {
        // The field being renamed is left out by its address, not its text, so another thing with
        // the same name still counts as taken.
        if (static_cast<const void*>(field) != static_cast<const void*>(own)) taken.push_back(rec::nameOf(field));
    };
    for (int j = 0; j < cityCount(); ++j) take(ed.City[j].file.name);
    for (int j = 0; j < ruinCount(); ++j) take(ed.Ruin[j].file.name);
    for (int j = 0; j < siteCount(); ++j) take(ed.Site[j].name);
    const std::string name = randomNameLine(kNamesFile, 15, taken);
    if (!name.empty()) rec::setName(own, name.c_str());
}

// A city counts as untouched with both values at 0, status 2, income 20 and at least one
// production name; a change to one of the four numbers protects it in mode 0.
bool untouched(const EdCity& c) {
    bool named = false;
    for (const auto& p : c.file.productionName) named = named || p[0];
    return c.file.incomeValue == 0 && c.file.extra169 == 0 && c.file.status == 2 && c.file.income == 20 && named;
}

// New size, income, mana and production for a city.
void newValues(EdCity& c) {
    c.file.incomeValue = 0;
    c.file.extra169 = 0;
    const int kind = roll(1, 3);
    c.file.status = uint8_t(kind);
    // Income grows with the status rolled: 17 to 24 for 1, 20 to 30 for 2 and 23 to 38 for 3.
    c.file.income = uint8_t(kind == 1 ? roll(1, 8) + 16 : kind == 2 ? roll(2, 6) + 18 : roll(3, 6) + 20);
    // On 18 of 20 rolls both fields stay at the 0 set above. A 1 gives each of them 1 to 3; a 2
    // gives the first 1 to 3 and the second just 1.
    const int mana = roll(1, 20);
    if (mana == 1) {
        c.file.incomeValue = uint8_t(roll(1, 3));
        c.file.extra169 = uint8_t(roll(1, 3));
    } else if (mana == 2) {
        c.file.incomeValue = uint8_t(roll(1, 3));
        c.file.extra169 = 1;
    }
    // Two four-sided dice halved, rounding down, give 1 to 4 slots: a sum of 5 gives 2, and only
    // an 8 gives 4.
    const int k = roll(2, 4);
    for (int j = 0; j < k / 2 && j < 4; ++j) {
        // Each slot draws from its own three neutral types, 0-2, 3-5, 6-8 and 9-11, so no type is
        // drawn twice. A type without a short name leaves the slot's old name, as do the slots not
        // reached.
        const int type = 3 * j + roll(1, 3) - 1;
        const ArmyTypeRecord& t = ed.ArmyType[kNeutralSide * kArmyTypesPerSide + type];
        if (t.shortName[0]) rec::copyName(c.file.productionName[j], t.shortName);
    }
}

void fillDefaultsScreenShow() {
    xSetCtrlCheck(kFillModeFirst, gChoice.mode == 0);
    xSetCtrlCheck(kFillModeEvery, gChoice.mode == 1);
    xSetCtrlCheck(kFillCityNames, gChoice.cityNames);
    xSetCtrlCheck(kFillCityValues, gChoice.cityValues);
    xSetCtrlCheck(kFillRuinNames, gChoice.ruinNames);
    xSetCtrlCheck(kFillSiteNames, gChoice.siteNames);
}

uint16_t fillDefaultsScreenEvent(xcEvent* ev) {
    if (ev->type != xEV_ACTIVATED) {
        editorScreenStep(*ev, false);
        return 0;
    }
    switch (ev->id) {
        case kFillOk:
            // Closed before the filling, which ends by showing a notice of its own.
            xScreenStack.xClosePopup();
            fillInScenarioDefaults();
            return 0;
        case kFillCancel: xScreenStack.xClosePopup(); return 0;
        case kFillModeFirst: gChoice.mode = 0; break;
        case kFillModeEvery: gChoice.mode = 1; break;
        case kFillCityNames: gChoice.cityNames = !gChoice.cityNames; break;
        case kFillCityValues: gChoice.cityValues = !gChoice.cityValues; break;
        case kFillRuinNames: gChoice.ruinNames = !gChoice.ruinNames; break;
        case kFillSiteNames: gChoice.siteNames = !gChoice.siteNames; break;
        default: return 0;
    }
    fillDefaultsScreenShow();
    refreshAndRedrawTop();
    return 0;
}

void fillDefaultsScreenRefresh(xcScreen*) {
    for (int32_t id : {kFillOk, kFillCancel, kFillModeFirst, kFillModeEvery, kFillCityNames, kFillCityValues,
                       kFillRuinNames, kFillSiteNames})
        xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

}  // namespace

FillDefaultsChoice& fillDefaultsChoice() { return gChoice; }

std::string randomNameLine(const char* file, size_t room, const std::vector<std::string>& taken) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(file, bytes, kNameListMaxBytes)) return {};
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else if (b != '\r') {
            line.push_back(char(b));
        }
    }
    // Keeps a last line that has no newline after it.
    if (!line.empty()) lines.push_back(line);
    // The limit also keeps the line count within the int16_t that roll narrows its arguments to.
    if (lines.empty() || lines.size() > 32000) return {};
    // Lines are cut before they are compared with the taken names, so two long lines that become
    // equal when cut are both seen as taken.
    for (std::string& l : lines)
        if (l.size() > room) l.resize(room);
    std::vector<std::string> free;
    for (const std::string& l : lines)
        if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return sameNameIgnoringCase(t, l.c_str()); }))
            free.push_back(l);
    // When every line is taken the whole list is used again, so a name may then repeat. The roll
    // with base -1 gives 0 to size-1, a valid index.
    const std::vector<std::string>& from = free.empty() ? lines : free;
    return from[size_t(roll(1, int(from.size()), -1))];
}

void fillInScenarioDefaults() {
    if (!gChoice.cityNames && !gChoice.cityValues && !gChoice.ruinNames && !gChoice.siteNames) return;
    for (int i = 0; i < cityCount(); ++i) {
        EdCity& c = ed.City[i];
        // This skips the whole city, so in mode 0 a city with a name of its own keeps its values
        // too, even when they are untouched.
        if (!unnamed(c.file.name, sizeof c.file.name)) continue;
        if (gChoice.cityValues && (gChoice.mode == 1 || untouched(c))) newValues(c);
        if (gChoice.cityNames) rename(c.file.name);
    }
    for (int i = 0; i < ruinCount(); ++i)
        if (gChoice.ruinNames && unnamed(ed.Ruin[i].file.name, sizeof ed.Ruin[i].file.name))
            rename(ed.Ruin[i].file.name);
    for (int i = 0; i < siteCount(); ++i)
        if (gChoice.siteNames && unnamed(ed.Site[i].name, sizeof ed.Site[i].name)) rename(ed.Site[i].name);
    // Runs after all the changes, so that the marks are made from the finished records.
    markObjectsOnMap();
    showEditorNotice(xTextTable.xGetText(kFilledText, 0), xTextTable.xGetText(kFilledText, 1), 0, 0);
}

uint16_t openFillDefaultsScreen() {
    // Each opening starts from the default choice; ticks from the last time are not kept.
    gChoice = FillDefaultsChoice{};
    const uint16_t r = xScreenStack.xOpenPopup(kFillDefaultsPopup, fillDefaultsScreenEvent, fillDefaultsScreenRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    fillDefaultsScreenShow();
    refreshAndRedrawTop();
    return 0;
}

void resetFillDefaults() { gChoice = FillDefaultsChoice{}; }

}  // namespace editor
