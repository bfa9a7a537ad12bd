// The city tools' screens on the kit at 640, 800 and 1024 wide: each opens
// as its number with its controls' states, and a picture of each is kept;
// the city information's buttons follow the level and the gold, the site
// offer's pay button the gold, the site information names its city or
// "Nowhere", and a mercenary offer's decline goes on with the turn's start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/markup_box.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/screens/city_info_screen.h"
#include "game/screens/city_screens.h"
#include "game/screens/game_dialogs.h"
#include "game/screens/mercenary_screen.h"
#include "game/screens/place_screens.h"
#include "game/screens/vector_screens.h"
#include "game/state/army_table.h"
#include "game/state/city_tool_records.h"
#include "game/state/game_presenter.h"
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
using screeninput::pump;
using screeninput::stateOf;
using screeninput::textOf;

// A test calls start to build a small world in the shared globals, changes gold, levels or flags
// there, then opens a screen, pumps events and reads its controls by number. Side 0 is both the
// current and the viewing side, so the screens are judged from its place. A changed record should
// be written before the screen opens, unless a refresh call follows it.
class CityToolScreens : public KitGameScreens {
protected:
    // Calls KitScreens::SetUp by name, so opening the game is left to start, where the test gives
    // the window size.
    void SetUp() override { KitScreens::SetUp(); }
    void start(int w, int h) {
        openKitGame(w, h);
        // A fatal assertion inside a helper leaves only that helper, so the flag is tested here
        // and again by the tests after start returns.
        if (HasFatalFailure()) return;
        gMapHeader = mapHeaderFor(16, 12, 4);
        for (int s = 0; s < 2; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = kControlHuman;
            g.Side[s].gold = 500;
            rec::setName(g.Side[s].name, s ? "The Reach" : "Ivory Court");
        }
        g.currentSide = g.viewingSide = 0;
        gTurnOrder.currentSide = 0;
        // The order of these calls fixes the indexes the tests rely on: Redgate 0, Farwall 1,
        // Lowmoor 2. That holds only if g.nCity is 0 on entry, since city() appends and nothing
        // here resets the count.
        city(1, 1, 0, "Redgate", 1);
        city(8, 1, 1, "Farwall", 2);
        city(1, 8, 0, "Lowmoor", 3);
        // With one ruin, index 0 is the only valid one; the notice test uses -1 and 1 as the
        // nearest indexes outside.
        g.nRuin = 1;
        RuinRecord& r = g.Ruin[0];
        r = RuinRecord{};
        r.x = 4, r.y = 6;
        r.knownBy = 0xff;
        rec::setName(r.name, "Cold Barrow");
        rec::setName(r.text, "Old stones in the grass.");
        // The record and the map square are marked separately, so both must carry the same
        // coordinates. The report and information screens are opened by square, not by index.
        mapCellAt(4, 6)->setFeature(kFeatureRuin);
        g.nSite = 1;
        SiteRecord& s = g.Site[0];
        s = SiteRecord{};
        s.x = 10, s.y = 6;
        // State 1 is the one in which the site can be paid for; paying turns it to 0, after which
        // no offer opens.
        s.state = 1;
        rec::setName(s.name, "Old Cross");
        rec::setName(s.text, "A shrine where the roads meet.");
        mapCellAt(10, 6)->setFeature(kFeatureSite);
        ArmyRecord* a = allocArmy(0);
        a->x = 1, a->y = 1;
        a->setStrength(3);
        a->setHits(1);
        gStackSelection[0] = StackSelection{};
        // The selection refers to the army by its index in the army table, and the single army is
        // both the leader and the first member.
        gStackSelection[0].leader = int16_t(armyIndexOf(a));
        gStackSelection[0].army[0] = int16_t(armyIndexOf(a));
        gStackSelection[0].count = 1;
        // Type 12 is the type the mercenary offers below carry, so its name is what their text
        // shows.
        ArmyTypeRecord& merc = g.ArmyType[12];
        rec::setName(merc.name, "Elf Archers");
        g.nGroup3Type[0] = 1;
        // Comes last, once the cities, the places and the army are in their records.
        rebuildMapOwnership();
    }
    static void city(int x, int y, int owner, const char* name, int level) {
        CityRecord& c = g.City[g.nCity++];
        // Clears the slot first, so nothing from an earlier world stays in fields not set here.
        c = CityRecord{};
        c.x = int16_t(x), c.y = int16_t(y);
        rec::setName(c.name, name);
        // The level is kept in status, the field the purchase test reads back.
        c.status = uint8_t(level);
        c.owner = uint8_t(owner);
        c.destination = 255;
        // Needs the finished record, so it follows the position and the owner.
        markCity(c);
    }
    // Gives -1 for an empty stack, so a check that some screen is no longer on top also holds when
    // nothing is open.
    static int top() { return xScreenStack.depth > 0 ? xScreenStack.xGetScreenId() : -1; }
};

