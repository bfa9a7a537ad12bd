#include "game/rules/scenario_loader.h"

#include "engine/platform/files.h"
#include "game/state/history.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/core/long_step.h"
#include "engine/gfx/graphics.h"
#include "game/rules/army_purchase.h"
#include "game/rules/campaign_heroes.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/preference_messages.h"
#include "game/state/combat_options.h"
#include "game/state/host_settings.h"
#include "game/state/preferences.h"
#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "game/rules/battle.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/surrender_conditions.h"
#include "game/rules/turn_order.h"
#include "game/state/battle_reports.h"
#include "game/state/side_tally.h"
#include "game/state/best_events.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/move_undo.h"
#include "game/state/pictures.h"
#include "game/rules/placement_files.h"
#include "game/rules/session_events.h"
#include "game/state/read_error.h"
#include "game/state/ruin_setup.h"
#include "game/state/ruin_site_files.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/side_sets.h"
#include "game/state/special_modes.h"
#include "game/state/start_city_moves.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

LoaderSideMarks gLoaderSideMarks;

namespace {

// Progress lines: the percent and the variant of text 223 shown with it.
struct ProgressStep {
    int percent;
    int variant;
};
constexpr ProgressStep kCombatStep{5, 11}, kTerrainStep{10, 12}, kMiscStep{15, 13}, kSideSetsStep{20, 4},
    kFlagsStep{40, 8}, kCityTypesStep{50, 5}, kMapStep{55, 14}, kCitiesStep{60, 15}, kRuinsStep{65, 16},
    kSitesStep{70, 17}, kMarkStep{75, 18}, kArmiesStep{80, 19}, kHeroesStep{85, 20}, kItemsStep{90, 21},
    kViewStep{95, 10}, kDoneStep{100, 22};

// A text of the table, or "" when the table is not loaded or lacks it.
const char* tableText(int number, int variant) {
    if (!xTextTable.xIsLoaded()) return "";
    const char* t = xTextTable.xGetText(number, variant);
    return t ? t : "";
}

// Each step of the load is a long one on a slow machine: the session is
// served between them (engine/core/long_step.h).
void progress(const ProgressStep& s) {
    xLongStep();
    presenter().setProgress(tableText(kLoadProgressText, s.variant), s.percent);
}

// The stage's error text (text 490 variant n, its %s the scenario's name).
std::string stageText(int variant) {
    const char* format = tableText(kReadErrorText, variant);
    std::string fallback;
    if (!*format) {
        fallback = variant == kLoadErrorTitle ? "The scenario %s cannot be loaded"
                                              : "Loading the scenario %s stopped at stage " + std::to_string(variant) + ".";
        format = fallback.c_str();
    }
    return fillReadErrorFormat(format, variant, scenarioName());
}

// What a failed load puts back.
struct Snapshot {
    GameRecord game;
    MapHeader mapHeader;
    MapCell cells[kMapCellArea];
    TerrainTable terrain;
    SaveHeader saveHeader;
    SummonableTable summonables;
};

std::unique_ptr<Snapshot> takeSnapshot() {
    auto s = std::make_unique<Snapshot>();
    std::memcpy(&s->game, &g, sizeof g);
    s->mapHeader = gMapHeader;
    std::memcpy(s->cells, gMapCells, sizeof gMapCells);
    s->terrain = gTerrainTable;
    s->saveHeader = gSaveHeader;
    s->summonables = gSummonables;
    return s;
}

void restoreSnapshot(const Snapshot& s) {
    std::memcpy(&g, &s.game, sizeof g);
    gMapHeader = s.mapHeader;
    std::memcpy(gMapCells, s.cells, sizeof gMapCells);
    gTerrainTable = s.terrain;
    gSaveHeader = s.saveHeader;
    gSummonables = s.summonables;
}

// A campaign's reveal switches, once the map's visibility is set: every
// machine explores the whole map for the side.
void applyRevealSwitches() {
    for (int s = 0; s < kSides; ++s)
        if (gSideAdjust[s].revealMap) exploreRect(s, 0, 0, gMapHeader.width, gMapHeader.height);
}

}  // namespace

int16_t newGameType() {
    int16_t type = kGameLocal;
    if (g.Options.byte[3] & 0x01)
        type = kGameEmail;
    else if (gNetworkGame)
        type = kGameNetwork;
    if (campaignName()[0]) type = kGameCampaign;
    return type;
}

void resetForNewGame() {
    gSaveHeader = SaveHeader{};
    gSaveHeader.gameType = newGameType();
    gMachine.playsOnAlone = false;
    beginGameAfterLeaves();
    gSaveHeader.gameNumber = int32_t(xRollDice(1, 10000, 0));
    if (gSaveHeader.gameType == kGameCampaign) gSaveHeader.campaignValue = g.campaignScenario;
    gSaveHeaderWords[0] = gSaveHeaderWords[1] = 0;
    resetStartCityMoves();
    resetArmyPurchaseState();
    std::memset(g.StackShortcut, 0, sizeof g.StackShortcut);
    // The game before this one, in the same run, may have ended (a
    // campaign's next scenario, a new game after the game-over dialog): its
    // end and its promised gold do not carry over, or the new game's turn
    // loop would stop before its first side.
    g.surrenderPending = 0;
    g.surrenderSide = 0;
    g.surrenderShown = 0;
    g.surrenderAccepted = 0;
    g.gameEndDue = 0;
    g.gameOver = 0;
    std::memset(g.pendingGold, 0, sizeof g.pendingGold);
    clearLoadErrorText();
    applyHostSettings();
}

