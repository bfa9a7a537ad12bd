// Texts that say who and what, read back from the display at 640, 800 and
// 1024: the map location names a city's holder whole and a site's effect
// whole (a generated world's sites have no description); the event list's
// rows, the production report's rows and the quest request keep both the
// one who acted and the thing or place it reports. Each text is rendered
// alone in its font and looked for among the pixels of its colour
// (tests/support/shown_text.h), so a text drawn shortened, or cut by a
// label's length, is not found whole. The e-mail hand-over names its files
// in the folder as it is.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/screen_stack.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/effects.h"
#include "game/rules/hero_levels.h"
#include "game/rules/scenario_loader.h"
#include "game/screens/email_turn_screen.h"
#include "game/screens/event_ticker.h"
#include "game/screens/location_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/production_report.h"
#include "game/screens/quest_screens.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/random_world_settings.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/shown_text.h"

namespace {

using screentest::KitGameScreens;

// The description picture of the map location: image 1 at (9, 8) of the
// popup, 262 x 160.
shown::Area locationPicture() { return {xScreenStack.originX + 9, xScreenStack.originY + 8, 262, 160}; }

std::string text(int id, int variant) { return xTextTable.xGetText(id, variant); }

class WholeTexts : public KitGameScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void start(const char* sample = "QUADMERE") {
        openKitGame(GetParam().first, GetParam().second);
        ASSERT_FALSE(HasFatalFailure());
        loadKitSample(sample);
    }
    std::string size() const { return std::to_string(GetParam().first); }
};

// The city popup of a city of every side in play, and of a neutral one,
// names its holder whole ("Held by The Ivory Court", not "Held by The
// Ivory..."), and its kind's line stays whole beside it.
TEST_P(WholeTexts, TheCityPopupNamesItsHolderWhole) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    int shownSides = 0;
    for (int side = 0; side < kSidesWithNeutral; ++side) {
        int city = -1;
        for (int c = 0; c < g.nCity && city < 0; ++c)
            if (g.City[c].owner == side) city = c;
        if (city < 0) continue;
        SCOPED_TRACE(rec::nameOf(g.City[city].name));
        const CityRecord& c = g.City[city];
        ASSERT_TRUE(openLocationScreen(-1, -1, c.x, c.y));
        const std::string holder = formatTextName(text(174, 0).c_str(), rec::nameOf(g.Side[side].name).c_str());
        const std::vector<std::string> read = shown::readWhole(holder, 1, 144, locationPicture());
        EXPECT_FALSE(read.empty()) << "\"" << holder << "\" is not shown whole";
        const std::string kind = rec::nameOf(g.cityType[c.kind & 3].levelName[c.status & 3]);
        const std::string level = c.status < 1 ? formatTextName(text(175, 0).c_str(), kind.c_str())
                                               : formatTextFields(text(175, 1).c_str(), {kind, long(c.status)});
        EXPECT_FALSE(shown::readWhole(level, 1, 144, locationPicture()).empty()) << "\"" << level << "\" beside it";
        if (side < kSides) ++shownSides;
        testenv::keepScreenshot("whole_city_holder_" + std::to_string(side) + "_" + size());
        xScreenStack.xClosePopup();
    }
    EXPECT_GE(shownSides, 4) << "QUADMERE's four sides hold cities";
}

// A holder's line too long for the rows it may take is shortened: the kind,
// the income and the garrison after it keep their rows, each whole, one
// under another, above the description, which stays whole in its box.
TEST_P(WholeTexts, ALongHoldersLineLeavesTheLinesAfterItTheirRows) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // A side's city that no site pays into: its income line is the plain one.
    int city = -1;
    for (int i = 0; i < g.nCity && city < 0; ++i) {
        bool served = false;
        for (int s = 0; s < g.nSite; ++s) served = served || findSiteCity(s) == i;
        if (g.City[i].owner < kSides && !served) city = i;
    }
    ASSERT_GE(city, 0);
    CityRecord& c = g.City[city];
    rec::setName(g.Side[c.owner].name, "Wwwmm Wwwmmm Wwwmm Wwwmmm Wwwm");
    const std::string holder = formatTextName(text(174, 0).c_str(), rec::nameOf(g.Side[c.owner].name).c_str());
    ASSERT_GE(xWrapTextToWidth(holder, 1, 262 - 120 - 4, 10).size(), 3u) << "the holder needs three rows";
    g.Options.byte[7] |= 0x80;  // the garrison line
    c.extra169 = 2;
    const std::string description = "A quiet harbour town.";
    rec::setName(c.text, description.c_str());
    ASSERT_TRUE(openLocationScreen(-1, -1, c.x, c.y));
    testenv::keepScreenshot("location_long_holder_" + size());
    const shown::Area picture = locationPicture();
    // The lines beside the picture end where the description begins.
    const shown::Area lines{picture.x + 118, picture.y + 28, picture.w - 118, 110 - 28};
    const std::string kind = rec::nameOf(g.cityType[c.kind & 3].levelName[c.status & 3]);
    const std::vector<std::string> after = {
        c.status < 1 ? formatTextName(text(175, 0).c_str(), kind.c_str())
                     : formatTextFields(text(175, 1).c_str(), {kind, long(c.status)}),
        formatTextName(text(176, 0).c_str(), formatGold(c.income)),
        formatTextFields(text(155, 1).c_str(), {long(c.extra169), std::string(text(154, c.incomeValue ? 1 : 0))}),
    };
    int lastRow = -1;
    for (const std::string& line : after) {
        SCOPED_TRACE(line);
        std::vector<shown::Spot> at;
        ASSERT_FALSE(shown::readWhole(line, 1, 144, lines, 1, &at).empty()) << "not whole above the description";
        EXPECT_GE(at.front().y, lastRow + 15) << "over the row before it";
        lastRow = at.back().y;
    }
    const shown::Area box{picture.x + 8 - 1, picture.y + 110 - 1, 244 + 2, 50 + 2};
    EXPECT_FALSE(shown::readWhole(description, 1, 144, box).empty()) << "the description is drawn over";
    xScreenStack.xClosePopup();
}

