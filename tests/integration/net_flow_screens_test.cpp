// The popups of a network game's flows on the kit, at 640, 800 and 1024:
// the move wait's countdown, the wait for the players with its ready marks
// and turning hourglass, the repair's lines, the host's removal of a player
// and the claims of a loaded game with their button states; the scenario
// check on the host (a player lacks the scenario, another holds another
// copy) and on a machine receiving it. Screenshots of each go to the test
// output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/claim_sides.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/remove_player.h"
#include "game/frontend/scenario_transfer.h"
#include "game/frontend/scenario_transfer_dialog.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/side_claims.h"
#include "game/rules/state_check.h"
#include "game/rules/turn_wait.h"
#include "game/screens/net_waits.h"
#include "game/screens/transfer_screen.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;
using namespace screeninput;

class NetFlowScreens : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.xReset();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // The main menu at this size, on the host of a game of three whose
    // sides 0-2 are human (one a player) and side 3 a computer side.
    void open(int w, int h) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        ASSERT_EQ(openMainMenuScreen(), 0);
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        registerSetupHandlers();
        xNetSession.solo = 0;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = 0;
        gMachine.relay.enabled = false;
        const char* names[] = {"The Ivory Court", "The Amber League", "The Ember Clans", "The Crimson Host"};
        for (int s = 0; s < kSides; ++s) g.Side[s].present = g.Side[s].playing = 0;
        for (int s = 0; s < 4; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = s < 3 ? kControlHuman : 0;
            g.Side[s].netPlayer = uint8_t(s < 3 ? s : 0);
            g.Side[s].capital = g.Side[s].homeCity = -1;
            rec::setName(g.Side[s].name, names[s]);
        }
    }
    static std::string shot(const char* name, int w) { return std::string(name) + "_" + std::to_string(w); }
};

TEST_F(NetFlowScreens, EachPopupShowsItsStateAtEverySize) {
    const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes) {
        const int w = size[0];
        SCOPED_TRACE(w);
        open(w, size[1]);
        if (HasFatalFailure()) return;

        // The move wait, 119 s before the deadline.
        ASSERT_TRUE(openMoveWaitDialog(xGetMs() + 119500));
        EXPECT_EQ(xScreenStack.xGetScreenId(), kMoveWaitScreen);
        EXPECT_EQ(textOf(3), "1:59");
        testenv::keepScreenshot(shot("move_wait", w));
        closeMoveWaitDialog();
        EXPECT_NE(xScreenStack.xGetScreenId(), kMoveWaitScreen);

        // The wait for the players: player 1 ready; the hourglass turns a
        // frame every third tick.
        msgPlayerReadyForTurn(1);
        ASSERT_TRUE(openPlayersWaitDialog());
        EXPECT_EQ(xScreenStack.xGetScreenId(), kPlayersWaitScreen);
        for (int t = 0; t < 6; ++t) tick();
        EXPECT_EQ(playersWaitFrame(), 2);
        // Only the ready player's side is ticked: the sides still waited
        // for and the slots with no side show no mark.
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(imageOf(4 + s), s < 3 ? 17 + s : 159) << "side " << s;
            EXPECT_EQ(imageOf(12 + s), s == 1 ? 28 : 0) << "side " << s;
        }
        testenv::keepScreenshot(shot("players_wait", w));
        xScreenStack.xClosePopup();
        resetTurnWait();

        // The repair, seen by the host, naming players 2 and 3.
        ASSERT_TRUE(openTransferDialog());
        EXPECT_EQ(xScreenStack.xGetScreenId(), kTransferScreen);
        EXPECT_EQ(textOf(3), xTextTable.xGetText(354, 0));
        testenv::keepScreenshot(shot("state_repair", w));
        xScreenStack.xClosePopup();

        // The removal: two players besides the host.
        ASSERT_TRUE(openRemovePlayerScreen());
        EXPECT_EQ(xScreenStack.xGetScreenId(), kRemovePlayerScreen);
        EXPECT_EQ(stateOf(11), 0);
        EXPECT_EQ(stateOf(12), 0);
        EXPECT_EQ(stateOf(13), 2) << "no fourth player";
        testenv::keepScreenshot(shot("remove_player", w));
        activate(1);
        EXPECT_NE(xScreenStack.xGetScreenId(), kRemovePlayerScreen) << "Close closes it";

        // The claims, once every machine has them open, after the host
        // claimed side 0 and player 2 side 1.
        openClaimSides();
        EXPECT_EQ(xScreenStack.xGetScreenId(), kClaimScreen);
        EXPECT_EQ(stateOf(28), 2) << "nobody claims before every machine has the popup";
        for (int p : {1, 2}) msgClaimSidesDone(p);
        clickClaimSide(0);
        msgSetSideClaim(2, 1, kClaimMine);
        EXPECT_EQ(textOf(20), xTextTable.xGetText(225, 1));
        EXPECT_EQ(textOf(21), xTextTable.xGetText(225, 2));
        EXPECT_EQ(textOf(23), xTextTable.xGetText(225, 3));
        EXPECT_EQ(stateOf(29), 2) << "another player's side";
        EXPECT_EQ(stateOf(30), 0);
        EXPECT_EQ(stateOf(2), 2) << "apply waits for a third claim";
        EXPECT_EQ(stateOf(3), 0);
        testenv::keepScreenshot(shot("claim_sides", w));
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
    }
}

