// The type files and sample scenarios the kit writes: what each sample holds,
// read back with the game's own readers; sources the kit must refuse; the
// faults of a built sample that check must find; and two builds alike.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "game/map/strategic_pictures.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/rules/placement_files.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/rule_lists.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/check.h"
#include "tools/thn3kit/map_maker.h"
#include "tools/thn3kit/scenarios.h"

namespace fs = std::filesystem;

namespace {

using kittest::hasError;
using kittest::KitFixture;

// Collects the regular files below dir as paths relative to it, so two trees compare with a plain
// ==, whatever order the directory walk gives. Directories themselves are left out, so an empty
// one goes unseen. A dir that does not exist makes the iterator throw instead of giving an empty
// set.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

// Changes the first occurrence of from and leaves later ones alone. The assertion fails the test
// when the text to replace has moved or been reworded, so a case cannot run on sources that were
// never changed. ASSERT leaves this helper only, so the caller still runs on, with the file as it
// was.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = testenv::readFile(path);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    testenv::writeFile(path, text.replace(at, from.size(), to));
}

// Reads a file of the scenario folder with the record library: count and records.
template <class T>
std::vector<T> readTable(const std::string& file) {
    rec::RecordReader f;
    std::vector<T> out;
    // A file that does not open gives an empty vector, just as a count of zero does. Callers that
    // need the file to exist therefore check the size first, before they index the records.
    if (!f.open(file.c_str(), kFolderScenario)) return out;
    int16_t n = 0;
    if (!f.count(n, INT16_MAX)) return out;
    for (int i = 0; i < n; ++i) {
        T r;
        // Stops at the first record that does not read and returns those before it, so a short
        // file shows up as fewer records than its count promises.
        if (!f.record(r)) break;
        out.push_back(r);
    }
    return out;
}

// One build of the kit shared by the tests that only read it.
class Samples : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(kittest::copyBuiltKit("game"));
        // The old folder is kept before the change into game, because TearDown and the tests that
        // run check from outside the kit go back to it.
        old_ = fs::current_path();
        fs::current_path("game");
        registerGamePaths();
    }
    // The scenario name and the game record are globals that outlive a test, so they are reset
    // here. The working folder goes back before the base fixture takes down its own set-up.
    void TearDown() override {
        setScenarioName("");
        clearGameRecord();
        fs::current_path(old_);
        KitFixture::TearDown();
    }
    // Makes a scenario the current one and loads its map and terrain. The name comes first,
    // because the scenario folder that the readers use follows from it. Cities, ruins and sites
    // are not read here: tests that need them call their readers or use readTable. A failed
    // assertion leaves only this helper, not the test that called it.
    void open(const char* folder) {
        ASSERT_TRUE(setScenarioName(folder));
        clearGameRecord();
        ASSERT_EQ(readMapFile(), 1) << folder;
        ASSERT_EQ(readTerrainData(0), 1) << folder;
    }
    fs::path old_;
};

// ---- what the samples hold ----------------------------------------------

struct SampleFacts {
    const char* folder;
    // In the table of samples rowShift is the smallest power of two that holds the width: width 10
    // needs 16 columns, so 4; width 24 needs 32, so 5; width 128 gives 7.
    int width, height, rowShift;
    int sides, cities, ruins, sites;
    // True when the sample must hold every file of the optional set. When false, the optional
    // files are not looked at, except for SPECK, whose listing must match exactly.
    bool allFiles;
};

TEST_F(Samples, EachSampleHoldsWhatItsListingPromises) {
    // The files all eight samples must have, whatever their size. SPECK has these and the hints
    // and nothing more, so a file newly added to every sample has to be entered here or among the
    // hints, or SPECK's exact comparison fails.
    const std::set<std::string> minimum = {"SCENARIO.DAT", "SIDES.DAT", "TERRAIN.DAT", "MISC.DAT", "MAP.DAT",
                                           "CITY.DAT",     "CITY.INI",  "AREA.DAT",    "STRAT_S.BMP", "STRAT_L.BMP",
                                           "TERRCOL.DAT"};
    const std::set<std::string> optional = {"WORLD.DAT", "RUIN.DAT", "SITE.DAT", "HERO.INI", "ARMY.INI", "ITEM.DAT",
                                            "ITEM.INI",  "DIPLOM.INI", "HeroNmM.DAT", "HeroNmF.DAT", "INTRO.TXT"};
    // The one-time hints every scenario holds: every tip file the game
    // opens from a scenario's folder (a missing one showed an empty box).
    const std::set<std::string> hints = {"T_TURN1.TXT",  "T_TURN2.TXT",  "T_SELECT.TXT", "T_GRPALL.TXT", "T_MOVE.TXT",
                                         "T_ENDTRN.TXT", "T_SEARCH.TXT", "T_FIGHT.TXT",  "T_HERO.TXT",
                                         "T_MOVE1.TXT",  "T_VICT.TXT",   "T_VECTOR.TXT", "T_PROD0.TXT",
                                         "T_PROD1.TXT",  "T_HABIL.TXT",  "T_HLEVEL.TXT"};
    const SampleFacts facts[] = {
        {"SPECK", 10, 8, 4, 2, 2, 0, 0, false},       {"TWINFEN", 32, 40, 5, 2, 8, 3, 2, true},
        {"TWINFENA", 32, 40, 5, 2, 8, 3, 2, true},    {"QUADMERE", 64, 80, 6, 4, 24, 12, 8, true},
        {"TUTORIAL", 24, 20, 5, 2, 4, 1, 1, false},   {"GRANDVEL", 128, 160, 7, 8, 80, 50, 50, true},
        {"LASTKEEP", 8, 6, 3, 2, 2, 1, 0, false},     {"FRAY", 8, 6, 3, 2, 2, 0, 0, false},
    };
    for (const auto& f : facts) {
        SCOPED_TRACE(f.folder);
        std::set<std::string> files = filesIn(std::string("SCENARIO/") + f.folder);
        for (const auto& m : minimum) EXPECT_TRUE(files.count(m)) << m;
        for (const auto& h : hints) EXPECT_TRUE(files.count(h)) << h;
        // Checked both ways: QUADMERE must hold this file and the other samples must not.
        EXPECT_EQ(files.count("HEROID0.DAT"), std::string(f.folder) == "QUADMERE" ? 1u : 0u);
        if (f.allFiles) {
            for (const auto& o : optional) EXPECT_TRUE(files.count(o)) << o;
        } else if (std::string(f.folder) == "SPECK") {
            std::set<std::string> both = minimum;
            both.insert(hints.begin(), hints.end());
            // Equality, not inclusion: a stray file in the smallest sample fails here, which the
            // count checks above would let through.
            EXPECT_EQ(files, both);
        }
        ScenarioSummary summary;
        ASSERT_TRUE(readScenarioSummary(f.folder, false, summary));
        EXPECT_FALSE(summary.name.empty());
        EXPECT_EQ(summary.sides, f.sides);
        EXPECT_EQ(summary.cities, f.cities);
        EXPECT_EQ(summary.ruins, f.ruins);
        EXPECT_EQ(summary.width, f.width);
        EXPECT_EQ(summary.height, f.height);
        EXPECT_TRUE(isStandardScenario(f.folder));
        // The summary was read from the folder alone. From here on the checks need the loaded map,
        // and readTable needs this scenario to be the current one.
        open(f.folder);
        EXPECT_EQ(gMapHeader.rowShift, f.rowShift);
        // The kit's maps are laid out as the editor's and the generator's:
        // every row stored at its full length.
        EXPECT_EQ(gMapHeader.cellCount, gMapHeader.rowLength * gMapHeader.height);
        // readTable gives an empty vector for a missing SITE.DAT too, so a sample listed with no
        // sites passes with or without the file.
        EXPECT_EQ(readTable<SiteFileRecord>("SITE.DAT").size(), size_t(f.sites));
    }
    // The largest map fills the whole cell area.
    open("GRANDVEL");
    EXPECT_EQ(gMapHeader.cellCount, kMapCellArea);
}

