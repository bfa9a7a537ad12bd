// The network join screen and the network status screen on the kit: the
// versions the players announce and what they make of the marks, the status
// and the host's go on; the repeated announcement; a player who leaves; the
// host's go on closing the screen everywhere and sending the start the
// command line left pending; the figures of a link. Screenshots of both
// screens at each width go to the test output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_image.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/net_join.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/state/command_line.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "tests/integration/handler_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

struct Sent {
    int id, sender;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;
int captureAndDispatch(MsgRecord* m) {
    g_sent.push_back({m->id, m->sender, std::vector<uint8_t>(m->payload, m->payload + xNetSession.deliveredLength)});
    if (m->id == 305 || m->id == 301) return 1;  // the start of a game is shown elsewhere
    return dispatchGameMessage(m);
}
int countSent(int id) {
    int n = 0;
    for (const Sent& s : g_sent) n += s.id == id;
    return n;
}

void announceFrom(int player, const char* version, int lowDisk = 0) {
    MsgRecord m{};
    m.id = 302;
    m.sender = int16_t(player);
    std::strncpy(reinterpret_cast<char*>(m.payload), version, 31);
    m.payload[34] = uint8_t(lowDisk);
    dispatchGameMessage(m, 36);
}

void deliverEmpty(int id, int sender) {
    MsgRecord m{};
    m.id = int16_t(id);
    m.sender = int16_t(sender);
    dispatchGameMessage(m, 0);
}

class NetJoin : public HandlerScreens {
protected:
    void SetUp() override {
        HandlerScreens::SetUp();
        g_sent.clear();
    }
    void TearDown() override {
        gMachine.relay.enabled = true;
        HandlerScreens::TearDown();
    }
    // The engine, the menu page, and a session of `players` with this
    // machine at `own`.
    void open(int players, int own, int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = captureAndDispatch;
        xNetSession.playerCount = int16_t(players);
        xNetSession.ownIndex = int16_t(own);
        gCommandLine.noVersionCheck = 1;  // the menu alone; the join screen is opened by the test
        ASSERT_EQ(openMainMenuScreen(), 0);
        gCommandLine.noVersionCheck = 0;
        g_sent.clear();
    }
    static std::string labelOf(int32_t id) { return screeninput::textOf(id); }
};

TEST_F(NetJoin, VersionsDecideTheMarksTheStatusAndTheHostsGoOn) {
    open(3, 0);
    gLowSpaceHere = 1;
    openNetJoinScreen();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kNetJoinScreen);
    ASSERT_EQ(countSent(302), 1) << "the own announcement";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_sent[0].payload.data())), "1.02");
    EXPECT_EQ(g_sent[0].payload[34], 1) << "the low-disk flag";
    EXPECT_EQ(labelOf(33), "Player 1 of 3");
    EXPECT_EQ(labelOf(24), "Waiting for every player to announce its version...");
    EXPECT_EQ(screeninput::stateOf(35), 2);
    for (int id : {44, 45}) EXPECT_EQ(screeninput::stateOf(id), 0) << id;
    for (int id = 46; id <= 50; ++id) EXPECT_EQ(screeninput::stateOf(id), 2) << id;
    EXPECT_EQ(labelOf(23), "") << "no fourth player";

    // A fifth character is not compared; a player's low disk is kept. A
    // player heard for the first time opened its screen after this one's
    // announcement: it is answered at once, a second time not.
    announceFrom(1, "1.02x", 1);
    EXPECT_EQ(countSent(302), 2) << "the answer to a first announcement";
    announceFrom(1, "1.02x", 1);
    EXPECT_EQ(countSent(302), 2);
    EXPECT_EQ(frameOf(1), 28);
    EXPECT_EQ(frameOf(2), 28);
    EXPECT_EQ(frameOf(3), 0) << "not announced";
    EXPECT_EQ(labelOf(26), "1.02x");
    EXPECT_TRUE(netJoinLowDisk(1));
    EXPECT_FALSE(netJoinLowDisk(2));

    // Another version: a cross, the status says so, and there is no going on.
    announceFrom(2, "1.01");
    EXPECT_EQ(frameOf(3), 30);
    EXPECT_EQ(labelOf(24), "A player runs another version: the game cannot go on.");
    EXPECT_EQ(screeninput::stateOf(35), 2);
    screeninput::activate(35);
    EXPECT_EQ(countSent(303), 0);

    // Its machine is brought up to date and says so again: everyone agrees.
    announceFrom(2, "1.02");
    EXPECT_EQ(frameOf(3), 28);
    EXPECT_EQ(labelOf(24), "Every player runs the same version.");
    EXPECT_EQ(screeninput::stateOf(35), 0);

    // A latecomer: waiting again until it too has announced.
    xNetSession.playerCount = 4;
    announceFrom(1, "1.02");
    EXPECT_EQ(labelOf(24), "Waiting for every player to announce its version...");
    EXPECT_EQ(screeninput::stateOf(35), 2);
    announceFrom(3, "1.02");
    EXPECT_EQ(screeninput::stateOf(35), 0);

    // An announcement from outside the table changes nothing.
    announceFrom(6, "0.9");
    EXPECT_STREQ(netJoinVersion(6), "");
}