TEST_F(NetFlowScreens, TheScenarioCheckShowsEachMachinesCopyAndTheFileBeingReceived) {
    const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes) {
        const int w = size[0];
        SCOPED_TRACE(w);
        open(w, size[1]);
        if (HasFatalFailure()) return;
        testenv::writeFile("SCENARIO/Vale/SCENARIO.DAT", std::string(376, 'v'));
        ASSERT_TRUE(setScenarioName("Vale"));

        // The host: player 2 lacks the scenario, player 3 holds another copy.
        openScenarioTransferScreen();
        ASSERT_TRUE(scenarioTransferOnTop());
        msgScenarioPresence(1, 0, 0);
        msgScenarioPresence(2, 1, 0x1234);
        EXPECT_EQ(imageOf(18), 28);
        EXPECT_EQ(imageOf(19), 29);
        EXPECT_EQ(imageOf(20), 30);
        EXPECT_EQ(textOf(17), xTextTable.xGetText(477, 7));
        EXPECT_EQ(textOf(26), "Scenario: Vale");
        EXPECT_EQ(stateOf(2), 2) << "not every machine holds it";
        EXPECT_EQ(stateOf(3), 0);
        EXPECT_EQ(stateOf(30), 0);
        testenv::keepScreenshot(shot("scenario_check", w));
        xScreenStack.xCloseAll();
        ASSERT_EQ(openMainMenuScreen(), 0);

        // Player 2 accepted and receives the second of three files.
        xNetSession.ownIndex = 1;
        resetScenarioTransfer();
        openScenarioTransferScreen();
        msgScenarioPresence(0, 1, 0x5678);
        msgScenarioPresence(2, 1, 0x5678);
        msgScenarioTransferOffer();
        ASSERT_FALSE(scenarioTransferOnTop()) << "the question lies over the dialog";
        xScreenStack.xClosePopup();
        answerOffer(1);
        uint8_t data[240] = {};
        std::snprintf(reinterpret_cast<char*>(data), sizeof data, "SCENARIO.DAT");
        msgScenarioFileData(1, 3, data);
        msgScenarioFileData(2, 4, data);
        msgScenarioFileData(3, 4, data);
        std::snprintf(reinterpret_cast<char*>(data), sizeof data, "MAP.DAT");
        msgScenarioFileData(2, 1000, data);
        msgScenarioFileData(3, 240, data);
        msgScenarioFileData(3, 240, data);
        ASSERT_TRUE(scenarioTransferOnTop());
        EXPECT_EQ(textOf(29), "File 2 of 3");
        EXPECT_EQ(textOf(27), "Receiving MAP.DAT");
        EXPECT_EQ(textOf(17), xTextTable.xGetText(477, 9));
        EXPECT_EQ(stateOf(2), 2);
        EXPECT_EQ(stateOf(30), 2) << "a client has no buttons";
        testenv::keepScreenshot(shot("scenario_receive", w));
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
    }
}

TEST_F(NetFlowScreens, TheRepairsLineNamesEveryMachineAndThisOne) {
    open(640, 480);
    if (HasFatalFailure()) return;
    const int one[] = {2};
    const int two[] = {1, 2};
    EXPECT_EQ(transferTargetsText(one, 1, 0), "Repairing the game of player 3.");
    EXPECT_EQ(transferTargetsText(one, 1, 2), "Repairing the game of your machine (player 3).");
    EXPECT_EQ(transferTargetsText(two, 2, 1),
              "Repairing the games of your machine (player 2), player 3.");
}

}  // namespace
