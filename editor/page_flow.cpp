/*
 * Keeps one table of plain function pointers that the menu and hub buttons go through, so a caller
 * needs no header of the page it opens. installEditorPages() has to run before an entry can lead
 * anywhere; openProgram() calls it just ahead of the main menu.
 */
#include "editor/page_flow.h"

#include <vector>

#include "editor/choosers.h"
#include "editor/diplomacy_page.h"
#include "editor/intro_text.h"
#include "editor/item_library.h"
#include "editor/items_page.h"
#include "editor/map_page.h"
#include "editor/new_scenario.h"
#include "editor/packages.h"
#include "editor/scenario_copy.h"
#include "editor/sides_page.h"
#include "editor/world_page.h"

namespace editor {
namespace {
PageFlow gPageFlow;
}  // namespace

PageFlow& pageFlow() { return gPageFlow; }

void resetPageFlow() { gPageFlow = PageFlow{}; }

void installEditorPages() {
    PageFlow& f = gPageFlow;
    f.newScenario = [] { openNewScenarioPopup(); };
    f.mapEditor = [] { openMapEditorScreen(); };
    f.copyScenario = copyScenarioDialog;
    f.itemLibrary = [] { openItemLibraryScreen(); };
    f.worldPage = [] { openWorldScreen(); };
    f.sidesPage = [] { openSidesPage(); };
    f.diplomacyPage = [] { openDiplomacyScreen(); };
    f.scenarioItems = [] { openScenarioItemsPage(); };
    f.introText = [](const char* file) { openIntroTextPopup(file); };
    f.effectChooser = [](int count, const int16_t* opcodes, EffectChosenFn chosen, const EffectRecord* current) {
        // The opcodes are copied into a vector, so count must match the array behind the pointer.
        // This entry offers item effects only; the ruin popup opens the chooser directly for its
        // rewards.
        openEffectChooserScreen(std::vector<int16_t>(opcodes, opcodes + count), chosen, current,
                                EffectChoice::ItemEffect);
    };
    f.importPackage = [] { openPackageImportScreen(); };
    f.exportPackage = [](const char* folder) { writeScenarioPackage(folder); };
}

}  // namespace editor
