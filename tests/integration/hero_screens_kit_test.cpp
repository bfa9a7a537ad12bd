// The hero and quest screens and the three reports on the kit at 640, 800
// and 1024 wide: each opens as its number, and a picture of each is kept;
// the abilities' buttons and the quest's give-up wait 500 ms after opening;
// the release that opened the hero details leaves them open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/hero_levels.h"
#include "game/rules/stack_selection.h"
#include "game/screens/hero_details_screen.h"
#include "game/screens/hero_level_screens.h"
#include "game/screens/hero_reports.h"
#include "game/screens/quest_screens.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitGameScreens;

class HeroScreensKit : public KitGameScreens {
protected:
    void start(int w, int h) {
        openKitGame(w, h);
        if (HasFatalFailure()) return;
        gMapHeader = mapHeaderFor(16, 12, 4);
        for (int s = 0; s < 2; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = kControlHuman;
            rec::setName(g.Side[s].name, s ? "The Reach" : "Ivory Court");
        }
        g.currentSide = g.viewingSide = 0;
        gTurnOrder.currentSide = 0;
        CityRecord& c = g.City[g.nCity++];
        c = CityRecord{};
        c.x = 2, c.y = 2;
        rec::setName(c.name, "Redgate");
        c.status = 3;
        c.owner = 0;
        c.destination = 255;
        markCity(c);
        HeroSetRecord& set = g.HeroSet[0];
        rec::setName(set.maleName, "Paladin");
        rec::setName(set.femaleName, "Paladin");
        for (int n = 0; n <= 10; ++n) {
            set.experienceTable[n] = int16_t(100 * n);
            set.pointsTable[n] = int16_t(n);
            std::snprintf(set.levelTitle[0][n], sizeof set.levelTitle[0][n], "Title %d", n + 1);
        }
        set.ability[0] = EffectRecord{8, 1, 0, {}};
        set.abilityCost[0] = 2;
        set.ability[1] = EffectRecord{7, 2, 0, {}};
        set.abilityCost[1] = 3;
        ArmyRecord* a = allocArmy(0);
        a->x = 2, a->y = 2;
        a->setType(kHeroArmyType);
        a->setStrength(5);
        a->setHits(2);
        a->setBaseMoves(14);
        a->setHeroIndex(0);
        hero = armyIndexOf(a);
        HeroRecord& hr = g.Hero[0];
        hr = HeroRecord{};
        hr.setInPlay(true);
        rec::setName(hr.name, "Daria");
        hr.experience = 250;
        hr.levelValue = 6;
        ArmyTypeRecord& t = g.ArmyType[0];
        rec::setName(t.name, "Pikes");
        rec::setName(t.shortName, "PIKE");
        t.strength = 3;
        g.nArmyType[0] = 1;
        gStackSelection[0] = StackSelection{};
        gStackSelection[0].leader = int16_t(hero);
        gStackSelection[0].hero = int16_t(hero);
        gStackSelection[0].army[0] = int16_t(hero);
        gStackSelection[0].count = 1;
        g.Quest[0] = QuestRecord{};
        g.Quest[0].active = 1;
        g.Quest[0].heroArmy = int16_t(hero);
        g.Quest[0].kind = 1;
        g.Quest[0].target = 0;
        rebuildMapOwnership();
    }
    static void pump() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : -1; }
    static std::string text(int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? std::string(l->text) : "?";
    }
    static void post(int type, int id, int value) {
        xcEvent ev;
        ev.xSet(type, id, value, 0, 0, 0, 0);
        ev.xPost();
        pump();
    }
    int hero = 0;
};

TEST_F(HeroScreensKit, EachScreenOpensAtEachSize) {
    struct Shown {
        const char* name;
        int screen;
        bool (*open)(int hero);
    } screens[] = {
        {"level", kHeroLevelScreen,
         [](int h) {
             beginHeroLevelScan(0);
             return findNextHeroLevelUp(0) && heroLevelScan().army == h && showHeroLevelScreen();
         }},
        {"abilities", kHeroAbilitiesScreen, [](int h) { return openHeroAbilitiesScreen(h, 0); }},
        {"details", kHeroDetailsScreen, [](int) { return openHeroDetailsScreen(320, 240, 0); }},
        {"quest_request", kQuestRequestScreen, [](int h) { return openQuestRequestScreen(h); }},
        {"quest", kQuestLayout, [](int) { return openQuestScreen(); }},
        {"reward", kRewardChoiceScreen, [](int) { return openRewardChoiceScreen(); }},
        {"hero_report", kHeroReportLayout, [](int) { return openHeroReportScreen(); }},
        {"hero_types", kHeroTypesReportLayout, [](int) { return openHeroTypesReportScreen(); }},
        {"army_types", kArmyTypesReportLayout, [](int) { return openArmyTypesReportScreen(); }},
    };
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        start(w, h);
        if (HasFatalFailure()) return;
        for (const Shown& s : screens) {
            SCOPED_TRACE(s.name);
            ASSERT_TRUE(s.open(hero));
            pump();
            // A one-time tip may lie over the screen: it goes first.
            if (top() != s.screen) {
                xScreenStack.xClosePopup();
                pump();
            }
            ASSERT_EQ(top(), s.screen);
            testenv::keepScreenshot(std::string("hero_screens_") + s.name + "_" + std::to_string(w));
            xScreenStack.xClosePopup();
            pump();
        }
        TearDown();
        KitScreens::SetUp();
    }
}

