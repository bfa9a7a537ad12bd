// The scenario loader on the kit's samples: each sample loads through the
// core to its golden summary, alike twice; broken copies of TWINFEN fail with
// the reader's and the stage's text and leave the game as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include <strings.h>

#include <cstdio>
#include <map>
#include <tuple>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/core/long_step.h"
#include "engine/core/shell_queue.h"
#include "engine/platform/headless/headless_backend.h"
#include "game/frontend/setup_page.h"
#include "game/state/combat_options.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/screens/notice.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/screens/progress.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/turn_order.h"
#include "game/state/army_table.h"
#include "game/state/side_sets.h"
#include "game/state/special_modes.h"
#include "engine/gfx/graphics.h"
#include "game/state/world_lookups.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_canvas.h"

namespace {

using loadtest::SampleLoad;
namespace fs = std::filesystem;

// What a loaded game holds, one fact a line.
std::string summary() {
    std::ostringstream o;
    o << "game type " << gSaveHeader.gameType << " number " << gSaveHeader.gameNumber << "\n";
    o << "map " << gMapHeader.width << " x " << gMapHeader.height << "\n";
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        const SideRecord& side = g.Side[s];
        o << "side " << s << " present " << int(side.present) << " playing " << int(side.playing) << " capital "
          << side.capital << " gold " << side.gold << "\n";
    }
    for (int c = 0; c < g.nCity; ++c) {
        const CityRecord& city = g.City[c];
        o << "city " << c << " " << rec::nameOf(city.name) << " at " << city.x << "," << city.y << " owner "
          << int(city.owner) << " level " << int(city.status) << "\n";
    }
    // Armies by side and square, heroes with their army.
    std::map<std::tuple<int, int, int>, int> stacks;
    for (int a = 1; a < g.nArmy; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse()) continue;
        ++stacks[{r.owner(), r.x, r.y}];
        if (r.isHero()) {
            const HeroRecord& h = g.Hero[r.heroIndex()];
            o << "hero " << r.heroIndex() << " " << rec::nameOf(h.name) << " side " << r.owner() << " at " << r.x
              << "," << r.y << " level " << h.level() << "\n";
        }
    }
    for (const auto& [key, n] : stacks)
        o << "armies side " << std::get<0>(key) << " at " << std::get<1>(key) << "," << std::get<2>(key) << ": "
          << n << "\n";
    for (int i = 0; i < g.nItem; ++i) {
        const ItemRecord& it = g.Item[i];
        o << "item " << i << " " << rec::nameOf(it.shortName) << " state " << it.state() << " holder " << it.holder
          << " at " << it.x << "," << it.y << "\n";
    }
    for (int r = 0; r < g.nRuin; ++r) {
        const RuinRecord& ruin = g.Ruin[r];
        o << "ruin " << r << " " << rec::nameOf(ruin.name) << " guardian " << ruin.guardian << " content "
          << int(ruin.content) << " value " << int(ruin.itemOrAllies) << " known " << int(ruin.knownBy) << "\n";
    }
    o << "diplomacy\n";
    for (int a = 0; a < kSides; ++a) {
        for (int b = 0; b < kSidesWithNeutral; ++b) o << int(g.Diplomacy[a].state[b]);
        o << "\n";
    }
    o << "goal city " << g.goalCity << "\n";
    return o.str();
}

std::string goldenPath(const std::string& name) {
    const char* src = std::getenv("THN3_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/integration/golden/scenarios/" + name + ".txt";
}

void compareGolden(const std::string& name, const std::string& got) {
    const std::string path = goldenPath(name);
    if (const char* update = std::getenv("THN3_UPDATE_GOLDEN"); update && *update == '1') {
        fs::create_directories(fs::path(path).parent_path());
        testenv::writeFile(path, got);
        GTEST_SKIP() << "wrote " << path;
    }
    ASSERT_TRUE(fs::exists(path)) << "no golden summary " << path << " (THN3_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(got, testenv::readFile(path)) << name;
}

std::string bytesOfGame() {
    std::string out(reinterpret_cast<const char*>(&g), sizeof g);
    out.append(reinterpret_cast<const char*>(&gMapHeader), sizeof gMapHeader);
    out.append(reinterpret_cast<const char*>(gMapCells), sizeof gMapCells);
    return out;
}

// ---- every sample ------------------------------------------------------------

class EverySample : public SampleLoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(EverySample, LoadsToItsGoldenSummaryAndAlikeTwice) {
    const char* folder = GetParam();
    prepare(folder);
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << folder << ": " << loadErrorText();
    const std::string first = bytesOfGame();
    const std::string facts = summary();
    // Whoever holds a city has a name to show with it, the neutral side (the
    // free cities, and every razed one) too.
    EXPECT_STRNE(g.Side[kNeutralSide].name, "") << folder;
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].owner < kSidesWithNeutral) {
            EXPECT_STRNE(g.Side[g.City[c].owner].name, "") << folder << ": city " << c;
        }

    prepare(folder);
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << folder << ": " << loadErrorText();
    const std::string second = bytesOfGame();
    size_t at = 0;
    while (at < first.size() && first[at] == second[at]) ++at;
    EXPECT_EQ(at, first.size()) << folder << ": two loads with one seed differ first at byte " << at
                                << " (g holds " << sizeof g << ")";
    compareGolden(folder, facts);
}

