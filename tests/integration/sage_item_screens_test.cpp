// The sage's offer (screen 57), the merchant's offer (popup 72), the item
// catalogue (105) and the item description (73) on the kit at each display
// width, driven by control id. Pictures of each go to the test output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/item_offer.h"
#include "game/rules/ruin_search.h"
#include "game/rules/sage.h"
#include "game/rules/turn_calls.h"
#include "game/screens/item_offer.h"
#include "game/screens/item_screens.h"
#include "game/screens/ruin_search_screen.h"
#include "game/screens/sage_screen.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/turn_order_record.h"
#include "game/state/text_format.h"
#include "game/state/turn_seed.h"
#include "game/state/world_lookups.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::activate;
using screeninput::clickControl;
using screeninput::pump;
using screeninput::stateOf;

// Drives the item, sage, ruin search and merchant screens by control id over a small hand-made
// game, and checks both what they show and what they send. The fixture sets up one side, one hero,
// two items and five ruins before each test, and runs every test at three display widths. Messages
// the session delivers pass through recordAndDispatch, which notes them in g_sent and then lets
// the rules handle them. A test therefore clears g_sent, presses a control and reads the messages
// in order, along with the state they changed.
struct Sent {
    int id;
    std::vector<uint8_t> payload;
};
std::vector<Sent> g_sent;
// The message is noted before it is dispatched, so one sent from inside its handler stands later
// in g_sent. The payload is copied by the session's delivered length, and later changes to the
// buffer do not reach the copy.
int recordAndDispatch(MsgRecord* m) {
    g_sent.push_back({m->id, std::vector<uint8_t>(m->payload, m->payload + xNetSession.deliveredLength)});
    return dispatchGameMessage(m);
}

// A missing control and a control of another type both give the marker text, so an expectation of
// an empty label fails when the label is not there at all.
std::string labelText(int id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? l->text : "<no label>";
}

class SageItemScreens : public screentest::KitScreens, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        const int w = GetParam();
        // The height follows from the width: 640 x 480, 800 x 600, and 768 for any other width,
        // here 1024.
        openEngine(w, w == 640 ? 480 : w == 800 ? 600 : 768);
        ASSERT_TRUE(xTextTable.xLoad());
        g_sent.clear();
        xNetSession.receive = recordAndDispatch;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gMapHeader = mapHeaderFor(64, 48, 6);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        g.Side[0].gold = 900;
        // No city is added to this game, so the side's capital and home are -1 rather than index
        // 0.
        g.Side[0].capital = g.Side[0].homeCity = -1;
        g.currentSide = 0;
        gTurnOrder.currentSide = 0;
        setCurrentTurn(2);
        setDefaultRules(nullptr);
        ArmyRecord* a = allocArmy(0);
        ASSERT_NE(a, nullptr);
        // The hero stands on the square of the Oracle ruin added below, as a visit to the sage
        // needs.
        a->x = 10;
        a->y = 7;
        a->setType(kHeroArmyType);
        a->setOwner(0);
        a->setHeroIndex(0);
        hero = armyIndexOf(a);
        rec::setName(g.Hero[0].name, "Aldric");
        g.Hero[0].setInPlay(true);
        // The order matters: item 0 has one effect and item 1 has two, and the description test
        // opens them by index.
        addItem("Orb of Dusk", 120, 11, 2, 0, 0);
        addItem("Iron Crown", 300, 1, 1, 13, 1);
        sage = addRuin(10, 7, "Oracle", kRuinSage);
        addRuin(15, 10, "Barrow", kRuinGold);
        const int itemRuin = addRuin(12, 20, "Crypt", kRuinItem);
        // The Crypt holds item 0, which is why the sage's list names the Orb of Dusk.
        g.Ruin[itemRuin].itemOrAllies = 0;
        addRuin(30, 9, "Mire", kRuinReward);
        // This ruin lies 50 columns and 38 rows from the sage, the one the knowledge list must
        // leave out.
        addRuin(60, 45, "Far", kRuinMana);
    }
    void TearDown() override {
        // Screens are closed while the text table and the engine still stand; the recorder is
        // taken off the session before the game is reset.
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void addItem(const char* name, int value, int op1, int v1, int op2, int v2) {
        const int i = g.nItem++;
        ItemRecord& it = g.Item[i];
        it = ItemRecord{};
        rec::setName(it.name, name);
        rec::setName(it.description, "Old beyond telling, and warm to the touch.");
        it.value = int16_t(value);
        it.effect[0].opcode = int16_t(op1);
        it.effect[0].operand1 = int16_t(v1);
        it.effect[1].opcode = int16_t(op2);
        it.effect[1].operand1 = int16_t(v2);
        // Item 0 gets picture 3 and item 1 picture 4, so an index used in place of a picture
        // number would show.
        it.setPicture(unsigned(i + 3));
        // The item lies on no square of the map.
        it.x = it.y = -1;
    }
    static int addRuin(int x, int y, const char* name, int content) {
        const int r = g.nRuin++;
        g.Ruin[r] = RuinRecord{};
        g.Ruin[r].x = int16_t(x);
        g.Ruin[r].y = int16_t(y);
        g.Ruin[r].content = uint8_t(content);
        rec::setName(g.Ruin[r].name, name);
        return r;
    }
    // The width is part of the name, as in sage_gold_640, so the runs at other widths do not write
    // over the picture.
    std::string shot(const std::string& name) const { return name + "_" + std::to_string(GetParam()); }
    int hero = 0, sage = 0;
};

