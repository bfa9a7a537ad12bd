// The random world page (page 5) and its side-set dialog (131) on the kit:
// reached from the main menu's Random World button, filled from the record,
// changed only by the host and only through the record's messages; a
// smaller size holding the counts, hidden settings, the kind's colour slots,
// the side set, a name the generator would refuse, a client's page, and
// generation from Generate. Screenshots of the page and the dialog go to the
// test output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_entry.h"
#include "game/frontend/game_options.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/random_world.h"
#include "game/frontend/random_world_page.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/screens/army_screens.h"
#include "game/screens/notice.h"
#include "game/state/command_line.h"
#include "game/state/data_dir.h"
#include "game/state/machine_context.h"
#include "game/state/random_world_settings.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/integration/sent_messages.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;
using namespace screeninput;
using sentmsg::captureAndDispatch;
using sentmsg::sentIds;

constexpr int kMainMenuScreen = 1;

class RandomWorldPage : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        registerSetupHandlers();
        randomWorldState() = RandomWorldState{};
        setRandomKindFlag(false);
        gCommandLine = CommandLineOptions{};
        gCommandLine.side = -1;
        sentmsg::sentMessages().clear();
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        randomWorldState() = RandomWorldState{};
        setRandomKindFlag(false);
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // The main menu, then its Random World button.
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        registerGamePaths();
        xNetSession.receive = captureAndDispatch;
        ASSERT_EQ(openMainMenuScreen(), 0);
        clickControl(3);
        ASSERT_EQ(xScreenStack.xGetScreenId(), kRandomWorldScreen);
        sentmsg::sentMessages().clear();
    }
    static RandomWorldSettings& s() { return randomWorldState().settings; }
    static std::string entryText(int id) {
        char buffer[32] = {};
        xGetEntryText(id, buffer, sizeof buffer);
        return buffer;
    }
    static std::string labelText(int id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : "<no label>";
    }
    static int sliderMaximum(int id) {
        auto* sl = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(id));
        return sl ? sl->maximum : -1;
    }
    static bool sliderEnabled(int id) {
        auto* sl = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(id));
        return sl && sl->enabled;
    }
    static void type(int entry, const std::string& keys) {
        clickControl(entry);
        for (char c : keys) xInput.xKey(uint8_t(c));
        pump();
    }
};

TEST_F(RandomWorldPage, TheMainMenuOpensThePageFilledFromTheRecord) {
    open();
    EXPECT_EQ(entryText(3), "NewWorld");
    EXPECT_EQ(entryText(5), std::to_string(s().seed));
    EXPECT_EQ(xGetCtrlCheck(12), 1) << "size 3";
    EXPECT_EQ(labelText(19), "40");
    EXPECT_EQ(labelText(20), "20");
    EXPECT_EQ(labelText(21), "20");
    EXPECT_EQ(labelText(22), "1");
    // Size 3: cities 25..50, ruins 0..30, sites 0..35, layout 0..2.
    EXPECT_EQ(sliderMaximum(23), 25);
    EXPECT_EQ(xGetSliderPos(23), 15);
    EXPECT_EQ(sliderMaximum(26), 2);
    EXPECT_EQ(labelText(34), "Kind: plain");
    EXPECT_EQ(labelText(36), "Hills and mountains: some");
    EXPECT_EQ(labelText(37), "Rivers: some");
    EXPECT_EQ(labelText(38), "Forests: some");
    EXPECT_EQ(labelText(44), "Random");
    EXPECT_EQ(labelText(47), "Terrain: the common look");
    for (int id : {3, 5, 6, 7, 9, 14, 30, 31, 33, 35, 39, 40, 41, 45, 48}) EXPECT_EQ(stateOf(id), 0) << id;
    EXPECT_EQ(stateOf(42), 2) << "a plain world has no colour slots";
    EXPECT_EQ(stateOf(32), 2) << "no chat alone";
    testenv::keepScreenshot("random_world_page_640");

    // Every change goes out as the record's message and comes back.
    struct Case {
        int control;
        int message;
        int (*read)();
        int expected;
    } cases[] = {
        {39, 389, [] { return int(s().reliefAmount); }, 3},
        {40, 390, [] { return int(s().riverAmount); }, 3},
        {41, 391, [] { return int(s().forestAmount); }, 3},
        {48, 514, [] { return int(s().mode); }, 1},
        {35, 392, [] { return int(s().kind); }, 1},
        {30, 388, [] { return int(s().preview); }, 1},
    };
    for (const Case& c : cases) {
        sentmsg::sentMessages().clear();
        clickControl(c.control);
        EXPECT_EQ(sentIds(), std::vector<int>{c.message}) << c.control;
        EXPECT_EQ(c.read(), c.expected) << c.control;
    }
    EXPECT_EQ(labelText(36), "Hills and mountains: many");
    EXPECT_EQ(labelText(47), "Terrain: the green look");
    EXPECT_EQ(labelText(34), "Kind: Utopia");
    EXPECT_TRUE(randomKindFlag());

    sentmsg::sentMessages().clear();
    clickControl(31);
    EXPECT_EQ(sentIds(), std::vector<int>{380});
    EXPECT_EQ(entryText(5), std::to_string(s().seed));
    EXPECT_GE(s().seed, 1);
    EXPECT_LE(s().seed, 30000);

    clickControl(7);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuScreen);
}

