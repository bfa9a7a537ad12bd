// The search dialog (popup 21, screen 221) on the kit: a hero's search opens
// it on the machine that asked; the tale is told a line a few ticks, with
// "a" or "an" by the guardian's name and one or several of what was found;
// Close is usable only once the tale is told; a named reward's own text
// shows below; a missing picture leaves its place empty. A picture of the
// dialog for each outcome goes to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/markup_box.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/ruin_search.h"
#include "game/rules/turn_calls.h"
#include "game/screens/ruin_search_screen.h"
#include "game/screens/screen_presenter.h"
#include "game/state/army_table.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// The ruin and the hero both stand on this square, since the host refuses a search by a hero that
// is off the ruin.
constexpr int kRuinX = 3, kRuinY = 3;

// The session runs solo with dispatchGameMessage as its receiver, so this one machine both asks
// for a search and answers it. Tests either go that whole way through searchRuin or hand a made-up
// record() straight to the narration, the result handler or the dialog.
class RuinSearchScreen : public KitScreens {
protected:
    // The handlers are registered before the session gets its receiver, and the world is filled in
    // only after resetGameGlobals has cleared it. A failed ASSERT here skips the test's body, but
    // TearDown still runs.
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        registerGamePaths();
        ASSERT_TRUE(setScenarioName("RUINTEST"));
        // The file's name without its ending is the rewardName that record() fills in; the text
        // "Elder Well" is what the last test looks for in box 4.
        testenv::writeFile("SCENARIO/RUINTEST/ELDERWEL.TXT",
                           "~C~ The Elder Well ~P~ ~L~ A well of black water lies still under the arches.\r\n");
        gMapHeader = mapHeaderFor(16, 12, 4);
        setDefaultRules(nullptr);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        g.Side[0].netPlayer = 0;
        // A known starting sum, so the gold a search brings can be checked against it.
        g.Side[0].gold = 100;
        // The current side is held in two places, the game record and the turn order, and both
        // must name side 0.
        g.currentSide = gTurnOrder.currentSide = 0;
        g.viewingSide = 0;

        g.nRuin = 1;
        RuinRecord& r = g.Ruin[0];
        r = RuinRecord{};
        r.x = kRuinX;
        r.y = kRuinY;
        // The kind picks the entry of ruinType whose name leads to a picture: 1 is CRYPT, which
        // has one, and 2 is NOWHERE, which has none.
        r.kind = 1;
        // -1 means no guardian, so the hero cannot fall and the tale of a gold find is always two
        // lines long.
        r.guardian = -1;
        r.content = kRuinGold;
        rec::setName(r.name, "Dark Vault");
        rec::setName(g.ruinType[1].name, "CRYPT");    // a picture of the kit
        rec::setName(g.ruinType[2].name, "NOWHERE");  // none
        // Slots 0 and 1 keep these names; the narration test writes its own guardian into slot 2.
        g.guardian[0] = GuardianRecord{"Ogre", 6};
        g.guardian[1] = GuardianRecord{"Troll", 5};
        rec::setName(g.ArmyType[9].name, "Ents");
        rec::setName(g.ArmyType[8].name, "Wolf riders");
        // Five items make index 4, the Rune sword, the last one in the table.
        g.nItem = 5;
        rec::setName(g.Item[4].name, "Rune sword");

        ArmyRecord* a = allocArmy(0);
        ASSERT_NE(a, nullptr);
        a->x = kRuinX;
        a->y = kRuinY;
        a->setType(kHeroArmyType);
        a->setStrength(5);
        a->setHits(2);
        a->setBaseMoves(12);
        // The army points at hero record 3, which is filled in just below; record() names the same
        // number.
        a->setHeroIndex(3);
        g.Hero[3] = HeroRecord{};
        g.Hero[3].setInPlay(true);
        rec::setName(g.Hero[3].name, "Aldhelm");
        hero = armyIndexOf(a);
        // searchRuin is called without arguments, so the searching hero has to be found through
        // this selection.
        gStackSelection[0].leader = int16_t(hero);
        gStackSelection[0].hero = int16_t(hero);
        rebuildMapOwnership();
        log.clear();
        // From here on turn calls are written into this fixture's own vector, where the dialog
        // test counts the one-time hint.
        gTurnCalls.log = &log;
    }
    // The log pointer is cleared first because the vector it points to dies with the fixture.
    // Screens are closed while the text table is still loaded.
    void TearDown() override {
        gTurnCalls.log = nullptr;
        setPresenter(nullptr);
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.xReset();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // The number of calls is fixed, so the loop ends even when handling one event posts another.
    static void drain() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // Hands the event straight to the screen stack instead of queueing it, so its effect can be
    // checked on return without drain().
    static void post(uint16_t type, int32_t id) {
        xcEvent ev{};
        ev.xSet(type, id, 0, 0, 0, 0, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    // The tale advances by counted tick events, not by the clock, so a test can stop it exactly
    // one tick before a line appears.
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) post(xEV_TICK, 0);
    }
    // The depth is tested first, so the screen's id is not asked for when no screen is open.
    static bool open() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kRuinSearchScreen; }
    // 0 means Close is usable and 2 that it still waits. -9 stands for a control that is missing
    // or of another type, so neither can pass for a real state.
    static int16_t closeState() {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(kRuinSearchCloseButton));
        return c ? c->state : -9;
    }
    // Returns an empty string for a missing control and for a null text as well as for an empty
    // box.
    static std::string boxText(int32_t id) {
        auto* b = dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(id));
        return b && b->text ? std::string(b->text.get()) : std::string();
    }
    // Builds a search result for the ruin and hero of SetUp. What itemOrType means depends on
    // kind: an item's index for kRuinItem, an army type for kRuinAllies. Amounts are narrowed to
    // 16 bits, so they must stay within 32767.
    RuinSearchRecord record(int kind, int itemOrType = 0, int amount = 0, bool lost = false) const {
        RuinSearchRecord r{};
        r.ruin = 0;
        r.army = int16_t(hero);
        r.hero = 3;
        r.lost = lost ? 1 : 0;
        r.kind = int16_t(kind);
        r.itemOrType = int16_t(itemOrType);
        r.amount = int16_t(amount);
        // Only a reward carries a name and an effect; in other kinds both stay zeroed.
        if (kind == kRuinReward) {
            rec::setName(r.rewardName, "ELDERWEL");
            r.effect.opcode = 8;
            r.effect.operand1 = 1;
        }
        return r;
    }
    // The bar after each line keeps a searched phrase from matching across two lines: "a" and "b"
    // become "a|b|".
    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "|";
        return s;
    }

    int hero = 0;
    std::vector<std::string> log;
};

