/*
 * Binds the numbers of the set-up and main-menu messages to the functions that carry them out.
 * Some numbers are bound here directly with `on<number, handler>`; the rest come from the register
 * functions of the modules that own them, and the connect and set calls hand over callbacks
 * between modules.
 */
#include "game/frontend/setup_messages.h"

#include "game/frontend/claim_sides.h"

#include "game/frontend/army_sets.h"

#include "game/frontend/game_options.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/net_join.h"
#include "game/frontend/random_world.h"
#include "game/frontend/scenario_transfer.h"
#include "game/frontend/scenario_transfer_dialog.h"
#include "game/screens/chat.h"
#include "game/screens/player_control.h"
#include "game/frontend/setup_page.h"
#include "game/frontend/side_setup.h"
#include "game/frontend/start_city_choice.h"
#include "game/map/strategic_pictures.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/dispatch.h"
#include "game/state/carried_records.h"
#include "game/state/extra_options.h"
#include "game/state/game_options.h"
#include "game/state/game_rules.h"

void registerSetupHandlers() {
    connectArmySetScreens();
    connectClaimSidesScreen();
    // The picture writer is passed in as a callback, as the launcher's player names are passed to
    // the chat further down; neither call binds a message number.
    setRandomPictureWriter(writeRandomStrategicMaps);
    on<301, msgPlayerQuits>();
    on<303, msgRequestMenuState>();
    on<306, msgEnterMainMenu>();
    on<318, msgSetGameOptions>();
    on<319, msgApplyOptionPreset>();
    on<362, msgSetTurnTimeLimit>();
    on<447, msgSetMenuCheck17>();
    on<467, msgSetMenuSlider25>();
    on<487, msgSetOpt101Options>();
    on<503, msgSetMenuCheck23>();
    on<513, msgSetMenuState>();
    registerNetJoinHandlers();
    registerChatHandlers();
    setChatPlayerNames(launcherPlayerName);
    registerPlayerControlHandlers();
    registerSetupPageHandlers();
    registerScenarioTransferHandlers();
    connectScenarioTransferDialog();
    registerStartCityHandlers();
    registerRandomWorldHandlers();
}
