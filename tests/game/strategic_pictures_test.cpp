// The scenario's strategic pictures: rendered into its own folder when it
// has none (or has them at a wrong size), in its own colours or else the
// template's, never into the current folder; the four bitmaps always name
// the current scenario's pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/map/strategic_pictures.h"
#include "tests/game/scenario_test_env.h"
#include "tests/support/recording_pictures.h"

namespace {

namespace fs = std::filesystem;
using testenv::RecordingPictures;
using testenv::ScenarioFiles;

// Built from the iterator range, so zero bytes inside an encoded picture stay in the string
// instead of ending it.
std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Each source of a picture has its own colour, so one pixel tells where a result came from: 11 is
// a bare template, 60 the template's colour file, 50 or 40 the scenario's own, and 30 or 70 a
// picture that was there before the call. A new case needs a colour that keeps these apart.
class StrategicPictures : public ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        // Cleared cells are all terrain 0, the one terrain writeColours gives a colour, so a
        // rendered picture comes out in a single colour.
        std::memset(gMapCells, 0, sizeof gMapCells);
        setMap(8, 6, 7);
    }
    void TearDown() override {
        // The flag is global and picks between SCENARIO and RANDSCEN, so a test that sets it must
        // not pass it on to the next.
        g.randomScenario = 0;
        ScenarioFiles::TearDown();
    }
    static StrategicPicture filled(int w, int h, uint8_t colour) {
        StrategicPicture p;
        p.width = w;
        p.height = h;
        p.pixels.assign(size_t(w) * size_t(h), colour);
        return p;
    }
    static void writePicture(const std::string& path, int w, int h, uint8_t colour) {
        testenv::writeFile(path, bytesOf(encodeStrategicPicture(filled(w, h, colour))));
    }
    // Terrain 0 drawn whole in one colour.
    static void writeColours(const std::string& path, int colour) {
        // The other slots stay 0. The renderer leaves the template's pixel where a slot is below
        // 10, so the colour passed in must be at least 10 to show at all.
        TerrainColourFile f{};
        f.terrain[0].slot[0] = int16_t(colour);
        testenv::writeFile(path, testenv::bytesOf(f));
    }
    // Writes no TERRCOL.DAT: each test decides whether the template has colours to fall back on.
    static void writeTemplates() {
        fs::create_directories("RANDOM/GRASS");
        writePicture("RANDOM/GRASS/STRAT_S.BMP", 100, 125, 11);
        writePicture("RANDOM/GRASS/STRAT_L.BMP", 200, 250, 11);
    }
    // The colour of a picture's first pixel, or -1 when it does not read
    // at w x h.
    static int colourOf(const std::string& winPath, int w, int h) {
        // One pixel is enough, as the pictures here are uniform. An unreadable file and a wrong
        // size both give -1, which no expected colour equals.
        StrategicPicture p;
        if (!readStrategicPicture(winPath, p) || p.width != w || p.height != h) return -1;
        return p.pixels[0];
    }
};