// Calls the narration directly, without opening a dialog. The article follows the first letter in
// either case, and "yeti" shows that y counts as a consonant.
TEST_F(RuinSearchScreen, TheTaleTakesAOrAnByTheGuardianAndOneOrSeveralByTheAmount) {
    // The line count is exact. A beaten guardian takes two lines and a missing one takes one, then
    // comes the find: Ogre and nothing make 3, no guardian and gold make 2, and mana adds one
    // more. The lost row ends at 2, and its 2500 gold goes untold.
    struct Row {
        const char* guardian;  // null: no guardian
        int kind, itemOrType, amount;
        bool lost;
        std::vector<const char*> has;
        size_t lines;
    } const rows[] = {
        {"Ogre", kRuinNothing, 0, 0, false, {"meets an Ogre!", "slain the Ogre", "nothing"}, 3},
        {"ogre", kRuinNothing, 0, 0, false, {"meets an ogre!"}, 3},
        {"Elf lord", kRuinNothing, 0, 0, false, {"meets an Elf lord!"}, 3},
        {"imp", kRuinNothing, 0, 0, false, {"meets an imp!"}, 3},
        {"Umber hulk", kRuinNothing, 0, 0, false, {"meets an Umber hulk!"}, 3},
        {"Troll", kRuinNothing, 0, 0, false, {"meets a Troll!"}, 3},
        {"yeti", kRuinNothing, 0, 0, false, {"meets a yeti!"}, 3},
        {"Troll", kRuinGold, 0, 2500, true, {"meets a Troll!", "fallen to the Troll"}, 2},
        {nullptr, kRuinGold, 0, 1234, false, {"No guardian", "1234 gold"}, 2},
        {nullptr, kRuinMana, 0, 1, false, {"1 point of mana."}, 3},
        {nullptr, kRuinMana, 0, 4, false, {"4 points of mana."}, 3},
        {nullptr, kRuinItem, 4, 0, false, {"the Rune sword!"}, 2},
        {nullptr, kRuinAllies, 9, 1, false, {"by an Ents unit."}, 2},
        {nullptr, kRuinAllies, 8, 1, false, {"by a Wolf riders unit."}, 2},
        {nullptr, kRuinAllies, 9, 3, false, {"by 3 units of Ents."}, 2},
        {nullptr, kRuinReward, 0, 0, false, {"treasure of legend"}, 2},
        {nullptr, kRuinSage, 0, 0, false, {"sage"}, 2},
    };
    for (const Row& row : rows) {
        if (row.guardian) {
            rec::setName(g.guardian[2].name, row.guardian);
            g.Ruin[0].guardian = 2;
        } else {
            g.Ruin[0].guardian = -1;
        }
        const std::vector<std::string> lines =
            ruinSearchNarration(record(row.kind, row.itemOrType, row.amount, row.lost));
        const std::string all = joined(lines);
        EXPECT_EQ(lines.size(), row.lines) << all;
        for (const char* part : row.has) EXPECT_NE(all.find(part), std::string::npos) << part << " in " << all;
        // A percent sign left in the tale would be a placeholder that was never filled in.
        EXPECT_EQ(all.find('%'), std::string::npos) << all;
    }
}