TEST_F(CityToolScreens, EachScreenOpensAtEachSize) {
    CityEventRecord plunder{};
    plunder.kind = 2;
    plunder.city = 0;
    plunder.gold = 120;
    // One sold entry, so only the first name and price are filled.
    plunder.soldCount = 1;
    plunder.keptCount = 2;
    plunder.price[0] = 60;
    std::strcpy(plunder.name[0], "NOSUCH");
    // The last three values are the army type 12, a count of 3 and a price of 45.
    MercenaryOffer offer{0, 0, 12, 3, 45};
    // The openers are plain function pointers, which a lambda with captures can't become. Both
    // records are therefore passed to each one, and those that need neither ignore them.
    struct Shown {
        const char* name;
        int screen;
        void (*open)(const CityEventRecord&, const MercenaryOffer&);
    } screens[] = {
        {"vectoring", kVectorOverviewScreen, [](const CityEventRecord&, const MercenaryOffer&) { openVectorOverviewScreen(); }},
        {"vector_target", kVectorTargetScreen, [](const CityEventRecord&, const MercenaryOffer&) { openVectorTargetScreen(320, 240); }},
        {"city_info", kCityInfoScreen, [](const CityEventRecord&, const MercenaryOffer&) { openCityInfoScreen(1, 1); }},
        {"raze", 255, [](const CityEventRecord&, const MercenaryOffer&) { openRazeScreen(0, 0); }},
        {"plunder", 28, [](const CityEventRecord& r, const MercenaryOffer&) { openCityEventScreen(r); }},
        {"pick_city", 126, [](const CityEventRecord&, const MercenaryOffer&) { openPickCityScreen(); }},
        {"mercenaries", 30, [](const CityEventRecord&, const MercenaryOffer& o) { openMercenaryOfferDialog(o); }},
        {"site_info", 65, [](const CityEventRecord&, const MercenaryOffer&) { openSiteInfoScreen(10, 6); }},
        {"ruin_report", 64, [](const CityEventRecord&, const MercenaryOffer&) { openRuinReportScreen(4, 6); }},
        {"ruin_notice", 53, [](const CityEventRecord&, const MercenaryOffer&) { openRuinNoticeScreen(0, "Scouts found it."); }},
        {"site_offer", 256, [](const CityEventRecord&, const MercenaryOffer&) { openPlaceOfferScreen(0); }},
    };
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        start(w, h);
        if (HasFatalFailure()) return;
        for (const Shown& s : screens) {
            SCOPED_TRACE(s.name);
            s.open(plunder, offer);
            pump();
            ASSERT_EQ(top(), s.screen);
            // The name joins screen and width, as in city_tools_plunder_640, so the three sizes
            // don't overwrite each other's pictures.
            testenv::keepScreenshot(std::string("city_tools_") + s.name + "_" + std::to_string(w));
            xScreenStack.xClosePopup();
            pump();
        }
        // Tears the fixture down and sets it up again by hand, so the next size starts from a
        // fresh world. After the last size this also leaves a set-up fixture for the TearDown that
        // gtest runs itself.
        TearDown();
        KitScreens::SetUp();
    }
}

