// The set-up page of a new game (page 2) and its dialogs on the kit: the
// page from ChooseScenario on one machine, control cycling, the limits'
// labels, the pictures' sequences and frames; side properties (the masks of
// each level, the groups, the side details' limit and its one message, the
// equalising, the default army sets); army sets from outside checked; what a
// client may change; the shields dialog, the side roster and the property
// list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/font_list.h"
#include "engine/net/net_session.h"
#include "engine/platform/fonts.h"
#include "engine/tavr.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/input.h"
#include "engine/script_probes.h"
#include "engine/shell.h"
#include "game/state/command_line.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/setup_messages.h"
#include "game/frontend/setup_page.h"
#include "game/frontend/shields.h"
#include "game/frontend/side_roster.h"
#include "game/frontend/side_setup.h"
#include "game/rules/dispatch.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/sent_messages.h"
#include "tests/integration/tick_steps.h"

namespace {

using screentest::KitScreens;
namespace fs = std::filesystem;

using sentmsg::captureAndDispatch;
using sentmsg::sentIds;

// A scenario folder whose sides 0..sides-1 are present, named and shielded.
void writeScenario(const char* folder, int sides) {
    const std::string dir = std::string("SCENARIO/") + folder;
    fs::create_directories(dir);
    // The zero fill ends every text copied in below, since only the letters are copied. The title
    // sits at byte 56, and label 57 shows it in the first page test.
    std::string header(376, '\0');
    std::memcpy(&header[56], "Test Vale", 9);
    testenv::writeFile(dir + "/SCENARIO.DAT", header);
    // Nine records of 452 bytes are written whatever the number of sides. Those past it stay all
    // zero, so with three sides the page finds no side 3 and disables its control.
    std::string file(9 * 452, '\0');
    for (int s = 0; s < sides; ++s) {
        char* r = &file[size_t(s) * 452];
        // A one in the first byte makes the side present. The name starts straight after it.
        r[0] = 1;
        const std::string wide = "Side number " + std::to_string(s) + " of this world";  // too wide for its label
        std::memcpy(r + 1, wide.data(), wide.size());
        std::memcpy(r + 161, "B1", 2);
        std::memcpy(r + 170, "EMPTY", 5);
        tavr::putU16(reinterpret_cast<uint8_t*>(r + 206), 4);
        // The -1 is stored in two bytes as 0xFFFF. Side 0 gets it and the others get 2, which the
        // first page test sees as "You" and "Computer: Cunning".
        tavr::putU16(reinterpret_cast<uint8_t*>(r + 216), uint16_t(s == 0 ? -1 : 2));
    }
    testenv::writeFile(dir + "/SIDES.DAT", file);
}

// An army set that armySetRecordFits accepts. The test of bad sets spoils one field of it at a
// time, so each value here has to stay within its own range, for example mana 3 under its maximum
// of 10.
ArmySetRecord goodSet(const char* name) {
    ArmySetRecord r{};
    r.valueA = 6;
    r.option1 = 1;
    r.gold = 500;
    r.kind = 2;
    r.manaMax = 10;
    r.mana = 3;
    rec::setName(r.set.setName, name);
    rec::setName(r.set.regular[0], "spear");
    return r;
}

using ticksteps::Step;
// Raises an event as if the control with this id had sent it. Steps that run while a dialog is
// open use it in place of a mouse click.
void post(int type, int32_t id) {
    xcEvent ev;
    ev.xSet(type, id, 0, -1, -1, -1, -1);
    ev.xPost();
}

class SetupPage : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        // The game record and the handlers are shared by the whole process, so each test starts
        // from a reset record and registers both sets of handlers before it opens or dispatches
        // anything.
        resetGameGlobals();
        registerMessageHandlers();
        registerSetupHandlers();
        // The log of sent messages outlives a test as well. Without this, sentIds() would begin
        // with the messages of the test before.
        sentmsg::sentMessages().clear();
        gCommandLine = CommandLineOptions{};
        // Side 0 is a real side, so it takes -1 to say that the command line names none. Otherwise
        // the page could send a control request of its own when it comes alive.
        gCommandLine.side = -1;
        // Whatever scenarios are there go first, so ALPHA is the only one present.
        fs::remove_all("SCENARIO");
        fs::create_directories("DATA");
        writeScenario("ALPHA", 3);
    }
    void TearDown() override {
        // The timer and the window procedure go before the screens, so no tick reaches a screen
        // being closed. The text table is freed only after the screens have gone.
        xShellKillTimer(1);
        xShellSetWindowProc(nullptr);
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        // The session is shared too, and some tests leave two players or another own index in it.
        // Here it returns to one machine, player 0, with no receiver.
        xNetSession.receive = nullptr;
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // Brings the kit up to the main menu, on which the tests open their screens. A failed ASSERT
    // in here returns from this method only, so the test body would still go on.
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        registerGamePaths();
        // Each message sent is logged and then handled on this machine. That is why a press
        // changes the game record at once and also leaves its id in sentIds().
        xNetSession.receive = captureAndDispatch;
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    static void choose(const char* name) {
        // Message 305 is built as it would arrive: the folder name starts at byte 2 and takes up
        // to 16 bytes, 18 in all. It goes straight to the dispatcher, so 305 itself never shows in
        // sentIds().
        MsgRecord m{};
        m.id = 305;
        std::strncpy(reinterpret_cast<char*>(m.payload + 2), name, 16);
        dispatchGameMessage(m, 18);
    }
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        // The value -9 marks a missing control or one of another type, so it cannot pass for the
        // states the tests expect, 0 for enabled and 2 for disabled.
        return c ? c->state : -9;
    }
    static std::string labelText(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : "<no label>";
    }
    static void drain() {
        // The number of passes is fixed, so a handler that keeps posting events cannot hold the
        // test here for ever.
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // A click on the middle of a control of the top screen, as the
    // window hands it on (a disabled control takes none).
    static void press(int32_t id) {
        // Events still waiting may open, close or refresh a screen, so they run before the
        // control's place is looked up.
        drain();
        int32_t x = 0, y = 0;
        if (!xScriptControlCentre(id, &x, &y)) {
            ADD_FAILURE() << "no control " << id;
            return;
        }
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        // The click's own events are handled before the return, so a caller can check the result
        // on its next line.
        drain();
    }
    static void armSteps(std::vector<Step> steps, ticksteps::AfterSteps after = ticksteps::AfterSteps::CloseAll) {
        // Arm the steps before the call that opens a modal dialog: that call returns only when the
        // dialog closes, and the steps run from the timer's ticks meanwhile. By default whatever
        // is still open after the last step is closed.
        ticksteps::armSteps(std::move(steps), after);
    }
};

