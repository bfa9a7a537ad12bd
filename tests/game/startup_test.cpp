#include "engine/net/net_session.h"
#include "engine/core/string_resources.h"
#include "game/frontend/command_line.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/frontend/program_hooks.h"
#include "game/state/save_header.h"
#include "tests/support/test_env.h"

namespace {

class Startup : public testenv::Headless {};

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
    g.Side[0].gold = 77;
    setProgramCommandLine("-rules=R.INI -f0 -side=2");
    ASSERT_EQ(initProgram(), 1);
    EXPECT_EQ(g.Side[0].gold, 0) << "g cleared";
    EXPECT_EQ(gGameRules.BuildSite, 333) << "the RULES file is read over the defaults";
    EXPECT_EQ(gGameRules.BuildCity, 800);
    EXPECT_EQ(gCommandLine.optF, 0);
    EXPECT_EQ(gCommandLine.side, 2);
    EXPECT_EQ(xNetSession.solo, 1);
    EXPECT_EQ(gStartupFinished, 1);
    EXPECT_EQ(gSaveHeader.gameNumber, -1);
    EXPECT_STREQ(xLoadString(22), "Warning");
    EXPECT_STREQ(xLoadString(99), "");
    setProgramCommandLine("");
}

TEST_F(Startup, ANetworkSettingsFileWithoutTheLauncherEndsTheProgram) {
    testenv::writeFile("NET.INI", "NET\r\nEvening\r\nAnn\r\n");
    EXPECT_EQ(initProgram(), 0);
}

}  // namespace

namespace {

TEST_F(Startup, CallbacksTheGameRegisters) {
    EXPECT_EQ(acceptsMusicDisc(19), 1);
    EXPECT_EQ(acceptsMusicDisc(18), 0);
    EXPECT_EQ(acceptsMusicDisc(0), 0);
    EXPECT_EQ(canCloseGame(), 1) << "the quit query always agrees";
}

}  // namespace