// The report map is drawn framed: its picture lies 4 pixels right of and
// 20 below the image control's corner. A click is read against the hot
// area's corner, so the hot area must lie on the picture itself, or every
// click picks a square about two rows below the pointer.
TEST_F(CityToolScreens, EachMapsHotAreaLiesOnTheDrawnPicture) {
    start(640, 480);
    if (HasFatalFailure()) return;
    // The numbers image and hot are the two controls to compare on that screen.
    struct Map {
        const char* name;
        int screen, image, hot;
        void (*open)();
    } maps[] = {
        {"vectoring", kVectorOverviewScreen, 2, 3, [] { openVectorOverviewScreen(); }},
        {"vector_target", kVectorTargetScreen, 3, 5, [] { openVectorTargetScreen(320, 240); }},
        {"city_info", kCityInfoScreen, 4, 8, [] { openCityInfoScreen(1, 1); }},
        {"pick_city", 126, 3, 5, [] { openPickCityScreen(); }},
        {"site_info", 65, 2, 9, [] { openSiteInfoScreen(10, 6); }},
        {"ruin_report", 64, 2, 9, [] { openRuinReportScreen(4, 6); }},
    };
    for (const Map& m : maps) {
        SCOPED_TRACE(m.name);
        m.open();
        pump();
        ASSERT_EQ(top(), m.screen);
        const xcScreenElement* image = xScreenStack.xFindCtrl(m.image);
        const xcScreenElement* hot = xScreenStack.xFindCtrl(m.hot);
        // Both pointers are read below, so a missing control must stop the test here.
        ASSERT_TRUE(image && hot);
        // For example, an image control at 100, 50 needs its hot area at 104, 70.
        EXPECT_EQ(hot->xLeft(), image->xLeft() + 4);
        EXPECT_EQ(hot->xTop(), image->xTop() + 20);
        EXPECT_EQ(hot->width, 200);
        EXPECT_EQ(hot->height, 250);
        xScreenStack.xClosePopup();
        pump();
    }
}

TEST_F(CityToolScreens, TheCityInformationsButtonsFollowTheLevelAndTheGold) {
    start(640, 480);
    if (HasFatalFailure()) return;
    // With these prices 500 gold covers either level, while 200 covers level 2 but not level 3. At
    // level 3 nothing is left to buy, so even 5000 gold leaves both buttons disabled.
    gGameRules.BuildLevel2 = 100;
    gGameRules.BuildLevel3 = 300;
    // buy2 and buy3 are the states expected of controls 9 and 10: 0 is enabled, 2 is disabled.
    struct Case {
        int x, y, gold;
        int16_t buy2, buy3;
        const char* what;
    } cases[] = {
        {1, 1, 500, 0, 0, "level 1, gold for both"},
        {1, 1, 200, 0, 2, "level 1, gold for level 2 only"},
        {1, 8, 5000, 2, 2, "level 3: both disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Side[0].gold = c.gold;
        openCityInfoScreen(c.x, c.y);
        pump();
        ASSERT_EQ(top(), kCityInfoScreen);
        EXPECT_EQ(stateOf(9), c.buy2);
        EXPECT_EQ(stateOf(10), c.buy3);
        // Only the level 3 city lies at y 8, so the row stands for the level here.
        if (c.y == 8) {
            EXPECT_EQ(textOf(6), xTextTable.xGetText(110, 0));
        }
        xScreenStack.xClosePopup();
        pump();
    }
    // Buying level 2 raises the city and the screen shows it.
    g.Side[0].gold = 500;
    openCityInfoScreen(1, 1);
    pump();
    activate(9);
    EXPECT_EQ(g.City[0].status, 2);
    // 500 less the price of 100.
    EXPECT_EQ(g.Side[0].gold, 400);
    // The 400 gold left would still pay the price, so it is the level that disables the button.
    EXPECT_EQ(stateOf(9), 2) << "level 2 reached";
    // The city changing hands closes the screen showing it.
    g.City[0].owner = 1;
    // The owner was written straight into the record, so the screen learns of it through this
    // call. No pump follows: the call itself must close the screen.
    refreshCityScreens(0);
    EXPECT_NE(top(), kCityInfoScreen);
}

TEST_F(CityToolScreens, TheSiteScreensFollowTheGoldAndTheCity) {
    start(640, 480);
    if (HasFatalFailure()) return;
    // At a price of 200, 100 gold opens the offer with its button disabled, and 300 enables it and
    // leaves 100.
    gGameRules.BuildSite = 200;
    g.Side[0].gold = 100;
    openPlaceOfferScreen(0);
    pump();
    ASSERT_EQ(top(), 256);
    EXPECT_EQ(stateOf(2), 2) << "short of gold";
    xScreenStack.xClosePopup();
    g.Side[0].gold = 300;
    openPlaceOfferScreen(0);
    pump();
    EXPECT_EQ(stateOf(2), 0);
    activate(2);
    EXPECT_EQ(g.Site[0].state, 0);
    EXPECT_EQ(g.Side[0].gold, 100);
    // Too little gold only disables the button, but a standing site must keep the screen from
    // opening at all.
    openPlaceOfferScreen(0);
    pump();
    EXPECT_NE(top(), 256) << "a standing site has no offer";
    // A site with no city anywhere belongs nowhere.
    g.nCity = 0;
    openSiteInfoScreen(10, 6);
    pump();
    ASSERT_EQ(top(), 65);
    EXPECT_EQ(textOf(12), "Nowhere");
}


// The site's state line follows its type's flag and its state; the ruin's
// whether it has been searched.
TEST_F(CityToolScreens, ThePlacesStateLinesFollowTheFlagAndTheSearch) {
    start(640, 480);
    if (HasFatalFailure()) return;
    // variant is the second index into text 166. Without the flag it is 2 whatever the state; with
    // it, state 0 gives 1 and state 1 gives 0.
    struct SiteCase {
        int flag, state, variant;
    } sites[] = {{0, 0, 2}, {0, 1, 2}, {1, 0, 1}, {1, 1, 0}};
    for (const SiteCase& c : sites) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " state " << c.state);
        // The flag belongs to the site's type, not to the site, and the remainder keeps the kind
        // inside the type table.
        g.siteType[g.Site[0].kind % kSiteKinds].flagA = uint8_t(c.flag);
        g.Site[0].state = uint8_t(c.state);
        openSiteInfoScreen(10, 6);
        pump();
        ASSERT_EQ(top(), 65);
        EXPECT_EQ(textOf(10), xTextTable.xGetText(166, c.variant));
        xScreenStack.xClosePopup();
        pump();
    }
    for (int searched : {0, 1}) {
        SCOPED_TRACE(searched);
        g.Ruin[0].searched = uint8_t(searched);
        openRuinReportScreen(4, 6);
        pump();
        ASSERT_EQ(top(), 64);
        EXPECT_EQ(textOf(5), "Cold Barrow");
        // A searched ruin shows text 164, an unsearched one 165.
        EXPECT_EQ(textOf(7), xTextTable.xGetText(searched ? 164 : 165, 0));
        xScreenStack.xClosePopup();
        pump();
    }
}

