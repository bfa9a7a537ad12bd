// The hero items screen (popup 71, screen 76) on the kit at each display
// width: three heroes of the side (one waiting in a city, which the map
// marks but the screen does not page to), the first carrying a side-colour
// artifact between two items. Paging wraps, a click on the map picks the
// nearest hero, a sale sells the chosen row's item through the host, and a
// battle on the shown hero's square closes the screen, at once or when the
// description over it closes. A picture of each width goes to the output.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/control.h"
#include "engine/ui/input_hooks.h"
#include "engine/ui/screen_stack.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/spells.h"
#include "game/screens/item_screens.h"
#include "game/screens/key_bindings.h"
#include "game/screens/map_commands.h"
#include "game/screens/screen_common.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::activate;
using screeninput::pump;
using screeninput::stateOf;
using screeninput::textOf;

constexpr int kRows = 10, kSell = 9, kPrevious = 5, kNext = 6, kClose = 1, kGold = 8, kCount = 4, kName = 7;

class HeroItemsScreen : public screentest::KitGameScreens, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        const int w = GetParam();
        openKitGame(w, w == 640 ? 480 : w == 800 ? 600 : 768);
        if (HasFatalFailure()) return;
        gMapHeader = mapHeaderFor(40, 30, 6);
        for (int s : {0, 1}) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = kControlHuman;
            g.Side[s].capital = g.Side[s].homeCity = -1;
            g.Side[s].setupByte = 1;
        }
        g.Side[0].gold = 500;
        g.currentSide = 0;
        gTurnOrder.currentSide = 0;
        // Army order: the first hero, a hero of side 1, a hero of ours in a
        // city (off the map), the second and the third.
        first = addHero(0, 5, 5, 0, "Aldric");
        addHero(1, 6, 5, 1, "Brannoc");
        g.City[0] = CityRecord{};
        g.City[0].x = 30;
        g.City[0].y = 20;
        g.City[0].status = 1;
        g.nCity = 1;
        inCity = addHero(0, -1, -1, 2, "Corwen");
        g.Army[inCity].transitCity = 0;
        second = addHero(0, 15, 5, 3, "Dorrin");
        third = addHero(0, 25, 5, 4, "Eluned");
        g.Side[1].present = 1;
        sword = addItem("Runed Sword", 300, "runeswrd", 0);
        artifact = addItem("Yellow Banner", 800, "artyello", 0);
        ring = addItem("Silver Ring", 120, "silvring", 0);
        addItem("Bronze Helm", 90, "bronzhlm", 3);
    }
    static int addHero(int side, int x, int y, int hero, const char* name) {
        ArmyRecord* a = allocArmy(side);
        EXPECT_NE(a, nullptr);
        if (!a) return 0;
        a->x = int16_t(x);
        a->y = int16_t(y);
        a->setType(kHeroArmyType);
        a->setOwner(side);
        a->setHeroIndex(hero);
        g.Hero[hero] = HeroRecord{};
        rec::setName(g.Hero[hero].name, name);
        g.Hero[hero].setInPlay(true);
        return armyIndexOf(a);
    }
    static int addItem(const char* name, int value, const char* shortName, int hero) {
        const int i = g.nItem++;
        ItemRecord& it = g.Item[i];
        it = ItemRecord{};
        rec::setName(it.name, name);
        rec::setName(it.shortName, shortName);
        it.value = int16_t(value);
        it.effect[0].opcode = 1;
        it.effect[0].operand1 = 1;
        it.setPicture(unsigned(i * 5 % 48));
        it.setState(kItemCarried);
        it.holder = int16_t(hero);
        it.x = it.y = -1;
        return i;
    }
    // A press of the left (0) or right (1) button on row r of the item
    // list, as the shell hands it to the lists.
    static void pressRow(int r, int button = 0) {
        xcScreenElement* e = xScreenStack.xFindCtrl(kRows);
        ASSERT_NE(e, nullptr);
        int x = e->x1 + 60, y = e->y1 + 17 + 34 * r;
        xScreenStack.xLocalToScreen(&x, &y);
        EXPECT_EQ(xHookListPress(x, y, 0, button), 1);
        pump();
    }
    static bool onTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kHeroItemsScreen; }
    std::string shot(const std::string& name) const { return name + "_" + std::to_string(GetParam()); }
    int first = 0, inCity = 0, second = 0, third = 0;
    int sword = 0, artifact = 0, ring = 0;
};