TEST_F(Samples, LastKeepIsLaidOutForOneAttackAndQuadmereTunesItsSurrender) {
    open("LASTKEEP");
    EXPECT_EQ(gMapHeader.width, 8);
    EXPECT_EQ(gMapHeader.height, 6);
    auto cities = readTable<CityFileRecord>("CITY.DAT");
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(std::pair(int(cities[0].x), int(cities[0].y)), std::pair(1, 1));
    EXPECT_EQ(std::pair(int(cities[1].x), int(cities[1].y)), std::pair(5, 1));
    // Only side 0's four armies beside side 1's city: no garrison anywhere.
    auto armies = readTable<ArmyIniRecord>("ARMY.INI");
    ASSERT_EQ(armies.size(), 1u);
    EXPECT_EQ(armies[0].side, 0);
    EXPECT_EQ(armies[0].number, 4);
    // One square left of side 1's city at (5, 1) and in the same row, so the four armies can
    // attack without marching first.
    EXPECT_EQ(std::pair(int(armies[0].x), int(armies[0].y)), std::pair(4, 1));
    // Side 0's hero on the one ruin, which is unguarded and holds gold alone.
    auto heroes = readTable<HeroIniRecord>("HERO.INI");
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0].side, 0);
    EXPECT_EQ(std::pair(int(heroes[0].x), int(heroes[0].y)), std::pair(2, 4));
    auto ruins = readTable<RuinFileRecord>("RUIN.DAT");
    ASSERT_EQ(ruins.size(), 1u);
    EXPECT_EQ(std::pair(int(ruins[0].x), int(ruins[0].y)), std::pair(2, 4));
    EXPECT_EQ(ruins[0].guardianChoice, -2);
    EXPECT_EQ(ruins[0].valuable, 0);
    EXPECT_EQ(ruins[0].allowGold, 1);
    // The allow fields are flags, so a sum of zero shows in one check that none of these rewards
    // is open beside the gold.
    EXPECT_EQ(ruins[0].allowItem + ruins[0].allowMana + ruins[0].allowSage + ruins[0].allowAllies, 0);
    // Open land everywhere but the cities and the ruin.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(mapCellAt(x, y)->terrain(), 0) << x << "," << y;
    // open() cleared the game record and read only map and terrain, so the sides still have to be
    // loaded before g.Side holds anything of this scenario.
    ASSERT_TRUE(setScenarioName("LASTKEEP"));
    ASSERT_TRUE(readScenarioSides());
    // -1 lies outside 0 to 2, the values the random sides test accepts for computer players; side
    // 1 has 0, which is inside that range.
    EXPECT_EQ(g.Side[0].control, -1);
    EXPECT_EQ(g.Side[1].control, 0);
    EXPECT_EQ(g.Side[0].gold + g.Side[1].gold, 0);

    const std::string resign = testenv::readFile("SCENARIO/QUADMERE/RESIGN.TXT");
    // rfind with position 0 can match only at the start, so this is a prefix test. The strings
    // spell out CR LF, so the line ends are checked as well.
    EXPECT_EQ(resign.rfind("[OPTION]\r\nPOWERFUL\r\n", 0), 0u) << resign;

    // QUADMERE's third ruin holds its named reward alone, whose text the
    // scenario folder keeps.
    open("QUADMERE");
    auto quadRuins = readTable<RuinFileRecord>("RUIN.DAT");
    // Must be an assertion: the next line binds a reference to the third element, which would be
    // out of bounds in a shorter table.
    ASSERT_GE(quadRuins.size(), 3u);
    const RuinFileRecord& well = quadRuins[2];
    EXPECT_EQ(well.allowReward, 1);
    EXPECT_EQ(well.allowGold + well.allowMana + well.allowItem + well.allowSage + well.allowAllies + well.allowNothing, 0);
    EXPECT_STREQ(well.rewardName, "ELDERWEL");
    EffectRecord effect{};
    // The record keeps the effect as raw bytes. Copying them into a local record avoids reading
    // the field through a pointer of another type or a wrong alignment. The opcode 8 and operand 1
    // expected below are the effect=8 value=1 of quadmere.kit, the same text a refusal case
    // further down changes to 58.
    std::memcpy(&effect, well.rewardValue, sizeof effect);
    EXPECT_EQ(effect.opcode, 8);
    EXPECT_EQ(effect.operand1, 1);
    // The named reward must belong to the third ruin alone, so the flag is checked as clear on all
    // the others.
    for (size_t i = 0; i < quadRuins.size(); ++i) {
        if (i != 2) {
            EXPECT_EQ(quadRuins[i].allowReward, 0) << i;
        }
    }
    // The text file carries the reward's name, ELDERWEL, which at eight letters is as long as a
    // reward's name may be: the kit refuses ELDERWELL.
    const std::string text = testenv::readFile("SCENARIO/QUADMERE/ELDERWEL.TXT");
    EXPECT_NE(text.find("Elder Well"), std::string::npos) << text;
}

