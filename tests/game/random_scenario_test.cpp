// The random world's generator as a whole: the folder it writes from a set
// of sources, its map file read back by the game's reader, the same bytes
// from the same settings, the choices of source files, and the names and
// sets it refuses before it writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/core/dice.h"
#include "game/map/strategic_pictures.h"
#include "game/randscen/random_scenario.h"
#include "game/state/scenario_header.h"
#include "tests/game/scenario_test_env.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a fresh RandomWorldState and a source set named GRASS, then calls the
// generator and judges it by the files and globals it leaves. The generator keeps its state in
// globals, so the fixture resets them on both sides of a test.
class RandomScenario : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        randomWorldState() = RandomWorldState{};
        // A source file's content is its own name, so the text of a file in the generated folder
        // tells which source it was copied from.
        for (const char* f : {"ITEM.DAT", "ITEM0.DAT", "ITEM1.DAT", "ITEM2.DAT", "MISC.DAT", "MISC2.DAT", "TERRAIN.DAT",
                              "TERRAIN0.DAT", "TERRAIN1.DAT", "TERRCOL.DAT", "TERRCOL0.DAT", "TERRCOL1.DAT",
                              "STRAT_L.BMP", "STRAT_S.BMP", "HeroNmM.Dat", "HeroNmF.Dat", "SIDES.DAT"})
            testenv::writeFile(std::string("RANDOM/GRASS/") + f, std::string("source ") + f);
        // SIDES1.DAT to SIDES7.DAT join the plain SIDES.DAT above, which gives the dice eight side
        // sets to choose from.
        for (int i = 1; i < 8; ++i) {
            const std::string f = "SIDES" + std::to_string(i) + ".DAT";
            testenv::writeFile("RANDOM/GRASS/" + f, "source " + f);
        }
    }
    // A generated world leaves g.randomScenario at 1. It is cleared here so that a later test in
    // the same process does not start inside a random world.
    void TearDown() override {
        randomWorldState() = RandomWorldState{};
        g.randomScenario = 0;
        ScenarioFiles::TearDown();
    }
    // The size has to be set before the clamp, because the clamp holds the counts to the limits of
    // that size.
    static RandomWorldSettings settings(const char* name, int size, int seed) {
        RandomWorldSettings s = defaultRandomWorldSettings(int16_t(seed));
        rec::setName(s.name, name);
        s.size = int16_t(size);
        clampRandomCounts(s);
        return s;
    }
    // Every file of a folder by name.
    static std::map<std::string, std::string> folderFiles(const std::string& folder) {
        // Keying by file name makes the result independent of the order in which the directory is
        // listed, so two folders can be compared with a plain ==.
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(folder))
            files[e.path().filename().string()] = testenv::readFile(e.path().string());
        return files;
    }
};

// The stride is the width rounded up to a power of two, and the cell count includes the unused
// columns: 80 wide gives 128 = 1 << 7, and 128 * 100 = 12800. The preview origin centres the map
// in a field of 128 x 160, so 80 x 100 starts at (48 / 2, 60 / 2) = (24, 30) and the largest size
// at (0, 0).
TEST_F(RandomScenario, TheMapOfEachSizeIsWrittenAndReadBackByTheGame) {
    struct Case {
        int size, width, height, stride, shift, cells, previewX, previewY;
    } cases[] = {
        {0, 32, 40, 32, 5, 1280, 48, 60},
        {3, 80, 100, 128, 7, 12800, 24, 30},
        {5, 128, 160, 128, 7, 20480, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(generateRandomScenario(settings("Isle", c.size, 500), 0, "GRASS"));
        EXPECT_EQ(gMapHeader.width, c.width);
        EXPECT_EQ(gMapHeader.height, c.height);
        EXPECT_EQ(gMapHeader.rowLength, c.stride);
        EXPECT_EQ(gMapHeader.rowShift, c.shift);
        EXPECT_EQ(gMapHeader.cellCount, c.cells);
        EXPECT_EQ(gMapHeader.extra[0], 100);
        EXPECT_EQ(gMapHeader.extra[1], 125);
        EXPECT_EQ(gMapHeader.extra[2], 0);
        EXPECT_EQ(randomPreviewOrigin().x, c.previewX);
        EXPECT_EQ(randomPreviewOrigin().y, c.previewY);
        // The file is an 18-byte header and 10 bytes for each cell, unused columns included: size
        // 3 takes 18 + 128000 = 128018 bytes.
        EXPECT_EQ(fs::file_size("RANDSCEN/Isle/MAP.DAT"), size_t(18 + 10 * c.cells));

        // The game's own reader finds the same map in the world's folder.
        const MapHeader written = gMapHeader;
        // The generated cells are copied aside, then the global cells and header are wiped.
        // Without that the comparison below would pass even if the reader loaded nothing.
        std::vector<MapCell> cells(gMapCells, gMapCells + kMapCellArea);
        std::memset(gMapCells, 0, sizeof gMapCells);
        gMapHeader = MapHeader{};
        EXPECT_STREQ(scenarioName(), "Isle");
        EXPECT_EQ(g.randomScenario, 1);
        ASSERT_EQ(readMapFile(), 1);
        EXPECT_EQ(std::memcmp(&gMapHeader, &written, sizeof written), 0);
        int land = 0, wooded = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const MapCell& m = *mapCellAt(x, y);
                // Both sides are found through the same row layout, and columns past the width are
                // not compared. ASSERT ends the test at the first difference instead of reporting
                // thousands of squares.
                ASSERT_EQ(std::memcmp(&m, &cells[size_t(cellIndex(written, x, y))], sizeof m), 0);
                // Code 2 is a valid terrain type in the game, but the generator is expected not to
                // draw it.
                ASSERT_TRUE(m.terrain() <= 5 && m.terrain() != 2);
                EXPECT_EQ(m.piece(), m.terrain() ? 9 : 0);
                land += m.terrain() != 1;
                wooded += m.wooded();
                if (m.wooded()) {
                    EXPECT_EQ(m.overlay & 0xFF, 0x48);
                }
            }
        EXPECT_GT(land, 0);
        EXPECT_GT(wooded, 0);
    }
}