TEST_F(SetupPage, AChoiceOpensThePageWhichComesAliveAndFillsItsSides) {
    open();
    choose("ALPHA");
    ASSERT_EQ(xScreenStack.xGetScreenId(), kSetupScreen);
    EXPECT_EQ(sentIds(), (std::vector<int>{485, 486})) << "opened, then live on the host";
    EXPECT_TRUE(setupState().live);
    EXPECT_TRUE(setupOpen());
    EXPECT_EQ(labelText(57), "Test Vale");
    EXPECT_EQ(labelText(41), "You");
    EXPECT_EQ(labelText(42), "Computer: Cunning");
    EXPECT_EQ(labelText(44), "(no side)");
    // A name too wide for 110 pixels in font 5 loses whole words at its
    // end and shows "..." in their place.
    const std::string shown = labelText(49);
    // This has to be fatal: with a shorter text, size() - 3 below would wrap round to a huge
    // position.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string head = shown.substr(0, shown.size() - 3);
    // Searching backwards from position 0 tests for a prefix. The added space proves that the cut
    // falls between words: "Side number 0 of" passes, while "Side number 0 o" would not.
    EXPECT_EQ(std::string("Side number 0 of this world ").rfind(head + " ", 0), 0u) << shown;
    EXPECT_LE(xGetTextWidth(shown.c_str(), 5), 110);
    EXPECT_EQ(stateOf(69), 0) << "Ready: a present side plays";
    EXPECT_EQ(stateOf(1), 0);
    EXPECT_EQ(stateOf(4), 2) << "no side 3";
    EXPECT_EQ(stateOf(80), 2) << "no chat alone";
    // A preset radio sends 319; a custom set of options clears the group.
    sentmsg::sentMessages().clear();
    // Radios 59 to 63 stand for the presets in order, so 61 is the third and the options' first
    // byte becomes 61 - 59 = 2.
    press(61);
    EXPECT_EQ(sentIds(), std::vector<int>{319});
    EXPECT_EQ(g.Options.byte[0], 2);
    // One flipped bit makes the options differ from the preset just chosen, and the refresh then
    // has to leave all five radios unchecked.
    g.Options.byte[2] ^= 0x10;
    refreshSetupPage(false);
    for (int r = 59; r <= 63; ++r) EXPECT_EQ(xGetCtrlCheck(r), 0) << "radio " << r;
}