TEST_F(RuinSearchScreen, AHerosSearchOpensTheDialogWhoseCloseWaitsForTheWholeTale) {
    // Must come before the search, because the rules code reaches the screens through the
    // presenter.
    installScreenPresenter();
    searchRuin();
    drain();
    ASSERT_TRUE(open()) << "the host's answer opened the dialog on the asking machine";
    EXPECT_EQ(g.Ruin[0].searched, 1) << "the outcome applied while the dialog shows";
    // The lowest roll of 3d500+500 is 3 + 500 = 503, which on top of the 100 from SetUp gives at
    // least 603, whatever the dice say.
    EXPECT_GE(g.Side[0].gold, 100 + 503) << "3d500+500 gold";
    // -1 means no search is waiting for its answer any more.
    EXPECT_EQ(pendingRuinSearch(), -1);
    EXPECT_TRUE(ruinSearchPictureShown());
    ASSERT_EQ(ruinSearchLineCount(), 2);
    EXPECT_EQ(ruinSearchLinesShown(), 1) << "the approach at once";
    EXPECT_EQ(closeState(), 2);
    EXPECT_NE(boxText(3).find("No guardian"), std::string::npos);
    auto* title = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, std::string("Dark Vault"));

    xInput.xKey(13, 1);
    drain();
    EXPECT_TRUE(open()) << "Enter does nothing while the tale goes on";

    // The first line was there from the start, so after one tick less than a full line's time the
    // count must still be 1; the single tick that follows brings the second and last line and
    // frees Close in the same step.
    ticks(kRuinSearchTicksPerLine - 1);
    EXPECT_EQ(ruinSearchLinesShown(), 1);
    EXPECT_EQ(closeState(), 2);
    ticks(1);
    EXPECT_EQ(ruinSearchLinesShown(), 2);
    EXPECT_EQ(closeState(), 0);
    EXPECT_NE(boxText(3).find("gold"), std::string::npos);
    EXPECT_EQ(boxText(4), "") << "no reward, no reward text";
    // The one-time hint, asked for once by the dialog (title 5).
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("T_MOVE1.TXT")), 1);

    // The same key that did nothing above now works, because Close has gone from state 2 to 0.
    xInput.xKey(13, 1);
    drain();
    EXPECT_FALSE(open()) << "Enter closes it once the tale is told";
}

TEST_F(RuinSearchScreen, NoDialogOnAMachineThatDidNotAsk) {
    // With the presenter in place the dialog could open, so its absence comes from this machine
    // not having asked.
    installScreenPresenter();
    // Delivers a result with no searchRuin before it. The outcome still applies, as it must on
    // every machine, and marks the ruin searched.
    msgSearchRuinResult(record(kRuinGold, 0, 1500));
    drain();
    EXPECT_FALSE(open());
    EXPECT_EQ(g.Ruin[0].searched, 1);
}

// Opens the dialog directly from made-up records, so no search, dice or presenter is involved.
TEST_F(RuinSearchScreen, EachOutcomeShowsItsTaleAndANamedRewardItsText) {
    // With a guardian each tale has at least two lines, so Close is never usable at once.
    g.Ruin[0].guardian = 1;  // a Troll
    struct Shot {
        const char* name;
        RuinSearchRecord r;
        int ruinKind;
    } const shots[] = {
        {"nothing", record(kRuinNothing), 1},
        {"gold", record(kRuinGold, 0, 2345), 1},
        {"mana", record(kRuinMana, 0, 6), 1},
        {"item", record(kRuinItem, 4), 1},
        {"allies", record(kRuinAllies, 9, 3), 1},
        {"reward", record(kRuinReward), 1},
        {"sage", record(kRuinSage), 1},
        {"lost", record(kRuinGold, 0, 0, true), 1},
        {"no_picture", record(kRuinGold, 0, 1500), 2},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        g.Ruin[0].kind = uint8_t(s.ruinKind);
        ASSERT_TRUE(openRuinSearchDialog(s.r));
        drain();
        ASSERT_TRUE(open());
        EXPECT_EQ(ruinSearchPictureShown(), s.ruinKind == 1);
        EXPECT_EQ(boxText(4), "") << "nothing below before the tale reaches it";
        // Each round gives time for one more line: a three-line tale such as "nothing" is done
        // after two rounds. The limit of 10 makes a dialog that never frees Close fail the next
        // check instead of hanging the test.
        for (int i = 0; i < 10 && closeState() != 0; ++i) ticks(kRuinSearchTicksPerLine);
        EXPECT_EQ(closeState(), 0);
        EXPECT_EQ(ruinSearchLinesShown(), ruinSearchLineCount());
        // The reward's text is expected for this one kind, and is checked to be absent for all
        // others.
        const bool reward = s.r.kind == kRuinReward && !s.r.lost;
        EXPECT_EQ(boxText(4).find("Elder Well") != std::string::npos, reward) << boxText(4);
        testenv::keepScreenshot(std::string("ruin_search_") + s.name);
        // Takes effect at once, without drain(). The dialog must be gone before the next shot
        // opens a new one.
        post(xEV_ACTIVATED, kRuinSearchCloseButton);
        EXPECT_FALSE(open());
    }
}

}  // namespace
