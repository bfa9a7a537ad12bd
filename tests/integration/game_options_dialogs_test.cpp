// The scenario choice (dialog 2), the game options (dialog 7), the side
// settings (dialog 8) and the options summary (dialog 110) on the kit,
// driven by clicks: which scenarios dialog 2 lists for which players and
// worlds, what Choose and a double click send, the random line in a network
// game; what each control of dialog 7 sets in the work copy, its enabling,
// its labels, what OK and Cancel send; dialog 8's OK and Cancel; the
// summary's texts and its refill on SetGameOptions. Screenshots of the four
// dialogs at 640, 800 and 1024 wide go to the test output.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input_hooks.h"
#include "engine/ui/label.h"
#include "engine/script_probes.h"
#include "engine/ui/slider.h"
#include "engine/gfx/palette.h"
#include "game/frontend/game_options.h"
#include "game/frontend/game_options_dialog.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/scenario_select.h"
#include "game/frontend/setup_messages.h"
#include "game/frontend/side_settings_dialog.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/screens/options_summary.h"
#include "game/state/extra_options.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/shown_text.h"

namespace {

using screentest::KitScreens;
namespace fs = std::filesystem;

struct Sent {
    int id;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;
// Records every message; ChooseScenario goes no further (no scenario of
// these fixtures loads).
int capture(MsgRecord* m) {
    g_sent.push_back({m->id, std::vector<uint8_t>(m->payload, m->payload + 48)});
    if (m->id == 305) return 0;
    return dispatchGameMessage(m);
}

void writeScenario(const std::string& dir, const char* name, int sides, const char* world) {
    fs::create_directories(dir);
    std::string header(376, '\0');
    std::memcpy(&header[56], name, std::strlen(name));
    testenv::writeFile(dir + "/SCENARIO.DAT", header);
    std::string sidesFile(9 * 452, '\0');
    for (int s = 0; s < sides; ++s) sidesFile[size_t(s) * 452] = 1;
    testenv::writeFile(dir + "/SIDES.DAT", sidesFile);
    std::string city("\x0C\x00", 2), map(18, '\0'), ruin("\x03\x00", 2);
    tavr::putU16(reinterpret_cast<uint8_t*>(&map[0]), 40);
    tavr::putU16(reinterpret_cast<uint8_t*>(&map[2]), 30);
    testenv::writeFile(dir + "/CITY.DAT", city);
    testenv::writeFile(dir + "/MAP.DAT", map);
    testenv::writeFile(dir + "/RUIN.DAT", ruin);
    if (world) testenv::writeFile(dir + "/WORLD.DAT", std::string(world) + std::string(9 - std::strlen(world), '\0'));
}

class GameOptionDialogs : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        registerSetupHandlers();
        g_sent.clear();
        gExtraOptions = ExtraOptions{};
        fs::remove_all("SCENARIO");
        fs::remove_all("RANDSCEN");
        fs::remove_all("WORLD");
        fs::create_directories("DATA");
        writeScenario("SCENARIO/ALPHA", "Alpha", 4, nullptr);
        writeScenario("SCENARIO/BETA", "Beta", 2, "westmark");  // the world's name in another case
        writeScenario("SCENARIO/GAMMA", "Gamma", 5, nullptr);
        writeScenario("SCENARIO/DEEP/INNER", "Inner", 8, nullptr);  // nested: never listed
        writeScenario("SCENARIO/TWELVECHARSX", "Twelve", 8, nullptr);  // no scenario name
        writeScenario("SCENARIO/OTHER", "Other", 8, "Eastfold");
        fs::create_directories("SCENARIO/EMPTY");  // no SCENARIO.DAT
        testenv::writeFile("SCENARIO/EMPTY/SIDES.DAT", std::string(9 * 452, '\1'));
        writeScenario("RANDSCEN/RND1", "Random one", 2, nullptr);
        std::string world(44, '\0');
        std::memcpy(&world[0], "West", 4);
        std::memcpy(&world[12], "Westmark", 8);
        fs::create_directories("WORLD");
        testenv::writeFile("WORLD/WEST.DAT", world);
    }
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = capture;
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        setRandomKindFlag(false);
        gExtraOptions = ExtraOptions{};
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void pump() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    static void click(int x, int y) {
        pump();
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        pump();
    }
    // A press on a list line as the window hands it on (a second press as
    // a double click).
    static void lineClick(int x, int y, bool twice = false) {
        pump();
        xHookListPress(x, y, 0, 0);
        xHookListRelease(x, y);
        pump();
        if (!twice) return;
        xHookListPress(x, y, 1, 0);
        xHookListRelease(x, y);
        pump();
    }
    // A click on the middle of a control of the top screen.
    // (A disabled or hidden control takes no click.)
    static void press(int32_t id) {
        pump();
        int32_t x = 0, y = 0;
        if (xScriptControlCentre(id, &x, &y)) click(x, y);
    }
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    static xcSlider* slider(int32_t id) { return dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(id)); }
    static std::vector<int> sentIds() {
        std::vector<int> out;
        for (const Sent& s : g_sent)
            if (s.id != 304) out.push_back(s.id);
        return out;
    }
    // Dialog 2 (530 x 300) in the middle of 640 x 480: a scenario line.
    static constexpr int kLineX = 55 + 245, kFirstLineY = 90 + 65, kLineHeight = 15;
};