TEST_F(SetupPage, AFailedLoadLeavesThePageWithReadyEnabledAgain) {
    open();
    choose("ALPHA");  // no map or cities: the load fails
    // Armed before the press, because the press itself runs the load, and the error box would
    // otherwise hold it.
    armSteps({});  // the load's error box is closed at the first tick
    press(69);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kSetupScreen);
    EXPECT_FALSE(setupState().ownReady);
    EXPECT_EQ(setupState().ready[0], 0);
    EXPECT_EQ(stateOf(69), 0);
    EXPECT_EQ(stateOf(1), 0);
}

TEST_F(SetupPage, CyclingAControlWrapsToHumanOrToKindZero) {
    for (int s = 0; s < 3; ++s) g.Side[s].present = 1;
    // The controls run -1, 0, 1, 2, 3 and then wrap. The wrap goes back to -1, or to 0 when
    // several machines play and this player already holds a human side.
    struct Case {
        int players, own;
        int16_t control;
        bool humanElsewhere;
        int next;
    } const cases[] = {
        {1, 0, -1, false, 0}, {1, 0, 0, false, 1},  {1, 0, 2, false, 3},
        {1, 0, 3, true, -1},  // one machine: human again, whatever the others
        {2, 1, 3, false, -1}, {2, 1, 3, true, 0},   // a player with a human side is not offered a second
    };
    for (const Case& c : cases) {
        xNetSession.playerCount = int16_t(c.players);
        xNetSession.ownIndex = int16_t(c.own);
        g.Side[0].control = c.control;
        // Side 1 decides whether the player has a human side elsewhere. In the last case it is
        // human with owner 1, which is also the own index, so side 0 goes from 3 to 0. In the case
        // before it is a computer, and side 0 goes to -1.
        g.Side[1].control = int16_t(c.humanElsewhere ? -1 : 2);
        g.Side[1].netPlayer = uint8_t(c.own);
        EXPECT_EQ(nextSideControl(0), c.next) << c.players << " players, control " << c.control;
    }
}

TEST_F(SetupPage, TheLimitsLabelsFollowTheirValues) {
    open();
    // The value counts half minutes: 31 of them are 930 seconds, shown as 15 min 30 s.
    struct Case {
        int n;
        const char* text;
    } const times[] = {{0, "No turn time limit"},    {1, "Turn time: 30 seconds"},  {2, "Turn time: 1 minute"},
                       {3, "Turn time: 1 min 30 s"}, {4, "Turn time: 2 minutes"}, {31, "Turn time: 15 min 30 s"}};
    for (const Case& c : times) EXPECT_STREQ(turnTimeText(c.n), c.text) << c.n;
    // Kind 1 counts in tens of minutes, so 9 gives 90 min, while kind 0 counts turns. A value of 0
    // means no limit for either kind.
    struct Limit {
        int kind, value;
        const char* text;
    } const limits[] = {{0, 0, "No game limit"},
                        {1, 0, "No game limit"},
                        {1, 9, "Ends after 90 min"},
                        {0, 1, "Ends after turn 1"},
                        {0, 40, "Ends after turn 40"}};
    for (const Limit& l : limits) EXPECT_STREQ(gameLimitText(l.kind, l.value), l.text) << l.kind << " " << l.value;
}

// What the page shows fits where it is shown: a side's name of up to
// eighteen letters whole in its 110 pixels, and every text of the game limit
// and the turn time limit, at every value of their sliders, inside the
// right-hand panel (its frame at x 631 of the 640 layout, the labels at 488).
TEST_F(SetupPage, NamesAndLimitTextsFitTheirPlaces) {
    // The kit's own faces, as a player's machine resolves them.
    plat::setFontFileOverride("");
    open();
    choose("ALPHA");
    ASSERT_EQ(xScreenStack.xGetScreenId(), kSetupScreen);
    const char* const names[] = {"The Green Wardens", "The Northern March", "The Ivory Court", "The Ember Clans"};
    for (const char* name : names) {
        rec::setName(g.Side[1].name, name);
        refreshSetupPage(false);
        EXPECT_EQ(labelText(50), name) << "shown whole";
    }
    // This leaves 142 pixels, one short of the frame, for a text that starts at the labels' left
    // edge.
    constexpr int kPanelRoom = 631 - 488 - 1;
    auto fits = [&](const char* text) {
        EXPECT_LE(xGetTextWidth(text, 3), kPanelRoom) << "\"" << text << "\" runs past the panel";
    };
    // Every pair of kind and value is tried, because the widest text need not belong to the
    // largest number.
    for (int kind = 0; kind <= 1; ++kind)
        for (int value = 0; value <= 99; ++value) fits(gameLimitText(kind, value));
    for (int n = 0; n <= 31; ++n) fits(turnTimeText(n));
    for (int d = 0; d < 7; ++d) fits(xTextTable.xGetText(447, d));
    // The labels as drawn: the game limit at turn 27.
    msgSetGameLimit(0, 27);
    refreshSetupPage(false);
    // The label is redrawn with its new text first, and its right edge is read after that.
    xScreenStack.xRedrawDirty();
    auto* limit = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(73));
    ASSERT_NE(limit, nullptr);
    EXPECT_NE(std::string(limit->text).find("27"), std::string::npos) << limit->text;
    EXPECT_LT(limit->x2, 631) << limit->text;
}