TEST_P(HeroItemsScreen, AnArtifactIsNotListedAndTheSecondRowSellsTheSecondItem) {
    ASSERT_TRUE(openHeroItemsScreen());
    pump();
    ASSERT_TRUE(onTop());
    const HeroItemsShown shown = heroItemsShown();
    EXPECT_EQ(shown.army, first) << "no stack selected: the first hero";
    EXPECT_EQ(shown.count, 3) << "the hero in a city is not on the map";
    EXPECT_EQ(shown.rows, 2) << "the side's artifact is no row";
    EXPECT_EQ(heroItemAt(first, 0), sword);
    EXPECT_EQ(heroItemAt(first, 1), ring);
    EXPECT_EQ(heroItemAt(first, 2), -1);
    EXPECT_EQ(textOf(kName), "Aldric");
    EXPECT_EQ(textOf(kCount), formatTextNumbers(xTextTable.xGetText(21, 0), {1, 3}));
    EXPECT_EQ(stateOf(kSell), 2) << "no row chosen";
    testenv::keepScreenshot(shot("hero_items"));

    // A right click describes the row's item.
    pressRow(1, 1);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kItemInfoLayout);
    EXPECT_EQ(textOf(1), "Silver Ring");
    EXPECT_EQ(textOf(6), itemEffectLines(ring).single) << "one effect: the single line";
    EXPECT_NE(textOf(6), "");
    EXPECT_EQ(textOf(3), "");
    screeninput::post(xEV_LEFT_OUTSIDE, 0, 0, 0);
    pump();
    ASSERT_TRUE(onTop());

    pressRow(1);
    EXPECT_EQ(heroItemsShown().row, 1);
    EXPECT_EQ(stateOf(kSell), 0);
    activate(kSell);
    EXPECT_EQ(int(g.Item[ring].state()), int(kItemNowhere)) << "the second listed item is sold";
    EXPECT_EQ(int(g.Item[artifact].state()), int(kItemCarried));
    EXPECT_EQ(int(g.Item[sword].state()), int(kItemCarried));
    EXPECT_EQ(g.Side[0].gold, 560);
    EXPECT_EQ(heroItemsShown().row, -1) << "the sale empties the choice";
    EXPECT_EQ(heroItemsShown().rows, 1);
    EXPECT_EQ(stateOf(kSell), 2);
    EXPECT_EQ(textOf(kGold), formatTextName(xTextTable.xGetText(126, 0), formatGold(560)));
}

TEST_P(HeroItemsScreen, PagingWrapsAndTheMapMarksTheHeroByItsRankAmongThoseItDraws) {
    gStackSelection[0].leader = int16_t(third);
    ASSERT_TRUE(openHeroItemsScreen());
    pump();
    EXPECT_EQ(heroItemsShown().army, third) << "the selected stack's hero";
    EXPECT_EQ(heroItemsShown().position, 2);
    // The map counts the hero in the city too, which comes before it.
    EXPECT_EQ(reportMap().getMode(), 19);
    EXPECT_EQ(reportMap().getModeParam(), 3);
    activate(kNext);
    EXPECT_EQ(heroItemsShown().army, first) << "next after the last is the first";
    EXPECT_EQ(reportMap().getModeParam(), 0);
    activate(kPrevious);
    EXPECT_EQ(heroItemsShown().army, third) << "previous before the first is the last";
    activate(kPrevious);
    EXPECT_EQ(heroItemsShown().army, second);
    EXPECT_EQ(heroItemsShown().rows, 1);
    EXPECT_EQ(textOf(kName), "Dorrin");
    EXPECT_EQ(findNthHero(1), second);
    EXPECT_EQ(findNthHero(3), -1);
    activate(kClose);
    EXPECT_FALSE(onTop());

    // One hero: no paging; none: no screen.
    for (int a : {second, third}) deleteArmy(a, false);
    ASSERT_TRUE(openHeroItemsScreen());
    EXPECT_EQ(stateOf(kPrevious), 2);
    EXPECT_EQ(stateOf(kNext), 2);
    activate(kClose);
    deleteArmy(first, false);
    EXPECT_FALSE(openHeroItemsScreen());
    EXPECT_FALSE(onTop());
}

TEST_P(HeroItemsScreen, AMapClickPicksTheNearestHeroTheEarlierOfEquals) {
    struct Case {
        int x, y, position;
    } cases[] = {
        {5, 5, 0}, {14, 8, 1}, {10, 5, 0} /* 5 from the first and the second */, {20, 0, 1} /* 5 each */,
        {39, 5, 2}, {39, 29, 1} /* 24 from the second and the third */,
    };
    for (const Case& c : cases) EXPECT_EQ(nearestHeroOfSide(0, c.x, c.y), c.position) << c.x << "," << c.y;
    EXPECT_EQ(nearestHeroOfSide(2, 5, 5), -1);

    ASSERT_TRUE(openHeroItemsScreen());
    pump();
    xcScreenElement* area = xScreenStack.xFindCtrl(12);
    ASSERT_NE(area, nullptr);
    // A click on a hero's square of the picture shows that hero.
    for (int army : {second, third, first}) {
        int px = 0, py = 0;
        reportMap().mapToPixel(g.Army[army].x, g.Army[army].y, &px, &py);
        int x = area->x1 + px + 2, y = area->y1 + py + 2;
        xScreenStack.xLocalToScreen(&x, &y);
        screeninput::click(x, y);
        EXPECT_EQ(heroItemsShown().army, army);
        EXPECT_EQ(textOf(kName), rec::nameOf(g.Hero[g.Army[army].heroIndex()].name));
    }
}

