// From a chosen scenario into the game on one machine: ChooseScenario with
// the command line's set-up values, the tutorial with its hints and its own
// options, refused names, and PlayerReady when no game waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/net_session.h"
#include "game/frontend/setup_messages.h"
#include "game/state/command_line.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/game_options.h"
#include "game/frontend/game_start.h"
#include "game/frontend/main_menu.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/rules/dispatch.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_canvas.h"

namespace {

using loadtest::SampleLoad;
namespace fs = std::filesystem;

std::vector<int> g_ids;
int captureAndDispatch(MsgRecord* m) {
    g_ids.push_back(m->id);
    return dispatchGameMessage(m);
}

class GameStart : public SampleLoad {
protected:
    void SetUp() override {
        resetGameGlobals();
        SampleLoad::SetUp();
        canvas_ = std::make_unique<testenv::RecordingCanvas>();  // the view bitmap loads
        registerMessageHandlers();
        registerSetupHandlers();
        g_ids.clear();
        xNetSession.receive = captureAndDispatch;
    }
    void TearDown() override {
        xNetSession.receive = nullptr;
        canvas_.reset();
        resetGameGlobals();
        SampleLoad::TearDown();
    }
    std::unique_ptr<testenv::RecordingCanvas> canvas_;
    static void choose(const char* name, int sender = 0) {
        MsgRecord m{};
        m.id = 305;
        m.sender = int16_t(sender);
        std::strncpy(reinterpret_cast<char*>(m.payload + 2), name, 16);
        dispatchGameMessage(m, 18);
    }
    // What the set-up sent, up to the first side's turn start (its
    // production request, 341).
    static std::vector<int> sentSetUp() {
        std::vector<int> out;
        for (int id : g_ids) {
            if (id == 341) break;
            if (id != 304) out.push_back(id);
        }
        return out;
    }
    static bool aTurnStarted() { return std::find(g_ids.begin(), g_ids.end(), 341) != g_ids.end(); }
};

TEST_F(GameStart, AChosenScenarioTakesTheCommandLinesValuesIntoTheGame) {
    gCommandLine.given = 1;
    gCommandLine.difficultyPreset = 4;
    gCommandLine.turnTimeLimit = 6;
    gCommandLine.gameLimitKind = 0;
    gCommandLine.gameLimitValue = 50;
    gCommandLine.optionPreset = 2;
    gCommandLine.side = 1;
    choose("TWINFEN");
    EXPECT_EQ(sentSetUp(), (std::vector<int>{364, 362, 363, 319, 307, 484, 310}));
    EXPECT_EQ(std::string(scenarioName()), "TWINFEN");
    EXPECT_TRUE(mainScreenOpen()) << loadErrorText();
    EXPECT_TRUE(aTurnStarted()) << "the turn loop starts the first human side's turn";
    EXPECT_EQ(g.difficultyPreset, 4);
    EXPECT_EQ(g.gameLimitValue, 50);
    EXPECT_EQ(g.Options.byte[0], 2) << "option preset 2";
    EXPECT_EQ(g.Options.byte[3] >> 3, 6) << "the turn time limit";
}

TEST_F(GameStart, OptionsComeFromOptionsDatElsePresetZero) {
    fs::create_directories("DATA");
    std::string options(42, '\0');
    options[0] = 3;
    options[25] = 0x5A;
    testenv::writeFile("DATA/OPTIONS.DAT", options);
    EXPECT_TRUE(loadGameOptions());
    EXPECT_EQ(g.Options.byte[25], 0x5A);
    testenv::writeFile("DATA/OPTIONS.DAT", options.substr(0, 41));
    EXPECT_FALSE(loadGameOptions()) << "a short file";
    EXPECT_EQ(g.Options.byte[0], 0) << "preset 0";
    EXPECT_EQ(g.Options.startBudget[3], 500);
}

TEST_F(GameStart, RefusedNamesStartNothing) {
    // Twelve characters fit the message's field but not a scenario folder;
    // a name from a client, or while no game waits, changes nothing either.
    choose("TWINFENTWINF");
    choose("TWINFEN", 1);
    EXPECT_TRUE(g_ids.empty());
    EXPECT_FALSE(mainScreenOpen());
    EXPECT_STREQ(scenarioName(), "");
    for (const char* name : {"", "TWINFENTWINF", "A\\B", "..", "TWINFEN"})
        EXPECT_EQ(scenarioNameAcceptable(name), std::strcmp(name, "TWINFEN") == 0) << name;

    MsgRecord ready{};
    ready.id = 310;
    dispatchGameMessage(ready, 4);
    EXPECT_FALSE(mainScreenOpen()) << "PlayerReady without a new game";
}

TEST_F(GameStart, TheTutorialStartsWithItsHintsAndItsOptions) {
    fs::remove("SCENARIO/TUTORIAL");
    copySample("TUTORIAL", "TUTORIAL");
    std::string options(42, '\0');
    options[25] = 0x3C;
    testenv::writeFile("SCENARIO/TUTORIAL/OPT.DAT", options);
    g.hintFlags[0] = 0;
    g.hintFlags[1] = 0xFF;
    g.hintFlags[2] = 0xFF;
    startTutorial();
    EXPECT_EQ(sentSetUp(), std::vector<int>{310});
    EXPECT_EQ(std::string(scenarioName()), "TUTORIAL");
    EXPECT_TRUE(mainScreenOpen()) << loadErrorText();
    EXPECT_EQ(g.hintFlags[0], 1);
    EXPECT_EQ(g.hintFlags[1], 0x09) << "the first turn's hints (the turn, selecting), shown as its turn starts";
    EXPECT_EQ(g.hintFlags[2], 0x80);
    EXPECT_EQ(g.Options.byte[25], 0x3C) << "OPT.DAT read";
}

}  // namespace