TEST_F(SetupPage, ControlChangesQueueTheirSequencesAndRunFramesOneToSeven) {
    // Steps up through the computer kinds use sequences 0, 1 and 2, and 3 to human uses 3.
    // Sequences can be shared: 3 to 0 and 3 to 1 both give 5.
    struct Case {
        int from, fromPlayer, to, toPlayer, sequence;
    } const cases[] = {
        {0, 0, 1, 0, 0},  {1, 0, 2, 0, 1},  {2, 0, 3, 0, 2},   {3, 0, -1, 0, 3}, {3, 0, 0, 0, 5},
        {-1, 0, 0, 0, 6}, {2, 0, 0, 0, 13}, {0, 0, 2, 0, 9},   {3, 0, 1, 0, 5},  {-1, 0, 3, 0, 10},
        {0, 0, -1, 0, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlChangeSequence(c.from, c.fromPlayer, c.to, c.toPlayer), c.sequence) << c.from << "->" << c.to;
    // With two machines the owner counts as well. A change from 3 to player 1's human gives 4
    // where the own player's gave 3, and player 1's human turning to 0 gives 7 in place of 6.
    xNetSession.playerCount = 2;
    EXPECT_EQ(controlChangeSequence(3, 0, -1, 1), 4) << "another machine's human";
    EXPECT_EQ(controlChangeSequence(-1, 1, 0, 0), 7);
    xNetSession.playerCount = 1;

    // A full queue keeps its first fifteen and the newest.
    for (int i = 0; i < 17; ++i) queueSidePicture(2, i % 14);
    // The reference stays bound to the same element, so it also sees the reset and the two new
    // entries further down.
    const SidePictureQueue& a = setupState().anim[2];
    EXPECT_EQ(a.count, 16);
    // Seventeen sequences were queued for sixteen places. The fifteenth, i = 14, keeps place 14
    // with the value 0.
    EXPECT_EQ(a.queue[14], 14 % 14);
    // The last place first took i = 15, value 1, and was then overwritten by i = 16, value 2.
    EXPECT_EQ(a.queue[15], 16 % 14);
    setupState().anim[2] = SidePictureQueue{};
    queueSidePicture(2, 5);
    queueSidePicture(2, 8);
    std::vector<int> frames;
    for (int t = 0; t < 9; ++t) {
        advanceSidePictures();
        // Frame and sequence are packed into one number, so 305 is frame 3 of sequence 5. A tick
        // moves two frames on. After frame 7 the next sequence moves to the front of the queue,
        // and the ninth tick finds nothing left to run.
        frames.push_back(a.running ? a.frame * 100 + a.queue[0] : -1);
    }
    EXPECT_EQ(frames, (std::vector<int>{105, 305, 505, 705, 108, 308, 508, 708, -1}));
}

TEST_F(SetupPage, EveryMaskOfALevelIsWorthItsLevelAndKeepsTheGroups) {
    open();
    EXPECT_EQ(propertyMaskForLevel(0), 0u);
    // Levels above 33 all give the same mask, whatever the number.
    EXPECT_EQ(propertyMaskForLevel(34), propertyMaskForLevel(99));
    // Each mask here is a set of properties that exclude one another. A bit outside them all, such
    // as bit 10, combines freely.
    const uint32_t groups[] = {0x7, 0x38, 0xC0, 0x300, 0x1800, 0xC000, 0x30000, 0xC0000};
    for (int level = 1; level <= 33; ++level) {
        for (uint32_t seed = 1; seed < 200; seed += 7) {
            // The mask is drawn at random, so a fixed seed makes a failure repeatable. The loop
            // tries 29 seeds, 1 to 197, for each level.
            xSetSeed(seed);
            const uint32_t mask = propertyMaskForLevel(level);
            EXPECT_EQ(propertyPoints(mask), level) << "level " << level << " mask " << mask;
            // The loop's g hides the game record of the same name. At most one bit of each group
            // may be set.
            for (uint32_t g : groups) EXPECT_LE(__builtin_popcount(mask & g), 1) << "level " << level << " mask " << mask;
        }
    }
    // Choosing a property clears the others of its group, not the rest.
    struct Pick {
        uint32_t mask;
        int bit;
        uint32_t out;
    } const picks[] = {{0x1, 2, 0x4}, {0x9, 4, 0x11}, {0x400, 10, 0x400}, {0x1000, 11, 0x800}, {0x3FFFFF, 22, 0x3FFFFF}};
    // In the second pick bit 3 shares a group with bit 4 and goes, while bit 0 belongs to another
    // group and stays: 0x9 becomes 0x11. Bit 22 is no property, so that mask comes back unchanged.
    for (const Pick& p : picks) EXPECT_EQ(chooseProperty(p.mask, p.bit), p.out) << p.bit;
}

TEST_F(SetupPage, TheSideDetailsHoldTheLimitAndSendOnlyAChange) {
    open();
    choose("ALPHA");
    // The page's slider sets the limit that the details screen reads, so it is given before the
    // screen opens.
    gMenu.slider25 = 2;
    ASSERT_EQ(openSideDetailsScreen(0), 0);
    EXPECT_EQ(labelText(23), "Limit: 2 points");
    xSetListSel(5, 2);  // a cost of 5
    xScreenStack.xRefresh();
    press(9);
    // The list's row is the property's bit: row 2 gives 0x4. It costs 5 against a limit of 2,
    // which disables the OK button, control 4.
    EXPECT_EQ(sideDetailsMask(), 0x4u);
    EXPECT_EQ(labelText(7), "5");
    EXPECT_EQ(stateOf(4), 2) << "over the limit";
    press(10);
    EXPECT_EQ(stateOf(4), 0) << "cleared: always within";
    sentmsg::sentMessages().clear();
    // The mask is empty again, just like the side's own flags, so OK closes the screen without
    // sending.
    press(4);
    EXPECT_TRUE(sentIds().empty()) << "no change, no message";
    ASSERT_EQ(openSideDetailsScreen(0), 0);
    xSetListSel(5, 3);
    xScreenStack.xRefresh();
    press(9);
    press(4);
    EXPECT_EQ(sentIds(), std::vector<int>{505});
    // Row 3 is bit 3, worth 1 point and within the limit. The message has already come back
    // through the dispatcher, so both the record and the page's label show it.
    EXPECT_EQ(g.Side[0].flags, 0x8u);
    EXPECT_EQ(labelText(81), "Property points: 1");
}

TEST_F(SetupPage, EqualisingRaisesTheComputerSidesOfKindTwoWhenSwitchedOn) {
    open();
    for (int s = 0; s < 4; ++s) g.Side[s].present = 1;
    g.Side[0].control = -1;
    g.Side[0].flags = 0x4 | 0x8;  // 6 points
    g.Side[1].control = 2;
    g.Side[2].control = 1;        // another kind keeps its mask
    g.Side[3].control = 3;        // off: not counted, not raised
    g.Side[3].flags = 0x20000 | 0x80000;
    gMenu.check23 = 0;
    // The first call runs with the switch off and must leave side 1 alone. The second differs from
    // it only in the switch.
    equaliseSideProperties();
    EXPECT_EQ(g.Side[1].flags, 0u);
    gMenu.check23 = 1;
    equaliseSideProperties();
    // The human side's 6 points are the target. The mask itself is not compared, since different
    // masks can be worth the same.
    EXPECT_EQ(propertyPoints(g.Side[1].flags), 6);
    EXPECT_EQ(g.Side[2].flags, 0u);
}

TEST_F(SetupPage, DefaultSetsGoToComputerSidesOnlyOnceAHumanSideHasOne) {
    open();
    fs::create_directories("PGS");
    // Every side gets a default file, so a side left without a set was passed over and did not
    // merely lack a file.
    for (int s = 0; s < kSides; ++s) ASSERT_TRUE(writeArmySetFile(defaultArmySetFile(s), kFolderArmySets, goodSet("DEF")));
    for (int s = 0; s < 3; ++s) g.Side[s].present = 1;
    g.Side[0].control = -1;
    g.Side[1].control = 2;
    g.Side[2].control = 1;
    loadComputerArmySets();
    EXPECT_EQ(g.armySetName[1][0], 0) << "no human side has a set";
    // A set's name alone marks the human side as having one; no other field of that side is filled
    // here.
    rec::setName(g.armySetName[0], "MINE");
    loadComputerArmySets();
    EXPECT_STREQ(g.armySetName[1], "DEF");
    // The set carries more than its name: the side's gold and its mana maximum are taken from the
    // file as well.
    EXPECT_EQ(g.Side[1].gold, 500);
    EXPECT_EQ(g.Side[1].manaMax, 10);
    EXPECT_EQ(g.armySetName[2][0], 0) << "kind 1 keeps its own";
}

TEST_F(SetupPage, AnArmySetThatDoesNotFitChangesNothing) {
    open();
    g.Side[1].present = 1;
    // A gold of 77 differs from the good set's 500, so even a record applied in part would show.
    g.Side[1].gold = 77;
    auto deliver = [](const ArmySetRecord& r) {
        MsgRecord m{};
        m.id = 404;
        // The side's number fills the first two bytes and the record starts at byte 4.
        tavr::putU16(m.payload, 1);
        std::memcpy(m.payload + 4, &r, sizeof r);
        dispatchGameMessage(m, 232);
    };
    struct Case {
        const char* what;
        std::function<void(ArmySetRecord&)> spoil;
    } const cases[] = {
        {"value A 3", [](ArmySetRecord& r) { r.valueA = 3; }},
        {"value A 9", [](ArmySetRecord& r) { r.valueA = 9; }},
        {"gold -1", [](ArmySetRecord& r) { r.gold = -1; }},
        {"gold 32001", [](ArmySetRecord& r) { r.gold = 32001; }},
        {"kind 4", [](ArmySetRecord& r) { r.kind = 4; }},
        {"mana maximum 31", [](ArmySetRecord& r) { r.manaMax = 31; }},
        {"mana over its maximum", [](ArmySetRecord& r) { r.mana = 11; }},
        {"a set name without its end", [](ArmySetRecord& r) { std::memset(r.set.setName, 'A', 32); }},
        {"a type name without its end", [](ArmySetRecord& r) { std::memset(r.set.heroType[3], 'H', 9); }},
    };
    for (const Case& c : cases) {
        ArmySetRecord r = goodSet("BAD");
        c.spoil(r);
        EXPECT_FALSE(armySetRecordFits(r)) << c.what;
        deliver(r);
        EXPECT_EQ(g.Side[1].gold, 77) << c.what;
        EXPECT_EQ(g.armySetName[1][0], 0) << c.what;
    }
    // A good record goes the same way and is applied, which shows that the ones before were
    // refused for their contents and not for how they were delivered.
    deliver(goodSet("GOOD"));
    EXPECT_EQ(g.Side[1].gold, 500);
    EXPECT_STREQ(g.armySetName[1], "GOOD");
    EXPECT_STREQ(g.Side[1].armySet.regular[0], "spear");
}

TEST_F(SetupPage, APlayerChangesOnlyTheSidesThePageLetsItChange) {
    for (int s = 0; s < 4; ++s) g.Side[s].present = 1;
    g.Side[0].control = -1;
    // Player 1 holds side 0, player 2 holds side 1, and side 2 is a computer. The host, player 0,
    // holds none of them and may still change them all.
    g.Side[0].netPlayer = 1;
    g.Side[1].control = -1;
    g.Side[1].netPlayer = 2;
    g.Side[2].control = 2;
    struct Case {
        int player, side, control;
        // With kNoControlChange the question is about a side's other values. With a control given,
        // the rule against a second human side applies too: player 1 may set side 2 to 1, but not
        // to -1.
        bool allowed;
    } const cases[] = {
        {0, 1, kNoControlChange, true},  {0, 0, 3, true},     // the host: every side
        {1, 0, kNoControlChange, true},  {1, 1, kNoControlChange, false},  // its own human side, not another's
        {1, 2, 1, true},                 {1, 2, -1, false},   // no second human side
        {2, 2, -1, false},               {1, 5, 0, false},    // side 5 absent
        {1, 8, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setupChangeAllowed(c.player, c.side, c.control), c.allowed)
            << "player " << c.player << " side " << c.side << " control " << c.control;

    // The handlers of 309, 316 and 505 ask the same of the message's sender.
    uint8_t payload[64] = {};
    // The side's number comes first and the name follows from byte 2. The second field of the
    // message below is its sender, here player 1.
    tavr::putU16(payload, 1);
    std::memcpy(payload + 2, "Usurper", 7);
    const std::string before = g.Side[1].name;
    messageHandler(309)(GameMessage{309, 1, 22, payload});
    EXPECT_EQ(std::string(g.Side[1].name), before);
    // Only the side's number changes, to the sender's own, so the same name from the same player
    // is now taken.
    tavr::putU16(payload, 0);
    messageHandler(309)(GameMessage{309, 1, 22, payload});
    EXPECT_STREQ(g.Side[0].name, "Usurper");
    uint8_t props[8] = {};
    tavr::putU32(props, 1);
    // All 32 bits are sent to show two things: side 1 keeps its flags at 0, and on the sender's
    // own side the bits above 21 are dropped.
    tavr::putU32(props + 4, 0xFFFFFFFF);
    messageHandler(505)(GameMessage{505, 1, 8, props});
    EXPECT_EQ(g.Side[1].flags, 0u);
    tavr::putU32(props, 0);
    messageHandler(505)(GameMessage{505, 1, 8, props});
    EXPECT_EQ(g.Side[0].flags, kSidePropertyBits) << "bits 0-21 kept";
    uint8_t shields[30] = {};
    tavr::putU16(shields, 1);
    // The three layer names follow the side's number, each in a field of nine bytes. Only the
    // first is given here.
    std::memcpy(shields + 2, "B2", 2);
    messageHandler(316)(GameMessage{316, 1, 30, shields});
    EXPECT_STRNE(g.Side[1].shield[0], "B2");
}

TEST_F(SetupPage, TheShieldsDialogListsEachLayerAndSendsTheChosenNames) {
    open();
    fs::remove_all("SHIELD");  // the kit's own files out of the way
    fs::create_directories("SHIELD");
    auto shield = [](const char* name, int layer, const char* picture) {
        std::string bytes(50, '\0');
        // A shield file holds its layer in byte 0 and its picture's name from byte 1. The rest is
        // zero, which ends the name.
        bytes[0] = char(layer);
        std::memcpy(&bytes[1], picture, std::strlen(picture));
        testenv::writeFile(std::string("SHIELD/") + name + ".SHI", bytes);
    };
    shield("B1", 0, "one");
    shield("B2", 0, "two");
    shield("O1", 1, "bend");
    shield("C1", 2, "lion");
    shield("C2", 2, "star");
    shield("X9", 7, "stray");  // no such layer: not listed
    g.Side[0].present = 1;
    rec::setName(g.Side[0].shield[0], "b2");
    rec::setName(g.Side[0].shield[1], "EMPTY");
    rec::setName(g.Side[0].shield[2], "C2");
    ASSERT_EQ(openShieldsScreen(0), 0);
    // Layer 0 has no empty entry, so the two files are all it lists and B2 is number 1. Layers 1
    // and 2 begin with an empty one, which moves C2 to number 2.
    EXPECT_EQ(shieldLayer(0).entries.size(), 2u);
    EXPECT_EQ(shieldLayer(0).chosen, 1) << "matched without regard to case";
    EXPECT_EQ(shieldLayer(1).chosen, 0) << "EMPTY: the empty first entry";
    ASSERT_EQ(shieldLayer(2).entries.size(), 3u) << "the empty entry and both files";
    EXPECT_EQ(shieldLayer(2).chosen, 2);
    auto* slider = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(10));
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->enabled) << "three entries fit without scrolling";
    sentmsg::sentMessages().clear();
    press(36);
    ASSERT_EQ(sentIds(), std::vector<int>{316});
    EXPECT_STREQ(reinterpret_cast<const char*>(sentmsg::sentMessages()[0].payload.data() + 2), "B2");
    // The name EMPTY in the record selects the empty entry, and what is sent for it is an empty
    // text.
    EXPECT_STREQ(reinterpret_cast<const char*>(sentmsg::sentMessages()[0].payload.data() + 11), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(sentmsg::sentMessages()[0].payload.data() + 20), "C2");
    // A cell of another entry becomes the layer's choice.
    ASSERT_EQ(openShieldsScreen(0), 0);
    // Each layer has three cells, numbered on from 26, so this is cell 30. Row 0 of the layer is
    // its empty entry.
    press(26 + 3 + 1);  // layer 1, row 1: O1
    press(36);
    EXPECT_STREQ(g.Side[0].shield[1], "O1");
}

