// From a chosen scenario into the game on one machine: ChooseScenario and
// the set-up page's messages with the command line's set-up values, the tutorial with its hints and its own
// options, refused names, and PlayerReady when no game waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/net_session.h"
#include "game/frontend/setup_messages.h"
#include "game/state/command_line.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/game_options.h"
#include "game/state/extra_options.h"
#include "game/rules/path.h"
#include "engine/core/le.h"
#include "game/state/data_dir.h"
#include "game/state/scenario_header.h"
#include "game/frontend/setup_page.h"
#include "game/frontend/main_menu.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/rules/dispatch.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_presenter.h"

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
        gExtraOptions = ExtraOptions{};
        setRandomKindFlag(false);
        canvas_.reset();
        resetGameGlobals();
        SampleLoad::TearDown();
    }
    std::unique_ptr<testenv::RecordingCanvas> canvas_;
    static void choose(const char* name, int sender = 0, int flag = 0) {
        MsgRecord m{};
        m.id = 305;
        m.sender = int16_t(sender);
        m.payload[0] = uint8_t(flag);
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
    // The set-up page (no screens in this fixture; tests/integration/
    // setup_page_test.cpp drives it): SetupScreenReady sends the host's
    // values and claims the side, Ready starts.
    msgSetupScreenReady();
    EXPECT_EQ(sentSetUp(), (std::vector<int>{364, 362, 363, 319, 307, 484}));
    EXPECT_FALSE(mainScreenOpen()) << "the page waits for Ready";
    sendReadyForGame();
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
    options[5] = 0x1B;  // start cities 3, start armies 3
    options[25] = 0x5A;
    const std::string extra = std::string("\x07\x00", 2) + std::string(22, '\0');
    struct Case {
        const char* what;
        int optionsBytes;  // -1: no file
        bool extraFile, randomKind;
        bool whole;
        int preset, byte5, deduction;
    } const cases[] = {
        {"both files", 42, true, false, true, 3, 0x1B, 7},
        {"a short file: preset 0, the extra file still read", 41, true, false, false, 0, 0, 7},
        {"no options file: preset 0, the extra file not read", -1, true, false, false, 0, 0, 2},
        {"the random kind flag: no start modes", 42, false, true, true, 3, 0x00, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("DATA/OPTIONS.DAT");
        fs::remove("DATA/OPT101.DAT");
        if (c.optionsBytes >= 0) testenv::writeFile("DATA/OPTIONS.DAT", options.substr(0, size_t(c.optionsBytes)));
        if (c.extraFile) testenv::writeFile("DATA/OPT101.DAT", extra);
        std::memset(&g.Options, 0xEE, sizeof g.Options);
        gExtraOptions = ExtraOptions{};
        gExtraOptions.bytes[0] = 2;
        setRandomKindFlag(c.randomKind);
        EXPECT_EQ(loadGameOptions(), c.whole);
        setRandomKindFlag(false);
        EXPECT_EQ(g.Options.byte[0], c.preset);
        EXPECT_EQ(g.Options.byte[5] & 0x7F, c.byte5) << "bit 7 is no field of a preset";
        EXPECT_EQ(extraMoveDeduction(), c.deduction);
        if (!c.whole) {
            EXPECT_EQ(g.Options.startBudget[3], 500) << "preset 0's budget";
        }
    }
    // A negative deduction from a file counts 0: it would add moves past the
    // 99 that a move field holds.
    tavr::putU16(gExtraOptions.bytes, 0xFFF6);
    EXPECT_EQ(extraMoveDeduction(), 0);
    EXPECT_EQ(rescaleMoves(99, 1, 1), 99);
}

// An options file that cannot be used is moved out of the way under a name
// of its own: it leaves its place (else every start would refuse it again)
// and never replaces one set aside before.
TEST_F(GameStart, BadOptionsFilesAreSetAsideEachUnderAFreeName) {
    fs::create_directories("DATA");
    const std::string shortFile(41, '\x01');
    std::string outOfRange(42, '\0');
    outOfRange[0] = 9;  // a preset that is none
    const std::string longFile(43, '\x02');
    const size_t boxesBefore = host().messageBoxes().size();
    struct Start {
        std::string file;  // what lies in DATA/OPTIONS.DAT (a folder: what its file KEEP holds)
        const char* keptAs;
        bool folder = false;
    } const starts[] = {
        {shortFile, "DATA/OPTIONS.DAT.BAD"},
        {outOfRange, "DATA/OPTIONS.DAT.BAD2"},
        {longFile, "DATA/OPTIONS.DAT.BAD3"},
        {"a player's file", "DATA/OPTIONS.DAT.BAD4", true},
    };
    for (const Start& st : starts) {
        SCOPED_TRACE(st.keptAs);
        const std::string inPlace = st.folder ? "DATA/OPTIONS.DAT/KEEP" : "DATA/OPTIONS.DAT";
        testenv::writeFile(inPlace, st.file);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loadGameOptions());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("it is kept as DATA\\OPTIONS.DAT.BAD") + (st.keptAs + 20)), std::string::npos)
            << said;
        EXPECT_EQ(g.Options.byte[0], 0) << "the defaults, preset 0";
        EXPECT_FALSE(fs::exists("DATA/OPTIONS.DAT")) << "the bad file left its place";
        ASSERT_TRUE(fs::exists(st.keptAs));
        EXPECT_EQ(testenv::readFile(st.folder ? std::string(st.keptAs) + "/KEEP" : st.keptAs), st.file);
    }
    EXPECT_EQ(testenv::readFile("DATA/OPTIONS.DAT.BAD"), shortFile) << "the first set aside is kept";
    EXPECT_EQ(host().messageBoxes().size(), boxesBefore + 4) << "one warning a bad file";
    // The next start finds no file and warns of nothing.
    EXPECT_FALSE(loadGameOptions());
    EXPECT_EQ(host().messageBoxes().size(), boxesBefore + 4);
}

