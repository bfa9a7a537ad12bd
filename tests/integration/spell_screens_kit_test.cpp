// The hero spells screen (screen 62) and the spells-in-force report (58) on
// the kit at 640, 800 and 1024 wide, driven by control id: what the rows
// show for the side's mana and the spells in force, what a cast and a
// cancel send, the report's slider and its map. A picture of each screen
// at each width goes to the test output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/dispatch.h"
#include "game/rules/effects.h"
#include "game/rules/spell_requests.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_openers.h"
#include "game/screens/spell_screens.h"
#include "game/state/active_spell.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/spell.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::activate;
using screeninput::colourOf;
using screeninput::pump;
using screeninput::stateOf;
using screeninput::textOf;

// Opens the hero's spells screen or the report of spells in force and reads back the text, colour
// and state of controls. The fixture builds one human side whose hero knows spells from files it
// writes first. Messages pass through a receiver that logs each one and then runs the game's own
// handler, so a test can check what was sent and what it did to g. Events are queued, so tests
// pump after opening a screen. The logs are global, so SetUp empties them and tests do so again
// before the action they measure.
std::vector<int> g_sentIds;
std::vector<int> g_sentWords;  // each message's first word
// Logs before dispatching, so a message sent while this one is handled comes after it in the
// lists; the cast test looks at the first entry.
int recordAndDispatch(MsgRecord* m) {
    g_sentIds.push_back(m->id);
    // A message with fewer than two payload bytes logs -1, which keeps the two lists the same
    // length.
    g_sentWords.push_back(xNetSession.deliveredLength >= 2 ? int(tavr::getU16(m->payload)) : -1);
    return dispatchGameMessage(m);
}

class SpellScreensKit : public screentest::KitGameScreens, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        screentest::KitGameScreens::SetUp();
        const int w = GetParam();
        openKitGame(w, w == 640 ? 480 : w == 800 ? 600 : 768);
        if (HasFatalFailure()) return;
        g_sentIds.clear();
        g_sentWords.clear();
        xNetSession.receive = recordAndDispatch;
        gMapHeader = mapHeaderFor(40, 30, 4);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        // Less than the cheapest spell below, which costs 3, so a test that wants a spell to be
        // castable raises the mana first.
        g.Side[0].mana = 2;
        g.Side[0].manaMax = 40;
        g.Side[0].capital = g.Side[0].homeCity = -1;
        g.currentSide = g.viewingSide = 0;
        gTurnOrder.currentSide = 0;
        g.Options.byte[kOptionByteSpells] |= kOptionLearnSpells;
        // Three spell files in the game folder, as the kit writes them.
        writeSpell("Rally", 4, 1, "The stack fights one point harder.");
        writeSpell("Ward", 5, 3, "A ward that turns blows aside.");
        writeSpell("Homeward", 3, 35, "The stack walks to a city of the realm.");
        hero = addHero(0, 5, 6, "Aldric");
        // The three spells and one whose file is missing: no row.
        const char* known[] = {"Rally", "Nosuch", "Ward", "Homeward"};
        for (int i = 0; i < 4; ++i) {
            // Hero[0] is Aldric's record because addHero uses the army index minus one and his
            // army is the first made. The names fill effect[1] to effect[4], leaving effect[0]
            // empty.
            g.Hero[0].effect[i + 1].opcode = kOpKnowsSpell;
            rec::setName(g.Hero[0].effect[i + 1].name, known[i]);
        }
    }
    static void writeSpell(const char* name, int cost, int opcode, const char* text) {
        SpellRecord s{};
        rec::setName(s.name, name);
        s.manaCost = int16_t(cost);
        s.effect[0].opcode = int16_t(opcode);
        s.effect[0].operand1 = 1;
        rec::setName(s.description, text);
        ASSERT_TRUE(writeSpellFile(name, s));
    }
    // Returns the army's index, which the screens and messages use for the caster, and not the
    // hero record's index, which is one less: army 1 has hero 0. A failed allocation returns 0.
    static int addHero(int side, int x, int y, const char* name) {
        ArmyRecord* a = allocArmy(side);
        EXPECT_NE(a, nullptr);
        if (!a) return 0;
        const int index = armyIndexOf(a);
        const int h = index - 1;
        a->x = int16_t(x);
        a->y = int16_t(y);
        a->setType(kHeroArmyType);
        a->setOwner(side);
        a->setHeroIndex(h);
        g.Hero[h] = HeroRecord{};
        rec::setName(g.Hero[h].name, name);
        g.Hero[h].setInPlay(true);
        return index;
    }
    // A lasting spell of `caster` in the next free slot.
    static int addInForce(int caster, const char* name, int upkeep) {
        // Takes the lowest free slot and returns its number, or -1 when all of them are in use.
        for (int s = 0; s < kActiveSpells; ++s) {
            ActiveSpellRecord& slot = g.ActiveSpell[s];
            if (slot.inUse) continue;
            slot = ActiveSpellRecord{};
            slot.inUse = 1;
            slot.caster = int16_t(caster);
            slot.upkeep = int16_t(upkeep);
            rec::setName(slot.name, name);
            // One effect is filled in so the spell has something to describe; the test of the
            // descriptions clears it for the no-ability case.
            slot.effect[0].opcode = 13;
            slot.effect[0].operand1 = 1;
            return s;
        }
        return -1;
    }
    std::string shot(const std::string& name) const { return name + "_" + std::to_string(GetParam()); }
    int hero = 0;
};