TEST_F(Samples, TwinFenHasEveryKindOfPlacementAndTheWatchCopyOnlyComputers) {
    open("TWINFEN");
    // Two kinds of city, a valuable hidden ruin and a ruin of allies.
    auto cities = readTable<CityFileRecord>("CITY.DAT");
    std::set<int> kinds;
    for (const auto& c : cities) kinds.insert(c.kind);
    EXPECT_EQ(kinds.size(), 2u);
    auto ruins = readTable<RuinFileRecord>("RUIN.DAT");
    ASSERT_EQ(ruins.size(), 3u);
    EXPECT_EQ(ruins[0].valuable, 1);
    EXPECT_EQ(ruins[0].allowItem, 1);
    EXPECT_EQ(ruins[1].allowAllies, 1);
    // With allowAllies set and the other four flags adding up to zero, a search of this ruin has
    // allies as its one reward among these kinds.
    EXPECT_EQ(ruins[1].allowGold + ruins[1].allowMana + ruins[1].allowItem + ruins[1].allowSage, 0);
    // The two sites' kinds carry opcodes 10 and 19.
    ASSERT_EQ(readMiscFile(), 1);
    // The misc file names the site kinds, so it is read before their types. Only after both steps
    // can a site's kind index g.siteType below. TWINFEN has two sites, so finding both opcodes in
    // the set means each site carries a different one.
    ASSERT_EQ(readSiteTypes(), 1);
    std::set<int> opcodes;
    for (const auto& s : readTable<SiteFileRecord>("SITE.DAT")) opcodes.insert(g.siteType[s.kind].effect.opcode);
    EXPECT_EQ(opcodes, (std::set<int>{10, 19}));
    // Water with a bridge, a diagonal road, woods.
    int bridges = 0, diagonal = 0, wooded = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const MapCell& c = *mapCellAt(x, y);
            // Move class 1 marks water here. A bridge has no feature of its own: it is a road
            // feature on a water square, while a diagonal road is told by road set 1 whatever lies
            // under it.
            bool water = gTerrainTable.type[c.terrain()].moveClass == 1;
            bridges += water && c.feature() == kFeatureRoad;
            diagonal += c.feature() == kFeatureRoad && c.roadSet() == 1;
            wooded += c.wooded();
        }
    EXPECT_GT(bridges, 0);
    EXPECT_GT(diagonal, 0);
    EXPECT_GT(wooded, 0);
    // A hero a side, a neutral stack, an item on a square, in a ruin and with a hero.
    EXPECT_EQ(readTable<HeroIniRecord>("HERO.INI").size(), 2u);
    auto armies = readTable<ArmyIniRecord>("ARMY.INI");
    // Sides 0 to 7 are the players, as in GRANDVEL with its eight, so 8 is the neutral side.
    EXPECT_TRUE(std::any_of(armies.begin(), armies.end(), [](const ArmyIniRecord& a) { return a.side == 8; }));
    auto places = readTable<ItemPlacement>("ITEM.INI");
    int square = 0, ruin = 0, hero = 0;
    // Each flag adds 0 or 1, so the sums count the placements by kind; exactly one of each is
    // wanted, not merely some.
    for (const auto& p : places) square += p.toRandomSquare, ruin += p.toRuin, hero += p.toHero;
    EXPECT_EQ(square, 1);
    EXPECT_EQ(ruin, 1);
    EXPECT_EQ(hero, 1);

    struct Control {
        const char* folder;
        int16_t side0, side1;
        uint8_t heroItems;  // the sides' second set-up byte
    };
    // The order of the two cases matters. The loop ends with TWINFENA as the current scenario, and
    // the relations read after it come from that folder. With the cases swapped, DIPLOM.INI would
    // be read from TWINFEN instead.
    for (Control c : {Control{"TWINFEN", -1, 1, 1}, Control{"TWINFENA", 0, 1, 0}}) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(setScenarioName(c.folder));
        ASSERT_TRUE(readScenarioSides());
        EXPECT_EQ(g.Side[0].setupByte, c.heroItems);
        EXPECT_EQ(g.Side[1].setupByte, c.heroItems);
        EXPECT_EQ(g.Side[0].control, c.side0);
        EXPECT_EQ(g.Side[1].control, c.side1);
        // Both scenarios have two sides, so the third slot must stay empty.
        EXPECT_FALSE(g.Side[2].present);
    }
    // The watch copy's two sides are at war (allies alone in play would end
    // its game at once), and nothing else of it differs from TWINFEN.
    auto relations = readTable<DiplomIniRecord>("DIPLOM.INI");
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0].kind, 0);
    EXPECT_EQ(relations[0].value, 3);
    EXPECT_EQ(relations[0].percent, 100);
    // Compared byte for byte. SIDES.DAT and DIPLOM.INI are not in the list because control, set-up
    // byte and relations are where the copy is meant to differ.
    for (const char* file : {"MAP.DAT", "CITY.DAT", "RUIN.DAT", "HERO.INI", "ARMY.INI", "ITEM.INI"})
        EXPECT_EQ(testenv::readFile(std::string("SCENARIO/TWINFEN/") + file),
                  testenv::readFile(std::string("SCENARIO/TWINFENA/") + file))
            << file;
}

TEST_F(Samples, QuadmereShowsEveryTerrainTypeOverlayAndFeature) {
    open("QUADMERE");
    std::set<int> types, overlays, features;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const MapCell& c = *mapCellAt(x, y);
            types.insert(c.terrain());
            // The overlay kind is collected from wooded squares only, so the set compared below
            // says nothing about the others.
            if (c.wooded()) overlays.insert(c.overlayKind());
            features.insert(c.feature());
        }
    // readMapFile clears the city, ruin and site marks: mark them again.
    ASSERT_EQ(readCityFile(1), 1);
    ASSERT_EQ(readRuinFile(), 1);
    ASSERT_EQ(readSiteFile(), 1);
    // Marks the squares from the tables the three readers above have just filled, so it has to
    // follow them. The second pass adds to the same set as the first, and features 1 to 4 are
    // looked for in both together.
    markMapFeatures();
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) features.insert(mapCellAt(x, y)->feature());
    for (int t = 0; t < gTerrainTable.typeCount; ++t)
        if (gTerrainTable.type[t].name[0]) {
            EXPECT_TRUE(types.count(t)) << "terrain " << t;
        }
    EXPECT_EQ(overlays, (std::set<int>{0, 1}));
    for (int f = 1; f <= 4; ++f) EXPECT_TRUE(features.count(f)) << "feature " << f;
    EXPECT_FALSE(features.count(5));
}