TEST_F(NetJoin, OnlyTheHostGoesOnOrRemovesAndOnlyWhileTheScreenIsOnTop) {
    open(2, 1);
    gMachine.relay.enabled = false;
    openNetJoinScreen();
    announceFrom(0, "1.02");
    announceFrom(1, "1.02");
    EXPECT_EQ(labelOf(24), "Every player runs the same version.");
    EXPECT_EQ(labelOf(16), "Player 1");
    EXPECT_EQ(labelOf(17), "Player 2 (this machine)");
    // With the host's list of names in, a joiner's lines name the players
    // too.
    xScreenStack.xClosePopup();
    launcherPlayerJoined("Ann", 7);
    launcherPlayerJoined("Bob", 8);
    openNetJoinScreen();
    EXPECT_EQ(labelOf(16), "Player 1: Ann");
    EXPECT_EQ(labelOf(17), "Player 2: Bob (this machine)");
    launcherNetEvent(1, 0, nullptr, 7);
    launcherNetEvent(1, 0, nullptr, 8);
    announceFrom(0, "1.02");
    announceFrom(1, "1.02");
    EXPECT_EQ(screeninput::stateOf(35), 2) << "a joiner";
    EXPECT_EQ(screeninput::stateOf(44), 2);

    // Another screen over it: announcements wait for the repeat.
    xScreenStack.xClosePopup();
    resetNetJoin();
    announceFrom(0, "1.02");
    EXPECT_STREQ(netJoinVersion(0), "");
}