std::string labelText(int32_t id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? std::string(l->text) : "<no label>";
}

std::vector<std::string> foldersOf(const std::vector<ScenarioChoiceLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.folder);
    return out;
}

TEST_F(GameOptionDialogs, TheScenarioListFollowsTheWorldAndThePlayers) {
    open();
    EXPECT_EQ(worldLineTexts(), (std::vector<std::string>{"Realm", "Random scenarios", "Westmark"}));
    using V = std::vector<std::string>;
    struct Case {
        int world, players;
        V folders;
    } const cases[] = {
        {0, 1, {"ALPHA", "GAMMA"}},  // no WORLD.DAT: the default world
        {0, 4, {"ALPHA", "GAMMA"}},
        {0, 5, {"GAMMA"}},
        {2, 1, {"BETA"}},  // its world named in another case
        {2, 3, {}},
        {1, 1, {"RND1"}},  // the random line: every scenario of RANDSCEN
        {1, 2, {"RND1"}},
        {1, 3, {}},
        {3, 1, {}},  // no such line
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldersOf(listScenariosForWorld(c.world, c.players)), c.folders)
            << "world " << c.world << ", " << c.players << " players";
}

// The kit's world file of the default world names line 0's world: it is not
// listed again, and the default line (preselected) lists the scenarios made
// without WORLD.DAT (as the editor makes them) beside those naming it.
TEST_F(GameOptionDialogs, TheDefaultWorldIsListedOnceWithItsScenariosMadeInTheEditor) {
    std::string realm(44, '\0');
    std::memcpy(&realm[0], "Realm", 5);
    std::memcpy(&realm[12], "Realm", 5);
    testenv::writeFile("WORLD/REALM.DAT", realm);
    writeScenario("SCENARIO/DELTA", "Delta", 4, "REALM");
    open();
    EXPECT_EQ(worldLineTexts(), (std::vector<std::string>{"Realm", "Random scenarios", "Westmark"}));
    EXPECT_EQ(foldersOf(listScenariosForWorld(0, 1)), (std::vector<std::string>{"ALPHA", "DELTA", "GAMMA"}));
    ASSERT_EQ(openScenarioSelectScreen(), 0);
    EXPECT_EQ(xGetListSel(2), 0) << "the default world preselected";
}

