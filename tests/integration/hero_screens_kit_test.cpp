// The hero and quest screens and the three reports on the kit at 640, 800
// and 1024 wide over QUADMERE: each opens as its number, and a picture of
// each is kept; a quest request leads to the offers and an offer to the
// quest. On a small world of the test's: the abilities' buttons and the
// quest's give-up wait 500 ms after opening; the release that opened the
// hero details leaves them open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/net/net_session.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/hero_levels.h"
#include "game/rules/quests.h"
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
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitGameScreens;
using screeninput::activate;
using screeninput::post;
using screeninput::pump;
using screeninput::stateOf;
using screeninput::textOf;

// Gives each test one of two worlds: start() builds a tiny map by hand with round numbers,
// startOnQuadmere() loads the sample. Both open the kit first and leave side 0's hero as an army
// index in hero, alone in the selected stack. A fatal assertion ends only the helper it is in, so
// a test must check HasFatalFailure() after either.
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
        // The only city added here stands on (2, 2), the square the hero gets below, and side 0
        // owns it. The battle test relies on that square.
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
        // Round steps keep results easy to work out: entry n needs 100 * n experience and carries
        // n points, so the hero's 250 lies between entries 2 and 3. Titles are filled in row 0
        // only, the row the hero report's test reads for a hero who is not female.
        for (int n = 0; n <= 10; ++n) {
            set.experienceTable[n] = int16_t(100 * n);
            set.pointsTable[n] = int16_t(n);
            std::snprintf(set.levelTitle[0][n], sizeof set.levelTitle[0][n], "Title %d", n + 1);
        }
        // The first ability costs 2 points and the second 3. The abilities test buys the first: 6
        // points become 4 and strength 5 becomes 6.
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
        // Ties the army to g.Hero[0], which is why tests on this world write to g.Hero[0] directly
        // while those on QUADMERE go through heroIndex().
        a->setHeroIndex(0);
        // The screens take the army's index, not its pointer, so it is kept for the tests.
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
        // The stack is the hero alone, so leader, hero and the first army are one index and count
        // is 1. The details screen is opened without being given a hero.
        gStackSelection[0] = StackSelection{};
        gStackSelection[0].leader = int16_t(hero);
        gStackSelection[0].hero = int16_t(hero);
        gStackSelection[0].army[0] = int16_t(hero);
        gStackSelection[0].count = 1;
        // An active quest held by this hero: the give-up test opens the quest screen on it, and
        // the reward test sets its level and declines its reward.
        g.Quest[0] = QuestRecord{};
        g.Quest[0].active = 1;
        g.Quest[0].heroArmy = int16_t(hero);
        g.Quest[0].kind = 1;
        g.Quest[0].target = 0;
        rebuildMapOwnership();
    }
    // QUADMERE at its start, side 0's hero in its capital with experience
    // for two levels at once, its stack selected; no quest yet.
    void startOnQuadmere(int w, int h) {
        openKitGame(w, h);
        if (HasFatalFailure()) return;
        loadKitSample("QUADMERE");
        if (HasFatalFailure()) return;
        ASSERT_EQ(g.currentSide, 0);
        hero = 0;
        // Takes the lowest army slot in use that is a hero of side 0. The search starts at 1
        // because 0 stands for no hero found, and it is capped at kArmySlots. Clearing hero first
        // matters, as one test calls this once for each of three sizes.
        for (int a = 1; a < std::min<int>(g.nArmy, kArmySlots) && !hero; ++a)
            if (g.Army[a].inUse() && g.Army[a].isHero() && g.Army[a].owner() == 0) hero = a;
        ASSERT_NE(hero, 0) << "side 0 has no hero";
        const int capital = g.Side[0].capital;
        ASSERT_TRUE(capital >= 0 && capital < g.nCity);
        // The hero is put on the capital's own square, so that findCityAt on his position finds a
        // city when the quest request is tested.
        g.Army[hero].x = g.City[capital].x;
        g.Army[hero].y = g.City[capital].y;
        const HeroSetRecord* set = heroSetOfArmy(hero);
        ASSERT_NE(set, nullptr);
        // One point above entry 2 of the set's own table, so the level scan has a rise to find
        // whatever numbers the sample holds.
        g.Hero[g.Army[hero].heroIndex()].experience = set->experienceTable[2] + 1;
        gStackSelection[0] = StackSelection{};
        gStackSelection[0].leader = int16_t(hero);
        gStackSelection[0].hero = int16_t(hero);
        gStackSelection[0].army[0] = int16_t(hero);
        gStackSelection[0].count = 1;
        g.Quest[0] = QuestRecord{};
        rebuildMapOwnership();
    }
    // An empty stack gives -1 instead of being asked for a screen id.
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : -1; }
    int hero = 0;
};