// The largest world of four land masses, drawn square by square for a
// person to look at (kept in the test output): water, land, forest, hills,
// mountains and marsh each in a colour of their own.
TEST_F(RandomScenario, TheLargestWorldIsKeptAsAPicture) {
    RandomWorldSettings s = settings("Big", 5, 4242);
    s.layout = 4;
    ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
    StrategicPicture p;
    // A square becomes a block of 3 x 3 pixels, so the 128 x 160 map makes a picture of 384 x 480.
    p.width = gMapHeader.width * 3;
    p.height = gMapHeader.height * 3;
    p.pixels.assign(size_t(p.width * p.height), 0);
    const uint8_t rgb[7][3] = {{90, 154, 60}, {44, 92, 176}, {0, 0, 0}, {200, 176, 112}, {120, 112, 104}, {76, 104, 64},
                               {30, 90, 30}};
    std::memcpy(p.rgb, rgb, sizeof rgb);
    int counts[7] = {};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const MapCell& c = *mapCellAt(x / 3, y / 3);
            // The palette index is the terrain code itself, with 6 added for wooded land. The test
            // for water keeps a wooded mark on a water square from hiding the water.
            const int colour = c.wooded() && c.terrain() != 1 ? 6 : c.terrain();
            p.pixels[size_t(y * p.width + x)] = uint8_t(colour);
            // A square is counted at the top left pixel of its block; otherwise the counts would
            // be nine times too high.
            if (x % 3 == 0 && y % 3 == 0) ++counts[colour];
        }
    for (int code : {0, 1, 3, 4, 5, 6}) EXPECT_GT(counts[code], 0) << code;
    EXPECT_EQ(counts[2], 0);
    // The counts above are checked on every run, while the picture is written only when this
    // environment variable names a folder.
    if (const char* dir = std::getenv("THN3_TEST_OUTPUT")) {
        fs::create_directories(dir);
        testenv::writeFile(std::string(dir) + "/random_world_largest.bmp",
                           [&] { auto b = encodeStrategicPicture(p); return std::string(b.begin(), b.end()); }());
    }
}

TEST_F(RandomScenario, TheSameSettingsWriteTheSameFolderWhateverCameBefore) {
    RandomWorldSettings s = settings("Twin", 4, 1234);
    s.layout = 2;
    ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
    const auto first = folderFiles("RANDSCEN/Twin");
    ASSERT_TRUE(first.count("MAP.DAT"));
    ASSERT_TRUE(first.count("SCENARIO.DAT"));

    // Another past: other dice, other cells, other tables left behind.
    fs::remove_all("RANDSCEN/Twin");
    // The dice, the cells and the city count are all put into a state the first run did not start
    // from. Anything the generator fails to set up for itself would then show as a changed byte in
    // the folder.
    xResetDice();
    xRollDice(3, 6, 0);
    for (MapCell& c : gMapCells) c.data = 0x1234;
    g.nCity = 7;
    ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
    EXPECT_EQ(folderFiles("RANDSCEN/Twin"), first);
    EXPECT_GT(g.nCity, 0);

    s.seed = 1235;
    // The folder of the run before is still there, so this also shows that MAP.DAT is replaced and
    // not kept.
    ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
    EXPECT_NE(folderFiles("RANDSCEN/Twin").at("MAP.DAT"), first.at("MAP.DAT"));
}

