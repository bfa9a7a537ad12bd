// The army-set screens on the kit: the set picker's costs and what it
// writes back; the army-set chooser's list, its OK (what it sends, for
// whom), its New (a default set under a cleaned name, chosen by name) and
// its Delete (only the chosen file of PGS\, after asking, never a set in
// use); the campaign upgrade's steps, points, colours and what Done keeps.
// Screenshots go to the test output.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "engine/shell.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/list_control.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/set_screens.h"
#include "game/frontend/setup_messages.h"
#include "game/frontend/side_setup.h"
#include "game/screens/notice.h"
#include "game/rules/dispatch.h"
#include "game/state/army_type.h"
#include "game/state/campaign_state.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/hero_set.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/sent_messages.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;
namespace fs = std::filesystem;


using ticksteps::Step;

// The record starts zeroed, so the bytes behind a short name stay zero. At most 8 characters of
// the file name and 32 of the shown name are copied, and strncpy adds no terminator when a name
// fills that limit.
SetCandidate candidate(const char* file, const char* name, int value, int level = 0, int flag = 0) {
    SetCandidate c{};
    std::strncpy(c.file, file, 8);
    std::strncpy(c.name, name, 32);
    c.value = int16_t(value);
    c.level = int16_t(level);
    c.flag = uint8_t(flag);
    return c;
}

// An army type file ARMY\<file>.ARM with its values.
ArmyTypeRecord armyFile(const char* file, const char* name, int strength, int moves, int hits, int build, int view) {
    // The values the tests read back come from here: a bow written with strength 3, hits 1, moves
    // 12 and build 1 shows as "Strength 3   Hits 1" and "Moves 12   Builds in 1". The price is the
    // same 50 for every type.
    ArmyTypeRecord a{};
    rec::setName(a.name, name);
    rec::setName(a.shortName, file);
    a.strength = uint8_t(strength);
    a.moves = uint8_t(moves);
    a.hits = uint8_t(hits);
    a.buildTime = uint8_t(build);
    a.view = uint8_t(view);
    a.price = 50;
    // Does nothing when the folder is already there, so each call may repeat it.
    fs::create_directories("ARMY");
    EXPECT_TRUE(writeArmyType(file, a)) << file;
    return a;
}

