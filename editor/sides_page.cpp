#include "editor/sides_page.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/shield_chooser.h"
#include "editor/side_army_sets.h"
#include "editor/side_shields.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    kSidesSave = 2,
    kSidesBack = 3,
    kFirstNameEntry = 13,    // 13..20
    kFirstPresentBox = 22,   // 22..29
    kFirstShieldImage = 31,  // 31..38
    kFirstShieldButton = 39,
    kFirstSetButton = 47,  // 47..55, 55 the neutral side
};
// The name an absent side is saved with.
constexpr int kAbsentSideText = 2;

std::string sidesFilePath() { return std::string("SCENARIO\\") + currentScenarioName() + "\\SIDES.DAT"; }

template <size_t N>
void endField(char (&field)[N]) {
    field[N - 1] = 0;
}

void fillSidesPage(bool initial) {
    if (!initial) return;
    for (int s = 0; s < kSides; ++s) {
        xSetEntryText(kFirstNameEntry + s, rec::nameOf(ed.sidesFile[s].name).c_str());
        xSetCtrlCheck(kFirstPresentBox + s, ed.sidesFile[s].present ? 1 : 0);
    }
}

void sidesPageRefresh(xcScreen*) {
    for (int s = 0; s < kSides; ++s) {
        const int16_t state = ed.sidesFile[s].present ? 0 : 2;
        xSetCtrlState(kFirstSetButton + s, state);
        xSetCtrlState(kFirstShieldButton + s, state);
        xSetCtrlState(kFirstPresentBox + s, 0);
        xSetCtrlState(kFirstNameEntry + s, 0);
    }
    xSetCtrlState(kFirstSetButton + kSides, 0);
    for (int32_t id : {kSidesSave, kSidesBack}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void sidesPageNotify(int32_t code) {
    if (code == xNOTIFY_UNCOVERED)
        for (int s = 0; s < kSides; ++s) xInvalidateCtrl(kFirstShieldImage + s);
    editorScreenNotify(code);
}

// The names typed into the entries; an absent side's name is text 2.
void takeNames() {
    for (int s = 0; s < kSides; ++s) {
        char name[64] = {};
        xGetEntryText(kFirstNameEntry + s, name, sizeof name);
        if (!ed.sidesFile[s].present) std::snprintf(name, sizeof name, "%s", xTextTable.xGetText(kAbsentSideText, 0));
        rec::setName(ed.sidesFile[s].name, name);
    }
}

uint16_t sidesPageEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        const int32_t id = ev->id;
        if (id == kSidesSave) {
            takeNames();
            if (writeSidesImage()) openScenarioHubScreen();
            else reportEditorFileNotWritten(sidesFilePath().c_str());
        } else if (id == kSidesBack) {
            openScenarioHubScreen();
        } else if (id >= kFirstShieldButton && id < kFirstShieldButton + kSides) {
            openShieldChooserScreen(id - kFirstShieldButton);
        } else if (id >= kFirstSetButton && id <= kFirstSetButton + kSides) {
            openSideArmySetScreen(&ed.sidesFile[id - kFirstSetButton]);
        }
        return 0;
    }
    if (ev->type == xEV_CHECK_TOGGLED && ev->id >= kFirstPresentBox && ev->id < kFirstPresentBox + kSides) {
        ed.sidesFile[ev->id - kFirstPresentBox].present = xGetCtrlCheck(ev->id) ? 1 : 0;
        sidesPageRefresh(nullptr);
        return 0;
    }
    editorScreenStep(*ev, true);
    return 0;
}

}  // namespace

void endSidesFileNames(SidesFileRecord& r) {
    endField(r.name);
    endField(r.text);
    for (auto& layer : r.shield) endField(layer);
    endField(r.pictureName);
    endField(r.armySet.setName);
    for (auto& n : r.armySet.regular) endField(n);
    for (auto& n : r.armySet.group4) endField(n);
    for (auto& n : r.armySet.group3) endField(n);
    endField(r.armySet.special);
    for (auto& n : r.armySet.heroType) endField(n);
    endField(r.flagName);
}

int parseSidesRecords(const std::vector<uint8_t>& bytes, SidesFileRecord (&sides)[kSidesWithNeutral]) {
    int s = 0;
    for (; s < kSidesWithNeutral; ++s) {
        const size_t at = size_t(s) * sizeof(SidesFileRecord);
        if (bytes.size() < at + sizeof(SidesFileRecord)) break;
        tavr::ByteReader in(bytes.data() + at, sizeof(SidesFileRecord));
        SidesFileRecord r{};
        if (!in.record(r)) break;
        endSidesFileNames(r);
        sides[s] = r;
    }
    return s;
}

bool readSidesFile() {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(sidesFilePath(), bytes)) return false;
    const int read = parseSidesRecords(bytes, ed.sidesFile);
    for (int s = 0; s < read; ++s) drawSideShield(s);
    return true;
}

std::string laySidesImage() {
    rec::RecordWriter w;
    laySidesFile(w, ed.sidesFile);
    return std::string(w.bytes().begin(), w.bytes().end());
}

bool writeSidesImage() {
    const std::string bytes = laySidesImage();
    return plat::writeFileAtomic(sidesFilePath(), bytes.data(), bytes.size());
}

uint16_t openSidesPage() {
    readSidesFile();
    const uint16_t r = xScreenStack.xOpenScreen(kSidesPage, sidesPageEvent, sidesPageRefresh, editorScreenCursor,
                                                sidesPageNotify, nullptr, -1);
    if (r != 0) return r;
    fillSidesPage(true);
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