void initSideStates() {
    for (int s = 0; s < kSides; ++s) {
        SideRecord& side = g.Side[s];
        if (!side.present) side.playing = 0;
        if (side.control == kControlOut) side.present = side.playing = 0;
    }
    const bool hidden = hiddenMapOn();
    for (SideRecord& side : g.Side) {
        for (int i = 0; i < 17; ++i) side.armyTypeOrder[i] = int16_t(i);
        side.knowsWholeMap = hidden ? 0 : 1;
        side.heroDisbanded = 0;
        side.spare197 = 0;
        side.heroesHired = 0;
    }
}

int loadFlagPictures() { return loadFlagPictures(g.Side); }

int loadFlagPictures(const SideRecord (&sides)[kSidesWithNeutral]) {
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        if (s != kNeutralSide && !sides[s].present) continue;
        // A side that names no flag shows the bitmap's own picture.
        const std::string name = rec::nameOf(sides[s].flagName);
        bool loaded = name.empty() ? pictures().load(kBitmapFlags + s, nullptr, 0)
                                   : pictures().load(kBitmapFlags + s, name.c_str(), kFolderFlags);
        if (!loaded && !name.empty()) return readError(kReadPictureMissing, name.c_str());
    }
    return 1;
}


int loadScenarioCore() {
    // Each data file is read from the disk once, however many sides or
    // records name it.
    rec::ReadOnce readOnce;
    // 2: how battles are shown; a machine without the file keeps the defaults.
    progress(kCombatStep);
    if (!loadCombatOptions(gCombatOptions)) xLog(1, "%s missing; the default combat options stand\n", kCombatOptionsFile);
    initSideStates();

    // 3: the per-game counters.
    TurnOrder::reset();
    clearSideTally();
    gLoaderSideMarks = LoaderSideMarks{};
    clearBattleReports();
    g.nArmy = 0;

    // SCENARIO.DAT names the scenario; one that is there but refused
    // stops the load as a file it needs does.
    if (!checkScenarioHeaderFile()) return kStageHeader;
    progress(kTerrainStep);
    if (!readTerrainData(1)) return kStageTerrain;
    progress(kMiscStep);
    if (!readMiscFile()) return kStageMisc;
    progress(kSideSetsStep);
    if (!readSideSets(0)) return kStageSideSets;
    progress(kFlagsStep);
    if (!loadFlagPictures()) return kStageFlags;
    progress(kCityTypesStep);
    if (!readCityTypes()) return kStageCityTypes;
    progress(kMapStep);
    if (!readMapFile()) return kStageMap;
    progress(kCitiesStep);
    if (!readCityFile(0)) return kStageCities;
    if (!readCityIni()) return kStageCityIni;
    progress(kRuinsStep);
    if (!readRuinTypes()) return kStageRuinTypes;
    if (!readRuinFile()) return kStageRuins;
    progress(kSitesStep);
    if (!readSiteTypes()) return kStageSiteTypes;
    if (!readSiteFile()) return kStageSites;
    progress(kMarkStep);
    if (!markMapFeatures()) return kStageMarkMap;
    normaliseCityTerrain();
    progress(kArmiesStep);
    if (!readArmyIni()) return kStageArmyIni;
    progress(kHeroesStep);
    if (!readHeroIni()) return kStageHeroIni;
    // A campaign's carried heroes join before the items are placed, so
    // that they get theirs back.
    restoreCarriedHeroes();
    computerPlayer().clearComputerSideBytes();

    // 20: items, then which hidden ruins each side knows.
    progress(kItemsStep);
    if (!setUpItems()) return kStageItems;
    initRuinKnowledge();
    if (!readDiplomIni()) return kStageDiplomIni;

    // 22: what each side sees, and the rest of the per-game state.
    progress(kViewStep);
    initMapVisibility();
    applyRevealSwitches();
    clearBestEvents();
    loadSurrenderConditions();
    presenter().reloadScreenSizePictures(xScreenWidth());
    clearPathRecords();
    clearMoveState();
    clearMoveUndo();
    clearBattleState();
    computerPlayer().resetComputerPlayerState(1, 1, 0);
    computerPlayer().initComputerTurnEstimates();

    // 23: a generated scenario links the cities land cannot connect.
    if (g.randomScenario) {
        computerPlayer().placeLinkSites();
        markMapFeatures();
        normaliseCityTerrain();
    }
    applySpecialMode();
    startSimultaneousMoveTimer();
    return kLoadedOk;
}

int loadScenario(LoadFailureFn told) {
    auto before = takeSnapshot();
    presenter().beginProgress(tableText(kLoadProgressText, 0));
    resetForNewGame();

    int failed = loadScenarioCore();
    if (failed == kLoadedOk) {
        progress(kDoneStep);
        presenter().closeProgressScreen();
        if (!presenter().layoutGameViews()) failed = kStageViews;
    } else {
        presenter().closeProgressScreen();
    }
    if (failed != kLoadedOk) {
        restoreSnapshot(*before);
        if (loadErrorText()[0]) appendLoadErrorText("\n");
        appendLoadErrorText(stageText(failed).c_str());
        xLog(0, "scenario %s not loaded: %s\n", scenarioName(), loadErrorText());
        if (told) told(loadErrorText());
        presenter().openNoticeScreen(stageText(kLoadErrorTitle).c_str(), loadErrorText());
        return 0;
    }
    // A new game keeps no history of the one before: a save made before its
    // first turn ends would carry the old game's records, which its load
    // refuses as not fitting this map.
    plat::removeFile(kHistoryFile);
    presenter().loadStrategicMapBitmaps(xScreenWidth() > 640);
    applyPreferences(gPreferences);
    presenter().openMainScreen(0);
    return 1;
}