TEST_P(HeroItemsScreen, ABattleOnTheShownHerosSquareOrItsFallClosesItAtOnceOrWhenUncovered) {
    gStackSelection[0].leader = int16_t(third);
    ASSERT_TRUE(openHeroItemsScreen());
    pump();
    // Another hero falls: the screen stays on the shown one and counts again.
    const ArmyRecord other = g.Army[second];
    deleteArmy(second, false);
    runSquareChangeHooks(other.x, other.y, 0);
    ASSERT_TRUE(onTop());
    EXPECT_EQ(heroItemsShown().army, third);
    EXPECT_EQ(heroItemsShown().position, 1);
    EXPECT_EQ(heroItemsShown().count, 2);
    EXPECT_EQ(textOf(kCount), formatTextNumbers(xTextTable.xGetText(21, 0), {2, 2}));
    EXPECT_EQ(reportMap().getModeParam(), 2);
    activate(kClose);
    gStackSelection[0].leader = 0;

    ASSERT_TRUE(openHeroItemsScreen());
    pump();
    // The description covers the screen while the battle is fought.
    ASSERT_TRUE(openItemInfoScreen(sword, -1, -1));
    pump();
    runSquareChangeHooks(5, 5, 1);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kItemInfoLayout);
    clearStatusMessages();
    screeninput::post(xEV_LEFT_OUTSIDE, 0, 0, 0);
    pump();
    EXPECT_FALSE(onTop());
    EXPECT_EQ(statusMessage(0), xTextTable.xGetText(23, 0));
    EXPECT_EQ(statusMessage(1), xTextTable.xGetText(23, 1));

    // On top: at once.
    ASSERT_TRUE(openHeroItemsScreen());
    runSquareChangeHooks(5, 5, 1);
    EXPECT_FALSE(onTop());

    // A shown hero that fell in the battle goes with its screen; the
    // others stay listed for the next opening.
    ASSERT_TRUE(openHeroItemsScreen());
    const ArmyRecord fallen = g.Army[first];
    deleteArmy(first, false);
    runSquareChangeHooks(fallen.x, fallen.y, 1);
    EXPECT_FALSE(onTop());
    ASSERT_TRUE(openHeroItemsScreen());
    EXPECT_EQ(heroItemsShown().army, third);
    EXPECT_EQ(heroItemsShown().count, 1);
}

TEST_P(HeroItemsScreen, KeyIOpensItOnlyWithTheSidesSetUpByte) {
    resetKeyBindings();
    setKeyBinding(kCmdHeroItems, 'i');
    g.Side[0].setupByte = 0;
    handleMapCommandKey('i');
    pump();
    EXPECT_FALSE(onTop());
    g.Side[0].setupByte = 1;
    handleMapCommandKey('i');
    pump();
    EXPECT_TRUE(onTop());
    resetKeyBindings();
}

TEST_P(HeroItemsScreen, TheDescriptionIsPlacedAtAPointOnlyWhenBothCoordinatesAreGiven) {
    ASSERT_TRUE(openItemInfoScreen(sword, -1, -1));
    const int layoutX = xScreenStack.xCurrentScreen()->x, layoutY = xScreenStack.xCurrentScreen()->y;
    xScreenStack.xClosePopup();
    struct Case {
        int x, y;
        bool placed;
    } cases[] = {{-1, 150, false}, {200, -1, false}, {-1, -1, false}, {200, 150, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(openItemInfoScreen(sword, c.x, c.y));
        const xcScreen* s = xScreenStack.xCurrentScreen();
        if (c.placed) {
            EXPECT_EQ(s->x + 320 / 2, 200);
            EXPECT_EQ(s->y + 200 / 2, 150);
        } else {
            EXPECT_EQ(s->x, layoutX) << c.x << "," << c.y;
            EXPECT_EQ(s->y, layoutY) << c.x << "," << c.y;
        }
        xScreenStack.xClosePopup();
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, HeroItemsScreen, ::testing::Values(640, 800, 1024));

}  // namespace
