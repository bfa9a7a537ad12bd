#include "editor/unsaved_work.h"

#include <initializer_list>

#include "editor/army_popups.h"
#include "editor/boxes.h"
#include "editor/city_popups.h"
#include "editor/diplomacy_page.h"
#include "editor/diplomacy_record.h"
#include "editor/intro_text.h"
#include "editor/item_library.h"
#include "editor/item_placement.h"
#include "editor/items_page.h"
#include "editor/main_menu.h"
#include "editor/map_changes.h"
#include "editor/map_menu.h"
#include "editor/map_objects.h"
#include "editor/new_scenario.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/shield_chooser.h"
#include "editor/side_army_sets.h"
#include "editor/sides_page.h"
#include "editor/terrain_overview.h"
#include "editor/world_page.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/text_entry.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

constexpr int32_t kPageQuestion = 152, kThirdCaption = 181, kWayText = 182, kPopupQuestion = 183;

void backToHub() { openScenarioHubScreen(); }
void backToMainMenu() { openEditorMainMenuScreen(); }

// A page that holds work until its Save: whether it holds any, its Save
// (false when nothing was written; the save reports why), what dropping the
// work needs besides leaving (may be null) and where its Back leads.
struct PageWork {
    int32_t screen;
    bool (*changed)();
    bool (*save)();
    void (*drop)();
    void (*back)();
};

const PageWork kPages[] = {
    {kMapEditorScreen, mapEditorHasUnsavedWork, saveMapEditorWork, restoreStrategicMapPictures, backToHub},
    {kWorldPage, worldPageHasUnsavedWork, saveWorldPage, nullptr, backToHub},
    {kSidesPage, sidesPageHasUnsavedWork, saveSidesPage, nullptr, backToHub},
    {kDiplomacyPage, diplomacyPageHasUnsavedWork, saveDiplomacyPage, nullptr, backToHub},
    {kItemsPage, scenarioItemsPageHasUnsavedWork, saveScenarioItemsPage, nullptr, backToHub},
    {kItemLibraryPage, itemLibraryHasUnsavedWork, saveLibraryItemAsking, nullptr, backToMainMenu},
};

// A popup whose settings reach the page only through its OK: its number,
// its OK, its Cancel and whether it holds anything but what it opened with.
struct PopupWork {
    int32_t popup, ok, cancel;
    bool (*changed)();
};

const PopupWork kPopups[] = {
    {7, 2, 3, newScenarioPopupHoldsChanges},  // a new scenario
    {10, 2, 3, introTextPopupHoldsChanges},   // the introduction text
    {11, 36, 37, shieldChooserHoldsChanges},  // a side's shield
    {12, 2, 3, sideArmySetHoldsChanges},      // a side's army and hero set
    {14, 2, 3, diplomacyRecordHoldsChanges},  // a starting relation
    {22, 2, 3, cityProductionHoldsChanges},   // a city's owner
    {24, 2, 3, armyPopupHoldsChanges},        // an army group
    {25, 2, 3, itemPlacementHoldsChanges},    // an item on a square
    {26, 2, 3, heroPopupHoldsChanges},        // a hero
    {30, 2, 3, terrainOverviewHoldsChanges},  // the terrain overview
};

const PageWork* pageWork() {
    const xcScreen* page = xScreenStack.xLevel(0);
    if (!page) return nullptr;
    for (const PageWork& w : kPages)
        if (w.screen == page->screenNumber) return &w;
    return nullptr;
}

const PopupWork* popupWork(const xcScreen* s) {
    if (!s) return nullptr;
    for (const PopupWork& w : kPopups)
        if (popupScreen(w.popup) == s->screenNumber) return &w;
    return nullptr;
}

// The highest level (1 up) that is a popup holding changes; 0 when none.
int topWorkPopupLevel() {
    for (int level = xScreenStack.depth; level >= 1; --level)
        if (popupWork(xScreenStack.xLevel(level))) return level;
    return 0;
}

