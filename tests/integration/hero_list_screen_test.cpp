// The hero list (popup 19, screen 22) on the kit with seven heroes: Next and
// Previous go round the list, a battle where the shown hero stood closes it,
// one where another listed hero stood moves it on. The picture with items in
// both lists is compared with its golden one and kept in the test output.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/screens/hero_list_screen.h"
#include "game/screens/screen_common.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screeninput::activate;
using screeninput::pump;

using screentest::KitGameScreens;

constexpr int kHeroCount = 7;

class HeroListScreen : public KitGameScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        gMapHeader = mapHeaderFor(16, 12, 4);
        g.Side[0].present = g.Side[0].playing = 1;
        g.Side[0].control = kControlHuman;
        for (int k = 0; k < kHeroSetsPerSide; ++k) {
            HeroSetRecord& set = g.HeroSet[k];
            rec::setName(set.maleName, "Lord");
            rec::setName(set.femaleName, "Lady");
            for (int level = 0; level < 11; ++level) {
                rec::setName(set.levelTitle[0][level], "Squire");
                rec::setName(set.levelTitle[1][level], "Maiden");
            }
        }
        for (int i = 0; i < kHeroCount; ++i) {
            ArmyRecord* a = allocArmy(0);
            ASSERT_NE(a, nullptr);
            a->x = int16_t(1 + 2 * i);
            a->y = int16_t(1 + i % 3);
            a->setType(kHeroArmyType);
            a->setStrength(4 + i % 3);
            a->setHits(2);
            a->setBaseMoves(16);
            a->setView(3);
            a->setHeroIndex(i);
            heroes[i] = armyIndexOf(a);
            HeroRecord& h = g.Hero[i];
            h.setInPlay(true);
            h.setFemale(i % 2);
            h.setLevel(i % 4);
            std::snprintf(h.name, sizeof h.name, "Hero %c", 'A' + i);
            h.effect[0].opcode = 1;
            h.effect[0].operand1 = int16_t(1 + i % 2);
        }
        // The first hero carries two items and stands on a third.
        const char* names[] = {"Ashen Staff", "Silver Ring", "Wolf Cloak"};
        for (int i = 0; i < 3; ++i) {
            ItemRecord& it = g.Item[i];
            rec::setName(it.name, names[i]);
            it.setPicture(unsigned(i * 3));
            if (i < 2) {
                it.setState(kItemCarried);
                it.holder = 0;
            } else {
                it.setState(kItemOnMap);
                it.x = g.Army[heroes[0]].x;
                it.y = g.Army[heroes[0]].y;
            }
        }
        g.nItem = 3;
    }
    static bool listOnTop() { return xScreenStack.xGetScreenId() == kHeroListScreen; }
    int heroes[kHeroCount] = {};
};

TEST_F(HeroListScreen, PagingGoesRoundAndTheFirstHeroShowsItsItems) {
    ASSERT_TRUE(openHeroListScreen(0));
    pump();
    ASSERT_TRUE(listOnTop());
    const HeroList& list = shownHeroList();
    EXPECT_EQ(list.count, kHeroCount);
    EXPECT_EQ(list.current, 0) << "the hero nearest the view's centre, the first of equals";
    EXPECT_EQ(list.carriedCount, 2);
    EXPECT_EQ(list.groundCount, 1);
    testenv::keepScreenshot("hero_list");
    compareGolden("hero_list");
    activate(35);
    EXPECT_EQ(list.current, kHeroCount - 1) << "previous wraps to the last";
    activate(36);
    activate(36);
    EXPECT_EQ(list.current, 1);
    EXPECT_EQ(list.carriedCount, 0);
    activate(34);
    EXPECT_FALSE(listOnTop());
    // A side without heroes has no list.
    EXPECT_FALSE(openHeroListScreen(1));
}

TEST_F(HeroListScreen, ABattleClosesTheListOrMovesItOn) {
    ASSERT_TRUE(openHeroListScreen(0));
    pump();
    activate(36);
    activate(36);
    activate(36);  // the fourth hero
    const HeroList& list = shownHeroList();
    ASSERT_EQ(list.current, 3);
    // The second hero falls: the list loses it and still shows the fourth.
    const ArmyRecord fallen = g.Army[heroes[1]];
    deleteArmy(heroes[1], false);
    closeHeroListAt(fallen.x, fallen.y);
    ASSERT_TRUE(listOnTop());
    EXPECT_EQ(list.count, kHeroCount - 1);
    EXPECT_EQ(list.current, 2);
    EXPECT_EQ(list.army[list.current], heroes[3]);
    // A battle elsewhere changes nothing; one on the shown hero closes it.
    closeHeroListAt(15, 11);
    EXPECT_TRUE(listOnTop());
    closeHeroListAt(g.Army[heroes[3]].x, g.Army[heroes[3]].y);
    EXPECT_FALSE(listOnTop());
}

}  // namespace