// Fixture for the set picker, the chooser and, through CampaignUpgrade, the upgrade screen. It
// opens the engine with the main menu as the page under the popups, and writes four army types and
// one hero set whose numbers the tests expect on screen. Messages pass through
// sentmsg::captureAndDispatch, so a test can read what was sent and also see its effect in the
// game record.
class SetScreens : public KitScreens {
protected:
    // The game globals are reset before the sides are filled in, since a later reset would wipe
    // them. The message log is emptied here too, so ids left by an earlier test do not count in
    // this one.
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        registerSetupHandlers();
        sentmsg::sentMessages().clear();
        openEngine(640, 480);
        registerGamePaths();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xStartSolo();
        xNetSession.receive = sentmsg::captureAndDispatch;
        ASSERT_EQ(openMainMenuScreen(), 0);
        // Empty hooks mean no designer, which is why the chooser's button 10 is expected disabled.
        // A test that needs a designer sets its own hooks afterwards.
        setArmySetDesignerHooks({});
        armyFile("spear", "Spearmen", 2, 12, 1, 1, 2);
        armyFile("bow", "Bowmen", 3, 12, 1, 1, 3);
        armyFile("knight", "Knights", 5, 18, 2, 3, 2);
        // Strength 9 and hits 4 are the upper bounds the campaign tests rely on: with lower values
        // the wyrm could still be raised and their refusals would fail.
        armyFile("wyrm", "Wyrm", 9, 24, 4, 5, 6);
        HeroSetRecord wizard{};
        rec::setName(wizard.maleName, "Wizard");
        wizard.strength = 3;
        wizard.moves = 16;
        wizard.hits = 1;
        wizard.view = 4;
        fs::create_directories("HERO");
        EXPECT_TRUE(writeHeroSet("wizard", wizard));
        // Side 0 is the human player whose name and set the chooser edits; sides 1 and 2 are
        // computer sides, so a set named for side 1 counts as used by another side.
        for (int s = 0; s < 3; ++s) {
            g.Side[s].present = 1;
            g.Side[s].playing = 1;
            g.Side[s].control = s == 0 ? kControlHuman : 2;
            rec::setName(g.Side[s].name, s == 0 ? "Aldric" : "Computer");
        }
    }
    // These are process globals that outlive the fixture object. A failed ASSERT leaves a test
    // before its own clean-up, so the timer, receiver, player count and hooks are put back here
    // whatever the test had reached.
    void TearDown() override {
        xShellKillTimer(1);
        xShellSetWindowProc(nullptr);
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        setArmySetDesignerHooks({});
        resetGameGlobals();
        KitScreens::TearDown();
    }

    // The fixed count lets events posted by a handler be served in the same call, and still ends
    // if a screen keeps posting.
    static void pump() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // Puts the event straight into the queue, past the pointer hit test, and pumps it. Tests use
    // it to reach a screen's handler even where the control is disabled or a click would have to
    // be aimed.
    static void post(int type, int id, int value = 0, int x = 0, int y = 0) {
        xcEvent ev;
        ev.xSet(type, id, value, x, y, x, y);
        ev.xPost();
        pump();
    }
    // The element's corners are in the top screen's coordinates while xInput takes display
    // coordinates, hence the conversion. When the control is missing, the ASSERT leaves only this
    // helper and x and y keep the caller's values.
    static void centreOf(int id, int& x, int& y) {
        xcScreenElement* e = xScreenStack.xFindCtrl(id);
        ASSERT_NE(e, nullptr) << id;
        x = (e->x1 + e->x2) / 2;
        y = (e->y1 + e->y2) / 2;
        xScreenStack.xLocalToScreen(&x, &y);
    }
    // Press and release go through xInput without a pump between them, so the control itself
    // decides whether to post its activation. That makes this the way to test a button as the
    // player uses it, unlike post().
    static void clickControl(int id) {
        int x = 0, y = 0;
        centreOf(id, x, y);
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        pump();
    }
    // Sets the selection and then posts the event the screen reacts to, so labels and buttons that
    // depend on the line are up to date on return. Line -1 clears the selection.
    static void chooseLine(int list, int line) {
        xSetListSel(list, line);
        post(xEV_LINE_SELECTED, list);
    }
    // -9 stands for a missing element or one of another type. No expected state or colour has that
    // value, so a wrong id fails the check; textOf uses "?" likewise, which keeps a missing label
    // apart from an empty one.
    static int stateOf(int id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
    static std::string textOf(int id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? l->text : "?";
    }
    static int colourOf(int id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? l->colour : -9;
    }
    // A missing list gives an empty result, the same as a list without lines.
    static std::vector<std::string> listLines(int id) {
        std::vector<std::string> out;
        auto* l = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(id));
        if (!l) return out;
        for (int i = 0; i < l->count; ++i) out.push_back(xGetListText(id, i));
        return out;
    }
    static int top() { return xScreenStack.xGetScreenId(); }
    static void armSteps(std::vector<Step> steps) { ticksteps::armSteps(std::move(steps)); }
    // The cast keeps characters above 127 from turning into negative key codes. Nothing is pumped
    // here; callers that check the result pump afterwards.
    static void typeText(const std::string& text) {
        for (char c : text) xShellView.xDispatchKey(static_cast<unsigned char>(c), 1);
    }

    // A set file PGS\<file>.PGS named `name`.
    static void writeSet(const std::string& file, const char* name) {
        // File name and set name are separate on purpose: the side's set is looked up by the name
        // inside the record, while deleting goes by the file. Gold is 300 here, against 129 in a
        // default set.
        ArmySetRecord r = defaultArmySet(name);
        r.gold = 300;
        ASSERT_TRUE(writeArmySetFile((file + ".PGS").c_str(), kFolderArmySets, r));
    }
    static std::set<std::string> setFiles() {
        // Directory order is unspecified, so the names go into an ordered set and can be compared
        // whole. The iterator throws if PGS does not exist, so a test creates the folder first.
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator("PGS")) out.insert(e.path().filename().string());
        return out;
    }
};

// ---- the set picker ----------------------------------------------------------