TEST_F(RandomScenario, TheHeaderNamesTheWorldAndSumsUpItsSettings) {
    ASSERT_TRUE(generateRandomScenario(settings("Isle", 0, 77), 0, "GRASS"));
    const std::string h = testenv::readFile("RANDSCEN/Isle/SCENARIO.DAT");
    // The size must be asserted first, because the fixed offsets below would reach past the end of
    // a shorter file.
    ASSERT_EQ(h.size(), sizeof(ScenarioHeader));
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[12], 0);
    EXPECT_STREQ(h.c_str() + 44, "Isle");
    EXPECT_STREQ(h.c_str() + 56, "Isle");
    // The summary is read from offset 120 up to its first zero byte. It is searched for the seed
    // and the size with the marks around them, so a stray 77 elsewhere does not pass.
    const std::string summary = h.c_str() + 120;
    EXPECT_NE(summary.find(": 77 ---"), std::string::npos) << summary;
    EXPECT_NE(summary.find("(32 x 40)"), std::string::npos) << summary;
}

TEST_F(RandomScenario, TheSideSetIsTheChosenOneOrOneOfTheEightByTheDice) {
    // A choice from 0 up names the set directly: 3 takes SIDES3.DAT, which is stored in the
    // world's folder as SIDES.DAT.
    randomWorldState().sideChoice = 3;
    ASSERT_TRUE(generateRandomScenario(settings("Isle", 0, 9), 0, "GRASS"));
    EXPECT_EQ(testenv::readFile("RANDSCEN/Isle/SIDES.DAT"), "source SIDES3.DAT");

    // With -1 the set is left to the dice. Forty seeds must reach at least four of the eight sets,
    // a loose bound that does not tie the test to exact rolls.
    randomWorldState().sideChoice = -1;
    std::map<std::string, int> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        ASSERT_TRUE(generateRandomScenario(settings("Isle", 0, seed), 0, "GRASS"));
        ++seen[testenv::readFile("RANDSCEN/Isle/SIDES.DAT")];
    }
    EXPECT_GE(seen.size(), 4u);
    // rfind with position 0 tests for a prefix, so this accepts the plain and the numbered side
    // files alike.
    for (const auto& [text, n] : seen) EXPECT_EQ(text.rfind("source SIDES", 0), 0u) << text;
    // The copies of the set's other files are in place.
    for (const char* f : {"ITEM.DAT", "MISC.DAT", "TERRAIN.DAT", "TERRCOL.DAT", "HeroNmM.Dat", "HeroNmF.Dat"})
        EXPECT_TRUE(fs::exists(std::string("RANDSCEN/Isle/") + f)) << f;
    // TERRAIN0.DAT and TERRAIN1.DAT also lie in the source folder, so the text shows that the file
    // without a number was taken here.
    EXPECT_EQ(testenv::readFile("RANDSCEN/Isle/TERRAIN.DAT"), "source TERRAIN.DAT");
}

TEST_F(RandomScenario, AnOldWorldOfTheNameLosesOnlyItsIniFiles) {
    for (const char* f : {"DIPLOM.INI", "HERO.INI", "ARMY.INI", "ITEM.INI", "CITY.INI", "NOTES.TXT"})
        testenv::writeFile(std::string("RANDSCEN/Isle/") + f, "old");
    ASSERT_TRUE(generateRandomScenario(settings("Isle", 1, 5), 0, "GRASS"));
    for (const char* f : {"DIPLOM.INI", "HERO.INI", "ARMY.INI", "ITEM.INI"})
        EXPECT_FALSE(fs::exists(std::string("RANDSCEN/Isle/") + f)) << f;
    // The city writer writes CITY.INI anew.
    EXPECT_NE(testenv::readFile("RANDSCEN/Isle/CITY.INI"), "old");
    // The old folder is cleaned by file name and not emptied, so a file the generator does not
    // know outlives a new world of the same name.
    EXPECT_EQ(testenv::readFile("RANDSCEN/Isle/NOTES.TXT"), "old");
}