TEST_F(GameOptionDialogs, ChooseAndADoubleClickSendTheLinesFolderAndFlag) {
    open();
    ASSERT_EQ(openScenarioSelectScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kScenarioSelectDialog);
    EXPECT_EQ(xGetListSel(2), 0) << "the default world preselected";
    EXPECT_EQ(stateOf(7), 2) << "no scenario selected";
    lineClick(kLineX, kFirstLineY + kLineHeight);
    EXPECT_EQ(chosenScenarioFolder(), "GAMMA");
    EXPECT_EQ(stateOf(7), 0);
    testenv::keepScreenshot("dialog_2_640");
    press(7);
    ASSERT_EQ(sentIds(), std::vector<int>{305});
    EXPECT_EQ(g_sent[0].payload[0], 0) << "not random";
    EXPECT_STREQ(reinterpret_cast<const char*>(g_sent[0].payload.data() + 2), "GAMMA");

    // The random line (world line 1): a double click on its scenario.
    g_sent.clear();
    lineClick(55 + 90, 90 + 65 + kLineHeight);
    EXPECT_EQ(xGetListSel(2), 1);
    lineClick(kLineX, kFirstLineY, true);
    ASSERT_EQ(sentIds(), std::vector<int>{305});
    EXPECT_EQ(g_sent[0].payload[0], 1) << "random";
    EXPECT_STREQ(reinterpret_cast<const char*>(g_sent[0].payload.data() + 2), "RND1");
    press(8);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
}

// A scenario name of 31 characters: its list line keeps off the list's
// frame and the scroll bar beside it, and the summary's title stays over
// the rule under it, in from the picture's edges.
TEST_F(GameOptionDialogs, ALongScenarioNameStaysInsideTheListAndTheSummary) {
    writeScenario("SCENARIO/LONG", "The Siege of the Northern Forts", 4, nullptr);
    open();
    ASSERT_EQ(openScenarioSelectScreen(), 0);
    const auto lines = listScenariosForWorld(0, 1);
    int longLine = 0;
    while (longLine < int(lines.size()) && lines[size_t(longLine)].folder != "LONG") ++longLine;
    ASSERT_LT(longLine, int(lines.size()));
    lineClick(kLineX, kFirstLineY + longLine * kLineHeight);
    ASSERT_EQ(chosenScenarioFolder(), "LONG");
    testenv::keepScreenshot("dialog_2_long_name");
    const uint8_t* px = xDisplay.xPixels();
    auto at = [&](int x, int y) { return int(px[size_t(y) * size_t(xDisplay.pitch) + size_t(x)]); };
    // List 1 at (241, 148), 150 x 196, frame colour 33, its slider from x 391;
    // the selected line in colour 27 on the bar, the others in 27 too.
    const int listRight = 55 + 186 + 149, top = 90 + 58;
    for (int y = top + 1; y < top + 1 + int(lines.size()) * kLineHeight; ++y) {
        EXPECT_EQ(at(listRight, y), 33) << "the list's right frame at y " << y;
        for (int x = listRight + 1; x < listRight + 17; ++x) EXPECT_NE(at(x, y), 27) << "text on the slider at " << x << "," << y;
    }
    // The summary's picture spans x 432..559; its title is drawn in 144,
    // over the rule under it (x 444..548), clear of the picture's edges.
    const int pictureLeft = 55 + 370 + 7, ruleLeft = pictureLeft + 12, ruleRight = pictureLeft + 116;
    int titleInk = 0;
    for (int y = top + 4 + 8; y < top + 4 + 30; ++y)
        for (int x = 55 + 370 - 20; x < 55 + 370 + 142 + 20; ++x) {
            if (at(x, y) != 144) continue;
            ++titleInk;
            EXPECT_TRUE(x >= ruleLeft && x <= ruleRight) << "title ink beyond the rule at " << x << "," << y;
        }
    EXPECT_GT(titleInk, 0) << "the title is drawn";
}