TEST_F(SetScreens, PickerCostsFollowTheScaleTheThresholdAndTheSlotLimits) {
    // One row per pricing rule. The fields of p are, in order, the multiplier and divisor of the
    // scale, the threshold, and the factor applied from the threshold on.
    struct Case {
        const char* what;
        SetCandidate c;
        SetPickerPrices p;
        int group, slot;
        bool limits;
        int duplicates;
        int cost;
    };
    // Scale 1/1, and a threshold of 32001 that lies above the 32,000 the cost is held to, so in
    // the rows using it just the group, slot, flag and duplicate rules show.
    const SetPickerPrices plain{1, 1, 32001, 1};
    // Some rows worked through: value 1 at 1/3 scales to 0 and is lifted to 1; 40 with two
    // duplicates is 40 + 2 * 100 = 240; in group 2, level 2 multiplies by 2 * 3, so 10 becomes 60,
    // and the flag makes it 1060; 30000 * 9 is 270000, which is held to 32000.
    const Case cases[] = {
        {"a scaled value of 0 costs 1", candidate("A", "A", 1), {1, 3, 32001, 1}, 1, 0, true, 0, 1},
        {"scaled by 3/2", candidate("A", "A", 40), {3, 2, 32001, 1}, 1, 0, true, 0, 60},
        {"at the threshold multiplied", candidate("A", "A", 50), {1, 1, 50, 3}, 1, 0, false, 0, 150},
        {"below the threshold not", candidate("A", "A", 49), {1, 1, 50, 3}, 1, 0, false, 0, 49},
        {"group 1 flagged: half again", candidate("A", "A", 40, 0, 1), plain, 1, 0, true, 0, 60},
        {"limits off: no half again", candidate("A", "A", 40, 0, 1), plain, 1, 0, false, 0, 40},
        {"a duplicate adds 100 either way", candidate("A", "A", 40), plain, 1, 0, false, 2, 240},
        {"group 2 slot 1 level 3: x 9", candidate("A", "A", 10, 3), plain, 2, 1, true, 0, 90},
        {"group 2 slot 0 level 2: x 6, flag +1000", candidate("A", "A", 10, 2, 1), plain, 2, 0, true, 0, 1060},
        {"group 2 slot 2 level 4: x 12", candidate("A", "A", 10, 4), plain, 2, 2, true, 0, 120},
        {"group 2 limits off: nothing", candidate("A", "A", 10, 4, 1), plain, 2, 2, false, 0, 10},
        {"group 3 slot 1 level 5: x 5", candidate("A", "A", 10, 5), plain, 3, 1, true, 0, 50},
        {"group 3 slot 0 level 4 flagged: x 3 + 1000", candidate("A", "A", 10, 4, 1), plain, 3, 0, true, 0, 1030},
        {"group 3 slot 2 flagged: + 350", candidate("A", "A", 10, 9, 1), plain, 3, 2, true, 0, 360},
        // 16-bit products wrapped negative; the cost is held to 32,000.
        {"a big product is held", candidate("A", "A", 30000), {1, 1, 100, 9}, 1, 0, false, 0, 32000},
        {"a big value with a flag is held", candidate("A", "A", 9000, 4, 1), plain, 2, 2, true, 0, 32000},
        {"a denominator of 0 leaves the value", candidate("A", "A", 70), {5, 0, 32001, 1}, 1, 0, false, 0, 70},
    };
    for (const Case& c : cases) {
        // Adds the row's text to a failure, which otherwise would show just the two numbers.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setPickerCost(c.c, c.p, c.group, c.slot, c.limits, c.duplicates), c.cost);
    }
}

// Opens the picker four times on the same index and name, each time starting from what the
// previous closing left there. The order of the blocks therefore matters: 1 is kept, then 2 is
// chosen, then -1, and the last opening starts from -1.
TEST_F(SetScreens, ThePickerWritesTheChosenLineOrNoneBackAndAnOutsideClickKeepsTheChoice) {
    const SetCandidate list[3] = {candidate("spear", "Spearmen", 40), candidate("bow", "Bowmen", 60),
                                  candidate("knight", "Knights", 160)};
    // With the limits off and neutral prices, the costs in brackets are the candidates' own
    // values.
    gGameRules.ArmySetSlotLimits = 0;
    int16_t index = 1;
    char name[9] = "bow";
    // The third argument adds the none line, and 1, 1, 32001, 1 are the prices. The screen writes
    // index and name when a choice is confirmed, long after this call has returned, so both must
    // outlive it.
    ASSERT_EQ(openSetPickerScreen(list, 3, true, 1, 1, 32001, 1, &index, name, 1, 0), 0);
    ASSERT_EQ(top(), kSetPickerScreen);
    EXPECT_EQ(listLines(2), (std::vector<std::string>{"Spearmen (40)", "Bowmen (60)", "Knights (160)",
                                                      xTextTable.xGetText(35, 0)}));
    // The line for the index passed in, not the first line.
    EXPECT_EQ(xGetListSel(2), 1);
    EXPECT_EQ(textOf(6), "Bowmen");
    EXPECT_EQ(textOf(7), "Strength 3   Hits 1") << "read from ARMY\\bow.ARM";
    EXPECT_EQ(textOf(8), "Moves 12   Builds in 1");
    chooseLine(2, 2);
    EXPECT_EQ(textOf(6), "Knights");
    testenv::keepScreenshot("set_picker_82");
    // A click outside closes it and keeps the old choice.
    post(xEV_LEFT_OUTSIDE, 1, 0, 2, 2);
    EXPECT_NE(top(), kSetPickerScreen);
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(name, "bow");
    // OK takes the chosen line.
    ASSERT_EQ(openSetPickerScreen(list, 3, true, 1, 1, 32001, 1, &index, name, 1, 0), 0);
    chooseLine(2, 2);
    clickControl(1);
    EXPECT_NE(top(), kSetPickerScreen);
    EXPECT_EQ(index, 2);
    // The name handed back is the candidate's file, "knight", not the shown "Knights".
    EXPECT_STREQ(name, "knight");
    // The none line writes -1 and an empty name; a choice of -1 opens on it.
    ASSERT_EQ(openSetPickerScreen(list, 3, true, 1, 1, 32001, 1, &index, name, 1, 0), 0);
    chooseLine(2, 3);
    EXPECT_EQ(textOf(6), "");
    // Activating a line confirms it just as the OK button does.
    post(xEV_LINE_ACTIVATED, 2);
    EXPECT_EQ(index, -1);
    EXPECT_STREQ(name, "");
    ASSERT_EQ(openSetPickerScreen(list, 3, true, 1, 1, 32001, 1, &index, name, 1, 0), 0);
    EXPECT_EQ(xGetListSel(2), 3);
}