TEST_F(RandomScenario, TheGameFolderHoldsTheAreasOfTheWorldJustWrittenOrNone) {
    // The world's folder prefers the game folder's AREA.DAT to its own.
    testenv::writeFile("AREA.DAT", "an earlier world's areas");
    ASSERT_TRUE(generateRandomScenario(settings("Isle", 0, 5), 0, "GRASS"));
    // This world may or may not have an area file. If it has none, the earlier one must be gone
    // from the game folder, or it would be read as this world's areas.
    if (!fs::exists("RANDSCEN/Isle/AREA.DAT")) {
        EXPECT_FALSE(fs::exists("AREA.DAT"));
    }
    testenv::writeFile("RANDSCEN/Isle/AREA.DAT", "the isle's areas");
    // Writing the map file also brings the world's AREA.DAT into the game folder. The text written
    // just before makes the copy recognisable.
    ASSERT_TRUE(writeRandomMapFile("RANDSCEN\\Isle"));
    EXPECT_EQ(testenv::readFile("AREA.DAT"), "the isle's areas");
}

TEST_F(RandomScenario, ASetWithoutTerrainWritesNoMap) {
    // A false result does not mean an empty folder: the header and the sides are in place although
    // the map is not.
    EXPECT_FALSE(generateRandomScenario(settings("Isle", 2, 5), 1, "GRASS"));
    EXPECT_TRUE(fs::exists("RANDSCEN/Isle/SCENARIO.DAT"));
    EXPECT_TRUE(fs::exists("RANDSCEN/Isle/SIDES.DAT"));
    EXPECT_FALSE(fs::exists("RANDSCEN/Isle/MAP.DAT"));
}

TEST_F(RandomScenario, NamesAndSetsThatAreNoPlainFolderNameAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        const char* set;
    } cases[] = {{"", "GRASS"},     {"..", "GRASS"},         {"a\\b", "GRASS"}, {"a/b", "GRASS"},
                 {"c:x", "GRASS"},  {"Foo.", "GRASS"},       {"Foo ", "GRASS"}, {"Isle", "..\\GRASS"},
                 {"Isle", ""},      {"Isle", nullptr}};
    for (const Case& c : cases) {
        RandomWorldSettings s = settings("Isle", 0, 3);
        // The name is copied raw, at most the size of the field, so that the exact text reaches
        // the generator's own check.
        std::memcpy(s.name, c.name, std::min(std::strlen(c.name) + 1, sizeof s.name));
        EXPECT_FALSE(generateRandomScenario(s, 0, c.set)) << c.name;
    }
    // Checked after all the refused cases, this shows that not even the parent folder was created
    // for one of them.
    EXPECT_FALSE(fs::exists("RANDSCEN"));
    // A name that fills its field is cut, never read past.
    RandomWorldSettings s = settings("Isle", 0, 3);
    // This leaves no terminating zero in the field; the resulting folder name has eight letters.
    std::memset(s.name, 'A', sizeof s.name);
    ASSERT_TRUE(generateRandomScenario(s, 0, "GRASS"));
    EXPECT_TRUE(fs::exists("RANDSCEN/AAAAAAAA/MAP.DAT"));
}

TEST(RandomWorldSettings, CountsAreHeldToTheSizeAndHostileValuesToTheirTables) {
    RandomWorldSettings s = defaultRandomWorldSettings(5);
    s.size = 5;
    s.cities = 80, s.ruins = 50, s.sites = 40, s.layout = 4;
    clampRandomCounts(s);
    EXPECT_EQ(s.cities, 80);
    // The same settings shrink from the largest size to the smallest: 80 cities become 15, 50
    // ruins 10, 40 sites 15 and layout 4 becomes 1.
    s.size = 0;
    clampRandomCounts(s);
    EXPECT_EQ(s.cities, 15);
    EXPECT_EQ(s.ruins, 10);
    EXPECT_EQ(s.sites, 15);
    EXPECT_EQ(s.layout, 1);

    RandomWorldSettings bad{};
    // Filling with 0xFF makes each 16-bit field -1, the case below the tables; the three values
    // set next lie above them. Both must fall back to a usable value, while -1 is a legal slot and
    // stays.
    std::memset(&bad, 0xFF, sizeof bad);
    bad.size = 9;
    bad.mode = 3;
    bad.kind = 12;
    sanitizeRandomWorldSettings(bad);
    EXPECT_EQ(bad.name[kRandomWorldNameRoom - 1], 0);
    EXPECT_EQ(bad.size, 0);
    EXPECT_EQ(bad.mode, 0);
    EXPECT_EQ(bad.kind, 0);
    EXPECT_EQ(bad.cities, 8);
    EXPECT_EQ(bad.forestAmount, 0);
    for (int16_t slot : bad.slots) EXPECT_EQ(slot, -1);

    int16_t slots[4];
    presetRandomSlots(5, slots);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[3], 6);
    // The array still holds preset 5, whose first slot is 0, so the -1 proves that the preset
    // overwrites what was there.
    presetRandomSlots(3, slots);
    EXPECT_EQ(slots[0], -1);
}

}  // namespace