INSTANTIATE_TEST_SUITE_P(Samples, EverySample,
                         ::testing::Values("SPECK", "TWINFEN", "TWINFENA", "QUADMERE", "TUTORIAL", "GRANDVEL", "LASTKEEP", "FRAY"));

// A loaded sample's army-type order is the default ranking of its types
// (build time, strength, hits), so the leader of a stack is its army of the
// type ranked last.
TEST_F(SampleLoad, ALoadedSamplesLeaderFollowsTheDefaultRanking) {
    prepare("TWINFEN");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    int16_t listed[kOrderedArmyTypes];
    const int n = listArmyTypesByOrder(0, listed);
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i) EXPECT_EQ(g.Side[0].armyTypeOrder[listed[i]], i);
    for (int i = 1; i < n; ++i) {
        const ArmyTypeRecord& a = g.ArmyType[listed[i - 1]];
        const ArmyTypeRecord& b = g.ArmyType[listed[i]];
        EXPECT_LE(std::tie(a.buildTime, a.strength, a.hits), std::tie(b.buildTime, b.strength, b.hits)) << i;
    }
    EXPECT_EQ(g.Side[0].armyTypeOrder[15], 15);
    EXPECT_EQ(g.Side[0].armyTypeOrder[16], 16);
    // Two armies of the first and the last ranked type on one free square:
    // the last ranked leads.
    const int first = listed[0], last = listed[n - 1];
    ArmyRecord* a = allocArmy(0);
    ArmyRecord* b = allocArmy(0);
    ASSERT_TRUE(a && b);
    a->x = b->x = 0;
    a->y = b->y = 0;
    a->setType(first);
    b->setType(last);
    int16_t there[8];
    const int count = findArmiesAt(0, 0, there);
    int leaderCount = 0;
    const int leader = findStackLeader(0, 0, &leaderCount);
    EXPECT_EQ(leaderCount, count);
    EXPECT_EQ(g.Army[leader].type(), last);
}

TEST_F(SampleLoad, TheWholeLoadOpensTheMainScreenWithTheViewsLaidOut) {
    testenv::RecordingCanvas canvas;  // the view bitmap loads
    prepare("TWINFEN");
    EXPECT_EQ(loadScenario(), 1) << loadErrorText();
    // The main screen was opened for a new game (its page loads only with
    // the engine's resource file open, which this fixture does not open).
    EXPECT_EQ(mainScreenMode(), 0);
    EXPECT_TRUE(mainScreenOpen());
    EXPECT_FALSE(progressState().open);
    EXPECT_EQ(progressState().percent, 100);
    EXPECT_TRUE(mainMapView().isSetUp());
    EXPECT_TRUE(plat::headless()->scriptedHost().messageBoxes().empty());
    EXPECT_GE(int(gSaveHeader.gameNumber), 1);
    EXPECT_LE(int(gSaveHeader.gameNumber), 10000);
    EXPECT_EQ(progressState().caption, xTextTable.xGetText(kLoadProgressText, 0));
    EXPECT_EQ(progressState().text, xTextTable.xGetText(kLoadProgressText, 22));

    // At 640 pixels: the sides' flags (no names: the bitmaps' own), the
    // screen's frame pictures, then the small strategic pictures. (The
    // first turn's city screen then places its report map, whose bitmap
    // loads by its own name.)
    std::vector<std::pair<int, std::string>> named;
    for (const auto& l : pictures_->loads)
        if (!l.second.empty()) named.push_back(l);
    ASSERT_GE(named.size(), 4u);
    std::vector<std::pair<int, std::string>> tail(named.end() - 4, named.end());
    EXPECT_EQ(tail, (std::vector<std::pair<int, std::string>>{
                        {40, "STRAT_S"}, {45, "STRAT_S"}, {73, "STRAT_L"}, {106, "STRAT_L"}}));
    auto loaded = [&](int id) {
        for (const auto& l : pictures_->loads)
            if (l.first == id) return true;
        return false;
    };
    for (int id : {95, 96, 103, 90, 91, 92, 93}) EXPECT_TRUE(loaded(id)) << id;
    for (int id : {97, 148, 152}) EXPECT_FALSE(loaded(id)) << id;
}