// Ten screens are opened in table order at each of three sizes, on one world per size. The order
// counts: the quest row leaves an active quest in g.Quest[0], and the reward row after it opens
// with that quest in place.
TEST_F(HeroScreensKit, EachScreenOpensAtEachSizeOnQuadmere) {
    struct Shown {
        const char* name;
        int screen;
        std::function<bool()> open;
    } screens[] = {
        {"level", kHeroLevelScreen,
         [this] {
             // The scan must be begun before it is asked for the next hero. Comparing its army
             // with hero makes sure the screen shows the hero set up here and not another of side
             // 0.
             beginHeroLevelScan(0);
             return findNextHeroLevelUp(0) && heroLevelScan().army == hero && showHeroLevelScreen();
         }},
        {"abilities", kHeroAbilitiesScreen, [this] { return openHeroAbilitiesScreen(hero, 0); }},
        {"details", kHeroDetailsScreen, [] { return openHeroDetailsScreen(320, 240, 0); }},
        {"quest_request", kQuestRequestScreen, [this] { return openQuestRequestScreen(hero); }},
        {"quest_offers", kQuestOffersScreen, [this] { return openQuestOffersScreen(hero, 1); }},
        {"quest", kQuestLayout,
         [this] {
             // The quest is generated into a local record, so a failed draw leaves g.Quest[0]
             // untouched and fails the row. It is marked active by hand, since no offer was
             // accepted here.
             QuestRecord q{};
             if (!generateQuest(hero, 1, &q, nullptr, 0)) return false;
             g.Quest[0] = q;
             g.Quest[0].active = 1;
             return openQuestScreen();
         }},
        {"reward", kRewardChoiceScreen, [] { return openRewardChoiceScreen(); }},
        {"hero_report", kHeroReportLayout, [] { return openHeroReportScreen(); }},
        {"hero_types", kHeroTypesReportLayout, [] { return openHeroTypesReportScreen(); }},
        {"army_types", kArmyTypesReportLayout, [] { return openArmyTypesReportScreen(); }},
    };
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        startOnQuadmere(w, h);
        if (HasFatalFailure()) return;
        for (const Shown& s : screens) {
            SCOPED_TRACE(s.name);
            ASSERT_TRUE(s.open());
            pump();
            // A one-time tip may lie over the screen: it goes first.
            if (top() != s.screen) {
                xScreenStack.xClosePopup();
                pump();
            }
            ASSERT_EQ(top(), s.screen);
            // The width is part of the name, for example hero_screens_level_640, so the three
            // sizes do not overwrite each other.
            testenv::keepScreenshot(std::string("hero_screens_") + s.name + "_" + std::to_string(w));
            xScreenStack.xClosePopup();
            pump();
        }
        // Takes the kit down and sets it up again inside one test, so the next size starts afresh.
        // It also runs after the last size, which leaves a live kit for the framework's own
        // TearDown.
        TearDown();
        KitScreens::SetUp();
    }
}