// The kit's picture is the one the game renders from the loaded scenario,
// the same on every render, and rendering leaves the shared dice alone.
TEST_F(Samples, TwinFenStrategicPictureIsItsGoldenOnEveryRender) {
    open("TWINFEN");
    // The render call takes only the colours and the two pictures. The map and the cities it draws
    // come from the loaded game state, so both must be read before it.
    ASSERT_EQ(readCityFile(0), 1);
    TerrainColourFile colours;
    ASSERT_TRUE(loadTerrainColours(kTerrainColourFile, kFolderScenario, colours));
    StrategicPicture built;
    ASSERT_TRUE(readStrategicPicture("SCENARIO\\TWINFEN\\STRAT_L.BMP", built));
    // The 32-bit FNV-1a hash: xor in a byte, multiply by the prime, wrap around. It depends on the
    // order of the pixels, so two swapped pixels of different colours change it.
    auto digest = [](const std::vector<uint8_t>& px) {
        uint32_t d = 2166136261u;
        for (uint8_t b : px) d = (d ^ b) * 16777619u;
        return d;
    };
    // A known seed and a copy of the dice state are taken before the renders, so that one roll
    // inside them shows as a changed seed at the end.
    xSetSeed(777);
    DiceState dice = xGetDiceState();
    for (int render = 0; render < 2; ++render) {
        SCOPED_TRACE(render);
        // The templates are read afresh for both rounds because the renderer draws into the
        // pictures it is given. Reusing them would test a render on top of a render.
        StrategicPicture small, large;
        ASSERT_TRUE(readStrategicPicture("RANDOM\\GRASS\\STRAT_S.BMP", small));
        ASSERT_TRUE(readStrategicPicture("RANDOM\\GRASS\\STRAT_L.BMP", large));
        renderStrategicPicturePair(colours, small, large);
        EXPECT_EQ(large.pixels, built.pixels);
        // Comparing with the built file alone would still pass if the kit and the game changed
        // together. The fixed number catches that, and it has to be renewed after an intended
        // change to TWINFEN's map, the colours or the renderer.
        EXPECT_EQ(digest(large.pixels), 1932247742u);
    }
    EXPECT_EQ(xGetDiceState().seed, dice.seed);
}

// A new scenario's map is empty: the strategic pictures of the editor's
// terrain sets show a blank field (the game's render template), never the
// map of the sample the other templates come from.
TEST_F(Samples, TerrainSetsPicturesShowAnEmptyField) {
    for (const char* set : {"Grass", "Dungeon", "Outlands", "Citadel", "Cavern", "Plains"})
        for (const char* name : {"STRAT_S.BMP", "STRAT_L.BMP"}) {
            SCOPED_TRACE(std::string(set) + "/" + name);
            StrategicPicture picture, blank;
            ASSERT_TRUE(readStrategicPicture(std::string("EdData\\") + set + "\\" + name, picture));
            ASSERT_TRUE(readStrategicPicture(std::string("RANDOM\\GRASS\\") + name, blank));
            EXPECT_EQ(picture.width, blank.width);
            EXPECT_EQ(picture.height, blank.height);
            EXPECT_EQ(picture.pixels, blank.pixels);
            // All pixels equal to the first one means a field of a single colour. at(0) throws on
            // an empty picture, where [0] would read past the end.
            EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), picture.pixels.at(0)),
                      ptrdiff_t(picture.pixels.size()));
        }
}

TEST_F(Samples, GrandVelListsItsItemsAndEveryTypeFileItsSidesName) {
    ASSERT_TRUE(setScenarioName("GRANDVEL"));
    rec::RecordReader f;
    ItemListFile list;
    // The list is read as the file's header, not as counted records, so readTable does not serve
    // for it.
    ASSERT_TRUE(f.open("ITEM.DAT", kFolderScenario) && f.header(list));
    auto named = [](const auto& names) {
        int n = 0;
        // A slot of the list is free when its name starts with a zero byte.
        for (const auto& name : names) n += name[0] != 0;
        return n;
    };
    EXPECT_EQ(named(list.always), 16);
    EXPECT_EQ(named(list.chance), 16);
    EXPECT_EQ(list.percent, 100);
    // The named entries add up to 16 + 16 + 8 = 40, which is the number of items that setUpItems
    // must leave in GRANDVEL's record below.
    EXPECT_EQ(named(list.special), 8);
    // The first and last names pin the order of the eight side artifacts, not only their number.
    EXPECT_STREQ(list.special[0], "artwhite");
    EXPECT_STREQ(list.special[7], "artblack");
    EXPECT_EQ(readTable<HeroIniRecord>("HERO.INI").size(), 8u);
    struct Items {
        const char* folder;
        int count;
    };
    for (Items i : {Items{"QUADMERE", 12}, Items{"GRANDVEL", 40}}) {
        SCOPED_TRACE(i.folder);
        ASSERT_TRUE(setScenarioName(i.folder));
        // The record is emptied between the two folders so that nItem counts the items of one
        // scenario.
        clearGameRecord();
        setUpItems();
        EXPECT_EQ(g.nItem, i.count);
    }
}

// A generated world is played like a sample on one machine: each random
// sides file gives its first present side to this machine's player and the
// others to the computer, so that Ready starts a game a person plays.
TEST_F(Samples, EveryRandomSidesFileGivesItsFirstSideToThePlayer) {
    for (int v = 0; v < 8; ++v) {
        // The first of the eight files has no number in its name: v = 0 gives SIDES.DAT, v = 1 to
        // 7 give SIDES1.DAT to SIDES7.DAT.
        const std::string file = v == 0 ? "SIDES.DAT" : "SIDES" + std::to_string(v) + ".DAT";
        SCOPED_TRACE(file);
        rec::RecordReader f;
        ASSERT_TRUE(f.open(("RANDOM\\GRASS\\" + file).c_str(), kFolderCurrent));
        int first = -1, humans = 0;
        for (int side = 0; side < kSides; ++side) {
            SidesFileRecord r;
            // Records are read in sequence, so the one of an absent side has to be read as well
            // before it is skipped; otherwise the later sides would be taken from the wrong
            // records.
            ASSERT_TRUE(f.record(r));
            if (!r.present) continue;
            if (first < 0) first = side;
            humans += r.control == kControlHuman;
            if (side == first) {
                EXPECT_EQ(r.control, kControlHuman) << "the first present side, " << side;
            }
            else EXPECT_TRUE(r.control >= 0 && r.control <= 2) << "side " << side << " has control " << r.control;
        }
        EXPECT_GE(first, 0);
        // Together with the check on the first present side, a count of one rules out a second
        // human side further down the file.
        EXPECT_EQ(humans, 1);
    }
}