// The sites of a generated world have no description: the popup gives
// their state and their effect the rows the description would take, so
// every site's effect and the city it serves read whole.
TEST_P(WholeTexts, AGeneratedWorldsSitePopupShowsItsEffectWhole) {
    openKitGame(GetParam().first, GetParam().second);
    ASSERT_FALSE(HasFatalFailure());
    loadKitSample("QUADMERE");  // the kit's files in place for the generator
    ASSERT_FALSE(HasFatalFailure());
    RandomWorldSettings s = defaultRandomWorldSettings(int16_t(7));
    rec::setName(s.name, "Gen");
    s.size = 1;
    s.sites = 12;
    ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
    clearGameRecord();
    g.randomScenario = 1;
    ASSERT_TRUE(setScenarioName("Gen"));
    ASSERT_TRUE(readScenarioSides());
    xSetSeed(4711);
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    g.currentSide = g.viewingSide = 0;
    ASSERT_GT(g.nSite, 0);
    int effects = 0;
    for (int i = 0; i < g.nSite; ++i) {
        const SiteRecord& site = g.Site[i];
        SCOPED_TRACE(rec::nameOf(site.name));
        EXPECT_TRUE(rec::nameOf(site.text).empty()) << "a generated site has a description";
        ASSERT_TRUE(openLocationScreen(-1, -1, site.x, site.y));
        char effect[96] = {};
        const SiteType& type = g.siteType[site.kind & 7];
        if (type.effect.opcode && getEffectText(type.effect, true, effect, sizeof effect) > 0) {
            ++effects;
            const auto read = shown::readWhole(effect, 1, 144, locationPicture());
            EXPECT_FALSE(read.empty()) << "\"" << effect << "\" is not shown whole";
        }
        const int city = findSiteCity(i);
        if (city >= 0) {
            EXPECT_FALSE(shown::readWhole(rec::nameOf(g.City[city].name), 1, 140, locationPicture()).empty())
                << "the city it serves";
        }
        testenv::keepScreenshot("whole_site_" + std::to_string(i) + "_" + size());
        xScreenStack.xClosePopup();
    }
    EXPECT_GT(effects, 0);
}

// The event list's rows on the main screen at 800 and 1024: a row too long
// for the list goes on in the next line, so the hero, what he did and where
// all show; the newest rows stay in the list.
TEST_P(WholeTexts, EventRowsKeepWhoAndWhatAndWhere) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    openMainScreen(1);
    if (!gEventTicker.active) {
        EXPECT_EQ(GetParam().first, 640) << "the list has a place at 800 and 1024";
        return;
    }
    const int me = g.viewingSide;
    int city = 0;
    for (int c = 0; c < g.nCity; ++c)
        if (rec::nameOf(g.City[c].name).size() > rec::nameOf(g.City[city].name).size()) city = c;
    const int x = g.City[city].x, y = g.City[city].y;
    const char* hero = "Harald Oakheart";
    struct Row {
        int kind, value;
        const char* text;
    } const rows[] = {
        {14, 0, hero},                  // joins in a city
        {2, city, "Ivo Greycloak"},     // took a city
        {3, city, hero},                // took a quest in a city
        {9, 0, "Ivo Greycloak"},        // found an item
        {6, 1250, hero},                // found gold
    };
    const int colour = g.Side[me].const238 == 10 ? 15 : g.Side[me].const238;
    const shown::Area list{gEventTicker.x, gEventTicker.y, gEventTicker.width,
                           EventTicker::kRowHeight * gEventTicker.rows};
    clearEventMessages();
    for (const Row& r : rows) {
        addEventMessage(r.kind, me, r.value, r.text, x, y);
        drawEventMessages();
        const EventRow& added = gEventTicker.row[gEventTicker.inUse - 1];
        const std::string whole = eventMessageText(added);
        SCOPED_TRACE(whole);
        std::vector<shown::Spot> at;
        const auto read = shown::readWhole(whole, 3, colour, list, EventTicker::kMaxRowLines, &at);
        ASSERT_FALSE(read.empty()) << "the newest row is not shown whole";
        for (const shown::Spot& line : at)
            EXPECT_EQ(findEventMessageAt(gEventTicker.x + 40, line.y + 4), gEventTicker.inUse - 1)
                << "each of its lines answers for the row";
    }
    testenv::keepScreenshot("whole_ticker_" + size());
}