// The request in the hero's city offers the difficulties its level allows;
// Easy opens the offers (screen 43) with the hero's name and a button per
// quest, our close button leaves them with no quest, and the first offer's
// button gives the hero that quest. The easy difficulty's ruin picture is
// there though no ruin screen has run.
TEST_F(HeroScreensKit, TheRequestLeadsToTheOffersAndAnOfferToTheQuest) {
    startOnQuadmere(640, 480);
    if (HasFatalFailure()) return;
    const int city = findCityAt(g.Army[hero].x, g.Army[hero].y);
    ASSERT_GE(city, 0);
    // A city of the lowest level makes the outcome certain: easy is open (state 0), average and
    // hard are refused (state 2).
    g.City[city].status = 1;
    constexpr int kRuinPictureBitmap = 81;
    // Dropped beforehand, so that finding the picture afterwards shows the request screen loaded
    // it itself.
    xUnloadBmap(kRuinPictureBitmap);
    ASSERT_TRUE(openQuestRequestScreen(hero));
    pump();
    ASSERT_EQ(top(), kQuestRequestScreen);
    {
        xcBmap* ruin = xBmapList.xFind(kRuinPictureBitmap);
        ASSERT_NE(ruin, nullptr);
        int32_t pitch = 0;
        // The rectangle spans 87 - 1 = 86 columns and 89 - 1 = 88 rows, the same bounds as the
        // loops below. Rows are pitch bytes apart, not 86.
        const xRect cell{1, 1, 87, 89};
        const uint8_t* p = ruin->xLock(&pitch, &cell);
        ASSERT_NE(p, nullptr) << "the ruin picture is loaded";
        std::vector<bool> seen(256);
        int colours = 0;
        // Counts distinct colours: a pixel adds 1 only when its value is first met, and the
        // assignment marks it seen in the same expression. Pixels 5, 5, 9 would count 2.
        for (int y = 0; y < 88; ++y)
            for (int x = 0; x < 86; ++x) colours += !seen[p[y * pitch + x]] && (seen[p[y * pitch + x]] = true);
        ruin->xUnlock();
        EXPECT_GT(colours, 3) << "the first ruin kind's picture, not a blank";
    }
    EXPECT_EQ(stateOf(7), 0) << "easy";
    EXPECT_EQ(stateOf(8), 2) << "average wants a city of level 2";
    EXPECT_EQ(stateOf(9), 2) << "hard wants a city of level 3";
    activate(7);
    ASSERT_EQ(top(), kQuestOffersScreen);
    const std::string name = rec::nameOf(g.Hero[g.Army[hero].heroIndex()].name);
    EXPECT_NE(textOf(13).find(name), std::string::npos) << textOf(13);
    int offered = 0;
    // Offer i has its title in control 3 + i and its button in 9 + i. A slot without a title must
    // have its button disabled, so the second offer pairs text 4 with button 10.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool shown = !textOf(3 + i).empty();
        EXPECT_EQ(stateOf(9 + i), shown ? 0 : 2);
        offered += shown;
    }
    ASSERT_GT(offered, 0);
    EXPECT_EQ(stateOf(12), 0) << "our close button";
    activate(12);
    EXPECT_NE(top(), kQuestOffersScreen);
    EXPECT_FALSE(g.Quest[0].active) << "closed with no quest taken";

    // The second pass starts again from the main menu, so nothing left by the first can affect it.
    xScreenStack.xCloseAll();
    ASSERT_EQ(openMainMenuScreen(), 0);
    ASSERT_TRUE(openQuestRequestScreen(hero));
    pump();
    activate(7);
    ASSERT_EQ(top(), kQuestOffersScreen);
    // Read while the offers are still open, because the next press closes them. The accepted
    // quest's title is then compared with it.
    const std::string first = textOf(3);
    activate(9);
    EXPECT_NE(top(), kQuestOffersScreen);
    ASSERT_TRUE(g.Quest[0].active) << "the first offer taken";
    EXPECT_EQ(g.Quest[0].heroArmy, hero);
    EXPECT_EQ(getQuestTitle(g.Quest[0]), first);
}

// Each row of the hero report shows its hero's figure: the first row (side
// 0's hero) is drawn unlike an empty row, when the report opens and after
// the switch to every hero seen.
TEST_F(HeroScreensKit, TheHeroReportShowsTheHerosFigure) {
    startOnQuadmere(640, 480);
    if (HasFatalFailure()) return;
    // Copies the 48 by 48 pixels at a control's top-left corner out of the display, so pictures
    // can be compared after the screen changes. The control's position is local and must be turned
    // into screen coordinates first. A missing control gives an empty vector, hence the check on
    // row 2 below.
    const auto cell = [](int id) {
        std::vector<uint8_t> px;
        xcScreenElement* e = xScreenStack.xFindCtrl(id);
        if (!e) return px;
        int32_t x = e->x1, y = e->y1;
        xScreenStack.xLocalToScreen(&x, &y);
        const uint8_t* p = xDisplay.xPixels();
        for (int dy = 0; dy < 48; ++dy)
            for (int dx = 0; dx < 48; ++dx) px.push_back(p[size_t(y + dy) * size_t(xDisplay.pitch) + size_t(x + dx)]);
        return px;
    };
    ASSERT_TRUE(openHeroReportScreen());
    pump();
    ASSERT_EQ(top(), kHeroReportLayout);
    ASSERT_FALSE(cell(2).empty());
    EXPECT_NE(cell(2), cell(7)) << "the hero's row against an empty one";
    // The level column names the set's title of the hero's level.
    const HeroRecord& h = g.Hero[g.Army[hero].heroIndex()];
    // level() counts from 0 and indexes the titles directly, while the number shown is one higher:
    // level() of 2 reads as the third title followed by (3).
    const std::string title = rec::nameOf(heroSetOfArmy(hero)->levelTitle[h.female() ? 1 : 0][h.level()]);
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(textOf(20), title + " (" + std::to_string(h.level() + 1) + ")");
    activate(13);  // every hero seen
    EXPECT_NE(cell(2), cell(7));
}