// The random set: every sides file names only army types and hero sets that
// have their files, and its neutral side the skeletons kind 1 places; every
// item list names item files; site kind 0 marks its square; the ruins' words
// and the name lists are there.
TEST_F(Samples, TheRandomSetNamesOnlyTypesItHas) {
    // An empty name counts as missing. Army slots may be empty, so the loop below skips them
    // before asking; hero types go straight in, so an empty hero slot fails the test.
    auto hasFile = [](const std::string& name, int kind) {
        rec::RecordReader f;
        return !name.empty() && f.openIfPresent(name.c_str(), kind);
    };
    for (int v = 0; v < 8; ++v) {
        const std::string file = v == 0 ? "SIDES.DAT" : "SIDES" + std::to_string(v) + ".DAT";
        SCOPED_TRACE(file);
        rec::RecordReader f;
        ASSERT_TRUE(f.open(("RANDOM\\GRASS\\" + file).c_str(), kFolderCurrent));
        // One record more than in the test above, because the neutral side follows the players'.
        for (int side = 0; side < kSidesWithNeutral; ++side) {
            SidesFileRecord r;
            ASSERT_TRUE(f.record(r));
            EXPECT_EQ(r.present, 1);
            const SideArmySet& set = r.armySet;
            std::vector<std::string> names;
            // The regular types go in first, so names[0] is the first regular army, which must not
            // be empty on any side. Keep this order if groups are added.
            for (const auto& n : set.regular) names.push_back(rec::nameOf(n));
            for (const auto& n : set.group4) names.push_back(rec::nameOf(n));
            for (const auto& n : set.group3) names.push_back(rec::nameOf(n));
            names.push_back(rec::nameOf(set.special));
            for (const std::string& n : names) {
                if (!n.empty()) {
                    EXPECT_TRUE(hasFile(n + ".ARM", kFolderArmy)) << side << " " << n;
                }
            }
            EXPECT_FALSE(names[0].empty()) << side;
            if (side == kNeutralSide) {
                EXPECT_EQ(std::count(names.begin(), names.end(), "skeleton"), 1);
                // The neutral side is held to one skeleton entry and not to hero sets, so the hero
                // check is passed over.
                continue;
            }
            for (const auto& h : set.heroType) EXPECT_TRUE(hasFile(rec::nameOf(h) + ".HER", kFolderHero)) << side;
        }
    }
    for (const char* file : {"ITEM.DAT", "ITEM0.DAT", "ITEM1.DAT", "ITEM2.DAT"}) {
        rec::RecordReader f;
        ItemListFile list;
        ASSERT_TRUE(f.open((std::string("RANDOM\\GRASS\\") + file).c_str(), kFolderCurrent) && f.header(list));
        int named = 0;
        for (const auto* group : {&list.always, &list.chance})
            for (const auto& n : *group)
                if (n[0]) {
                    ++named;
                    EXPECT_TRUE(hasFile(rec::nameOf(n) + ".ITM", kFolderItems)) << file;
                }
        // Without this a list of empty slots would pass, as the loop above checks only the names
        // it finds.
        EXPECT_GT(named, 0) << file;
    }
    for (const char* file : {"MISC.DAT", "MISC2.DAT"}) {
        MiscFileRecord m;
        ASSERT_TRUE(readMiscFile((std::string("RANDOM\\GRASS\\") + file).c_str(), kFolderCurrent, m));
        // The landings on the water mark their squares, so walkers board there.
        rec::RecordReader type;
        SiteType t;
        ASSERT_TRUE(type.open((rec::nameOf(m.siteKind[0]) + ".SIT").c_str(), kFolderSites) && type.header(t));
        EXPECT_EQ(t.effect.opcode, kEffectSiteMark);
    }
    for (const char* file : {"CITYNAME.TXT", "RUINNAME.TXT", "HeroNmM.Dat", "HeroNmF.Dat"}) {
        std::string name;
        EXPECT_TRUE(composeRuleName((std::string("RANDOM\\GRASS\\") + file).c_str(), kFolderCurrent, name)) << file;
        EXPECT_FALSE(name.empty()) << file;
    }
    for (const char* file : {"TERRAIN.DAT", "TERRAIN0.DAT", "TERRAIN1.DAT", "TERRCOL0.DAT", "TERRCOL1.DAT"})
        EXPECT_TRUE(xFileExists((std::string("RANDOM\\GRASS\\") + file).c_str())) << file;
    ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    // Text 265 has seven variants, 0 to 6, and none may be missing or empty.
    for (int v = 0; v < 7; ++v) {
        const char* word = xTextTable.xGetText(265, v);
        EXPECT_TRUE(word && *word) << v;
    }
    for (int text : {263, 264})
        for (int v = 0; v < 8; ++v) {
            const char* kind = xTextTable.xGetText(text, v);
            ASSERT_TRUE(kind) << text << " " << v;
            // The limit is on the pattern as stored, with its %s counted as two characters. The
            // null check before it must stay an assertion, since strlen and strstr cannot take a
            // null pointer.
            EXPECT_LE(std::strlen(kind), 15u);
            EXPECT_NE(std::strstr(kind, "%s"), nullptr);
        }
    xTextTable.xFree();
}

// GRANDVEL and QUADMERE give their cities mana sources and their sides kinds
// of magic, so a side draws mana from the cities of its own and the nearby
// kinds; TWINFEN has no source.
TEST_F(Samples, ManaSamplesCitiesHoldManaForTheirSidesKindsOfMagic) {
    for (const char* folder : {"GRANDVEL", "QUADMERE", "TWINFEN"}) {
        SCOPED_TRACE(folder);
        const bool withMana = std::string(folder) != "TWINFEN";
        ASSERT_TRUE(setScenarioName(folder));
        clearGameRecord();
        ASSERT_TRUE(readScenarioSides());
        const auto cities = readTable<CityFileRecord>("CITY.DAT");
        ASSERT_FALSE(cities.empty());
        int sources = 0;
        for (const CityFileRecord& c : cities) {
            // The two fields must be set together or both be zero; a city with only one of them is
            // a faulty source.
            EXPECT_EQ(c.incomeValue != 0, c.extra169 != 0) << c.name << ": a kind without an amount or so";
            if (c.incomeValue == 0) continue;
            ++sources;
            EXPECT_TRUE(c.incomeValue >= 1 && c.incomeValue <= 3 && c.extra169 >= 1 && c.extra169 <= 4) << c.name;
        }
        if (!withMana) {
            EXPECT_EQ(sources, 0);
            continue;
        }
        // The share of cities with a source is kept within bounds, in integer arithmetic. QUADMERE
        // has 24 cities, so the count must lie above 4 and below 14; GRANDVEL has 80, so above 16
        // and below 48.
        EXPECT_GT(sources, int(cities.size()) / 5);
        EXPECT_LT(sources, int(cities.size()) * 3 / 5);
        for (int side = 0; side < kSides; ++side) {
            if (!g.Side[side].present) continue;
            // The kinds go round in threes: sides 0, 1 and 2 have 1, 2 and 3, side 3 has 1 again,
            // and side 7 of GRANDVEL has 2.
            EXPECT_EQ(g.Side[side].manaValue, 1 + side % 3) << side;
            // The limit lies above the mana a side starts with, so there is room to gain some.
            EXPECT_GT(g.Side[side].manaMax, g.Side[side].mana) << side;
        }
    }
}