TEST_F(SetupPage, TheRosterFromThePlayersScreenPutsEverythingBackOnCancel) {
    open();
    g.Side[0].present = g.Side[0].playing = 1;
    g.Side[0].control = -1;
    rec::setName(g.EmailGame.gameName, "OLD");
    rec::setName(g.EmailGame.playerName[0], "Ann");
    rec::setName(g.EmailGame.address[0], "ann@example.org");
    g.Password[0][0] = 'x';
    g.emailWins[0] = 3;
    // Control 3 is the cancel button. Its event is posted from a step because the next call does
    // not return until the roster closes.
    armSteps({[] { post(xEV_ACTIVATED, 3); }});
    // The screen's result comes back as a signed 16-bit number, so the expected constant is
    // narrowed in the same way before they are compared.
    EXPECT_EQ(openSideRosterScreen(1), int(int16_t(xMODAL_CLOSED)));
    EXPECT_STREQ(g.EmailGame.gameName, "OLD");
    EXPECT_STREQ(g.EmailGame.address[0], "ann@example.org");
    EXPECT_EQ(g.Password[0][0], 'x');
    EXPECT_EQ(g.emailWins[0], 3);
}

TEST_F(SetupPage, OneEscapeWhileTypingInTheRosterPutsEverythingBack) {
    open();
    rec::setName(g.EmailGame.gameName, "OLD");
    // The letters and the Escape go in separate steps, so the typing is under way when Escape
    // comes. FailWhenIdle replaces the usual closing of everything, which would hide a roster that
    // needed a second Escape.
    armSteps({[] {
                  xActivateEntry(39);
                  for (char c : std::string("NEW")) xShellView.xDispatchKey(static_cast<unsigned char>(c), 1);
              },
              [] { xShellView.xDispatchKey(27, 1); }},
             ticksteps::AfterSteps::FailWhenIdle);
    EXPECT_EQ(openSideRosterScreen(1), int(int16_t(xMODAL_CLOSED)));
    EXPECT_STREQ(g.EmailGame.gameName, "OLD");
}