TEST_F(StrategicPictures, MissingPicturesAreRenderedIntoTheScenarioFolderOnly) {
    struct Case {
        const char* what;
        bool random;
        bool ownColours;
        int expected;
    } cases[] = {
        {"own colours", false, true, 50},
        {"the template's colours", false, false, 60},
        {"a generated scenario", true, true, 50},
        {"a generated scenario, template colours", true, false, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g.randomScenario = c.random;
        std::string folder = c.random ? "RANDSCEN/Isles/" : "SCENARIO/Isles/";
        std::string win = c.random ? "RANDSCEN\\Isles\\" : "SCENARIO\\Isles\\";
        // Both folders go, or the first case's TERRCOL.DAT would still be there in the second,
        // which would then render in 50 instead of 60.
        fs::remove_all("SCENARIO/Isles");
        fs::remove_all("RANDSCEN/Isles");
        fs::create_directories(folder);
        writeTemplates();
        // Present in every case, so a result of 50 shows that the scenario's own colours win over
        // the template's.
        writeColours("RANDOM/GRASS/TERRCOL.DAT", 60);
        if (c.ownColours) writeColours(folder + "TERRCOL.DAT", 50);
        RecordingPictures pictures;
        loadStrategicMapBitmaps(false);
        EXPECT_EQ(colourOf(win + "STRAT_S.BMP", 100, 125), c.expected);
        EXPECT_EQ(colourOf(win + "STRAT_L.BMP", 200, 250), c.expected);
        EXPECT_FALSE(fs::exists("STRAT_S.BMP"));
        EXPECT_FALSE(fs::exists("STRAT_L.BMP"));
        using Load = RecordingPictures::Load;
        // The comparison covers order too: the small picture fills two bitmaps, then the large one
        // two, with the same folder code for both kinds of scenario.
        EXPECT_EQ(pictures.loads, (std::vector<Load>{{40, "STRAT_S", kFolderScenario},
                                                     {45, "STRAT_S", kFolderScenario},
                                                     {73, "STRAT_L", kFolderScenario},
                                                     {106, "STRAT_L", kFolderScenario}}));
    }
}

// The pictures are replaced as a pair: with only the small one missing, the large one of 200 x 250
// fits, yet it also turns from 30 to 50.
TEST_F(StrategicPictures, OnlyMissingOrMisfitPicturesAreReplaced) {
    writeTemplates();
    writeColours("SCENARIO/Isles/TERRCOL.DAT", 50);
    struct Case {
        const char* what;
        int smallW, largeW;  // 0: no picture
        int smallColour, largeColour;
    } cases[] = {
        {"both fit", 100, 200, 30, 30},
        {"small missing", 0, 200, 50, 50},
        {"large of the small size", 100, 100, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("SCENARIO/Isles/STRAT_S.BMP");
        fs::remove("SCENARIO/Isles/STRAT_L.BMP");
        // Height follows from width at 5/4: 100 gives 125 and 200 gives 250. A large picture of
        // width 100 is thus a valid file of 100 x 125 that misfits only by its size.
        if (c.smallW) writePicture("SCENARIO/Isles/STRAT_S.BMP", c.smallW, c.smallW * 5 / 4, 30);
        if (c.largeW) writePicture("SCENARIO/Isles/STRAT_L.BMP", c.largeW, c.largeW * 5 / 4, 30);
        // True both when the pictures already fit and when they had to be rendered.
        EXPECT_TRUE(ensureStrategicPictures());
        EXPECT_EQ(colourOf("SCENARIO\\Isles\\STRAT_S.BMP", 100, 125), c.smallColour);
        EXPECT_EQ(colourOf("SCENARIO\\Isles\\STRAT_L.BMP", 200, 250), c.largeColour);
    }
}

TEST_F(StrategicPictures, AScenarioAfterOneWithoutPicturesShowsItsOwn) {
    // A generated scenario without pictures is rendered; the next generated
    // scenario, which has its own, still shows its own: nothing was left in
    // the current folder for the folder lookup to take first.
    g.randomScenario = 1;
    writeTemplates();
    writeColours("RANDOM/GRASS/TERRCOL.DAT", 60);
    fs::create_directories("RANDSCEN/Isles");
    {
        // Scoped to the first scenario, so its loads are not among the four counted at the end.
        RecordingPictures pictures;
        loadStrategicMapBitmaps(true);
    }
    ASSERT_EQ(colourOf("RANDSCEN\\Isles\\STRAT_L.BMP", 200, 250), 60);
    ASSERT_TRUE(setScenarioName("Reef"));
    fs::create_directories("RANDSCEN/Reef");
    writePicture("RANDSCEN/Reef/STRAT_S.BMP", 100, 125, 70);
    writePicture("RANDSCEN/Reef/STRAT_L.BMP", 200, 250, 70);
    RecordingPictures pictures;
    loadStrategicMapBitmaps(true);
    // The lookup yields the folder the file was found in, so a copy lying in the current folder
    // would show up here as a different result.
    EXPECT_STREQ(resolveGamePath(kFolderScenario, "STRAT_L.BMP"), "RANDSCEN\\Reef\\");
    EXPECT_EQ(colourOf("RANDSCEN\\Reef\\STRAT_L.BMP", 200, 250), 70);
    EXPECT_EQ(pictures.loads.size(), 4u);
}

TEST_F(StrategicPictures, WithoutColoursNothingIsWrittenAndMissingBitmapsAreEmptied) {
    writeTemplates();
    // Neither the scenario nor the template has a TERRCOL.DAT here, so there is nothing to render
    // with although the template pictures exist.
    RecordingPictures pictures;
    pictures.missing = {"STRAT_S", "STRAT_L"};
    EXPECT_FALSE(ensureStrategicPictures());
    loadStrategicMapBitmaps(false);
    EXPECT_FALSE(fs::exists("SCENARIO/Isles/STRAT_S.BMP"));
    EXPECT_FALSE(fs::exists("SCENARIO/Isles/STRAT_L.BMP"));
    // Emptied, so none of them still holds the last scenario's picture.
    EXPECT_EQ(pictures.emptied, (std::vector<int>{40, 45, 73, 106}));
}

TEST_F(StrategicPictures, GeneratedScenarioRendersInItsOwnColoursOnly) {
    writeTemplates();
    // loadStrategicMapBitmaps would fall back on these colours; writeRandomStrategicMaps must not,
    // so 60 may never appear in this test.
    writeColours("RANDOM/GRASS/TERRCOL.DAT", 60);
    EXPECT_FALSE(writeRandomStrategicMaps("Isles", true));  // no colours of its own
    EXPECT_FALSE(fs::exists("RANDSCEN/Isles/STRAT_S.BMP"));
    fs::create_directories("RANDSCEN/Isles");
    writeColours("RANDSCEN/Isles/TERRCOL.DAT", 40);
    // With false as second argument the call still reports success once the colours exist, but
    // leaves the folder without pictures; only true writes them.
    EXPECT_TRUE(writeRandomStrategicMaps("Isles", false));
    EXPECT_FALSE(fs::exists("RANDSCEN/Isles/STRAT_S.BMP"));
    EXPECT_TRUE(writeRandomStrategicMaps("Isles", true));
    EXPECT_EQ(colourOf("RANDSCEN\\Isles\\STRAT_S.BMP", 100, 125), 40);
    EXPECT_EQ(colourOf("RANDSCEN\\Isles\\STRAT_L.BMP", 200, 250), 40);
    EXPECT_FALSE(fs::exists("STRAT_S.BMP"));
    // As a folder name, ".." would lead out of RANDSCEN; the call has to return false.
    EXPECT_FALSE(writeRandomStrategicMaps("..", true));
}

}  // namespace