// A hero offered for hire is named from the scenario's HeroNm lists and cut
// to 15 characters: no list of the kit composes a longer name (such a name
// showed cut, "Jorund of the F", in the event list and the hero screens).
TEST_F(Samples, HiredHeroNameListsComposeNamesThatFitTheirField) {
    // The longest text a rule list can compose: per rule line, its sections'
    // longest lines joined.
    const auto longest = [](const std::string& text) {
        std::map<std::string, size_t> widest;
        std::vector<std::vector<std::string>> rules;
        std::istringstream in(text);
        std::string line, part;
        while (std::getline(in, line)) {
            // getline keeps the CR of a CR LF line end. Left in place it would add one to the
            // lengths, and a heading would no longer equal "[RULES]".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            if (line[0] == '[') {
                // The heading is kept with its brackets, because the rule lines name their
                // sections the same way and the two are matched as whole strings.
                part = line;
                continue;
            }
            if (part == "[RULES]") {
                std::istringstream words(line);
                std::vector<std::string> sections;
                std::string w;
                // The first word of a rule line is its number, as in "100 [WHO] [WHAT]", and is
                // read only to be dropped.
                words >> w;
                while (words >> w) sections.push_back(w);
                rules.push_back(sections);
            } else {
                widest[part] = std::max(widest[part], line.size());
            }
        }
        // The sums wait until the whole text is read, so sections may stand before or after the
        // rules. For "100 [WHO] [WHAT]" with longest lines of 6 and 7 characters the result is 13.
        // Nothing is added between the parts: a space counts only where a section's line contains
        // it. A section that does not exist adds 0.
        size_t most = 0;
        for (const auto& r : rules) {
            size_t n = 0;
            for (const auto& sname : r) n += widest[sname];
            most = std::max(most, n);
        }
        return most;
    };
    std::vector<std::string> files = {"RANDOM/GRASS/HeroNmM.Dat", "RANDOM/GRASS/HeroNmF.Dat"};
    for (const char* folder : {"TWINFEN", "TWINFENA", "QUADMERE", "GRANDVEL"})
        for (const char* f : {"HeroNmM.DAT", "HeroNmF.DAT"}) files.push_back(std::string("SCENARIO/") + folder + "/" + f);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const std::string text = testenv::readFile(kittest::builtKit() + "/" + f);
        // An empty text has a longest name of 0 and would pass the limit below without having
        // tested anything.
        ASSERT_FALSE(text.empty());
        EXPECT_LE(longest(text), 15u);
    }
}

// A placed hero's first name comes from the list of its sex: a man's from
// the men's names, a woman's from the women's.
TEST_F(Samples, PlacedHeroesAreNamedFromTheListOfTheirSex) {
    // Reads the lines under [FIRST] in a source list, not in a built one, so the names in the
    // finished samples are held against what they were made from. Lines under other headings are
    // ignored.
    const auto firstNames = [](const char* file) {
        std::set<std::string> names;
        std::istringstream in(testenv::readFile(kittest::sourceData() + "/names/" + file));
        std::string line, part;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > 1 && line[0] == '[') part = line;
            else if (part == "[FIRST]" && !line.empty()) names.insert(line);
        }
        return names;
    };
    const std::set<std::string> men = firstNames("heroes_m.txt"), women = firstNames("heroes_f.txt");
    ASSERT_FALSE(men.empty());
    ASSERT_FALSE(women.empty());
    int heroes = 0;
    for (const char* folder : {"GRANDVEL", "QUADMERE", "TUTORIAL"}) {
        ASSERT_TRUE(setScenarioName(folder));
        for (const HeroIniRecord& h : readTable<HeroIniRecord>("HERO.INI")) {
            // The first name ends at the first space. In a name without one, find gives npos and
            // substr returns the whole name. The second variable uses the first, so their order in
            // the declaration matters.
            const std::string name = rec::nameOf(h.name), first = name.substr(0, name.find(' '));
            SCOPED_TRACE(std::string(folder) + ": " + name);
            EXPECT_EQ((h.sex ? women : men).count(first), 1u);
            ++heroes;
        }
    }
    // Guards against a loop that ran over empty tables. GRANDVEL alone places eight heroes, so the
    // other two folders must bring at least two more.
    EXPECT_GE(heroes, 10);
}

// Every hero set's level table rises and reaches the top level within the
// experience a hero can hold.
TEST_F(Samples, EveryHeroSetsLevelsCanBeReached) {
    kit::TypeSet types;
    kit::Diag diag;
    // Compiles the type sources directly, so the level tables are tested without building the kit.
    ASSERT_TRUE(kit::compileTypeSet(kittest::sourceData() + "/types", types, diag)) << diag.text();
    ASSERT_FALSE(types.heroes.empty());
    for (const auto& [file, set] : types.heroes) {
        SCOPED_TRACE(file);
        EXPECT_EQ(set.experienceTable[0], 0);
        // Entries 0 to 10 are eleven in all, like the eleven titles a hero set needs. The rise
        // must be strict: two equal neighbours would let a hero pass two levels at once.
        for (int level = 1; level <= 10; ++level) EXPECT_GT(set.experienceTable[level], set.experienceTable[level - 1]);
        EXPECT_LE(set.experienceTable[9], 1024) << "the top level";
        EXPECT_LE(set.experienceTable[1], 20) << "a few battles and searches make the first";
    }
}

// ---- sources the kit refuses --------------------------------------------

struct Refusal {
    const char* name;
    // Edits the copy of the sources under data in the working folder, after the loop has made it
    // afresh.
    std::function<void()> change;
    // The start of the expected error, and phrase a piece of the same error. A where without a
    // line number matches an error on any line of that file; with ":5" the line must match as
    // well.
    std::string where;
    std::string phrase;
};

