// Every popup and report the main screen opens, at 640, 800 and 1024, on a
// sample whose cities, sites, ruins, heroes and sides all bear the longest
// names the samples and the random name lists hold: every text drawn lies
// inside its screen and its clip, and a shortened text ends after a whole
// word. The engine reports each text it draws (xSetTextObserver); the walk
// names the screen and the text of each fault.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/heroes.h"
#include "game/screens/event_ticker.h"
#include "game/screens/hire_hero_screen.h"
#include "game/screens/history_graphs.h"
#include "game/screens/main_screen.h"
#include "game/screens/reports.h"
#include "game/screens/screen_openers.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitGameScreens;

// The longest name a rule list of data/names composes: the rules join one
// entry of each named section, as written (an entry carries its own
// leading space).
std::string longestRuleName(const std::string& file) {
    const char* src = std::getenv("THN3_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/data/names/" + file);
    std::map<std::string, std::string> longest;
    std::vector<std::vector<std::string>> rules;
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line;
            continue;
        }
        if (section == "[RULES]") {
            std::istringstream words(line);
            std::string w;
            words >> w;  // the chance
            std::vector<std::string> parts;
            while (words >> w) parts.push_back(w);
            rules.push_back(parts);
        } else if (line.size() > longest[section].size()) {
            longest[section] = line;
        }
    }
    std::string best;
    for (const auto& parts : rules) {
        std::string name;
        for (const std::string& p : parts) name += longest[p];
        if (name.size() > best.size()) best = name;
    }
    return best;
}

// The longer of a name and the longest of the sample's, within a field.
template <size_t N>
std::string longer(const std::string& a, const char (&field)[N]) {
    const std::string b = rec::nameOf(field);
    const std::string l = b.size() > a.size() ? b : a;
    return l.substr(0, N - 1);
}

struct Fault {
    std::string screen, what;
};
std::vector<Fault> g_faults;
std::string g_screen;
int g_texts = 0;

bool wordEndsAt(const std::string& whole, size_t at) {
    return at >= whole.size() || !std::isalnum(static_cast<unsigned char>(whole[at]));
}

// Each text against the screen level it is drawn on and its clip.
void observe(const xTextDrawn& d) {
    ++g_texts;
    int32_t lx = 0, ly = 0, lw = xScreenStack.base.width, lh = xScreenStack.base.height;
    for (int level = xScreenStack.depth; level >= 1; --level) {
        const xcScreen* s = xScreenStack.xLevel(level);
        if (s->x == xScreenStack.originX && s->y == xScreenStack.originY) {
            lx = s->x, ly = s->y, lw = s->width, lh = s->height;
            break;
        }
    }
    const std::string quoted = "\"" + d.shown + "\"";
    if (d.x1 < lx || d.x2 > lx + lw - 1 || d.y1 < ly || d.y2 > ly + lh - 1)
        g_faults.push_back({g_screen, quoted + " passes its screen (" + std::to_string(d.x1) + ".." +
                                          std::to_string(d.x2) + " in " + std::to_string(lx) + ".." +
                                          std::to_string(lx + lw - 1) + ")"});
    else if (d.x1 < d.clipX1 || d.x2 > d.clipX2)
        g_faults.push_back({g_screen, quoted + " is cut by its clip at " +
                                          std::to_string(d.x2 > d.clipX2 ? d.clipX2 : d.clipX1)});
    if (d.shown != d.whole) {
        const size_t dots = d.shown.size() >= 3 && d.shown.compare(d.shown.size() - 3, 3, "...") == 0 ? 3 : 0;
        const std::string head = d.shown.substr(0, d.shown.size() - dots);
        const bool atWord = dots && d.whole.compare(0, head.size(), head) == 0 && wordEndsAt(d.whole, head.size());
        // A text of one word wider than the whole box is cut where it must be.
        const bool oneWord = d.whole.find(' ') == std::string::npos && d.whole.compare(0, head.size(), head) == 0;
        if (!atWord && !oneWord) g_faults.push_back({g_screen, quoted + " cuts a word of \"" + d.whole + "\""});
    }
}