TEST_P(SageItemScreens, TheSageOffersTheGemTheRuinsNearAndWithTheHiddenMapTheSections) {
    recordSageVisit(0, hero, sage, 75);
    ASSERT_TRUE(openSageScreen(hero, sage));
    pump();
    ASSERT_EQ(xScreenStack.xGetScreenId(), kSageScreen);
    EXPECT_EQ(sageScreenLines(), 1);
    EXPECT_NE(std::string(xGetListText(12, 0)).find("75"), std::string::npos);
    // A control's state is 0 when it can be used and 2 when it is switched off.
    EXPECT_EQ(stateOf(10), 0) << "ruins are near";
    EXPECT_EQ(stateOf(11), 2) << "no hidden map";
    EXPECT_EQ(stateOf(1), 0) << "the gem's line is chosen";
    testenv::keepScreenshot(shot("sage_gold"));

    // The gem's single line gives way to the list of ruins, where nothing is chosen yet, so the
    // take button goes off until a line is picked.
    clickControl(10);
    EXPECT_EQ(sageScreenLines(), 3) << "the far ruin is beyond reach";
    EXPECT_STREQ(xGetListText(12, 0), xTextTable.xGetText(kSageTreasureText, 0));
    EXPECT_STREQ(xGetListText(12, 1), "Orb of Dusk");
    EXPECT_STREQ(xGetListText(12, 2), xTextTable.xGetText(kSageUnusualText, 0));
    EXPECT_EQ(stateOf(1), 2) << "no line chosen yet";
    testenv::keepScreenshot(shot("sage_knowledge"));

    xScreenStack.xCloseAll();
    pump();
    // The option is set while no sage screen is open, and the screen opened afterwards shows its
    // effect. Closing all screens took the main menu away too, so it is opened again first.
    g.Options.byte[2] |= kOptionHiddenMap;
    ASSERT_TRUE(openMainMenuScreen() == 0);
    ASSERT_TRUE(openSageScreen(hero, sage));
    pump();
    EXPECT_EQ(stateOf(11), 0);
    clickControl(11);
    EXPECT_EQ(sageScreenLines(), kSageSections);
    testenv::keepScreenshot(shot("sage_sections"));
    // Take: the screen closes first, then the choice goes to the host.
    g_sent.clear();
    activate(1);
    EXPECT_NE(xScreenStack.xGetScreenId(), kSageScreen);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].id, 394);
}

TEST_P(SageItemScreens, WithoutARuinNearTheKnowledgeChoiceIsOffAndTheGemIsTaken) {
    // With every ruin but the sage's own searched, the sage has no ruin left to tell of.
    for (int r = 0; r < g.nRuin; ++r)
        if (r != sage) g.Ruin[r].searched = 1;
    recordSageVisit(0, hero, sage, 40);
    ASSERT_TRUE(openSageScreen(hero, sage));
    pump();
    EXPECT_EQ(stateOf(10), 2);
    g_sent.clear();
    activate(1);
    // Message 337 carries the choice in the 16-bit value at payload offset 2, and 461 follows it.
    // The gem of 40 then raises the side's gold from 900 to 940.
    ASSERT_GE(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].id, 337);
    EXPECT_EQ(int16_t(tavr::getU16(g_sent[0].payload.data() + 2)), kSageGemRequest);
    EXPECT_EQ(g_sent[1].id, 461);
    EXPECT_EQ(g.Side[0].gold, 940);
}