TEST_F(GameOptionDialogs, TheRandomLineChoosesNothingWithTwoPlayers) {
    open();
    xNetSession.playerCount = 2;
    ASSERT_EQ(openScenarioSelectScreen(), 0);
    lineClick(55 + 90, 90 + 65 + kLineHeight);
    ASSERT_EQ(xGetListSel(2), 1);
    lineClick(kLineX, kFirstLineY);
    EXPECT_EQ(xGetListSel(1), 0) << "RND1 has room for two";
    EXPECT_EQ(stateOf(7), 2);
    press(7);
    lineClick(kLineX, kFirstLineY, true);
    EXPECT_TRUE(sentIds().empty());
}

TEST_F(GameOptionDialogs, TheGameOptionsSetTheWorkCopyAndOkSendsIt) {
    open();
    applyOptionPreset(0, g.Options);
    g.Side[0].present = g.Side[1].present = 1;
    ASSERT_EQ(openGameOptionsScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kGameOptionsScreen);
    GameOptions& w = gameOptionsWork();
    EXPECT_EQ(w.byte[0], 255) << "chosen one by one";
    struct Case {
        int32_t check;
        int byte, bit;
    } const checks[] = {{6, 2, 4}, {7, 2, 5}, {2, 2, 0}, {3, 2, 2}, {4, 2, 1}, {46, 3, 1}, {29, 4, 0}, {28, 4, 1},
                        {9, 6, 0}, {35, 7, 3}, {36, 7, 4}, {37, 7, 6}, {38, 7, 7}, {39, 8, 0}, {40, 8, 1}};
    for (const Case& c : checks) {
        const int before = (w.byte[c.byte] >> c.bit) & 1;
        press(c.check);
        EXPECT_EQ((w.byte[c.byte] >> c.bit) & 1, before ^ 1) << "check " << c.check;
    }
    // Check 5 follows ruin knowledge (byte 7 bit 4), just switched on.
    ASSERT_TRUE(w.byte[7] & 0x10);
    EXPECT_EQ(stateOf(5), 0);
    press(36);
    EXPECT_EQ(stateOf(5), 2);

    // The start modes and what they enable: the budgets (27, 50) follow
    // start-army mode 3 (bought armies, 24), the choice of start cities
    // (58) start-city mode 3.
    press(23);
    EXPECT_EQ(w.byte[5] & 7, 2);
    EXPECT_EQ(stateOf(24), 0);
    EXPECT_FALSE(slider(27)->enabled);
    EXPECT_EQ(stateOf(58), 2);
    EXPECT_EQ(stateOf(49), 2);
    EXPECT_EQ(stateOf(17), 2);
    press(16);
    EXPECT_EQ((w.byte[5] >> 3) & 7, 3);
    EXPECT_EQ(stateOf(49), 0);
    EXPECT_EQ(stateOf(17), 0);
    EXPECT_EQ(stateOf(58), 0);
    EXPECT_TRUE(slider(19)->enabled);
    EXPECT_EQ(stateOf(50), 2) << "the budgets follow start-army mode 3";
    EXPECT_FALSE(slider(27)->enabled);
    press(24);
    EXPECT_EQ(w.byte[5] & 7, 3);
    EXPECT_EQ(stateOf(50), 0);
    EXPECT_TRUE(slider(27)->enabled);
    press(23);

    press(17);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(w.byte[17 + s], 1);

    press(43);  // razing 1
    EXPECT_EQ((w.byte[7] >> 1) & 3, 1);
    press(11);  // garrisons by dice
    EXPECT_EQ((w.byte[6] >> 1) & 3, 1);
    press(56);
    EXPECT_EQ(extraOptionsWork().bytes[8], 1);

    const GameOptions sentCopy = w;
    const ExtraOptions sentExtra = extraOptionsWork();
    press(47);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
    ASSERT_EQ(sentIds(), (std::vector<int>{318, 487}));
    EXPECT_EQ(std::memcmp(g_sent[0].payload.data(), &sentCopy, sizeof sentCopy), 0);
    EXPECT_EQ(std::memcmp(g_sent[1].payload.data(), &sentExtra, sizeof sentExtra), 0);
    EXPECT_EQ(g.Options.byte[0], 255);
    EXPECT_EQ(gExtraOptions.bytes[8], 1);
}