TEST_F(KitFixture, BadTypeAndScenarioSourcesAreRefused) {
    // These paths serve twice, for the files to edit and for the start of the expected errors, so
    // they must agree with the "data" passed to buildKit. The lambdas hold them by reference,
    // which works because they run inside this function.
    const std::string types = "data/types/", scen = "data/scenarios/";
    Refusal cases[] = {
        {"army out of range", [&] { replaceIn(types + "armies.kit", "strength=2 moves=12", "strength=12 moves=12"); },
         types + "armies.kit:5", "strength 12 is outside 1..9"},
        {"a terrain word without its text", [&] { replaceIn(types + "armies.kit", "bonus=\"FELLS\"", "bonus=\"CRAGS\""); },
         types + "armies.kit", "no bonus_text for the terrain word CRAGS"},
        {"unknown field", [&] { replaceIn(types + "cities.kit", "level3=\"Walled burg\"", "level4=\"x\""); },
         types + "cities.kit:3", "unknown field level4"},
        {"side names a missing army", [&] { replaceIn(types + "sides.kit", "regular=\"spear", "regular=\"spire"); },
         types + "sides.kit", "names army spire, which is no type"},
        {"summon of a missing army", [&] { replaceIn(types + "spells.kit", ":ent\"", ":oak\""); },
         types + "spells.kit", "summons oak, which is no army type"},
        {"a built-in summonable missing", [&] { replaceIn(types + "armies.kit", "short=\"wights\"", "short=\"wightz\""); },
         types + "armies.kit", "the summonable type wights is missing"},
        {"a side artifact missing", [&] { replaceIn(types + "items.kit", "short=\"artcyan\"", "short=\"artteal\""); },
         types + "items.kit", "the side artifact artcyan is missing"},
        {"a hero set offers a missing spell", [&] { replaceIn(types + "heroes.kit", "spells=\"Rally\"", "spells=\"Rallye\""); },
         types + "heroes.kit", "offers spell Rallye, which is none"},
        {"a hero set short of a title", [&] { replaceIn(types + "heroes.kit", " Prince King\"", " Prince\""); },
         types + "heroes.kit", "titles needs eleven titles, one a level"},
        {"a title too long", [&] { replaceIn(types + "heroes.kit", "\"Squire ", "\"" + std::string(32, 'S') + " "); },
         types + "heroes.kit", "longer than 31"},
        {"a sage ruin beside a hidden one",
         [&] { replaceIn(scen + "quadmere.kit", "hidden_ruin=1", "hidden_ruin=1 sage_ruin=1"); }, scen + "quadmere.kit",
         "sage_ruin takes the first ruin"},
        {"a sage ruin without the items that decide it",
         [&] {
             // Both edits are needed: the first asks for the sage ruin, the second takes ITEM from
             // the files the scenario lists. With only the first, the source would have what
             // sage_ruin asks for.
             replaceIn(scen + "lastkeep.kit", "gold_ruins=1", "gold_ruins=1 sage_ruin=1");
             replaceIn(scen + "lastkeep.kit", "DIPLOM ITEM\"", "DIPLOM\"");
         },
         scen + "lastkeep.kit", "sage_ruin needs the file ITEM"},
        {"a scenario names a missing terrain", [&] { replaceIn(scen + "twinfen.kit", "patches=\"FEN", "patches=\"BOG"); },
         scen + "twinfen.kit:3", "patches: BOG is no terrain type"},
        {"a placed item in no list", [&] { replaceIn(scen + "twinfen.kit", "place_hero=\"boots\"", "place_hero=\"torc\""); },
         scen + "twinfen.kit:3", "placed item torc is in neither item list"},
        {"a reward without its text",
         [&] {
             // Replacing the start of the three text lines with # takes them out of the reward and
             // leaves it without a text.
             for (const char* line : {"    \"~C~", "    \"~L~", "    \"Those"}) replaceIn(scen + "quadmere.kit", line, "#");
         },
         scen + "quadmere.kit", "a reward needs the lines of its text"},
        {"a reward's name too long",
         [&] { replaceIn(scen + "quadmere.kit", "name=\"ELDERWEL\"", "name=\"ELDERWELL\""); },
         scen + "quadmere.kit", "name \"ELDERWELL\" is longer than 8"},
        {"a reward's ability past the table",
         [&] { replaceIn(scen + "quadmere.kit", "effect=8 value=1", "effect=58 value=1"); }, scen + "quadmere.kit",
         "effect 58 is outside 1..57"},
        {"two samples in one folder", [&] { replaceIn(scen + "twinfena.kit", "folder=\"TWINFENA\"", "folder=\"TWINFEN\""); },
         scen + "twinfena.kit", "folder TWINFEN is used twice"},
        {"a side names a missing advisor", [&] { replaceIn(types + "sides.kit", "advisor=\"STEWARD\"", "advisor=\"BURSAR\""); },
         types + "sides.kit", "names advisor BURSAR, which is none"},
        {"an advisor without a closing", [&] { replaceIn(types + "sides.kit", "    close7=\"we would win", "    #"); },
         types + "sides.kit", "advisor MARSHAL needs close7"},
        {"a verdict string too long",
         [&] { replaceIn(types + "sides.kit", "join=\"By my reckoning,\"", "join=\"" + std::string(64, 'y') + "\""); },
         types + "sides.kit", "longer than 63"},
        {"a name list the game cannot read", [&] { replaceIn("data/names/sites.txt", "100 [WHO] [WHAT]", "100 [WHO] [WHAT] [A] [B] [C]"); },
         "data/names/sites.txt", "is not a rule list the game reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the faults apart. Without it the change of one case
        // would still be there in the next and could cause its refusal.
        fs::remove_all("data");
        fs::copy(kittest::sourceData(), "data", fs::copy_options::recursive);
        c.change();
        kit::Diag diag;
        // The game folder is not cleared between cases, so if one case wrote samples from wrong
        // sources, the check for SCENARIO below would fail for the later ones too. Look at the
        // first failing case then.
        EXPECT_FALSE(kit::buildKit("data", "game", diag));
        bool found = false;
        // One error has to match both the place and the phrase. Other errors beside it are
        // allowed, as a single wrong name can upset several checks.
        for (const auto& e : diag.errors())
            found = found || (e.rfind(c.where, 0) == 0 && e.find(c.phrase) != std::string::npos);
        EXPECT_TRUE(found) << diag.text();
        // Nothing of the samples is written from wrong sources.
        EXPECT_FALSE(fs::exists("game/SCENARIO"));
    }
}

TEST_F(KitFixture, AMapTooSmallForItsCitiesIsRefused) {
    kit::TypeSet types;
    kit::Diag diag;
    ASSERT_TRUE(kit::compileTypeSet("data/types", types, diag)) << diag.text();
    kit::MapPlan plan;
    plan.width = 6;
    plan.height = 6;
    plan.cities = 5;
    // A fixed seed makes the map maker take the same course on every run, so the refusal does not
    // hang on chance.
    kit::KitRandom rng(1);
    kit::MadeMap made;
    // The origin is a made-up place: the error must be reported against it, which shows that the
    // map maker passes on the origin it was given.
    EXPECT_FALSE(kit::paintMap(plan, types, rng, made, kit::Origin{"here"}, diag));
    EXPECT_TRUE(hasError(diag, "here", "5 cities do not fit the map")) << diag.text();
}

// ---- faults of built samples that check finds ---------------------------

TEST_F(Samples, CheckReadsEverySampleWithoutFault) {
    // SetUp has entered the game folder, but check takes the kit's folder by name, so the test
    // steps back out for the call.
    fs::current_path(old_);
    kit::Diag diag;
    kit::checkKitIn("game", diag);
    // The result of check is not tested here: only errors that name something under SCENARIO/, or
    // any text about COMBAT.DAT, fail this test.
    for (const auto& e : diag.errors()) EXPECT_EQ(e.find("SCENARIO/"), std::string::npos) << e;
    EXPECT_EQ(diag.text().find("COMBAT.DAT"), std::string::npos) << diag.text();
    fs::current_path("game");
}

struct Fault {
    const char* name;
    std::function<void()> change;
    // Looked for anywhere in the whole report, with no place given, unlike the refusals above.
    std::string phrase;
};

TEST_F(Samples, CheckFindsTheFaultsOfABuiltSample) {
    fs::current_path(old_);
    const std::string tw = "game/SCENARIO/TWINFEN/";
    // Keeps the first bytes of a file and drops the rest, to make it look cut short.
    auto cut = [](const std::string& path, size_t keep) {
        std::string bytes = testenv::readFile(path);
        testenv::writeFile(path, bytes.substr(0, keep));
    };
    Fault faults[] = {
        {"a short city file", [&] { cut(tw + "CITY.DAT", 300); }, "CITY.DAT does not load"},
        {"an item file missing", [&] { fs::remove("game/ITEMS/boots.ITM"); }, "item file boots.ITM does not read"},
        {"a spell file missing", [&] { fs::remove("game/SPELL/Rally.SPL"); }, "spell Rally of a hero set has no whole spell file"},
        {"a strategic picture of the wrong size",
         [&] { fs::copy_file("game/SCENARIO/SPECK/STRAT_S.BMP", tw + "STRAT_L.BMP", fs::copy_options::overwrite_existing); },
         "STRAT_L.BMP is 100 x 125, not 200 x 250"},
        {"land in no area",
         [&] {
             std::string map = testenv::readFile(tw + "MAP.DAT");
             // The map file is an 18-byte header followed by cells of 10 bytes, with the area in a
             // cell's byte 2. The third cell starts at 18 + 20 = 38, so its area is byte 40. The
             // bound leaves out a partial cell at the end. A change to the file's layout has to be
             // followed here.
             for (size_t cell = 18; cell + 10 <= map.size(); cell += 10) map[cell + 2] = 0;  // every area byte
             testenv::writeFile(tw + "MAP.DAT", map);
         },
         "land squares lie in no area"},
        {"most of the map in no area (the loader would rebuild the areas)",
         [&] {
             // The same damage as in the case before, since one such map must raise both
             // complaints and a case looks for one phrase.
             std::string map = testenv::readFile(tw + "MAP.DAT");
             for (size_t cell = 18; cell + 10 <= map.size(); cell += 10) map[cell + 2] = 0;
             testenv::writeFile(tw + "MAP.DAT", map);
         },
         "more than a third of the squares lie in no area"},
        {"an army type file missing", [&] { fs::remove("game/ARMY/bow.ARM"); }, "the side sets does not load"},
        {"a sample the list names that is not there", [&] { fs::remove_all("game/SCENARIO/SPECK"); },
         "SCENARIO.DAT is missing"},
        {"an item placed with a hero nobody is",
         [&] {
             std::string ini = testenv::readFile(tw + "ITEM.INI");
             size_t at = ini.find("boots");
             ASSERT_NE(at, std::string::npos);
             // The hero's name lies 18 bytes after the start of the item's name. Five characters
             // replace five, so the record keeps its size and the fields behind it stay in place.
             ini.replace(at + 18, 5, "Nobod");  // the hero's name in the record
             testenv::writeFile(tw + "ITEM.INI", ini);
         },
         "ITEM.INI places boots for certain, but it lies nowhere"},
        {"a world nobody names", [&] { testenv::writeFile(tw + "WORLD.DAT", std::string("Elsewhere", 9)); },
         "WORLD.DAT names the world Elsewhere, which neither text 4 nor a world file names"},
        {"a verdict file one byte short", [&] { cut("game/ADVISOR/SENESCHL.AVR", 19 * 64 - 1); },
         "advisor SENESCHL: the verdict file is missing or not 1216 bytes"},
        {"a verdict string not ended",
         [&] {
             std::string avr = testenv::readFile("game/ADVISOR/SENESCHL.AVR");
             // Verdict strings take 64 bytes each, so string 8 starts at byte 512. Filling all 64
             // leaves no zero byte to end it, while the file keeps its full 19 * 64 = 1216 bytes
             // and passes the size check.
             avr.replace(8 * 64, 64, std::string(64, 'x'));  // the closing for no wins
             testenv::writeFile("game/ADVISOR/SENESCHL.AVR", avr);
         },
         "advisor SENESCHL: verdict string 8 is empty or not ended"},
        {"an advisor's picture missing", [&] { fs::remove("game/ADVISOR/STEWARD.BMP"); },
         "advisor STEWARD: the picture is missing"},
    };
    // The sound kit is put aside under another name, and each fault is made in a new copy of it,
    // so faults cannot add up or hide one another.
    fs::rename("game", "built");
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all("game");
        fs::copy("built", "game", fs::copy_options::recursive);
        f.change();
        kit::Diag diag;
        // Both are needed: the call must report failure, and the report must name this fault and
        // not just some other one that the damage causes.
        EXPECT_FALSE(kit::checkKitIn("game", diag));
        EXPECT_NE(diag.text().find(f.phrase), std::string::npos) << diag.text();
    }
    fs::current_path("game");
}

// ---- two builds alike ---------------------------------------------------

TEST_F(KitFixture, TwoBuildsWriteTheSameFiles) {
    kit::Diag diag;
    // The second build runs in the same process as the first, so state left over from the first
    // build would show as a difference between the two folders.
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    ASSERT_TRUE(kit::buildKit("data", "game2", diag)) << diag.text();
    auto files = filesIn("game");
    EXPECT_EQ(files, filesIn("game2"));
    // Two empty folders would also be equal, so one file that must exist is asked for by name.
    EXPECT_TRUE(files.count("SCENARIO/GRANDVEL/MAP.DAT"));
    for (const auto& name : files) {
        SCOPED_TRACE(name);
        // Compared inside EXPECT_TRUE so that a difference does not print two whole binary files;
        // the trace above gives the file's name.
        EXPECT_TRUE(testenv::readFile("game/" + name) == testenv::readFile("game2/" + name));
    }
}

}  // namespace