TEST_P(SpellScreensKit, LowManaGreysEveryRowAndASpellInForceIsNotCastAgain) {
    addInForce(hero, "ward", 5);  // the name's case does not matter
    ASSERT_TRUE(openHeroSpellsScreen(hero));
    pump();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kHeroSpellsScreen);
    EXPECT_EQ(heroSpellsRowCount(), 3) << "no row for the spell whose file is missing";
    EXPECT_EQ(textOf(8), "Rally");
    EXPECT_EQ(textOf(9), "Ward");
    EXPECT_EQ(textOf(10), "Homeward");
    EXPECT_EQ(textOf(11), "");
    EXPECT_NE(textOf(7).find("Aldric"), std::string::npos);
    EXPECT_NE(textOf(7).find("3 spells"), std::string::npos);
    // Mana 2 pays for none: every spell's row is red and cannot be chosen;
    // the one in force keeps its ordinary colour.
    for (int row : {0, 2}) {
        // Row n has its name at control 8 + n, a second text at 16 + n and the part that is
        // pressed at 24 + n, so Homeward, row 2, is 10, 18 and 26.
        EXPECT_EQ(colourOf(8 + row), 23) << row;
        EXPECT_EQ(colourOf(16 + row), 23) << row;
    }
    for (int row = 0; row < kHeroSpellRows; ++row) EXPECT_EQ(stateOf(24 + row), 2) << row;
    EXPECT_EQ(stateOf(2), 2);
    activate(24);
    EXPECT_EQ(stateOf(2), 2) << "a row mana cannot pay is not chosen";
    testenv::keepScreenshot(shot("hero_spells"));
    activate(3);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHeroSpellsScreen);

    // Enough for Ward's cost of 5, so the refusal below comes from the spell being in force and
    // not from the mana.
    g.Side[0].mana = 20;
    ASSERT_TRUE(openHeroSpellsScreen(hero));
    pump();
    screeninput::clickControl(25);  // Ward, in force
    EXPECT_EQ(colourOf(9), 13);
    EXPECT_EQ(textOf(6), "Ward");
    EXPECT_EQ(stateOf(2), 2) << "a spell in force cannot be cast";
    g_sentIds.clear();
    activate(2);
    EXPECT_TRUE(g_sentIds.empty());
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHeroSpellsScreen);
}

