/*
 * Runs the hub page, from which the pages that edit the current scenario are opened. Opening it
 * with a name makes that scenario current and notes in gStandard whether it is a standard one; the
 * refresh and the event handler both go by that flag, so button states and presses agree. Presses
 * are passed on to the entries of pageFlow(), which may be empty. The strategic map pictures are
 * copied to EDDATA before the map editor opens, and can be put back from there.
 */
#include "editor/scenario_hub.h"

#include <string>

#include "editor/editor_paths.h"
#include "editor/main_menu.h"
#include "editor/page_flow.h"
#include "editor/screen_common.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/scenario_header.h"

namespace editor {
namespace {

enum : int32_t {
    kHubName = 1,
    kHubBack = 2,
    kHubMap = 3,
    kHubWorld = 4,
    kHubSides = 5,
    kHubDiplomacy = 6,
    kHubItems = 7,
    kHubIntro = 8,
    kHubStandard1 = 9,
    kHubStandard2 = 10,
    kHubCopy = 11,
};
constexpr int32_t kStandardText = 32;
constexpr const char* kPictureNames[] = {"STRAT_L.BMP", "STRAT_S.BMP"};

// Changes only when a new name is accepted or the hub is reset; reopening the hub without a name
// keeps it.
bool gStandard = false;

std::string scenarioFile(const char* file) { return std::string("SCENARIO\\") + currentScenarioName() + "\\" + file; }
std::string backUpFile(const char* file) { return std::string("EDDATA\\") + file; }

// The hub's editing buttons and their page-flow entries.
struct HubTarget {
    int32_t button;
    bool filled;
};

void openHubTarget(int32_t button) {
    const PageFlow& flow = pageFlow();
    switch (button) {
        case kHubMap:
            // Tested before the backup, so that a press with no map editor to open leaves the
            // pictures in EDDATA as they are.
            if (!flow.mapEditor) return;
            backUpStrategicMapPictures();
            flow.mapEditor();
            return;
        case kHubWorld:
            if (flow.worldPage) flow.worldPage();
            return;
        case kHubSides:
            if (flow.sidesPage) flow.sidesPage();
            return;
        case kHubDiplomacy:
            if (flow.diplomacyPage) flow.diplomacyPage();
            return;
        case kHubItems:
            if (flow.scenarioItems) flow.scenarioItems();
            return;
        case kHubIntro:
            if (flow.introText) flow.introText(scenarioFile("INTRO.TXT").c_str());
            return;
        default: return;
    }
}

uint16_t scenarioHubScreenEvent(xcEvent* ev) {
    // Relies on the event types from xEV_ACTIVATED to xEV_RADIO_CHOSEN being consecutive numbers.
    // Of these, all but activations go to editorScreenStep.
    if (ev->type < xEV_ACTIVATED || ev->type > xEV_RADIO_CHOSEN) return 0;
    if (ev->type != xEV_ACTIVATED) {
        editorScreenStep(*ev, true);
        return 0;
    }
    switch (ev->id) {
        case kHubBack: openEditorMainMenuScreen(); return 0;
        // Stands apart from the gStandard test below, so a standard scenario can still be copied.
        case kHubCopy:
            if (pageFlow().copyScenario) pageFlow().copyScenario();
            return 0;
        default:
            // A standard scenario is looked at, never changed.
            if (!gStandard) openHubTarget(ev->id);
            return 0;
    }
}

void scenarioHubScreenRefresh(xcScreen*) {
    const PageFlow& flow = pageFlow();
    const HubTarget targets[] = {
        {kHubMap, flow.mapEditor != nullptr},           {kHubWorld, flow.worldPage != nullptr},
        {kHubSides, flow.sidesPage != nullptr},         {kHubItems, flow.scenarioItems != nullptr},
        {kHubDiplomacy, flow.diplomacyPage != nullptr}, {kHubIntro, flow.introText != nullptr},
    };
    // State 2 goes to the buttons whose press would do nothing: all six for a standard scenario,
    // otherwise those with an empty entry.
    for (const HubTarget& t : targets) xSetCtrlState(t.button, gStandard || !t.filled ? 2 : 0);
    xSetCtrlState(kHubCopy, flow.copyScenario ? 0 : 2);
    xSetCtrlState(kHubBack, 0);
    xScreenStack.xRedrawDirty();
}

void copyOver(const std::string& from, const std::string& to) {
    if (xFileExists(from.c_str())) xCopyFile(from.c_str(), to.c_str());
}

}  // namespace

// A null name reopens the hub on the scenario already current. A refused name returns 1 before any
// screen is opened; other nonzero results come from xOpenScreen.
uint16_t openScenarioHubScreen(const char* name) {
    if (name) {
        if (!setCurrentScenarioName(name)) return 1;
        gStandard = isStandardScenario(currentScenarioName());
    }
    const uint16_t r = xScreenStack.xOpenScreen(kScenarioHubPage, scenarioHubScreenEvent, scenarioHubScreenRefresh,
                                                editorScreenCursor, editorScreenNotify, nullptr, -1);
    if (r != 0) return r;
    fillScenarioHubScreen(true);
    refreshAndRedrawTop();
    return 0;
}

void fillScenarioHubScreen(bool reread) {
    if (reread) {
        ScenarioHeader header{};
        // A header that cannot be read leaves the name label as it was.
        if (readScenarioHeaderFile(scenarioFile("SCENARIO.DAT"), header)) xSetCtrlText(kHubName, header.name);
    }
    xSetCtrlText(kHubStandard1, gStandard ? xTextTable.xGetText(kStandardText, 0) : "");
    xSetCtrlText(kHubStandard2, gStandard ? xTextTable.xGetText(kStandardText, 1) : "");
}

bool currentScenarioIsStandard() { return gStandard; }

void backUpStrategicMapPictures() {
    xMakeDir("EDDATA");
    for (const char* picture : kPictureNames) {
        // The old backup goes first because copyOver skips a picture the scenario lacks; otherwise
        // one from another scenario would stay and be restored into this one.
        xDeleteFile(backUpFile(picture).c_str());
        copyOver(scenarioFile(picture), backUpFile(picture));
    }
}

void restoreStrategicMapPictures() {
    // Writes into the scenario current at the time of the call, so that must still be the one
    // backed up. A picture with no backup is left alone.
    for (const char* picture : kPictureNames) copyOver(backUpFile(picture), scenarioFile(picture));
}

void resetScenarioHub() { gStandard = false; }

}  // namespace editor