TEST_F(RandomWorldPage, ASmallerSizeHoldsTheCountsAndTheSliders) {
    open();
    clickControl(14);  // size 5
    sendSetRandomWorldCities(80);
    sendSetRandomWorldRuins(50);
    sendSetRandomWorldSites(40);
    sendSetRandomWorldFourthCount(4);
    EXPECT_EQ(labelText(22), "4");
    EXPECT_EQ(sliderMaximum(23), 40);
    clickControl(9);  // size 0
    EXPECT_EQ(s().size, 0);
    EXPECT_EQ(labelText(19), "15");
    EXPECT_EQ(labelText(20), "10");
    EXPECT_EQ(labelText(21), "15");
    EXPECT_EQ(labelText(22), "1");
    EXPECT_EQ(sliderMaximum(23), 7);
    EXPECT_EQ(xGetSliderPos(23), 7);
    EXPECT_EQ(sliderMaximum(26), 1);
    // A slider sends the size's least plus its place.
    sentmsg::sentMessages().clear();
    xSetSliderPos(23, 2);
    post(xEV_SLIDER, 23, 0, 0);
    pump();
    EXPECT_EQ(sentIds(), std::vector<int>{383});
    EXPECT_EQ(s().cities, 10);
}

TEST_F(RandomWorldPage, HiddenSettingsShowNothingAndDrawTheirCountsInTheUpperHalf) {
    open();
    clickControl(33);
    EXPECT_TRUE(randomWorldState().hidden);
    EXPECT_EQ(entryText(5), "****");
    for (int id : {19, 20, 21, 22}) EXPECT_EQ(labelText(id), "?") << id;
    EXPECT_EQ(labelText(36), "Hills and mountains: ?");
    for (int id : {5, 39, 40, 41}) EXPECT_EQ(stateOf(id), 2) << id;
    for (int id : {23, 24, 25, 26}) EXPECT_FALSE(sliderEnabled(id)) << id;
    EXPECT_EQ(stateOf(6), 0) << "a hidden world still generates";
    // Size 3: cities 25..50 (n 26, the upper half from 38), ruins 0..30
    // (from 15), sites 0..35 (from 18).
    EXPECT_GE(s().cities, 38);
    EXPECT_GE(s().ruins, 15);
    EXPECT_GE(s().sites, 18);
    // Another size draws again in its own range, even before its size
    // message is back.
    for (int size = 0; size < kRandomSizes; ++size) {
        clickControl(9 + size);
        const RandomSizeRanges& r = randomSizeRanges(size);
        const int n = r.cities.high - r.cities.low + 1;
        EXPECT_GE(s().cities, r.cities.low + n / 2) << size;
        EXPECT_LE(s().cities, r.cities.high) << size;
        EXPECT_LE(s().layout, r.layout.high) << size;
        EXPECT_LE(s().reliefAmount, 4);
    }
    clickControl(33);
    EXPECT_FALSE(randomWorldState().hidden);
    EXPECT_EQ(entryText(5), std::to_string(s().seed));
    EXPECT_EQ(labelText(19), std::to_string(s().cities));
    EXPECT_EQ(stateOf(39), 0);
}

TEST_F(RandomWorldPage, AKindWithSlotsOpensItsColoursAndTheSideSetDialogSetsTheChoice) {
    open();
    clickControl(35);
    clickControl(35);  // kind 2: slot 0 holds side 7
    EXPECT_EQ(s().slots[0], 7);
    EXPECT_EQ(stateOf(42), 0);
    clickControl(42);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kArmyEventLayout);
    testenv::keepScreenshot("random_world_colours_640");
    sentmsg::sentMessages().clear();
    clickControl(13);  // the slot's next colour
    clickControl(2);
    EXPECT_EQ(sentIds(), (std::vector<int>{393, 393, 393, 393}));
    EXPECT_EQ(s().slots[0], 0);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kRandomWorldScreen);

    clickControl(45);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kSideSetDialog);
    EXPECT_EQ(xGetListSel(4), 0) << "the random line";
    EXPECT_STREQ(xGetListText(4, 0), "Random");
    EXPECT_STREQ(xGetListText(4, 8), "The far isles");
    testenv::keepScreenshot("random_world_side_set_640");
    xSetListSel(4, 3);
    sentmsg::sentMessages().clear();
    clickControl(2);
    EXPECT_EQ(sentIds(), std::vector<int>{506});
    EXPECT_EQ(randomWorldState().sideChoice, 2);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kRandomWorldScreen);
    EXPECT_EQ(labelText(44), "The hill clans");
    // Cancel keeps the choice.
    clickControl(45);
    ASSERT_EQ(xGetListSel(4), 3);
    xSetListSel(4, 0);
    clickControl(3);
    EXPECT_EQ(randomWorldState().sideChoice, 2);
}