class TextFitWalk : public KitGameScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        KitGameScreens::SetUp();
        g_faults.clear();
        g_texts = 0;
    }
    void TearDown() override {
        xSetTextObserver(nullptr);
        resetScreenOpeners();
        KitGameScreens::TearDown();
    }
    // The sample with every name at its longest.
    void lengthenNames() {
        std::string city = longestRuleName("cities.txt"), site = longestRuleName("sites.txt"),
                    ruin = longestRuleName("ruins.txt"), hero = longestRuleName("hired_m.txt"), side;
        for (const char* f : {"hired_f.txt", "heroes_m.txt", "heroes_f.txt"})
            if (longestRuleName(f).size() > hero.size()) hero = longestRuleName(f);
        for (int i = 0; i < g.nCity; ++i) city = longer(city, g.City[i].name);
        for (int i = 0; i < g.nSite; ++i) site = longer(site, g.Site[i].name);
        for (int i = 0; i < g.nRuin; ++i) ruin = longer(ruin, g.Ruin[i].name);
        for (int s = 0; s < kSides; ++s) side = longer(side, g.Side[s].name);
        // Sites of a random world are named after their city, with a number.
        site = longer(site, g.Site[0].name);
        for (int i = 0; i < g.nCity; ++i) rec::setName(g.City[i].name, city.c_str());
        for (int i = 0; i < g.nSite; ++i) rec::setName(g.Site[i].name, site.c_str());
        for (int i = 0; i < g.nRuin; ++i) {
            rec::setName(g.Ruin[i].name, ruin.c_str());
            g.Ruin[i].knownBy = 0xFF;
        }
        for (int s = 0; s < kSides; ++s) rec::setName(g.Side[s].name, side.c_str());
        for (auto& set : g.HeroSet)
            for (auto& n : set.names) rec::setName(n.name, hero.c_str());
        names = {city, site, ruin, hero, side};
    }
    void walkScreen(const std::string& name, const std::function<void()>& open) {
        g_screen = name;
        xSetTextObserver(observe);
        open();
        xSetTextObserver(nullptr);
        if (keep && xScreenStack.depth > 0)
            testenv::keepScreenshot(("text_fit_" + name + "_" + std::to_string(GetParam().first)).c_str());
        xScreenStack.xCloseAll();
    }
    std::vector<std::string> names;
    bool keep = true;

    // Every screen of the walk.
    void walk() {
        lengthenNames();
        const int cityX = g.City[0].x, cityY = g.City[0].y;
        const int siteX = g.nSite ? g.Site[0].x : cityX, siteY = g.nSite ? g.Site[0].y : cityY;
        const int ruinX = g.nRuin ? g.Ruin[0].x : cityX, ruinY = g.nRuin ? g.Ruin[0].y : cityY;
        struct Square {
            const char* what;
            int x, y;
        } const squares[] = {{"city", cityX, cityY}, {"site", siteX, siteY}, {"ruin", ruinX, ruinY}};
        // The main screen beneath, its event ticker holding a row of every
        // kind about the first city, told of a hero.
        walkScreen("main", [&] {
            openMainScreen(1);
            for (int kind = 1; kind <= 27; ++kind) {
                addEventMessage(kind, g.currentSide, 0, names[3].c_str(), cityX, cityY);
                drawEventMessages();
            }
        });
        // Openers that ask a question and wait for its answer are walked
        // through their own screens' tests.
        const std::set<int> asking = {kSlotSearchRuin, kSlotRazePlace, kSlotQuestRequest, kSlotNetStatus};
        for (int slot = 0; slot < kScreenSlots; ++slot) {
            if (asking.count(slot) || !hasScreenOpener(slot)) continue;
            for (const Square& sq : squares) {
                const OpenerPlace at{-1, -1, sq.x, sq.y};
                walkScreen("slot" + std::to_string(slot) + "_" + sq.what, [&] { openScreenByTable(slot, at); });
            }
        }
        walkScreen("armies", [] { openArmiesReportScreen(); });
        walkScreen("record", [] { openSideTallyScreen(); });
        walkScreen("chronicle", [] { openEventHistoryScreen(); });
        walkScreen("overall", [] { openOverallReportScreen(); });
        walkScreen("city_history", [] { openCityHistoryScreen(); });
        walkScreen("gold_history", [] { openGoldHistoryScreen(); });
        walkScreen("turn_history", [] { openTurnHistoryScreen(); });
        walkScreen("hire_offer", [&] {
            HeroOffer& o = pendingHeroOffer();
            o = HeroOffer{};
            o.side = int16_t(g.currentSide);
            o.city = 0;
            o.x = int16_t(cityX), o.y = int16_t(cityY);
            rec::setName(o.name, names[3].c_str());
            openHireHeroDialog();
        });
        walkScreen("hire_offer_paid", [&] {
            HeroOffer& o = pendingHeroOffer();
            o.price = 1500;
            o.allyCount = 2;
            openHireHeroDialog();
        });
    }
};