TEST_F(GameStart, AStartKeepsItsOptionsUnlessACampaignPlays) {
    gCommandLine = CommandLineOptions{};  // no set-up values over the options
    fs::create_directories("DATA");
    fs::remove("DATA/OPTIONS.DAT");  // nothing an earlier start kept
    fs::remove("DATA/OPT101.DAT");
    choose("TWINFEN");
    sendReadyForGame();
    ASSERT_TRUE(mainScreenOpen()) << loadErrorText();
    EXPECT_EQ(testenv::readFile("DATA/OPTIONS.DAT").size(), 42u);
    EXPECT_EQ(testenv::readFile("DATA/OPT101.DAT").size(), 24u);
    EXPECT_EQ(testenv::readFile("DATA/OPTIONS.DAT")[0], 0) << "preset 0, with no file before";

    fs::remove("DATA/OPTIONS.DAT");
    fs::remove("DATA/OPT101.DAT");
    g.campaignFlag = 1;
    EXPECT_FALSE(saveGameOptions());
    EXPECT_FALSE(fs::exists("DATA/OPTIONS.DAT"));
    g.campaignFlag = 0;

    // The extra file only after the options file: a folder in the options
    // file's place fails the first write.
    fs::create_directories("DATA/OPTIONS.DAT");
    EXPECT_FALSE(saveGameOptions());
    EXPECT_FALSE(fs::exists("DATA/OPT101.DAT"));
    fs::remove("DATA/OPTIONS.DAT");
    EXPECT_TRUE(saveGameOptions());
    EXPECT_TRUE(fs::exists("DATA/OPT101.DAT"));
}

TEST_F(GameStart, ChooseScenarioKeepsTheRandomFlagAndTurnsTheHintsOff) {
    g.hintFlags[0] = 1;
    choose("NOSUCH", 0, 1);
    EXPECT_STREQ(scenarioName(), "NOSUCH");
    EXPECT_EQ(g.randomScenario, 1);
    EXPECT_EQ(g.hintFlags[0], 0);
    setScenarioName("");
    g.randomScenario = 0;
    g.hintFlags[0] = 1;
    choose("TWINFEN", 0, 2);
    EXPECT_STREQ(scenarioName(), "") << "a flag other than 0 or 1 is refused";
    EXPECT_EQ(g.hintFlags[0], 1);
    EXPECT_FALSE(mainScreenOpen());
}

TEST_F(GameStart, ChoosingARandomWorldDropsTheLastGeneratedWorldsAreasFromTheGameFolder) {
    // The game folder's AREA.DAT is the last generated world's copy, which a
    // random world's folder would take before its own.
    testenv::writeFile("AREA.DAT", "another world's areas");
    choose("NOSUCH", 0, 0);
    EXPECT_EQ(testenv::readFile("AREA.DAT"), "another world's areas") << "a scenario of SCENARIO\\ reads its own";
    testenv::writeFile("RANDSCEN/ISLE/AREA.DAT", "the isle's areas");
    choose("ISLE", 0, 1);
    EXPECT_EQ(g.randomScenario, 1);
    EXPECT_FALSE(std::filesystem::exists("AREA.DAT"));
    EXPECT_EQ(testenv::readFile("RANDSCEN/ISLE/AREA.DAT"), "the isle's areas");
    const char* folder = resolveGamePath(kFolderScenario, "AREA.DAT");
    ASSERT_NE(folder, nullptr);
    EXPECT_STREQ(folder, "RANDSCEN\\ISLE\\");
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
    fs::create_directories("DATA");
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
    EXPECT_EQ(testenv::readFile("DATA/OPTIONS.DAT")[25], 0x3C) << "kept like the options of any start";
}

// A scenario whose map does not load says so on the standard error before
// its notice shows (a run ended while the notice waits for OK leaves the
// word), one sentence after another on one line.
class StderrAtNotice : public testenv::RecordingPresenter {
public:
    int openNoticeScreen(const char* title, const char* text, int showTime, int idleFlag, int timeout,
                         int stayOpen) override {
        if (capturing) {
            said = testing::internal::GetCapturedStderr();
            capturing = false;
        }
        return RecordingPresenter::openNoticeScreen(title, text, showTime, idleFlag, timeout, stayOpen);
    }
    bool capturing = false;
    std::string said;
};

TEST_F(GameStart, AScenarioThatDoesNotLoadIsOnTheStandardErrorBeforeItsNotice) {
    gCommandLine = CommandLineOptions{};  // no set-up values over the options
    fs::remove("DATA/OPTIONS.DAT");
    copySample("TWINFEN", "BROKEN");
    const std::string map = "SCENARIO/BROKEN/MAP.DAT";
    testenv::writeFile(map, testenv::readFile(map).substr(0, 1000));
    choose("BROKEN");
    StderrAtNotice shows;
    shows.install();
    shows.capturing = true;
    testing::internal::CaptureStderr();
    sendReadyForGame();
    if (shows.capturing) testing::internal::GetCapturedStderr();
    ASSERT_EQ(shows.notices.size(), 1u) << loadErrorText();
    EXPECT_FALSE(mainScreenOpen());
    EXPECT_EQ(shows.said,
              "thn3: scenario BROKEN did not load: The file MAP.DAT holds a short or damaged record. "
              "The map of BROKEN could not be read.\n");
}

}  // namespace