TEST_F(GameOptionDialogs, TheGameOptionsEnablingFollowsTheGameAndTheLabelsTheSides) {
    open();
    struct Case {
        const char* what;
        int players;
        bool randomKind;
        int armyMode;
        int16_t own, turnOrder, cityRadio, armyRadio, budgets;
    } const cases[] = {
        {"one machine", 1, false, 0, 0, 0, 0, 0, 2},
        {"a network game", 2, false, 0, 2, 2, 0, 0, 2},
        {"a random world of a special kind", 1, true, 0, 0, 0, 2, 2, 2},
        {"bought start armies (from a file)", 1, false, 3, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xNetSession.playerCount = int16_t(c.players);
        setRandomKindFlag(c.randomKind);
        applyOptionPreset(0, g.Options);
        g.Options.byte[5] = uint8_t(c.armyMode);
        ASSERT_EQ(openGameOptionsScreen(), 0);
        EXPECT_EQ(stateOf(2), c.own);
        EXPECT_EQ(stateOf(46), c.turnOrder);
        EXPECT_EQ(stateOf(13), c.cityRadio);
        EXPECT_EQ(stateOf(21), c.armyRadio);
        EXPECT_EQ(stateOf(50), c.budgets);
        press(48);
        EXPECT_TRUE(sentIds().empty()) << "Cancel sends nothing";
    }
    xNetSession.playerCount = 1;
    setRandomKindFlag(false);

    // Labels 18 and 26 compare the present sides only.
    for (int s = 0; s < 8; ++s) g.Side[s].present = s < 3;
    applyOptionPreset(0, g.Options);
    g.Options.byte[9 + 5] = 7;  // an absent side's count
    ASSERT_EQ(openGameOptionsScreen(), 0);
    EXPECT_EQ(labelText(18), "1 city per side");
    EXPECT_EQ(labelText(26), "500 gold per side");
    gameOptionsWork().byte[9 + 1] = 3;
    gameOptionsWork().startBudget[2] = 100;
    press(29);  // any change relabels
    EXPECT_EQ(labelText(18), "Set side by side");
    EXPECT_EQ(labelText(26), "Set side by side");
    press(48);
}

// The words over the start-city count and the budget sliders are drawn in
// the colour a locked box's words take while their sliders are locked, and
// in the usable colour once the start modes unlock them: read back from
// the display against the words of "No scenario heroes" (box 17), which
// the same start mode locks.
TEST_F(GameOptionDialogs, TheLockedSlidersWordsTakeTheLockedColour) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        open(w, h);
        applyOptionPreset(0, g.Options);
        g.Options.byte[5] = 0;  // start cities and armies from the scenario
        ASSERT_EQ(openGameOptionsScreen(), 0);
        xScreenStack.xRedrawDirty();
        const shown::Area dialog{xScreenStack.originX, xScreenStack.originY, 620, 460};
        // The colour the words read whole in: the usable one (31), the
        // boxes' locked one (29) or the palette's dimmed usable one.
        auto colourOf = [&](const std::string& text) {
            for (int colour : {31, 29, int(xPalette.dimTable[31])})
                if (shown::findText(text, 3, colour, dialog).found()) return colour;
            return -1;
        };
        const int lockedBox = colourOf("No scenario heroes");
        ASSERT_NE(lockedBox, -1) << "the box's words are not shown";
        ASSERT_NE(lockedBox, 31) << "box 17 is locked with counts off";
        EXPECT_EQ(colourOf(labelText(18)), lockedBox) << "\"" << labelText(18) << "\" over the locked count slider";
        EXPECT_EQ(colourOf(labelText(26)), lockedBox) << "\"" << labelText(26) << "\" over the locked budget slider";
        testenv::keepScreenshot("game_options_locked_sliders_" + std::to_string(w));
        press(16);  // counts per side: the count slider and box 17 usable
        press(24);  // bought armies: the budget slider usable
        xScreenStack.xRedrawDirty();
        EXPECT_EQ(colourOf("No scenario heroes"), 31);
        EXPECT_EQ(colourOf(labelText(18)), 31) << "\"" << labelText(18) << "\" over the usable count slider";
        EXPECT_EQ(colourOf(labelText(26)), 31) << "\"" << labelText(26) << "\" over the usable budget slider";
        press(48);
        TearDown();
        SetUp();
    }
}