TEST_F(NetJoin, EachMachineRepeatsItsAnnouncementOnItsOwnBeat) {
    // With three players the host repeats every 32 ticks, player 1 first
    // after 22 and player 2 after 12, so that they do not all send at once.
    struct Case {
        int own;
        std::vector<int> ticks;
    } cases[] = {{0, {32, 64, 96}}, {1, {22, 54, 86}}, {2, {12, 44, 76}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        TearDown();
        SetUp();
        open(3, c.own);
        gMachine.relay.enabled = false;
        openNetJoinScreen();
        g_sent.clear();
        std::vector<int> at;
        for (int t = 1; t <= 96; ++t) {
            netJoinTick();
            if (countSent(302) > int(at.size())) at.push_back(t);
        }
        EXPECT_EQ(at, c.ticks);
    }
}

TEST_F(NetJoin, APlayerWhoLeavesTakesItsLineAndTheLaterOnesMoveUp) {
    open(3, 0);
    openNetJoinScreen();
    announceFrom(1, "1.01", 1);
    announceFrom(2, "1.02");
    EXPECT_EQ(labelOf(24), "A player runs another version: the game cannot go on.");
    xNetSession.playerCount = 2;
    removeNetJoinPlayer(1);
    EXPECT_STREQ(netJoinVersion(1), "1.02");
    EXPECT_FALSE(netJoinLowDisk(1));
    EXPECT_EQ(labelOf(24), "Every player runs the same version.");
    EXPECT_EQ(labelOf(18), "") << "the third line is empty now";
    EXPECT_EQ(frameOf(3), 0);
    EXPECT_EQ(screeninput::stateOf(35), 0);
    EXPECT_EQ(screeninput::stateOf(45), 2);
}

TEST_F(NetJoin, TheHostsGoOnClosesTheScreenAndSendsThePendingStart) {
    open(2, 0);
    std::filesystem::create_directories("SCENARIO/TWINFEN");  // the scenario is there
    parseCommandLine("-a -s\"TWINFEN\"");
    autoStartFromCommandLine();
    EXPECT_EQ(countSent(305), 0) << "it waits for the version check";
    EXPECT_EQ(countSent(513), 0);
    openNetJoinScreen();
    announceFrom(1, "1.02");
    screeninput::activate(35);
    EXPECT_EQ(countSent(303), 1);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage) << "the join screen closed";
    for (int id : {513, 447, 467, 305}) EXPECT_EQ(countSent(id), 1) << id;

    // Once more: the menu state again, the start not.
    deliverEmpty(303, 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage) << "the page stays";
    EXPECT_EQ(countSent(305), 1);
    EXPECT_EQ(countSent(513), 2);

    // A joiner only closes what it has on top.
    TearDown();
    SetUp();
    open(2, 1);
    gMachine.relay.enabled = false;
    openNetJoinScreen();
    g_sent.clear();
    deliverEmpty(303, 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(NetJoin, TheFirstMenuOfANetworkGameWaitsThenChecksVersions) {
    openEngine(640, 480);
    ASSERT_TRUE(xTextTable.xLoad());
    xNetSession.receive = captureAndDispatch;
    xNetSession.playerCount = 2;
    parseCommandLine("-a -s\"TWINFEN\" -timeout=1");
    ASSERT_EQ(openMainMenuScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kNetJoinScreen);
    EXPECT_EQ(countSent(302), 1);
    EXPECT_EQ(countSent(305), 0);
    EXPECT_EQ(gMenu.startPending, 1);
}

TEST_F(NetJoin, ALinksFiguresAndTheirClasses) {
    struct Case {
        int32_t roundTrip, inOrder, requests;
        int latency, latencyClass;
        double reliability;
        int reliabilityClass;
    } cases[] = {
        {0, 0, 0, 0, 0, 100.0, 0},          // no traffic yet
        {498, 1000, 0, 249, 0, 100.0, 0},   // half the round trip
        {500, 1000, 5, 250, 1, 99.5, 1},    // the limits belong to the class below
        {1000, 100, 2, 500, 2, 98.0, 2},
        {1800, 10, 1, 900, 3, 90.0, 3},
        {1798, 1000, 6, 899, 2, 99.4, 1},
    };
    for (const Case& c : cases) {
        const LinkQuality q = linkQuality(c.roundTrip, c.inOrder, c.requests);
        EXPECT_EQ(q.latency, c.latency) << c.roundTrip;
        EXPECT_EQ(q.latencyClass, c.latencyClass) << c.roundTrip;
        EXPECT_NEAR(q.reliability, c.reliability, 1e-9) << c.inOrder << " " << c.requests;
        EXPECT_EQ(q.reliabilityClass, c.reliabilityClass) << c.inOrder << " " << c.requests;
    }
    EXPECT_EQ(linkClassColour(0), 59);
    EXPECT_EQ(linkClassColour(3), 70);
}

TEST_F(NetJoin, TheStatusScreenListsEveryOtherPlayer) {
    open(3, 1);
    openNetStatusScreen();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kNetStatusScreen);
    EXPECT_EQ(labelOf(8), "Player 1: ");
    EXPECT_EQ(labelOf(9), "Player 3: ");
    EXPECT_EQ(labelOf(10), "");
    EXPECT_EQ(labelOf(15), "0 ms");
    EXPECT_EQ(labelOf(22), "100.0 %");
    screeninput::activate(1);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);

    // Ctrl+Backspace on the menu opens it; one machine has none.
    screeninput::post(xEV_KEY, 127, 0, 0);
    screeninput::pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kNetStatusScreen);
    xScreenStack.xClosePopup();
    xNetSession.playerCount = 1;
    openNetStatusScreen();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
}

TEST_F(NetJoin, BothScreensAtEveryWidth) {
    // The samples' step writes the status screen's explanation into the game folder.
    const char* src = std::getenv("THN3_SOURCE_DIR");
    const std::string netstat = testenv::readFile(std::string(src ? src : ".") + "/data/texts/NETSTAT.TXT");
    ASSERT_FALSE(netstat.empty());
    for (int w : {640, 800, 1024}) {
        SCOPED_TRACE(w);
        TearDown();
        SetUp();
        std::filesystem::create_directories("DATA");
        testenv::writeFile("DATA/NETSTAT.TXT", netstat);
        open(3, 0, w, w == 640 ? 480 : w == 800 ? 600 : 768);
        openNetJoinScreen();
        announceFrom(1, "1.02");
        announceFrom(2, "1.01");
        testenv::keepScreenshot("net_join_" + std::to_string(w));
        xScreenStack.xClosePopup();
        openNetStatusScreen();
        testenv::keepScreenshot("net_status_" + std::to_string(w));
    }
}

}  // namespace
