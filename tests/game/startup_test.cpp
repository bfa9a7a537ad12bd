/*
 * Runs the program's start-up without a real window and checks the state it leaves: cleared game
 * data, rules, command-line options, text and registered callbacks. The tests that need a started
 * program call initProgram first, then feed it messages or draw text variants. Start-up, the
 * session and the log share globals, so a test that replaces a handler, the log output or the
 * command line puts it back before it ends. Messages pass through a gate that depends on whether
 * start-up has finished, and the text variants have a random generator of their own.
 */
#include <string>

#include "engine/core/debug_log.h"
#include "engine/platform/clock.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/net/net_session.h"
#include "engine/core/string_resources.h"
#include "game/state/command_line.h"
#include "game/rules/dispatch.h"
#include "game/map/display_random.h"
#include "game/state/machine_context.h"
#include "engine/core/dice.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/frontend/launcher.h"
#include "game/frontend/program_hooks.h"
#include "game/state/save_header.h"
#include "tests/support/test_env.h"

namespace {

class Startup : public testenv::Headless {};

// The two limits are separate: fewer than 3000000 in the first figure or fewer than 1000000 in the
// second counts as low, and a value equal to its limit does not. The low 32 bits of 1 shifted by
// 40 are zero, so sizes cut to 32 bits would wrongly warn on a large disk.
TEST_F(Startup, DiskSpaceThresholds) {
    struct Case {
        uint64_t root, here;
        bool low;
    } cases[] = {
        {2999999, 50000000, true},
        {3000000, 50000000, false},
        {50000000, 999999, true},
        {50000000, 1000000, false},
        {uint64_t(1) << 40, uint64_t(1) << 40, false},  // large disks never warn
    };
    for (const auto& c : cases) EXPECT_EQ(diskSpaceIsLow(c.root, c.here), c.low) << c.root << " " << c.here;
}

TEST_F(Startup, InitProgramSetsDefaultsThenTheCommandLine) {
    testenv::writeFile("R.INI", "[BUILDING]\r\nBuildSite=333\r\n");
    // A value set beforehand shows that start-up clears the game record and does not merely find
    // it empty.
    g.Side[0].gold = 77;
    setProgramCommandLine("-rules=R.INI -f0 -side=2");
    ASSERT_EQ(initProgram(), 1);
    EXPECT_EQ(g.Side[0].gold, 0) << "g cleared";
    EXPECT_EQ(gGameRules.BuildSite, 333) << "the RULES file is read over the defaults";
    // The rules file does not name BuildCity, so its default of 800 stays beside the 333 read for
    // BuildSite.
    EXPECT_EQ(gGameRules.BuildCity, 800);
    EXPECT_EQ(gCommandLine.optF, 0);
    EXPECT_EQ(gCommandLine.side, 2);
    EXPECT_EQ(xNetSession.solo, 1);
    EXPECT_EQ(gStartupFinished, 1);
    EXPECT_EQ(gSaveHeader.gameNumber, -1);
    EXPECT_STREQ(xLoadString(22), "Warning");
    // A number with no text gives an empty string, not a null pointer.
    EXPECT_STREQ(xLoadString(99), "");
    setProgramCommandLine("");
}

std::string g_logged;
// Appends to the shared string, so a case that logs two messages, such as the host's reject, is
// compared as one text.
void captureLog(const char* text) { g_logged += text; }

TEST_F(Startup, NoMessageButTheRejectIsTakenBeforeStartUpHasFinished) {
    // A message delivered while initProgram still runs (as a lobby start
    // can) is dropped; once start-up is done the same delivery is taken.
    // The host's reject is taken before (the launcher's waiting room of a
    // game already under way): the player is told, and the program quits.
    ASSERT_EQ(initProgram(), 1);
    ASSERT_EQ(xNetSession.receive, receiveGameMessage);
    // A message whose handler is missing says so once it is taken.
    const MessageHandler cancel = messageHandler(446);
    // With the handler removed, taking the message leaves a log entry, which tells a taken message
    // from a dropped one. The handler was saved and is put back at the end.
    setMessageHandler(446, nullptr);
    g_logged.clear();
    xSetLogOutput(captureLog);
    // The dispatcher limits how often it logs, so the counts start afresh here; otherwise an
    // expected entry could be held back.
    resetDispatchLogLimits();
    struct Case {
        uint8_t finished;
        int16_t id;  // a game message and a session event
        const char* logged;
    } cases[] = {{0, 446, ""}, {0, -4, ""}, {1, 446, "game: message ScenarioTransferCancel (446) has no handler yet\n"},
                   {1, -4, "game: session event -4 (0)\n"},
                   {0, -7, "game: session event -7 (0)\ngame: the host turned this machine away (That game has already started)\n"}};
    for (const Case& c : cases) {
        g_logged.clear();
        gStartupFinished = c.finished;
        MsgRecord msg{};
        msg.id = c.id;
        // The return value follows the start-up flag even for the reject, which is acted on but
        // still returns 0.
        EXPECT_EQ(receiveGameMessage(&msg), c.finished) << c.id;
        EXPECT_EQ(g_logged, c.logged);
        // The reject is the last case because the quit it asks for stays pending afterwards.
        EXPECT_EQ(xShellQuitPending(), c.id == -7) << c.id;
    }
    // Through the session, as a local delivery.
    gStartupFinished = 0;
    g_logged.clear();
    // Sending returns 0 whether or not the message is taken, so the log has to show the
    // difference. The one-byte payload has a wrong length for 302, and that complaint appears only
    // once the message gets past the gate.
    EXPECT_EQ(xNetSend(302, "x", 1), 0);
    EXPECT_EQ(g_logged, "");
    gStartupFinished = 1;
    EXPECT_EQ(xNetSend(302, "x", 1), 0);
    EXPECT_EQ(g_logged, "game: message 302 from player 0 dropped (a bad length)\n");
    xSetLogOutput(nullptr);
    setMessageHandler(446, cancel);
}

TEST_F(Startup, TextVariantsAreDrawnFromTheDisplaysGenerator) {
    ASSERT_EQ(initProgram(), 1);
    ASSERT_NE(xTextTable.variantDraw, nullptr);
    // The three generators start from the same seed of 5, so after fifty draws the one that has
    // moved is the one the variants use.
    xSetSeed(5);
    setLocalSeed(5);
    setDisplaySeed(5);
    for (int i = 0; i < 50; ++i) {
        int v = xTextTable.variantDraw(3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
    EXPECT_EQ(xGetSeed(), 5u) << "the shared dice are not drawn";
    EXPECT_EQ(gMachine.localSeed, 5) << "nor the local generator, which the game's own draws take";
    EXPECT_NE(displaySeed(), 5) << "the display's generator is";
}

TEST_F(Startup, ANetworkSettingsFileOpensTheLauncherBeforeTheGame) {
    testenv::writeFile("NET.INI", "NET\r\nEvening\r\nAnn\r\n");
    // The player takes Single Player (Enter on the start page).
    plat::HostEvent enter;
    // The key is queued before initProgram runs, because the launcher waits for input inside that
    // call.
    enter.type = plat::HostEventType::Char;
    enter.ch = 13;
    host().push(enter);
    EXPECT_EQ(initProgram(), 1);
    EXPECT_EQ(gLauncher.page, 1) << "the launcher was shown";
    EXPECT_EQ(gLauncher.playerName, "Ann");
    EXPECT_EQ(gLauncher.gameName, "Evening");
    EXPECT_EQ(xNetSession.solo, 1) << "one machine, as with SOLO";
    EXPECT_EQ(&plat::clock(), &clock()) << "the backend's clock again";
    EXPECT_FALSE(host().hasWindow()) << "closed before the game's window opens";
}

}  // namespace

namespace {

// Of the disc values tried, 19 is accepted while its neighbour 18 and 0 are refused.
TEST_F(Startup, CallbacksTheGameRegisters) {
    EXPECT_EQ(acceptsMusicDisc(19), 1);
    EXPECT_EQ(acceptsMusicDisc(18), 0);
    EXPECT_EQ(acceptsMusicDisc(0), 0);
    EXPECT_EQ(canCloseGame(), 1) << "the quit query always agrees";
}

}  // namespace