TEST_P(TextFitWalk, EveryPopupAndReportKeepsItsLongestNamesWholeInsideIt) {
    openKitGame(GetParam().first, GetParam().second);
    ASSERT_FALSE(HasFatalFailure());
    loadKitSample("QUADMERE");
    ASSERT_FALSE(HasFatalFailure());
    walk();
    EXPECT_GT(g_texts, 100) << "the walk drew the screens' texts";
    for (const Fault& f : g_faults) ADD_FAILURE() << f.screen << ": " << f.what;
}

// The walk's check finds each kind of fault: a text drawn past its popup,
// one its clip cuts, one shortened inside a word; a text that fits, or one
// shortened after a word, is no fault.
TEST_F(TextFitWalk, TheCheckNamesATextLongerThanItsBox) {
    openKitGame(800, 600);
    ASSERT_FALSE(HasFatalFailure());
    loadKitSample("QUADMERE");
    ASSERT_FALSE(HasFatalFailure());
    lengthenNames();
    keep = false;
    const std::string longName = "A name far longer than the popup it is drawn in, on and on past its frame";
    struct Case {
        const char* screen;
        std::function<void()> draw;
        const char* fault;  // a phrase of the fault, or null for none
    } const cases[] = {
        {"fits", [] { xDrawTextInRoom(84, 42, 300, "A hero in Thornhollow Reach"); }, nullptr},
        {"shortened at a word", [] { xDrawTextInRoom(84, 42, 120, "A hero in Thornhollow Reach"); }, nullptr},
        {"past the popup", [&] { xDrawText(84, 42, longName.c_str()); }, "passes its screen"},
        {"cut by its clip",
         [] {
             const xcTextClip clip(84, 40, 60, 20);
             xDrawText(84, 42, "Thornhollow Reach");
         },
         "is cut by its clip"},
        {"a word cut",
         [] {
             xFontList.wholeText = "Thornhollow Reach";
             xDrawText(84, 42, "Thornho...");
             xFontList.wholeText = nullptr;
         },
         "cuts a word"},
    };
    for (const Case& c : cases) {
        g_faults.clear();
        walkScreen(c.screen, [&] {
            pendingHeroOffer() = HeroOffer{};
            pendingHeroOffer().side = int16_t(g.currentSide);
            ASSERT_TRUE(openHireHeroDialog());
            xSetFont(3, 31, 0, 0, xTEXT_PLAIN);
            c.draw();
        });
        if (!c.fault) {
            EXPECT_TRUE(g_faults.empty()) << c.screen << ": " << (g_faults.empty() ? "" : g_faults[0].what);
            continue;
        }
        ASSERT_EQ(g_faults.size(), 1u) << c.screen;
        EXPECT_EQ(g_faults[0].screen, c.screen);
        EXPECT_NE(g_faults[0].what.find(c.fault), std::string::npos) << g_faults[0].what;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextFitWalk,
                         ::testing::Values(std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