// A load is a long step on a slow machine: the session is served (through
// the engine's long-step hook) at each of the load's steps and at each
// picture read from a file, so that the others do not take the machine for
// gone while it loads.
int g_longSteps = 0;
TEST_F(SampleLoad, TheLoadServesTheSessionAtEachStepAndEachPicture) {
    testenv::RecordingCanvas canvas;
    prepare("TWINFEN");
    pictures_->loads.clear();
    g_longSteps = 0;
    xSetLongStepHook([] { ++g_longSteps; });
    EXPECT_EQ(loadScenario(), 1) << loadErrorText();
    xSetLongStepHook(nullptr);
    int pictureFiles = 0;  // (a bitmap named "None" is a blank one, read from no file)
    for (const auto& l : pictures_->loads) pictureFiles += !l.second.empty() && strcasecmp(l.second.c_str(), "None");
    constexpr int kLoadSteps = 16;  // the progress steps, 5 % to 100 %
    ASSERT_GT(pictureFiles, 20);
    EXPECT_GE(g_longSteps, kLoadSteps + pictureFiles);
}

// A campaign's next scenario, or a new game after the game-over dialog,
// loads over a game that ended: its end and its promised gold are not the
// new game's, whose turn loop starts the first side's turn.
TEST_F(SampleLoad, ANewGameAfterOneThatEndedStartsItsFirstTurn) {
    testenv::RecordingCanvas canvas;
    prepare("TWINFEN");
    g.gameOver = 1;
    g.gameEndDue = 1;
    g.surrenderPending = 1;
    g.surrenderShown = 1;
    g.surrenderAccepted = 1;
    g.pendingGold[0][1] = 50;
    ASSERT_EQ(loadScenario(), 1) << loadErrorText();
    EXPECT_GE(TurnOrder::getCurrentSide(), 0) << "no side's turn started";
    EXPECT_EQ(currentTurn(), 1);
    EXPECT_EQ(g.gameOver, 0);
    EXPECT_EQ(g.gameEndDue, 0);
    EXPECT_EQ(g.surrenderPending, 0);
    EXPECT_EQ(g.surrenderShown, 0);
    EXPECT_EQ(g.surrenderAccepted, 0);
    EXPECT_EQ(g.pendingGold[0][1], 0);
}