TEST_F(GameOptionDialogs, TheSideSettingsEditACopyThatOkGivesBack) {
    open();
    for (int s = 0; s < 8; ++s) g.Side[s].present = s < 3;
    g.Side[2].control = 3;  // out of play
    std::strcpy(g.Side[0].name, "Northmen");
    GameOptions o{};
    applyOptionPreset(0, o);
    ASSERT_EQ(openSideSettingsScreen(o), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kSideSettingsScreen);
    EXPECT_TRUE(slider(18)->enabled);
    EXPECT_FALSE(slider(20)->enabled) << "a side out of play";
    EXPECT_EQ(stateOf(28), 2);
    EXPECT_EQ(stateOf(33), 2) << "an absent side";
    press(26);
    press(34);  // Cancel
    EXPECT_EQ(o.byte[17], 0) << "Cancel gives nothing back";
    ASSERT_EQ(openSideSettingsScreen(o), 0);
    press(26);
    press(35);  // OK
    EXPECT_EQ(o.byte[17], 1);
}

TEST_F(GameOptionDialogs, TheSummaryShowsTheOptionsAndRefillsOnSetGameOptions) {
    open();
    applyOptionPreset(0, g.Options);
    g.Options.byte[5] = 1;  // start-army mode 1
    ASSERT_EQ(openOptionsSummaryScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kOptionsSummaryDialog);
    EXPECT_EQ(labelText(43), xTextTable.xGetText(350, 1));
    EXPECT_EQ(labelText(44), "");
    GameOptions o = g.Options;
    o.byte[5] = 3;  // bought start armies
    for (int s = 0; s < 8; ++s) {
        g.Side[s].present = s != 4;
        o.startBudget[s] = int16_t(100 * (s + 1));
    }
    sendSetGameOptions(&o);
    EXPECT_EQ(labelText(43), "100,200,300");
    EXPECT_EQ(labelText(44), "400, - ,600");
    EXPECT_EQ(labelText(45), "700,800");
    const OptionsSummaryTexts t = optionsSummaryTexts(o);
    EXPECT_EQ(t.startArmies[1], "400, - ,600");
    press(2);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
}

class DialogShots : public GameOptionDialogs, public ::testing::WithParamInterface<int> {};

TEST_P(DialogShots, EachDialogOpensAtEverySize) {
    const int w = GetParam(), h = w * 3 / 4;
    open(w, h);
    for (int s = 0; s < 8; ++s) {
        g.Side[s].present = s < 4;
        std::snprintf(g.Side[s].name, sizeof g.Side[s].name, "Realm %d", s + 1);
    }
    applyOptionPreset(1, g.Options);
    ASSERT_EQ(openScenarioSelectScreen(), 0);
    testenv::keepScreenshot("dialog_2_" + std::to_string(w));
    xScreenStack.xClosePopup();
    ASSERT_EQ(openGameOptionsScreen(), 0);
    testenv::keepScreenshot("dialog_7_" + std::to_string(w));
    ASSERT_EQ(openSideSettingsScreen(gameOptionsWork()), 0);
    testenv::keepScreenshot("dialog_8_" + std::to_string(w));
    xScreenStack.xClosePopup();
    xScreenStack.xClosePopup();
    ASSERT_EQ(openOptionsSummaryScreen(), 0);
    testenv::keepScreenshot("dialog_110_" + std::to_string(w));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogShots, ::testing::Values(640, 800, 1024));

}  // namespace