TEST_F(RandomWorldPage, ANameTheGeneratorWouldRefuseNeitherReachesTheRecordNorGenerates) {
    open();
    type(3, std::string(8, '\b'));
    EXPECT_EQ(entryText(3), "");
    EXPECT_STREQ(s().name, "NewWorld") << "an empty name is not sent";
    EXPECT_EQ(stateOf(6), 2);
    // A name no folder can take: the record keeps its name, and Generate
    // says why, writes nothing and keeps the page with the typed text.
    for (const std::string& name : {std::string(".."), std::string("Foo."), std::string("Foo "),
                                    std::string("Fo/o"), std::string("Foo..")}) {
        SCOPED_TRACE(name);
        type(3, std::string(8, '\b') + name);
        EXPECT_STREQ(s().name, "NewWorld");
        int shown = -1;
        ticksteps::armSteps({[&] { shown = xScreenStack.xGetScreenId(); }, [] {
                                 xcEvent ev;
                                 ev.xSet(xEV_ACTIVATED, kNoticeOkButton, 0, -1, -1, -1, -1);
                                 ev.xPost();
                             }});
        activate(6);
        xShellKillTimer(1);
        EXPECT_EQ(shown, kNoticeScreen);
        EXPECT_NE(std::string(lastNoticeText()).find("may not end in a dot or a space"), std::string::npos);
        EXPECT_EQ(xScreenStack.xGetScreenId(), kRandomWorldScreen) << "the page stays";
        EXPECT_EQ(entryText(3), name) << "the typed text stays";
        EXPECT_FALSE(std::filesystem::exists("RANDSCEN")) << "nothing is written";
        EXPECT_FALSE(randomWorldState().generating);
    }
    type(3, std::string(8, '\b') + "..");
    type(3, "Isle");
    EXPECT_EQ(entryText(3), "..Isle") << "the typed text stays";
    type(3, std::string(6, '\b') + "Isle");
    EXPECT_STREQ(s().name, "Isle");
    EXPECT_EQ(stateOf(6), 0);
    // The seed: a typed number in range is sent as it grows.
    sentmsg::sentMessages().clear();
    type(5, std::string(5, '\b') + "123");
    EXPECT_EQ(s().seed, 123);
    EXPECT_EQ(entryText(5), "123");
}

TEST_F(RandomWorldPage, AClientsPageShowsTheHostsSettingsAndChangesNothing) {
    openEngine();
    ASSERT_TRUE(xTextTable.xLoad());
    registerGamePaths();
    xNetSession.receive = captureAndDispatch;
    xNetSession.ownIndex = 1;
    xNetSession.playerCount = 2;
    msgOpenRandomWorld();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kRandomWorldScreen);
    EXPECT_TRUE(sentIds().empty()) << "a client sends no record";
    msgSetRandomWorldName("Hosts");
    EXPECT_EQ(entryText(3), "Hosts");
    // A host's name no folder can take is refused here too.
    for (const char* name : {"Foo.", "Foo "}) {
        msgSetRandomWorldName(name);
        EXPECT_STREQ(s().name, "Hosts") << name;
        EXPECT_EQ(entryText(3), "Hosts") << name;
    }
    for (int id : {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 30, 31, 33, 35, 39, 40, 41, 42, 45, 48})
        EXPECT_EQ(stateOf(id), 2) << id;
    for (int id : {23, 24, 25, 26}) EXPECT_FALSE(sliderEnabled(id)) << id;
    EXPECT_EQ(stateOf(32), 0) << "chat with the others";
    activate(35);
    activate(6);
    EXPECT_TRUE(sentIds().empty());
}

TEST_F(RandomWorldPage, GenerateWritesTheWorldAndShowsItsProgress) {
    open();
    type(3, std::string(8, '\b') + "Page");
    clickControl(9);
    clickControl(6);
    EXPECT_TRUE(std::filesystem::exists("RANDSCEN/Page/MAP.DAT"));
    EXPECT_FALSE(randomWorldState().generating);
    EXPECT_EQ(s().progress, 100);
    // Without the sides of a random set the set-up cannot open, and the
    // page stays, usable again.
    if (xScreenStack.xGetScreenId() == kRandomWorldScreen) {
        EXPECT_EQ(labelText(28), "100 %");
        EXPECT_EQ(stateOf(6), 0);
    }
}

TEST_F(RandomWorldPage, ThePageAtTheLargerWidthsTakesItsBackdropAndPlace) {
    for (int w : {800, 1024}) {
        SCOPED_TRACE(w);
        TearDown();
        SetUp();
        open(w, w == 800 ? 600 : 768);
        int x = 0, y = 0;
        centreOf(6, x, y);
        const int dx = w == 800 ? 80 : 192;
        EXPECT_EQ(x, dx + 554) << "Generate, moved with the page";
        testenv::keepScreenshot("random_world_page_" + std::to_string(w));
    }
}

}  // namespace