// A game started from the set-up page runs inside its start (the main
// screen's turn loop): what comes to the page during the game (a player's
// leave, as a machine put out during the first turn is; the host's late
// check of the players' readiness) starts nothing, and the game opens once.
int g_gameOpenings = 0;
void (*g_duringGame)() = nullptr;
TEST_F(SampleLoad, AGameStartedFromTheSetUpPageOpensOnceWhateverComesDuringIt) {
    testenv::RecordingCanvas canvas;
    const struct Case {
        const char* what;
        void (*event)();
    } cases[] = {
        {"a player leaves", [] { dropPlayerFromSetup(1); }},
        {"a late check", [] { msgCheckPlayersReady(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare("TWINFEN");
        g.Options.byte[3] = uint8_t(g.Options.byte[3] & ~0x01);
        SetupPageState& st = setupState();
        st = SetupPageState{};
        st.waiting = true;
        st.startCityDone = true;
        st.ready[0] = st.ready[1] = 1;
        g_gameOpenings = 0;
        g_duringGame = c.event;
        // A second opening is a second game inside the first: it quits at
        // once rather than play on.
        setMainScreenOpenedHook([](int) {
            if (++g_gameOpenings == 1) g_duringGame();
            else xShellPostQuit(0);
        });
        startSetupGame();
        setMainScreenOpenedHook(nullptr);
        if (xShellQuitPending()) xShellReset();
        EXPECT_EQ(g_gameOpenings, 1);
        EXPECT_FALSE(setupOpen());
        EXPECT_EQ(currentTurn(), 1);
    }
}

TEST_F(SampleLoad, ANewGameDropsTheHistoryOfTheGameBeforeAndAFailedOneKeepsIt) {
    testenv::RecordingCanvas canvas;
    prepare("TWINFEN");
    const std::string older(240, '\x07');  // another game's records
    testenv::writeFile("HISTORY.DAT", older);
    xScreenIniWidth = 600;
    EXPECT_EQ(loadScenario(), 0);
    EXPECT_EQ(testenv::readFile("HISTORY.DAT"), older) << "the game that goes on keeps its history";
    xScreenIniWidth = 640;
    EXPECT_EQ(loadScenario(), 1) << loadErrorText();
    EXPECT_FALSE(std::filesystem::exists("HISTORY.DAT"));
}

TEST_F(SampleLoad, AScreenNarrowerThan640FailsAtTheViewsAndPutsTheGameBack) {
    prepare("TWINFEN");
    const std::string game = bytesOfGame();
    const std::string header(reinterpret_cast<const char*>(&gSaveHeader), sizeof gSaveHeader);
    xScreenIniWidth = 600;
    EXPECT_EQ(loadScenario(), 0);
    EXPECT_FALSE(mainScreenOpen());
    // Said in the notice box.
    EXPECT_EQ(std::string(lastNoticeText()),
              fillReadErrorFormat(xTextTable.xGetText(490, kStageViews), kStageViews, "TWINFEN"));
    EXPECT_TRUE(game == bytesOfGame());
    EXPECT_TRUE(header == std::string(reinterpret_cast<const char*>(&gSaveHeader), sizeof gSaveHeader));
}

TEST_F(SampleLoad, WithoutCombatOptionsTheDefaultsStand) {
    // DATA as the kit writes it, but for DATA\\COMBAT.DAT.
    fs::remove_all("DATA");
    fs::create_directory("DATA");
    for (const auto& e : fs::directory_iterator(fs::path(kitDir()) / "DATA"))
        if (e.path().filename() != "COMBAT.DAT") fs::create_symlink(e.path(), fs::path("DATA") / e.path().filename());
    prepare("TWINFEN");
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    const CombatOptions want = defaultCombatOptions();
    EXPECT_EQ(std::memcmp(&gCombatOptions, &want, sizeof want), 0);
}

TEST_F(SampleLoad, TheSpecialModesOnASample) {
    prepare("QUADMERE", kSideItemsMode);
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    for (int s = 0; s < kSides; ++s) {
        int item = -1;
        for (int i = 0; i < g.nItem; ++i)
            if (strcasecmp(g.Item[i].shortName, sideItemName(s)) == 0) item = i;
        if (!g.Side[s].present) continue;
        ASSERT_GE(item, 0) << "side " << s;
        const CityRecord& cap = g.City[g.Side[s].capital];
        EXPECT_EQ(int(g.Item[item].state()), kItemOnMap);
        EXPECT_EQ(int(g.Item[item].x), int(cap.x));
        EXPECT_EQ(int(g.Item[item].y), int(cap.y));
        EXPECT_NE(int(g.Item[item].effect[0].opcode), 0);
        EXPECT_NE(int(g.Item[item].effect[1].opcode), 0);
    }

    prepare("QUADMERE", kSpecialCityMode);
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    ASSERT_GE(int(g.goalCity), 0);
    const CityRecord& special = g.City[g.goalCity];
    EXPECT_STREQ(special.name, kSpecialCityName);
    EXPECT_EQ(int(special.status), 3);
    for (int s = 0; s < kSides; ++s) {
        if (g.Side[s].present) {
            EXPECT_NE(int(g.Side[s].capital), int(g.goalCity));
        }
    }
}

TEST_F(SampleLoad, ACampaignRevealsTheHiddenMapToItsSideOnceTheMapIsSet) {
    fs::create_directories("CAMPAIGN/CAMP");
    testenv::writeFile("CAMPAIGN/CAMP/RULES0.INI", "null\r\nside2=55055100000*\r\n");
    prepare("TWINFEN");
    ASSERT_TRUE(setCampaignName("CAMP"));
    setCampaignRulesSetting(CampaignRulesSetting{true, 0, 2});
    g.Options.byte[2] = 0x10;  // hidden map
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    int explored[2] = {};
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            for (int s = 0; s < 2; ++s) explored[s] += mapCellAt(x, y)->exploredBy(s);
    EXPECT_LT(explored[0], gMapHeader.width * gMapHeader.height);
    EXPECT_EQ(explored[1], gMapHeader.width * gMapHeader.height);
    EXPECT_TRUE(g.Side[1].knowsWholeMap);
    EXPECT_FALSE(g.Side[0].knowsWholeMap);
    setCampaignName("");
}

// ---- broken copies of TWINFEN -------------------------------------------------

struct Breakage {
    const char* what;
    void (*breakIt)();  // on SCENARIO/BROKEN and the side records
    int percent;        // where the progress stopped
    int stage;          // the error variant of text 490
    int code;           // the reader's code
    const char* file;   // the name in the reader's text
};

void cutFile(const char* name, size_t keep) {
    const std::string path = std::string("SCENARIO/BROKEN/") + name;
    std::string bytes = testenv::readFile(path);
    ASSERT_GT(bytes.size(), keep);
    testenv::writeFile(path, bytes.substr(0, keep));
}

void patchShort(const char* name, size_t at, int16_t value) {
    const std::string path = std::string("SCENARIO/BROKEN/") + name;
    std::string bytes = testenv::readFile(path);
    ASSERT_GE(bytes.size(), at + 2);
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
    testenv::writeFile(path, bytes);
}

const Breakage kBreakages[] = {
    {"MISC.DAT removed", [] { fs::remove("SCENARIO/BROKEN/MISC.DAT"); }, 15, kStageMisc, 20, "MISC.DAT"},
    {"TERRAIN.DAT cut", [] { cutFile("TERRAIN.DAT", 100); }, 10, kStageTerrain, 21, "TERRAIN.DAT"},
    {"MAP.DAT with a row shift too small for its width",
     [] { patchShort("MAP.DAT", offsetof(MapHeader, rowShift), 1); }, 55, kStageMap, 22, "MAP.DAT"},
    {"CITY.DAT counting 81", [] { patchShort("CITY.DAT", 0, 81); }, 60, kStageCities, 22, "CITY.DAT"},
    {"an army type missing", [] { rec::setName(g.Side[0].armySet.regular[0], "nosuch"); }, 20, kStageSideSets, 20,
     "nosuch.ARM"},
    {"a flag picture missing", [] { rec::setName(g.Side[0].flagName, "NOFLAG"); }, 40, kStageFlags, 24, "NOFLAG"},
    {"HERO.INI cut", [] { cutFile("HERO.INI", 2 + 100); }, 85, kStageHeroIni, 23, "HERO.INI"},
};

class BrokenTwinfen : public SampleLoad, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenTwinfen, FailsWithBothTextsAndLeavesTheGameAsItWas) {
    const Breakage& b = GetParam();
    copySample("TWINFEN", "BROKEN");
    // An earlier game stands: every byte of it must survive the failed load.
    prepare("TWINFEN");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    ASSERT_TRUE(setScenarioName("BROKEN"));
    ASSERT_TRUE(readScenarioSides());
    b.breakIt();
    const std::string game = bytesOfGame();
    const std::string terrain(reinterpret_cast<const char*>(&gTerrainTable), sizeof gTerrainTable);
    const std::string header(reinterpret_cast<const char*>(&gSaveHeader), sizeof gSaveHeader);

    EXPECT_EQ(loadScenario(), 0) << b.what;

    EXPECT_EQ(progressState().percent, b.percent) << b.what;
    EXPECT_FALSE(progressState().open);
    EXPECT_FALSE(mainScreenOpen());
    // Said in the notice box.
    EXPECT_EQ(std::string(lastNoticeTitle()), fillReadErrorFormat(xTextTable.xGetText(490, 0), 0, "BROKEN"));
    const std::string reader = fillReadErrorFormat(xTextTable.xGetText(490, b.code), b.code, b.file);
    const std::string stage = fillReadErrorFormat(xTextTable.xGetText(490, b.stage), b.stage, "BROKEN");
    EXPECT_EQ(std::string(lastNoticeText()), reader + "\n" + stage) << b.what;

    EXPECT_TRUE(game == bytesOfGame()) << b.what << ": g or the map changed";
    EXPECT_TRUE(terrain == std::string(reinterpret_cast<const char*>(&gTerrainTable), sizeof gTerrainTable));
    EXPECT_TRUE(header == std::string(reinterpret_cast<const char*>(&gSaveHeader), sizeof gSaveHeader));
}

INSTANTIATE_TEST_SUITE_P(Copies, BrokenTwinfen, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& info) { return std::to_string(info.index); });

}  // namespace