// Presses button `id` of the top screen as a click would reach it.
void pressOnTop(int32_t id) {
    xcScreen* top = xScreenStack.xCurrentScreen();
    if (!top || !top->eventFn) return;
    xcEvent ev{};
    ev.xSet(xEV_ACTIVATED, id, 0, 0, 0, 0, 0);
    top->eventFn(&ev);
}

// The popups holding changes, from the top down: true when none is left.
bool askAboutPopups() {
    for (int level = topWorkPopupLevel(); level > 0; level = topWorkPopupLevel()) {
        const PopupWork* w = popupWork(xScreenStack.xLevel(level));
        // One that holds only what it opened with goes by its Cancel, unasked
        // (which also drops a record it made, so the page is asked about
        // its own work alone).
        const ChangesAnswer a = w->changed() ? askBeforeChangesGo(true, WayOut::Close) : ChangesAnswer::Drop;
        if (a == ChangesAnswer::Stay) return false;
        // What lies over it (a chooser, help) holds nothing of its own.
        while (xScreenStack.depth > level) xScreenStack.xClosePopup();
        pressOnTop(a == ChangesAnswer::Save ? w->ok : w->cancel);
        // A popup that refused its OK (a notice said why) keeps the run.
        if (xScreenStack.depth >= level && xScreenStack.xLevel(level)->screenNumber == popupScreen(w->popup))
            return false;
    }
    return true;
}

// Set while the close box's questions are on show, and while any question
// of this file is.
bool gAsking = false;
bool gQuestionOn = false;

}  // namespace

ChangesAnswer askBeforeChangesGo(bool popup, WayOut way) {
    const int32_t question = popup ? kPopupQuestion : kPageQuestion;
    const std::string wayText = xTextTable.xGetText(kWayText, int(way));
    const std::string yes = formatTextFields(xTextTable.xGetText(question, 2), {wayText.c_str()});
    const std::string title = xTextTable.xGetText(question, 0), what = xTextTable.xGetText(question, 1),
                      no = xTextTable.xGetText(question, 3), third = xTextTable.xGetText(kThirdCaption, popup ? 1 : 0);
    gQuestionOn = true;
    const int answer = askEditorThreeWay(title.c_str(), what.c_str(), yes.c_str(), no.c_str(), third.c_str());
    gQuestionOn = false;
    switch (answer) {
        case -2: return ChangesAnswer::Save;
        case kThirdAnswer: return ChangesAnswer::Drop;
        default: return ChangesAnswer::Stay;
    }
}

bool mayLeavePage(WayOut way) {
    const PageWork* w = pageWork();
    if (!w) return true;
    if (!w->changed()) {
        if (w->drop) w->drop();
        return true;
    }
    switch (askBeforeChangesGo(false, way)) {
        case ChangesAnswer::Save: return w->save();
        case ChangesAnswer::Drop:
            if (w->drop) w->drop();
            return true;
        case ChangesAnswer::Stay: return false;
    }
    return false;
}

void leavePageAsking() {
    const PageWork* w = pageWork();
    if (!w || !mayLeavePage(WayOut::Back)) return;
    w->back();
}

std::string pageEntryText(int32_t id) {
    xcScreen* page = xScreenStack.xLevel(0);
    const auto* entry = page ? dynamic_cast<const xcTextEntry*>(page->xFindElement(id)) : nullptr;
    return entry ? std::string(entry->text) : std::string();
}

bool mayCloseWithUnsavedWork() {
    if (!xScreenStack.xLevel(0)) return true;
    // A close request while a question is asked (the desktop may send two
    // for one press of the close box; Back's question may be open) waits
    // for its answer.
    if (gAsking || gQuestionOn) return false;
    gAsking = true;
    const bool yes = askAboutPopups() && mayLeavePage(WayOut::Close);
    gAsking = false;
    return yes;
}

}  // namespace editor