TEST_P(SpellScreensKit, CastSendsTheChosenSpellForTheWholeStackWhenAsked) {
    g.Side[0].mana = 20;
    ASSERT_TRUE(openHeroSpellsScreen(hero));
    pump();
    activate(24);  // Rally
    EXPECT_EQ(stateOf(2), 0);
    xSetCtrlCheck(46, 1);
    xcEvent ev{};
    ev.xSet(xEV_CHECK_TOGGLED, 46, 1, 0, 0, 0, 0);
    ev.xPost();
    pump();
    g_sentIds.clear();
    activate(2);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHeroSpellsScreen) << "the screen closes first";
    ASSERT_FALSE(g_sentIds.empty());
    // Looks at the first message alone, as handling the cast may send others after it. Its first
    // word is the caster's army index.
    EXPECT_EQ(g_sentIds[0], 352);
    EXPECT_EQ(g_sentWords[0], hero);
    // 20 less Rally's cost of 4. The mana has already moved because the receiver runs the handler
    // as well as logging.
    EXPECT_EQ(g.Side[0].mana, 16) << "the host took Rally's cost";
}

TEST_P(SpellScreensKit, ABattleOnTheHerosSquareClosesTheScreenAtOnceOrWhenUncovered) {
    ASSERT_TRUE(openHeroSpellsScreen(hero));
    pump();
    closeHeroSpellsScreenAt(9, 9);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHeroSpellsScreen) << "another square";
    openTextPopupScreen("Over", "it");
    pump();
    // This is the hero's own square, but a popup covers the spells screen, so the close has to
    // wait until that popup goes.
    runSquareChangeHooks(5, 6, 1);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHeroSpellsScreen);
    xScreenStack.xClosePopup();
    pump();
    EXPECT_NE(xScreenStack.xGetScreenId(), kHeroSpellsScreen) << "closed on the uncover";
    EXPECT_EQ(heroSpellsRowCount(), 0);
}

// The report shows five rows at once, so the slider's maximum is the number of rows beyond them: 6
// rows give 1 and 9 give 4. For a disabled slider the maximum is not compared.
struct SliderCase {
    int rows;
    bool enabled;
    int maximum;
};

TEST_P(SpellScreensKit, TheReportsSliderMovesOnlyPastFiveRows) {
    for (const SliderCase c : {SliderCase{5, false, 0}, SliderCase{6, true, 1}, SliderCase{9, true, 4}}) {
        // Clears the table first, or the second case would count 5 + 6 spells instead of 6.
        for (ActiveSpellRecord& s : g.ActiveSpell) s = ActiveSpellRecord{};
        for (int r = 0; r < c.rows; ++r) addInForce(hero, "Ward", 5);
        ASSERT_TRUE(openHeroEffectsScreen());
        pump();
        ASSERT_EQ(xScreenStack.xGetScreenId(), kHeroEffectsScreen);
        auto* slider = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(48));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->enabled != 0, c.enabled) << c.rows;
        if (c.enabled) {
            EXPECT_EQ(slider->minimum, 0) << c.rows;
            EXPECT_EQ(slider->maximum, c.maximum) << c.rows;
        }
        xScreenStack.xClosePopup();
        pump();
    }
}