// The same button is pressed twice with the test's clock moved 600 ms between, so no real time
// passes. The first press must change neither strength nor points.
TEST_F(HeroScreensKit, AbilitiesWaitHalfASecondThenSpendPoints) {
    start(640, 480);
    if (HasFatalFailure()) return;
    g.hintFlags[2] = 0xff;  // no tips
    ASSERT_TRUE(openHeroAbilitiesScreen(hero, 0));
    pump();
    const int strength = g.Army[hero].strength();
    activate(32);
    EXPECT_EQ(g.Army[hero].strength(), strength) << "within 500 ms";
    EXPECT_EQ(g.Hero[0].levelValue, 6);
    clock().advance(600);
    activate(32);
    EXPECT_EQ(g.Army[hero].strength(), strength + 1);
    EXPECT_EQ(g.Hero[0].levelValue, 4);
    EXPECT_EQ(top(), kHeroAbilitiesScreen) << "the screen stays open";
    activate(42);
    EXPECT_NE(top(), kHeroAbilitiesScreen);
}

// Both halves check that an early input is ignored and the same input later works: for the give-up
// button time decides, for the details screen it is the count of releases.
TEST_F(HeroScreensKit, GivingUpWaitsHalfASecondAndTheDetailsKeepTheOpeningRelease) {
    start(640, 480);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openQuestScreen());
    pump();
    activate(6);
    EXPECT_EQ(top(), kQuestLayout) << "no question within 500 ms";
    clock().advance(600);
    activate(6);
    EXPECT_NE(top(), kQuestLayout) << "the question is asked";
    xScreenStack.xCloseAll();
    ASSERT_EQ(openMainMenuScreen(), 0);
    ASSERT_TRUE(openHeroDetailsScreen(-1, -1, 0));
    pump();
    // The first release stands for the button that opened the screen coming up, and is swallowed.
    // Only the second one closes the screen.
    post(xEV_RIGHT_RELEASED, 0, 0, 0);
    pump();
    EXPECT_EQ(top(), kHeroDetailsScreen) << "the release that opened it";
    post(xEV_RIGHT_RELEASED, 0, 0, 0);
    pump();
    EXPECT_NE(top(), kHeroDetailsScreen);
}

TEST_F(HeroScreensKit, OnePointTheTopLevelAndTheDifficultyOfTheReward) {
    start(640, 480);
    if (HasFatalFailure()) return;
    g.hintFlags[2] = 0xff;  // no tips
    // One point after the rise: the text's first variant.
    g.Hero[0].experience = 120;
    // Experience 120 passes entry 1 (100) but not entry 2 (200), and no unspent points remain, so
    // the text must speak of a single point.
    g.Hero[0].levelValue = 0;
    beginHeroLevelScan(0);
    ASSERT_TRUE(findNextHeroLevelUp(0));
    ASSERT_TRUE(showHeroLevelScreen());
    pump();
    EXPECT_EQ(textOf(8), "He has 1 point for abilities.");
    xScreenStack.xClosePopup();
    // The top level: the details say so, and the scan finds nothing.
    g.Hero[0].setLevel(kTopHeroLevel);
    // 1024 is beyond the table's last entry, 10 * 100 = 1000, so it is the top level and not a
    // lack of experience that ends the scan.
    g.Hero[0].experience = 1024;
    beginHeroLevelScan(0);
    EXPECT_FALSE(findNextHeroLevelUp(0));
    ASSERT_TRUE(openHeroDetailsScreen(-1, -1, 0));
    pump();
    EXPECT_EQ(textOf(25), xTextTable.xGetText(275, 0));
    xScreenStack.xClosePopup();
    // A quest of code 4 is rewarded as an average one: Decline pays the
    // average quest's experience.
    gGameRules.XPForEasyQuest = 10;
    // The three payments differ, and the hero's experience is set to 0 below, so a total of 20 can
    // only be the average quest's.
    gGameRules.XPForAverageQuest = 20;
    gGameRules.XPForHardQuest = 40;
    g.Quest[0].level = 4;
    g.Hero[0].experience = 0;
    ASSERT_TRUE(openRewardChoiceScreen());
    pump();
    activate(11);
    EXPECT_EQ(g.Hero[0].experience, 20);
    EXPECT_FALSE(g.Quest[0].active);
}

// Covers both cases: a covered screen goes only once the popup above it is closed, an uncovered
// one goes during the hook itself, with no pump between.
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
    // Holds while the popup is still on top, so the check that counts is the one after the popup
    // closes.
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
