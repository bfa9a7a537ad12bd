#include "editor/sides_page.h"

#include <cstring>
#include <string>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/shield_chooser.h"
#include "editor/side_army_sets.h"
#include "editor/side_shields.h"
#include "editor/unsaved_work.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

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
// The second line of the notice of a SIDES.DAT that could not be read whole.
constexpr int kSidesNotReadText = 140;

// How many of the nine records the page read: the sides after them show
// nothing and every control of theirs, and Save, stay locked.
int gSidesRead = 0;
// The records as the page showed them when it opened, names as typed.
SidesFileRecord gShownSides[kSidesWithNeutral];
constexpr int32_t kLeaveKey = 17;  // Ctrl+Q

std::string sidesFilePath() { return std::string("SCENARIO\\") + currentScenarioName() + "\\SIDES.DAT"; }

bool sideRead(int s) { return s < gSidesRead; }

void fillSidesPage(bool initial) {
    if (!initial) return;
    for (int s = 0; s < kSides; ++s) {
        xSetEntryText(kFirstNameEntry + s, rec::nameOf(ed.sidesFile[s].name).c_str());
        xSetCtrlCheck(kFirstPresentBox + s, ed.sidesFile[s].present ? 1 : 0);
    }
}

void sidesPageRefresh(xcScreen*) {
    for (int s = 0; s < kSides; ++s) {
        const int16_t state = sideRead(s) && ed.sidesFile[s].present ? 0 : 2;
        xSetCtrlState(kFirstSetButton + s, state);
        xSetCtrlState(kFirstShieldButton + s, state);
        xSetCtrlState(kFirstPresentBox + s, sideRead(s) ? 0 : 2);
        xSetCtrlState(kFirstNameEntry + s, sideRead(s) ? 0 : 2);
    }
    xSetCtrlState(kFirstSetButton + kSides, sideRead(kNeutralSide) ? 0 : 2);
    xSetCtrlState(kSidesSave, sidesFileWhole() ? 0 : 2);
    xSetCtrlState(kSidesBack, 0);
    xScreenStack.xRedrawDirty();
}

void sidesPageNotify(int32_t code) {
    if (code == xNOTIFY_UNCOVERED)
        for (int s = 0; s < kSides; ++s) xInvalidateCtrl(kFirstShieldImage + s);
    editorScreenNotify(code);
}

// The names typed into the entries; a side out of play keeps its name, so
// that it comes back with it when it is taken in again.
void takeNames(SidesFileRecord (&sides)[kSidesWithNeutral]) {
    for (int s = 0; s < kSides; ++s) rec::setName(sides[s].name, pageEntryText(kFirstNameEntry + s).c_str());
}

uint16_t sidesPageEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        const int32_t id = ev->id;
        if (id == kSidesSave) {
            // Locked while the file was not read whole.
            if (sidesFileWhole() && saveSidesPage()) openScenarioHubScreen();
        } else if (id == kSidesBack) {
            leavePageAsking();
        } else if (id >= kFirstShieldButton && id < kFirstShieldButton + kSides) {
            if (sideRead(id - kFirstShieldButton)) openShieldChooserScreen(id - kFirstShieldButton);
        } else if (id >= kFirstSetButton && id <= kFirstSetButton + kSides) {
            if (sideRead(id - kFirstSetButton)) openSideArmySetScreen(&ed.sidesFile[id - kFirstSetButton]);
        }
        return 0;
    }
    if (ev->type == xEV_CHECK_TOGGLED && ev->id >= kFirstPresentBox && ev->id < kFirstPresentBox + kSides &&
        sideRead(ev->id - kFirstPresentBox)) {
        ed.sidesFile[ev->id - kFirstPresentBox].present = xGetCtrlCheck(ev->id) ? 1 : 0;
        sidesPageRefresh(nullptr);
        return 0;
    }
    if (editorScreenStep(*ev, true)) return 0;
    // Ctrl+Q leaves as Back does.
    if (ev->type == xEV_KEY && ev->id == kLeaveKey) leavePageAsking();
    return 0;
}

}  // namespace

int readSidesFile() {
    gSidesRead = readSidesFileRecords(ed.sidesFile);
    // The shield cells start from the sheet's own picture, so that no cell
    // of a side not read keeps another scenario's shield.
    pictures().unload(kBitmapSidePictures);
    pictures().load(kBitmapSidePictures, nullptr, 0);
    for (int s = 0; s < gSidesRead; ++s) drawSideShield(s);
    return gSidesRead;
}

bool sidesFileWhole() { return gSidesRead == kSidesWithNeutral; }

bool sidesPageHasUnsavedWork() {
    SidesFileRecord sides[kSidesWithNeutral];
    std::memcpy(sides, ed.sidesFile, sizeof sides);
    takeNames(sides);
    return std::memcmp(sides, gShownSides, sizeof sides) != 0;
}

bool saveSidesPage() {
    // A file not read whole cannot be saved (its Save is locked).
    if (!sidesFileWhole()) {
        showEditorNotice(xTextTable.xGetText(kSidesNotReadText, 0), nullptr, 0, 0);
        return false;
    }
    takeNames(ed.sidesFile);
    if (writeSidesImage()) return true;
    reportEditorFileNotWritten(sidesFilePath().c_str());
    return false;
}

bool writeSidesImage() { return writeSidesFile(ed.sidesFile); }

uint16_t openSidesPage() {
    clearLoadErrorText();
    readSidesFile();
    const std::string reason = loadErrorText();
    const uint16_t r = xScreenStack.xOpenScreen(kSidesPage, sidesPageEvent, sidesPageRefresh, editorScreenCursor,
                                                sidesPageNotify, nullptr, -1);
    if (r != 0) return r;
    fillSidesPage(true);
    std::memcpy(gShownSides, ed.sidesFile, sizeof gShownSides);
    takeNames(gShownSides);
    refreshAndRedrawTop();
    if (!sidesFileWhole())
        showEditorNotice(reason.c_str(), xTextTable.xGetText(kSidesNotReadText, 0), 0, 0);
    return 0;
}

}  // namespace editor