TEST_P(SpellScreensKit, TheReportCancelsOnlyTheUnmarkedSpellsAndAMapClickPicksTheNearestCaster) {
    const int far1 = addHero(0, 30, 20, "Brenna");
    const int far2 = addHero(0, 31, 25, "Corwin");
    std::vector<int> slots;
    // Aldric's five Wards become rows 0 to 4, Brenna's Rally row 5 and Corwin's Ember row 6. The
    // slot numbers are kept to compare with what a cancel sends.
    for (int r = 0; r < 5; ++r) slots.push_back(addInForce(hero, "Ward", 5));
    slots.push_back(addInForce(far1, "Rally", 4));
    slots.push_back(addInForce(far2, "Ember", 6));
    ASSERT_TRUE(openHeroEffectsScreen());
    pump();
    EXPECT_EQ(spellsInForceRows().size(), 7u);
    EXPECT_NE(textOf(4).find("7 spells"), std::string::npos);
    // Shown row n has its caster at 16 + n and its spell at 21 + n; further down, 31 + n toggles
    // keeping it and 41 + n picks its caster.
    EXPECT_EQ(textOf(16), "Aldric");
    EXPECT_EQ(textOf(21), "Ward");
    EXPECT_EQ(colourOf(16), 144);
    testenv::keepScreenshot(shot("spells_in_force"));

    // A press on the map near the last caster picks its row, scrolled in.
    int px = 0, py = 0;
    reportMap().mapToPixel(31, 25, &px, &py);
    px += 1, py += 1;
    xcEvent ev{};
    ev.xSet(xEV_HOT_PRESSED, 46, 0, px, py, px, py);
    ev.localX = px;
    ev.localY = py;
    ev.xPost();
    pump();
    EXPECT_EQ(spellsInForceSelected(), 6);
    // Row 6 must be the last of five shown rows, so the first is 6 - 4 = 2, and Corwin's name
    // stands at control 20.
    EXPECT_EQ(spellsInForceFirstRow(), 2);
    EXPECT_EQ(textOf(20), "Corwin");

    // A click on a shown caster picks its row.
    screeninput::clickControl(41 + 1);
    EXPECT_EQ(spellsInForceSelected(), 3);

    // Every row kept: cancelling sends nothing.
    g_sentIds.clear();
    activate(2);
    EXPECT_NE(xScreenStack.xGetScreenId(), kHeroEffectsScreen);
    EXPECT_TRUE(g_sentIds.empty());

    // Two rows unmarked: their slots go, in row order.
    ASSERT_TRUE(openHeroEffectsScreen());
    pump();
    screeninput::clickControl(31 + 1);
    EXPECT_FALSE(spellInForceKept(1));
    EXPECT_EQ(colourOf(17), 70);
    activate(31 + 3);
    activate(31 + 3);  // changed the mind: kept again
    // Unmarked after row 1, so the order of the messages checked below comes from the rows and not
    // from the clicks.
    activate(31);
    g_sentIds.clear();
    g_sentWords.clear();
    activate(2);
    ASSERT_EQ(g_sentIds, (std::vector<int>{400, 400}));
    EXPECT_EQ(g_sentWords, (std::vector<int>{slots[0], slots[1]}));
    EXPECT_FALSE(g.ActiveSpell[slots[0]].inUse);
    EXPECT_TRUE(g.ActiveSpell[slots[3]].inUse);
}

TEST_P(SpellScreensKit, EffectsAreDescribedInWordsOrAsNoAbility) {
    const int with = addInForce(hero, "Ward", 5);
    // effect[1] stays empty between the two, so the description must skip the gap and join the
    // first and third effects with one separator.
    g.ActiveSpell[with].effect[2].opcode = 7;
    g.ActiveSpell[with].effect[2].operand1 = 4;
    const int without = addInForce(hero, "Empty", 1);
    g.ActiveSpell[without].effect[0] = EffectRecord{};
    listSpellsInForce();
    char first[200] = {}, second[200] = {};
    getEffectText(g.ActiveSpell[with].effect[0], true, first, sizeof first);
    getEffectText(g.ActiveSpell[with].effect[2], true, second, sizeof second);
    EXPECT_EQ(describeSpellEffects(0), std::string(xTextTable.xGetText(153, 0)) + first + ",  " + second);
    EXPECT_EQ(describeSpellEffects(1), xTextTable.xGetText(14, 0));
    EXPECT_EQ(describeSpellEffects(5), "");
}

TEST_P(SpellScreensKit, TheMenusReachBothScreensThroughTheOpenerTable) {
    // The opener table is given a slot and no hero, so the spells screen takes its hero from the
    // side's selection.
    gStackSelection[0].hero = int16_t(hero);
    gStackSelection[0].leader = int16_t(hero);
    ASSERT_TRUE(openScreenByTable(kSlotHeroSpells));
    pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHeroSpellsScreen);
    xScreenStack.xClosePopup();
    pump();
    ASSERT_TRUE(openScreenByTable(kSlotHeroEffects));
    pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kHeroEffectsScreen);
}

INSTANTIATE_TEST_SUITE_P(Widths, SpellScreensKit, ::testing::Values(640, 800, 1024));

}  // namespace