// The production report's rows name both cities of an army sent on or
// received, however long their names.
TEST_P(WholeTexts, ProductionRowsNameBothCities) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // The two longest city names of the sample.
    int a = 0, b = 1;
    for (int c = 0; c < g.nCity; ++c) {
        const size_t n = rec::nameOf(g.City[c].name).size();
        if (n > rec::nameOf(g.City[a].name).size()) b = a, a = c;
        else if (c != a && n > rec::nameOf(g.City[b].name).size()) b = c;
    }
    ProductionReportRecord& report = g.ProductionReport;
    report = ProductionReportRecord{};
    report.side = int16_t(g.currentSide);
    const struct {
        int kind, city, other;
    } entries[] = {{kProducedHere, a, 0}, {kArrivedByVector, a, b}, {kSentByVector, b, a}, {kArrivedByVector, b, a}};
    for (const auto& e : entries) {
        ProductionEntry& pe = report.entry[report.count++];
        pe.city = int8_t(e.city);
        pe.kind = uint8_t(e.kind);
        pe.armyType = 0;
        pe.otherCity = int8_t(e.other);
    }
    ASSERT_TRUE(openProductionReportScreen());
    const shown::Area rows{xScreenStack.originX + 226, xScreenStack.originY + 58, 341, 255};
    for (const auto& e : entries) {
        const std::string one = rec::nameOf(g.City[e.city].name), other = rec::nameOf(g.City[e.other].name);
        const std::string whole = e.kind == kProducedHere
                                      ? formatTextName(text(168, 0).c_str(), one.c_str())
                                      : formatTextFields(text(168, e.kind).c_str(), {one, other});
        EXPECT_FALSE(shown::readWhole(whole, 3, 35, rows, 2).empty()) << "\"" << whole << "\" is not shown whole";
    }
    testenv::keepScreenshot("whole_production_" + size());
}

// The quest request names the hero, his kind and the city he stands in,
// though the sentence is longer than one label holds.
TEST_P(WholeTexts, TheQuestRequestNamesTheHeroAndTheCity) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    int army = 0;
    for (int a = 1; a < g.nArmy && !army; ++a)
        if (armyInUse(a) && g.Army[a].isHero() && g.Army[a].owner() == g.currentSide) army = a;
    ASSERT_NE(army, 0) << "QUADMERE's first side has a hero";
    int city = 0;
    for (int c = 0; c < g.nCity; ++c)
        if (rec::nameOf(g.City[c].name).size() > rec::nameOf(g.City[city].name).size()) city = c;
    const std::string longName = "Stanwick under the Moors";
    rec::setName(g.City[city].name, longName.c_str());
    g.Army[army].x = g.City[city].x, g.Army[army].y = g.City[city].y;
    HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    rec::setName(h.name, "Harald Oakheart");
    ASSERT_TRUE(openQuestRequestScreen(army));
    const HeroSetRecord* set = heroSetOfArmy(army);
    ASSERT_NE(set, nullptr);
    // The request names the hero by his kind, a man's or a woman's name.
    const shown::Area words{xScreenStack.originX, xScreenStack.originY + 200, 520, 52};
    bool read = false;
    for (const std::string& kind : {rec::nameOf(set->maleName), rec::nameOf(set->femaleName)}) {
        const std::string whole = formatTextFields(text(55, 0).c_str(), {rec::nameOf(h.name), kind, longName});
        read = read || !shown::readWhole(whole, 3, 31, words, 2).empty();
    }
    EXPECT_TRUE(read) << "the request does not read whole";
    testenv::keepScreenshot("whole_quest_request_" + size());
}

// The e-mail hand-over names both files in the folder as the disk holds
// it, EMAIL (a folder "EMail" is not there on a file system that tells the
// cases apart).
TEST_P(WholeTexts, TheHandOverNamesTheFilesInTheirFolder) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    rec::setName(g.EmailGame.playerName[1], "Ada");
    rec::setName(g.EmailGame.address[1], "ada@example.org");
    ASSERT_TRUE(openEmailTurnDialog(1, "duel_P2_T7"));
    xScreenStack.xRedrawDirty();
    const shown::Area popup{xScreenStack.originX, xScreenStack.originY, 480, 250};
    for (const char* file : {"EMAIL \\ duel_P2_T7.EML", "EMAIL \\ duel_P2_T7.TXT", "Ada", "ada@example.org"})
        EXPECT_FALSE(shown::readWhole(file, 3, 86, popup, 1).empty()) << "\"" << file << "\" is not shown whole";
    testenv::keepScreenshot("whole_email_hand_over_" + size());
    xScreenStack.xClosePopup();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeTexts,
                         ::testing::Values(std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