// The hero group makes the picker read HERO instead of ARMY and leave out the build time. Passing
// false for the none line leaves the single candidate as the whole list.
TEST_F(SetScreens, AHeroSetShowsItsValuesFromItsHeroFile) {
    const SetCandidate heroes[1] = {candidate("wizard", "Wizard", 100)};
    int16_t index = 0;
    char name[9] = {};
    ASSERT_EQ(openSetPickerScreen(heroes, 1, false, 1, 1, 32001, 1, &index, name, kPickerHeroSetGroup, 3), 0);
    EXPECT_EQ(textOf(7), "Strength 3   Hits 1");
    EXPECT_EQ(textOf(8), "Moves 16");
    EXPECT_EQ(textOf(9), "") << "a hero set has no ability line";
    EXPECT_EQ(listLines(2).size(), 1u) << "no none line";
}

// ---- the army-set chooser -----------------------------------------------------

TEST_F(SetScreens, TheChooserListsTheSetsAndChoosesTheSidesSet) {
    // Clears whatever sets are already in the folder, so the list holds exactly what the test
    // writes.
    fs::remove_all("PGS");
    fs::create_directories("PGS");
    writeSet("ONE", "First set");
    writeSet("TWO", "Second set");
    // Five bytes are too few for a set record, so reading this file fails.
    testenv::writeFile("PGS/BAD.PGS", "short");
    rec::setName(g.armySetName[0], "Second set");
    ASSERT_EQ(openPictureSetScreen(0), 0);
    ASSERT_EQ(top(), kArmySetChooserScreen);
    std::vector<std::string> names = listLines(7);
    // The order in which the files are found is not part of the check.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"First set", "Second set"})) << "an unreadable file is left out";
    // Guards the next check, where -1 cast to size_t would index far outside the lines. The
    // entries of pictureSetLines() run parallel to the list's rows.
    ASSERT_GE(xGetListSel(7), 0);
    EXPECT_EQ(pictureSetLines()[size_t(xGetListSel(7))].name, "Second set");
    char entry[32] = {};
    xGetEntryText(5, entry, sizeof entry);
    EXPECT_STREQ(entry, "Aldric");
    EXPECT_EQ(stateOf(13), 0);
    EXPECT_EQ(stateOf(10), 2) << "no designer: no edit";
    testenv::keepScreenshot("army_set_chooser_80");
    // No set of the side's name: nothing chosen, nothing to edit or delete.
    xScreenStack.xCloseAll();
    // xCloseAll takes the main menu away as well, so it is opened again before the chooser goes on
    // top of it.
    ASSERT_EQ(openMainMenuScreen(), 0);
    rec::setName(g.armySetName[0], "Gone");
    ASSERT_EQ(openPictureSetScreen(0), 0);
    EXPECT_EQ(xGetListSel(7), -1);
    EXPECT_EQ(stateOf(13), 2);
    // Side 8 is refused with 1 instead of the 0 of a successful opening.
    EXPECT_EQ(openPictureSetScreen(8), 1);
}

// Checks that a single Escape key, pressed while the entry has the focus, closes the whole screen
// and does not merely end the typing.
TEST_F(SetScreens, OneEscapeWhileTypingTheNameClosesTheChooserAndSendsNothing) {
    fs::remove_all("PGS");
    fs::create_directories("PGS");
    writeSet("ONE", "First set");
    ASSERT_EQ(openPictureSetScreen(0), 0);
    xActivateEntry(5);
    typeText("Bo");
    pump();
    // Counted after the typing has been pumped, so the comparison covers just what Escape causes.
    const size_t sent = sentmsg::sentMessages().size();
    typeText("\x1b");
    pump();
    EXPECT_NE(top(), kArmySetChooserScreen);
    EXPECT_EQ(sentmsg::sentMessages().size(), sent);
    EXPECT_EQ(rec::nameOf(g.Side[0].name), "Aldric");
}

