/*
 * Puts the game's global state back to its starting values in a single pass, with no arguments and
 * no result. Plain records are overwritten with freshly built objects, other state goes through a
 * reset or clear function of the module that holds it, and callbacks are set to null. Nothing
 * registers itself here, so new global state needs a line of its own, or what one run leaves
 * behind shows up in the next. Some steps must follow an earlier one, and some values do not start
 * at zero.
 */
#include "game/frontend/game_reset.h"

#include "game/frontend/launcher.h"
#include "game/frontend/scenario_transfer.h"
#include "game/frontend/launcher_session.h"

#include <algorithm>
#include <iterator>

#include "game/ai/computer_player.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/campaign.h"
#include "game/state/move_undo.h"
#include "game/state/extra_options.h"
#include "game/state/combat_options.h"
#include "game/state/command_line.h"
#include "game/frontend/setup_page.h"
#include "game/state/host_settings.h"
#include "game/frontend/main_menu.h"
#include "game/state/preferences.h"
#include "game/frontend/program_hooks.h"
#include "game/screens/event_ticker.h"
#include "game/screens/map_menu.h"
#include "game/screens/screen_openers.h"
#include "game/screens/stack_command_menu.h"
#include "game/screens/stack_menu.h"
#include "game/screens/stack_screen.h"
#include "game/screens/army_type_order.h"
#include "game/screens/location_screen.h"
#include "game/screens/square_info_screen.h"
#include "game/screens/status_panel.h"
#include "game/screens/sound_cues.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/rules/hero_levels.h"
#include "game/rules/city_vectors.h"
#include "game/rules/item_offer.h"
#include "game/rules/mercenaries.h"
#include "game/rules/sage.h"
#include "game/rules/dispatch.h"
#include "game/rules/gold_transfers.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/saved_game.h"
#include "game/screens/key_bindings.h"
#include "game/screens/chat.h"
#include "game/screens/progress.h"
#include "game/screens/rules_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_wait.h"
#include "game/rules/side_claims.h"
#include "game/rules/game_end.h"
#include "game/screens/notice.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/game_log.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/frontend/net_join.h"
#include "game/screens/player_control.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/rules/scenario_loader.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/side_sets.h"
#include "game/state/stack_selection_record.h"
#include "game/state/start_city_moves.h"
#include "game/state/terrain_data.h"

void resetGameGlobals() {
    clearGameRecord();
    // A fresh object takes its start values from the type itself, so a changed default or an added
    // field is picked up here without touching this function. The same holds for the other records
    // assigned this way below.
    gGameRules = GameRules{};
    gSaveHeader = SaveHeader{};
    gSaveHeaderWords[0] = gSaveHeaderWords[1] = 0;
    gLoaderSideMarks = LoaderSideMarks{};
    gHostSettings = HostSettings{};
    gExtraOptions = ExtraOptions{};
    gMachine.computerTurn.reset();
    gComputerSideBytes = ComputerSideBytes{};
    mainMapView().reset();
    mainStrategicMap().reset();
    reportMap().reset();
    resetStrategicOverlayInputs();
    resetMainScreen();
    forgetSavedState();
    clearMoveUndo();
    // Filled element by element; the bounds come from the array itself, so a changed size needs no
    // change here.
    std::fill(std::begin(gStackSelection), std::end(gStackSelection), StackSelection{});
    resetAutoplay();
    // Acts as well as clears: it stops a running online-service launcher, closes the connection
    // and ends the connect sound before it replaces gLauncher. Replacing the record first would
    // destroy the zone launcher without its stop().
    resetLauncher();
    // A hook left over from an earlier run would still be called in the next one, so hooks are
    // taken out by setting null.
    setLauncherNetHooks(nullptr);
    setMainScreenOpenedHook(nullptr);
    resetProgress();
    resetChat();
    resetNetJoin();
    resetHostSettingsScreen();
    resetRulesScreen();
    resetScreenCursor();
    resetScreenCommon();
    resetStatusLine();
    resetTurnClock();
    resetTurnLoop();
    resetTurnWait();
    resetSideClaims();
    resetScenarioTransfer();
    resetGoldTransfers();
    resetMercenaryAnswers();
    clearSageVisits();
    resetItemOffers();
    resetMoveToCityGrants();
    resetGameEnd();
    resetNoticeScreen();
    resetStackPanel();
    resetEventTicker();
    resetMapMenuScreen();
    resetScreenOpeners();
    // Has to come after resetScreenOpeners, which would otherwise undo what is set here.
    setNetJoinOpeners();
    resetStackCommandScreen();
    resetStackMenuScreen();
    resetStackScreen();
    resetArmyTypeOrderScreen();
    resetLocationScreen();
    resetSquareInfoScreen();
    resetStatusPanel();
    resetKeyBindings();
    gGameLog.reset();
    gMapHeader = MapHeader{};
    std::fill(std::begin(gMapCells), std::end(gMapCells), MapCell{});
    gTerrainTable = TerrainTable{};
    gSummonables = SummonableTable{};
    std::fill(std::begin(gSideAdjust), std::end(gSideAdjust), SideAdjustments{});
    setCampaignRulesSetting(CampaignRulesSetting{});
    setPictureService(nullptr);
    resetStartCityMoves();
    gCombatOptions = defaultCombatOptions();
    // Starts at 1, as gViewMode does below; zeroing either would give a state the program does not
    // start in.
    gCampaignDifficulty = 1;
    resetCampaignSteps();
    resetTurnOrder();
    gViewMode = 1;
    // The function hands out the stored scan itself, so assigning to its result clears it in
    // place.
    heroLevelScan() = HeroLevelScan{};
    setMoveAnimationHook(nullptr);
    resetMachineContext();
    resetDispatchLogLimits();

    setScenarioName("");
    setCampaignName("");
    setWorldTypeName("Fantasy");
    setDataOverride(false);
    clearLoadErrorText();

    setProgramCommandLine(nullptr);
    gCommandLine = CommandLineOptions{};
    gNoticeTimeout = 5;
    gWindowsCursors = 0;
    resetPreferenceGlobals();
    resetSoundCues();
    resetMainMenu();
    // Drops the waiting mark of a new game. Left set, a PlayerReady in the next run could save the
    // options and load a scenario nobody had chosen there.
    closeGameSetup();

    gLowSpaceHere = 0;
    gNetworkGame = 0;
    gStartupFinished = 0;
}
