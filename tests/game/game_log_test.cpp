/*
 * Checks the text log of turns that the game writes to thn3.log when its option is on. Figures are
 * added per side during a turn, and writeTurn() puts them out as a block and starts the turn's
 * figures again while the totals run on. Turn 1 also writes a header naming the scenario and the
 * sides. The tests compare the file's text with what these calls should leave.
 */
#include <string>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "game/state/data_dir.h"
#include "game/state/game_log.h"
#include "game/state/game_record.h"
#include "tests/support/test_env.h"

namespace {

// The session must be started with handlers; these do nothing, as no test here exchanges messages.
int receive(MsgRecord*) { return 0; }
int setup(const char*, const char*) { return 0; }

class GameLogTest : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        gGameLog.reset();
        clearGameRecord();
        xNetSession.xStart(nullptr, receive, setup);
        // The game's current scenario, as the set-up chose it (a new game
        // leaves the record's own copy of the name empty).
        ASSERT_TRUE(setScenarioName("ISLES"));
        sideIn(0, "Red", kControlHuman, 0, 1200);
        sideIn(2, "Blue", 1, 0, 900);       // computer
        sideIn(5, "Gold", kControlHuman, 0, 50);
        g.Side[7].present = 1;               // present but out of play: not listed
    }
    // The log and the game record are global, so figures and the enabled state would otherwise
    // reach later tests.
    void TearDown() override {
        gGameLog.reset();
        clearGameRecord();
        testenv::Headless::TearDown();
    }
    static void sideIn(int s, const char* name, int16_t control, uint8_t player, int32_t gold) {
        g.Side[s].present = 1;
        g.Side[s].playing = 1;
        g.Side[s].control = control;
        g.Side[s].netPlayer = player;
        g.Side[s].gold = gold;
        tavr::copyField(g.Side[s].name, sizeof g.Side[s].name, name);
    }
};

TEST_F(GameLogTest, NothingWithoutTheOption) {
    gGameLog.addStat(0, 4, 100);
    gGameLog.writeTurn(1);
    EXPECT_EQ(gGameLog.totalIn[0], 0);
    EXPECT_FALSE(plat::fileExists("thn3.log"));
}

// The second argument picks the figure: 4 is gold in, 2 gold out, 3 the APs column and 1 the Min
// column. Sides print one above their index, so index 5 appears as Side 6. Blue is named in the
// header, but only human sides get turn lines.
TEST_F(GameLogTest, HeaderAndTurnBlocks) {
    gGameLog.enable();
    gGameLog.addStat(0, 4, 999);  // counted, then cleared by the header
    gGameLog.writeTurn(1);
    gGameLog.addStat(0, 4, 300);
    gGameLog.addStat(0, 2, 120);
    gGameLog.addStat(5, 3, 4);
    // Red and Gold both belong to player 0, yet only Red's Min rises.
    gGameLog.addStat(0, 1, 0);   // network player 0: the first human side, Red
    gGameLog.addStat(9, 4, 5);   // no such side
    gGameLog.writeTurn(2);
    gGameLog.writeTurn(2);       // a second banner in the same turn writes nothing
    std::string want =
        "****** NEW GAME STARTED ******\n\n"
        "Scenario Code = <ISLES>\n"
        "Players: 1    My Index: 1\n"
        "   Side 1 (Red): HUMAN played by <Solo> index=0\n"
        "   Side 3 (Blue): AI\n"
        "   Side 6 (Gold): HUMAN played by <Solo> index=0\n"
        "\n\n*** TURN 1 ***\n\n"
        "   Side 1: APs=0   Min=0  GP= 1200 GP(In=0     Out=0    ) TotalGP(In=0       Out=0      )\n"
        "   Side 6: APs=0   Min=0  GP=   50 GP(In=0     Out=0    ) TotalGP(In=0       Out=0      )\n"
        "\n\n*** TURN 2 ***\n\n"
        "   Side 1: APs=0   Min=1  GP= 1200 GP(In=300   Out=120  ) TotalGP(In=300     Out=120    )\n"
        "   Side 6: APs=4   Min=0  GP=   50 GP(In=0     Out=0    ) TotalGP(In=0       Out=0      )\n";
    EXPECT_EQ(testenv::readFile("thn3.log"), want);
    EXPECT_EQ(gGameLog.turnIn[0], 0) << "turn figures start again each turn";
    EXPECT_EQ(gGameLog.totalIn[0], 300);
}

TEST_F(GameLogTest, ALoadedGameAppendsWithoutAHeader) {
    testenv::writeFile("thn3.log", "earlier\n");
    gGameLog.enable();
    gGameLog.writeTurn(5);
    std::string log = testenv::readFile("thn3.log");
    // Finding the text at position 0 means the old line is still first and the turn block follows
    // it directly.
    EXPECT_EQ(log.rfind("earlier\n\n\n*** TURN 5 ***", 0), 0u) << log;
    EXPECT_EQ(log.find("NEW GAME"), std::string::npos);
}

}  // namespace