TEST_F(SetupPage, TheRosterOfANewGameCleansItsNameAndDrawsAnId) {
    open();
    // A password and a loss count are left over on purpose: opened with 0 for a new game, the
    // roster has to clear them, whereas opened with 1 it keeps them.
    g.Password[2][0] = 'x';
    g.emailLosses[2] = 4;
    armSteps({[] {
                  EXPECT_EQ(stateOf(2), 2) << "no game name yet";
                  xSetEntryText(39, "a:b");
                  // The change is announced by hand after the text is set. The next step then
                  // finds OK enabled.
                  post(xEV_TEXT_CHANGED, 39);
              },
              [] {
                  EXPECT_EQ(stateOf(2), 0) << "no human side: the name is enough";
                  post(xEV_ACTIVATED, 2);
              }});
    EXPECT_EQ(openSideRosterScreen(0), int(int16_t(xMODAL_ACCEPT)));
    // The colon is replaced by an underscore, so the name in the record differs from the one
    // typed.
    EXPECT_STREQ(g.EmailGame.gameName, "a_b");
    EXPECT_NE(g.emailGameId, 0);
    EXPECT_EQ(g.Password[2][0], 0) << "cleared as the roster opened";
    EXPECT_EQ(g.emailLosses[2], 0);
}

TEST_F(SetupPage, ThePropertyListShowsTheMasksBitsOneALine) {
    open();
    g.Side[3].present = 1;
    rec::setName(g.Side[3].name, "Fourth");
    // Bits 0 and 5 are real properties and fill the first two lines in bit order. The high bits
    // lie above the last property, bit 21, and must not add a line.
    ASSERT_EQ(openSidePropertiesScreen(-1, -1, 3, 0x1u | 0x20u | 0xFFC00000u), 0);
    EXPECT_EQ(labelText(1), "Fourth");
    EXPECT_EQ(labelText(2), "Strength +1    1 point");
    EXPECT_EQ(labelText(3), "Moves +9, blessed    3 points");
    EXPECT_EQ(labelText(4), "") << "bits 22-31 show nothing";
    xShellView.xDispatchKey(65, 1);
    drain();
    EXPECT_NE(xScreenStack.xGetScreenId(), kSidePropertiesLayout) << "a key closes it";
}

}  // namespace