// The ruin notice names the ruin and tells the news in its wrapped box; a
// ruin outside the table opens nothing.
TEST_F(CityToolScreens, TheRuinNoticeNamesTheRuinAndTellsTheNews) {
    start(640, 480);
    if (HasFatalFailure()) return;
    const auto news = [] {
        // The cast gives null for a missing control or one of another type. That returns "?",
        // which can't be mistaken for a box that is there but empty.
        auto* box = dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(5));
        return box ? std::string(box->text ? box->text.get() : "") : std::string("?");
    };
    openRuinNoticeScreen(0, "Cold Barrow hides a hoard of gold.");
    pump();
    ASSERT_EQ(top(), 53);
    EXPECT_EQ(textOf(4), "Cold Barrow");
    EXPECT_EQ(news(), "Cold Barrow hides a hoard of gold.");
    activate(1);
    EXPECT_NE(top(), 53) << "Close";
    for (int ruin : {-1, 1}) {
        openRuinNoticeScreen(ruin, "nothing");
        pump();
        EXPECT_NE(top(), 53) << ruin;
    }
}

// The offer's first line takes "an" before a vowel, "a" before anything else.
TEST_F(CityToolScreens, TheOffersArticleFollowsTheTypesFirstLetter) {
    start(640, 480);
    if (HasFatalFailure()) return;
    // The price also picks the line: 45 puts the text in control 11 with "wait in" at its end, 0
    // puts the shorter text in control 12. The lower-case "ogres" shows that the vowel test
    // ignores case.
    struct Case {
        const char* type;
        int price;
        int32_t line;
        const char* want;
    } cases[] = {
        {"Elf Archers", 45, 11, "3 armies of an Elf Archers company wait in"},
        {"Pikemen", 45, 11, "3 armies of a Pikemen company wait in"},
        {"ogres", 0, 12, "3 armies of an ogres company"},
        {"Wolves", 0, 12, "3 armies of a Wolves company"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        rec::setName(g.ArmyType[12].name, c.type);
        // The cast is needed because braces don't allow an int variable to narrow to int16_t.
        openMercenaryOfferDialog(MercenaryOffer{0, 0, 12, 3, int16_t(c.price)});
        pump();
        ASSERT_EQ(top(), 30);
        EXPECT_EQ(textOf(c.line), c.want);
        xScreenStack.xClosePopup();
        pump();
    }
}

}  // namespace