// Each row opens the chooser afresh, optionally types a name and picks a line, presses OK and
// compares the ids sent. 309 goes out for a changed name and 404 for a chosen set.
TEST_F(SetScreens, OkSendsOnlyWhatChangedAndNothingForAnotherPlayersSide) {
    fs::remove_all("PGS");
    fs::create_directories("PGS");
    writeSet("ONE", "First set");
    struct Case {
        const char* what;
        bool elsewhere;        // side 0 is a human of another machine
        const char* typed;     // into the name entry, after clearing it; null leaves it
        bool chooseLine;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"unchanged name, no line", false, nullptr, false, {}},
        {"unchanged name, a line", false, nullptr, true, {404}},
        {"a new name, no line", false, "Brenna", false, {309}},
        {"an empty name is no change", false, "", true, {404}},
        {"another machine's human side", true, "Brenna", true, {}},
        {"a long name shown cut is no change", false, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sentmsg::sentMessages().clear();
        // The row's text selects the data: a description containing "long" gives the side a name
        // too long for the entry. Rewording that row, or using the word in another, changes what
        // is tested.
        rec::setName(g.Side[0].name, std::strstr(c.what, "long") ? "Aldric of the Northern Marches" : "Aldric");
        // With no set recorded, opening selects no line, and a name found here afterwards can only
        // come from this row.
        g.armySetName[0][0] = 0;
        xNetSession.playerCount = c.elsewhere ? 2 : 1;
        // This machine keeps player index 0, so a human side belonging to player 1 is played
        // elsewhere and OK must send nothing for it.
        g.Side[0].netPlayer = c.elsewhere ? 1 : 0;
        ASSERT_EQ(openPictureSetScreen(0), 0);
        // Null leaves the entry as the screen filled it, while "" really empties it; the two rows
        // differ in just that.
        if (c.typed) xSetEntryText(5, c.typed);
        if (c.chooseLine) chooseLine(7, 0);
        clickControl(2);
        EXPECT_NE(top(), kArmySetChooserScreen) << "OK closes";
        EXPECT_EQ(sentmsg::sentIds(), c.sent);
        // The captured message is also dispatched, so the choice has to show up in the game record
        // and not just in the log.
        if (c.chooseLine && !c.elsewhere) {
            EXPECT_EQ(rec::nameOf(g.armySetName[0]), "First set");
        }
        if (c.typed && c.typed[0] && !c.elsewhere) {
            EXPECT_EQ(rec::nameOf(g.Side[0].name), c.typed);
        }
        xNetSession.playerCount = 1;
        xScreenStack.xCloseAll();
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
}

TEST_F(SetScreens, ASetOverTheBudgetIsRefusedWithANotice) {
    fs::remove_all("PGS");
    fs::create_directories("PGS");
    writeSet("ONE", "First set");
    // Static, so the lambda can write to it without a capture and still be usable as a plain
    // function pointer.
    static std::string asked;
    // The first hook is asked whether a set file is within the budget; returning false makes OK
    // refuse it.
    setArmySetDesignerHooks({[](const char* path) {
                                 asked = path;
                                 return false;
                             },
                             nullptr, nullptr});
    ASSERT_EQ(openPictureSetScreen(0), 0);
    chooseLine(7, 0);
    int shown = -1;
    // The steps must be armed before the click, because they run while clickControl is still at
    // work: the first waits, the second notes which screen is on top, the third presses the
    // notice's OK.
    armSteps({[] {}, [&] { shown = top(); }, [] {
                  xcEvent ev;
                  ev.xSet(xEV_ACTIVATED, kNoticeOkButton, 0, -1, -1, -1, -1);
                  ev.xPost();
              }});
    clickControl(2);
    // Stops the step timer before anything else, since one of the steps holds a reference to the
    // local `shown`.
    xShellKillTimer(1);
    EXPECT_EQ(shown, kNoticeScreen);
    EXPECT_STREQ(lastNoticeText(), xTextTable.xGetText(42, 1));
    // The hook receives the bare file name with its extension, without the folder.
    EXPECT_EQ(asked, "ONE.PGS");
    EXPECT_EQ(sentmsg::sentIds(), std::vector<int>{});
    EXPECT_EQ(g.armySetName[0][0], 0);
}

TEST_F(SetScreens, NewMakesADefaultSetUnderACleanedNameAndChoosesIt) {
    fs::remove_all("PGS");
    fs::create_directories("PGS");
    writeSet("ONE", "First set");
    // The record of a new set, field by field.
    const ArmySetRecord d = defaultArmySet("Mine");
    EXPECT_EQ(d.valueA, 8);
    EXPECT_EQ(d.option1, 1);
    EXPECT_EQ(d.option2, 1);
    EXPECT_EQ(d.gold, 129);
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(d.manaMax, 12);
    EXPECT_EQ(d.mana, 0);
    EXPECT_TRUE(armySetRecordFits(d));
    // Reads the record as the raw bytes that go into the file, so a changed layout is noticed. The
    // offsets are multiples of 9 apart, one slot being 8 characters and a terminator: 109 is 46 +
    // 7 * 9 and 217 is 46 + 19 * 9.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&d);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 46), "SCOUTS");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 109), "ELEPHANT");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 118), "PEGASI");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 181), "GREATSHP");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 217), "WIZARD");

    ASSERT_EQ(openPictureSetScreen(0), 0);
    // Blanks make nothing; a name with a path in it is made plain.
    for (const char* typed : {"   ", "..\\evil/set"}) {
        SCOPED_TRACE(typed);
        // The steps type into the name question and then press Enter (13). They are armed first,
        // as the activation below returns only after the question has been answered.
        armSteps({[] {}, [typed] { typeText(typed); }, [] { xShellView.xDispatchKey(13, 1); }});
        post(xEV_ACTIVATED, 9);
        xShellKillTimer(1);
    }
    // Both dots, the backslash and the slash each become an underscore, so "..\evil/set" ends as
    // "___evil_set" inside PGS. The blank name has added no file.
    EXPECT_EQ(setFiles(), (std::set<std::string>{"ONE.PGS", "___evil_set.PGS"}));
    EXPECT_FALSE(fs::exists("evil"));
    // A new name is listed and chosen.
    armSteps({[] {}, [] { typeText("Highlanders"); }, [] { xShellView.xDispatchKey(13, 1); }});
    post(xEV_ACTIVATED, 9);
    xShellKillTimer(1);
    ASSERT_EQ(top(), kArmySetChooserScreen);
    ASSERT_GE(xGetListSel(7), 0);
    // The line's file has no extension, and its 11 characters show that set files are not cut to
    // 8.
    EXPECT_EQ(pictureSetLines()[size_t(xGetListSel(7))].file, "Highlanders");
    ArmySetRecord made;
    ASSERT_TRUE(readArmySetFile("Highlanders.PGS", kFolderArmySets, made));
    EXPECT_EQ(rec::nameOf(made.set.setName), "Highlanders");
    // selectArmySetByName ignores case.
    chooseLine(7, -1);
    // The selection was cleared just before, so the line checked next must have been chosen by
    // this call.
    EXPECT_TRUE(selectArmySetByName("FIRST SET"));
    EXPECT_EQ(pictureSetLines()[size_t(xGetListSel(7))].file, "ONE");
    EXPECT_FALSE(selectArmySetByName("nowhere"));
    // A set the designer saves under a new name is chosen as well.
    writeSet("THREE", "Third set");
    // THREE.PGS was written while the chooser was open, so this call has to bring the list up to
    // date before it can choose the new line.
    noteNewArmySet("Third set");
    EXPECT_EQ(pictureSetLines()[size_t(xGetListSel(7))].file, "THREE");
}

// Works through the refusals first and the real deletion last, checking the folder after each
// stage so that a wrongly removed file is noticed at once.
TEST_F(SetScreens, DeleteAsksThenRemovesOnlyTheChosenFileAndNeverASetInUse) {
    fs::remove_all("PGS");
    fs::create_directories("PGS");
    writeSet("APPLE", "Apple");
    writeSet("BERRY", "Berry");
    writeSet("CHERRY", "Cherry");
    writeSet("WARDENS", "Wardens");  // a computer side's default set
    // Side 1 now uses Cherry, so the set must stay although side 0 is the one choosing.
    rec::setName(g.armySetName[1], "Cherry");
    ASSERT_EQ(openPictureSetScreen(0), 0);
    // Finds the row by file because the list's order is not fixed. A file that is not listed gives
    // -1, which chooseLine takes as no line.
    auto lineOf = [](const char* file) {
        for (size_t i = 0; i < pictureSetLines().size(); ++i)
            if (pictureSetLines()[i].file == file) return int(i);
        return -1;
    };
    // No line: nothing to delete.
    chooseLine(7, -1);
    // Button 13 is disabled without a line, so the event is posted directly to show that the
    // handler refuses it too.
    post(xEV_ACTIVATED, 13);
    EXPECT_EQ(top(), kArmySetChooserScreen);
    // A set another side uses, and a default set, stay.
    for (const char* file : {"CHERRY", "WARDENS"}) {
        SCOPED_TRACE(file);
        chooseLine(7, lineOf(file));
        int shown = -1;
        // The notice must be closed by a step, because clickControl returns only after it is gone.
        armSteps({[] {}, [&] { shown = top(); }, [] { xCloseTopPopup(); }});
        clickControl(13);
        xShellKillTimer(1);
        EXPECT_EQ(shown, kNoticeScreen);
        ASSERT_EQ(top(), kArmySetChooserScreen);
    }
    EXPECT_EQ(setFiles().size(), 4u);
    // No to the question keeps the file; yes removes it and no other.
    chooseLine(7, lineOf("BERRY"));
    clickControl(13);
    // Unlike the notice, the question is still open when clickControl returns, so it is answered
    // by plain posts and needs no steps.
    ASSERT_NE(top(), kArmySetChooserScreen);
    testenv::keepScreenshot("army_set_delete_question");
    post(xEV_ACTIVATED, 3);  // the question's no
    ASSERT_EQ(top(), kArmySetChooserScreen);
    EXPECT_TRUE(fs::exists("PGS/BERRY.PGS"));
    chooseLine(7, lineOf("BERRY"));
    clickControl(13);
    post(xEV_ACTIVATED, 2);  // yes
    ASSERT_EQ(top(), kArmySetChooserScreen);
    EXPECT_EQ(setFiles(), (std::set<std::string>{"APPLE.PGS", "CHERRY.PGS", "WARDENS.PGS"}));
    // After a deletion no neighbouring line takes over the selection, so a second press cannot hit
    // another set by accident.
    EXPECT_EQ(xGetListSel(7), -1);
    EXPECT_EQ(stateOf(13), 2);
    EXPECT_EQ(pictureSetLines().size(), 3u);
}

// ---- the campaign upgrade --------------------------------------------------------

class CampaignUpgrade : public SetScreens {
protected:
    // Builds on the files written by the base SetUp, which must run first: the three types are
    // read back from their .ARM files into the first three entries of g.ArmyType.
    void SetUp() override {
        SetScreens::SetUp();
        // Side 0 plays three types; the campaign already carries the
        // second of them in slot 4 with its hits raised by an earlier
        // reward.
        const char* types[3] = {"spear", "knight", "wyrm"};
        for (int t = 0; t < 3; ++t) {
            rec::RecordReader in;
            ASSERT_TRUE(in.openIfPresent((std::string(types[t]) + ".ARM").c_str(), kFolderArmy)) << types[t];
            ASSERT_TRUE(in.header(g.ArmyType[t]));
        }
        g.nArmyType[0] = 3;
        gCampaignState = CampaignState{};
        // Upper case here against "knight" in the file, so the tests also show that types are
        // matched regardless of case. Slots 0 to 3 stay empty for the other two types.
        rec::setName(gCampaignState.armyType[4], "KNIGHT");
        // Indexed by slot and then by kind; kind 3 is hits.
        gCampaignState.upgradeLevel[4][3] = 1;
        reward_ = CampaignReward{};
        reward_.count = 2;
        // Each pair is a kind and its number of points.
        reward_.pair[0] = {1, 2};  // two points of strength
        reward_.pair[1] = {3, 1};  // one of hits
    }
    CampaignReward reward_{};
};

TEST_F(CampaignUpgrade, ACountOfZeroOpensNothingAndNewTypesFillTheFirstEmptyNames) {
    CampaignReward none = reward_;
    none.count = 0;
    EXPECT_NE(openCampaignArmyScreen(none), 0);
    EXPECT_NE(top(), kCampaignArmyScreen);
    ASSERT_EQ(openCampaignArmyScreen(reward_), 0);
    ASSERT_EQ(top(), kCampaignArmyScreen);
    // spear into slot 0, wyrm into slot 1; knight keeps slot 4.
    EXPECT_EQ(campaignStepAllowed(0, 1, 1), true);
    EXPECT_EQ(campaignStepAllowed(1, 1, 1), false) << "the wyrm's strength 9 is at its bound";
    EXPECT_EQ(campaignStepAllowed(1, 3, 1), false) << "its hits 4 too";
    EXPECT_EQ(campaignStepAllowed(2, 1, 1), false) << "an empty slot";
    // The value labels are numbered 26 + slot * 5 + kind with kinds from 1, so slot 0 strength is
    // 27 and slot 4 hits is 49.
    EXPECT_EQ(textOf(26 + 0 * 5 + 1), "02") << "spear's strength";
    EXPECT_EQ(textOf(26 + 1 * 5 + 1), "09") << "wyrm's strength";
    EXPECT_EQ(textOf(26 + 4 * 5 + 3), "03") << "knight's hits 2, raised once";
    // Three colours tell the cells apart: 70 for a level recorded by an earlier reward, 144 for an
    // untouched value and 15, in the next test, for a change made in this screen.
    EXPECT_EQ(colourOf(26 + 4 * 5 + 3), 70);
    EXPECT_EQ(colourOf(26 + 0 * 5 + 1), 144);
    // The points labels count down from the kind: 27 - 1 is 26 for strength and 27 - 3 is 24 for
    // hits.
    EXPECT_EQ(textOf(26), "2") << "strength points";
    EXPECT_EQ(textOf(24), "1") << "hits points";
    EXPECT_EQ(textOf(22), "0") << "build points";
    EXPECT_EQ(stateOf(69), 0);
    EXPECT_EQ(stateOf(71), 0);
    EXPECT_EQ(stateOf(72), 2) << "beyond the side's three types";
    testenv::keepScreenshot("campaign_army_49");
}

// First asks about single steps without taking them, then makes steps through presses on the grid
// and finally confirms. The table must come first, as its answers hold for an unchanged screen.
TEST_F(CampaignUpgrade, StepsFollowPointsRecordedLevelsAndBounds) {
    ASSERT_EQ(openCampaignArmyScreen(reward_), 0);
    struct Case {
        const char* what;
        int slot, kind, delta;
        bool allowed;
    };
    const Case cases[] = {
        {"a kind the reward does not give", 0, 2, 1, false},
        {"a level recorded by an earlier reward", 4, 3, 1, false},
        {"nor down", 4, 3, -1, false},
        {"below the recorded level", 0, 1, -1, false},
        {"the wyrm's strength 9 is at its bound", 1, 1, 1, false},
        {"the knight's strength may rise", 4, 1, 1, true},
        {"a cell outside the grid", 8, 1, 1, false},
        {"kind 6", 0, 6, 1, false},
        {"spear's strength", 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(campaignStepAllowed(c.slot, c.kind, c.delta), c.allowed);
    }
    // A left press on the spear's strength cell raises it once.
    xcScreenElement* grid = xScreenStack.xFindCtrl(67);
    ASSERT_NE(grid, nullptr);
    // Cells are 60 wide and 33 high, and the press lands in the middle: slot 0, kind 3 gives (30,
    // 82). Kind 6 gives y = 181, below the five rows that end at 165. Value 0 is the left button
    // and 1 the right.
    auto pressCell = [&](int slot, int kind, int value) {
        xcEvent ev;
        ev.xSet(xEV_HOT_PRESSED, 67, value, 0, 0, slot * 60 + 30, (kind - 1) * 33 + 16);
        ev.xPost();
        pump();
    };
    pressCell(0, 1, 0);
    EXPECT_EQ(campaignWorkLevel(0, 1), 1);
    // One level of strength adds 2 here, from 2 to 4, whereas the knight's hits level added 1.
    EXPECT_EQ(textOf(27), "04");
    EXPECT_EQ(colourOf(27), 15) << "changed in this screen";
    EXPECT_EQ(campaignPointsLeft(1), 1);
    pressCell(0, 1, 0);
    // A point is still left, so it is the limit per campaign that stops this press and not the
    // lack of points.
    EXPECT_EQ(campaignWorkLevel(0, 1), 1) << "at most one level per campaign";
    pressCell(0, 3, 0);
    EXPECT_EQ(campaignWorkLevel(0, 3), 1);
    EXPECT_EQ(campaignPointsLeft(3), 0);
    // A right press sets it back, and the colour with it.
    pressCell(0, 1, 1);
    EXPECT_EQ(campaignWorkLevel(0, 1), 0);
    EXPECT_EQ(colourOf(27), 144);
    pressCell(0, 1, 1);
    EXPECT_EQ(campaignWorkLevel(0, 1), 0) << "not below the recorded level";
    // A press below the grid is no cell.
    pressCell(0, 6, 0);
    EXPECT_EQ(gCampaignState.upgradeLevel[0][3], 0) << "the record is untouched until Done";
    EXPECT_EQ(gCampaignState.armyType[0][0], 0);
    clickControl(68);
    EXPECT_NE(top(), kCampaignArmyScreen);
    // The strength step was taken back before Done, so the hits step is what remains to be
    // recorded.
    EXPECT_EQ(gCampaignState.upgradeLevel[0][3], 1);
    EXPECT_EQ(rec::nameOf(gCampaignState.armyType[0]), "spear");
    // The name already in the record keeps its own spelling and slot.
    EXPECT_EQ(rec::nameOf(gCampaignState.armyType[4]), "KNIGHT");
}

}  // namespace