TEST_P(SageItemScreens, TheSageWaitsForTheSearchDialogToClose) {
    RuinSearchRecord r{};
    r.ruin = int16_t(sage);
    r.army = int16_t(hero);
    r.kind = kRuinSage;
    r.amount = 60;
    ASSERT_TRUE(openRuinSearchDialog(r));
    recordSageVisit(0, hero, sage, 60);
    // The call succeeds although the search dialog is still on top; the sage's screen is held back
    // until that dialog closes.
    ASSERT_TRUE(openSageScreen(hero, sage));
    pump();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kRuinSearchScreen) << "not over the search";
    // Time passes first so that a hint has its chance to come up. The loop then closes whatever
    // lies above the search dialog, and the depth check keeps it from emptying the stack.
    for (int i = 0; i < 40; ++i) screeninput::tick();
    while (xScreenStack.xGetScreenId() != kRuinSearchScreen && xScreenStack.depth > 1) {
        xScreenStack.xClosePopup();  // the one-time hint
        pump();
    }
    activate(kRuinSearchCloseButton);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kSageScreen);
}

TEST_P(SageItemScreens, TheDescriptionShowsOneEffectOrTwoAndTheCatalogueEveryItem) {
    ASSERT_TRUE(openItemInfoScreen(0, -1, -1));
    pump();
    EXPECT_EQ(labelText(1), "Orb of Dusk");
    // A single effect is shown in label 6 and leaves 3 and 4 empty; two effects use 3 and 4 and
    // leave 6 empty.
    EXPECT_NE(labelText(6), "");
    EXPECT_EQ(labelText(3), "");
    EXPECT_EQ(labelText(4), "");
    testenv::keepScreenshot(shot("item_info_one"));
    // Any click outside closes it.
    screeninput::post(xEV_LEFT_OUTSIDE, 0, 0, 0);
    pump();
    EXPECT_EQ(xScreenStack.xGetScreenId() == 73, false);
    ASSERT_TRUE(openItemInfoScreen(1, 200, 150));
    pump();
    EXPECT_EQ(labelText(6), "");
    EXPECT_NE(labelText(3), "");
    EXPECT_NE(labelText(4), "");
    testenv::keepScreenshot(shot("item_info_two"));
    xScreenStack.xClosePopup();
    EXPECT_FALSE(openItemInfoScreen(7, -1, -1)) << "no such item";

    ASSERT_TRUE(openItemListScreen());
    pump();
    // Text 295 has one wording for a single item at entry 0 and one for several at entry 1, so the
    // catalogue is opened with two items and again with one.
    EXPECT_EQ(labelText(3), formatTextNumber(xTextTable.xGetText(295, 1), 2));
    testenv::keepScreenshot(shot("item_list"));
    activate(2);
    g.nItem = 1;
    ASSERT_TRUE(openItemListScreen());
    EXPECT_EQ(labelText(3), formatTextNumber(xTextTable.xGetText(295, 0), 1));
}

TEST_P(SageItemScreens, TheMerchantsOfferBuysAndGoesOnWithTheTurn) {
    g.Item[0].setState(kItemNowhere);
    bool offered = false;
    // Whether a merchant comes is a matter of the seed, so seeds are tried until one brings an
    // offer. The largest product, 4999 x 7919 = 39587081, fits an int.
    for (int seed = 1; seed < 5000 && !offered; ++seed) {
        setTurnSeed(seed * 7919);
        offered = rollItemOffer(0);
    }
    ASSERT_TRUE(offered);
    ASSERT_TRUE(openItemOfferDialog());
    pump();
    EXPECT_NE(labelText(6).find("Aldric"), std::string::npos);
    EXPECT_NE(labelText(7).find("Orb of Dusk"), std::string::npos);
    testenv::keepScreenshot(shot("item_offer"));
    // The report map in its frame picture (208 x 274) and the lines of the
    // offer stay inside the dialog (the controls stand at its own places).
    const xcScreen* dialog = xScreenStack.xCurrentScreen();
    ASSERT_NE(dialog, nullptr);
    auto* map = xScreenStack.xFindCtrl(4);
    ASSERT_NE(map, nullptr);
    EXPECT_LE(map->xTop() + 274, dialog->height) << "the map's frame sticks out below";
    EXPECT_LE(map->xLeft() + 208, dialog->width);
    for (int id = 5; id <= 7; ++id) {
        auto* line = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        ASSERT_NE(line, nullptr) << id;
        // A line's left edge plus the width of its text has to end at least 2 pixels before the
        // dialog's right edge.
        EXPECT_LE(line->xLeft() + xGetTextWidth(labelText(id).c_str(), 3), dialog->width - 2)
            << labelText(id);
    }
    g_sent.clear();
    activate(2);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].id, 403);
}

// Another width added here would run at a height of 768 unless SetUp learns its own.
INSTANTIATE_TEST_SUITE_P(Widths, SageItemScreens, ::testing::Values(640, 800, 1024));

}  // namespace