TEST_F(HeroScreensKit, AbilitiesWaitHalfASecondThenSpendPoints) {
    start(640, 480);
    if (HasFatalFailure()) return;
    g.hintFlags[2] = 0xff;  // no tips
    ASSERT_TRUE(openHeroAbilitiesScreen(hero, 0));
    pump();
    const int strength = g.Army[hero].strength();
    post(xEV_ACTIVATED, 32, 0);
    EXPECT_EQ(g.Army[hero].strength(), strength) << "within 500 ms";
    EXPECT_EQ(g.Hero[0].levelValue, 6);
    clock().advance(600);
    post(xEV_ACTIVATED, 32, 0);
    EXPECT_EQ(g.Army[hero].strength(), strength + 1);
    EXPECT_EQ(g.Hero[0].levelValue, 4);
    EXPECT_EQ(top(), kHeroAbilitiesScreen) << "the screen stays open";
    post(xEV_ACTIVATED, 42, 0);
    EXPECT_NE(top(), kHeroAbilitiesScreen);
}

TEST_F(HeroScreensKit, GivingUpWaitsHalfASecondAndTheDetailsKeepTheOpeningRelease) {
    start(640, 480);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openQuestScreen());
    pump();
    post(xEV_ACTIVATED, 6, 0);
    EXPECT_EQ(top(), kQuestLayout) << "no question within 500 ms";
    clock().advance(600);
    post(xEV_ACTIVATED, 6, 0);
    EXPECT_NE(top(), kQuestLayout) << "the question is asked";
    xScreenStack.xCloseAll();
    ASSERT_EQ(openMainMenuScreen(), 0);
    ASSERT_TRUE(openHeroDetailsScreen(-1, -1, 0));
    pump();
    post(xEV_RIGHT_RELEASED, 0, 0);
    EXPECT_EQ(top(), kHeroDetailsScreen) << "the release that opened it";
    post(xEV_RIGHT_RELEASED, 0, 0);
    EXPECT_NE(top(), kHeroDetailsScreen);
}

TEST_F(HeroScreensKit, OnePointTheTopLevelAndTheDifficultyOfTheReward) {
    start(640, 480);
    if (HasFatalFailure()) return;
    g.hintFlags[2] = 0xff;  // no tips
    // One point after the rise: the text's first variant.
    g.Hero[0].experience = 120;
    g.Hero[0].levelValue = 0;
    beginHeroLevelScan(0);
    ASSERT_TRUE(findNextHeroLevelUp(0));
    ASSERT_TRUE(showHeroLevelScreen());
    pump();
    EXPECT_EQ(text(8), "He has 1 point for abilities.");
    xScreenStack.xClosePopup();
    // The top level: the details say so, and the scan finds nothing.
    g.Hero[0].setLevel(kTopHeroLevel);
    g.Hero[0].experience = 1024;
    beginHeroLevelScan(0);
    EXPECT_FALSE(findNextHeroLevelUp(0));
    ASSERT_TRUE(openHeroDetailsScreen(-1, -1, 0));
    pump();
    EXPECT_EQ(text(25), xTextTable.xGetText(275, 0));
    xScreenStack.xClosePopup();
    // A quest of code 4 is rewarded as an average one: Decline pays the
    // average quest's experience.
    gGameRules.XPForEasyQuest = 10;
    gGameRules.XPForAverageQuest = 20;
    gGameRules.XPForHardQuest = 40;
    g.Quest[0].level = 4;
    g.Hero[0].experience = 0;
    ASSERT_TRUE(openRewardChoiceScreen());
    pump();
    post(xEV_ACTIVATED, 11, 0);
    EXPECT_EQ(g.Hero[0].experience, 20);
    EXPECT_FALSE(g.Quest[0].active);
}

TEST_F(HeroScreensKit, ABattleOnTheHerosSquareClosesTheCoveredAbilitiesWhenUncovered) {
    start(640, 480);
    if (HasFatalFailure()) return;
    g.hintFlags[2] = 0xff;
    ASSERT_TRUE(openHeroAbilitiesScreen(hero, 0));
    pump();
    openTextPopupScreen("Over", "it");
    pump();
    ASSERT_NE(top(), kHeroAbilitiesScreen);
    runSquareChangeHooks(5, 5, 0);  // elsewhere
    runSquareChangeHooks(2, 2, 1);  // the hero's square
    EXPECT_NE(top(), kHeroAbilitiesScreen);
    xScreenStack.xClosePopup();
    pump();
    EXPECT_NE(top(), kHeroAbilitiesScreen) << "closed when uncovered";
    ASSERT_TRUE(openHeroAbilitiesScreen(hero, 0));
    pump();
    runSquareChangeHooks(5, 5, 0);
    EXPECT_EQ(top(), kHeroAbilitiesScreen) << "a battle elsewhere leaves it";
    runSquareChangeHooks(2, 2, 1);
    EXPECT_NE(top(), kHeroAbilitiesScreen);
}

}  // namespace
