/*
 * Puts the editor's modules back to their starting state by calling the reset each one offers for
 * its own statics. Nothing registers itself, so a module that gains a reset has to be added to the
 * list by hand.
 */
#include "editor/editor_reset.h"

#include "editor/boxes.h"
#include "editor/clear_map.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/fill_defaults.h"
#include "editor/map_changes.h"
#include "editor/map_menu.h"
#include "editor/map_page.h"
#include "editor/map_paint.h"
#include "editor/map_picture.h"
#include "editor/new_scenario.h"
#include "editor/package_export_list.h"
#include "editor/packages.h"
#include "editor/page_flow.h"
#include "editor/scenario_hub.h"
#include "editor/scenario_list.h"
#include "editor/terrain_overview.h"
#include "game/screens/progress.h"

namespace editor {

void resetEditorGlobals() {
    resetEditorBoxes();
    resetClearMap();
    clearEditorRecord();
    resetEditorPaths();
    resetFillDefaults();
    resetMapChanges();
    resetMapMenu();
    resetMapPage();
    resetMapPaint();
    resetMapPicture();
    resetNewScenario();
    resetPackageExportList();
    resetPackages();
    resetPageFlow();
    resetScenarioHub();
    resetScenarioList();
    resetTerrainOverview();
    // The opener is kept by the game's progress code, not by an editor module, so it is taken out
    // here.
    setProgressOpener(nullptr);
}

}  // namespace editor
