// The strategic map's overlay drawn by the real engine on the kit's sheets:
// every mode on a sample, kept as pictures in the test output
// (strategic-pictures/ beside the test program) to look at, and modes 22, 6,
// 16 and 24 on a small world matching their golden pictures (palette
// indices; THN3_UPDATE_GOLDEN=1 writes them anew after a deliberate change).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/res_file.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/picture.h"
#include "engine/gfx/primitives.h"
#include "engine/platform/fonts.h"
#include "engine/tavr.h"
#include "game/state/preferences.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_pictures.h"
#include "game/state/data_dir.h"
#include "game/state/map_cell.h"
#include "game/rules/scenario_loader.h"
#include "game/state/world_lookups.h"
#include "tests/integration/scenario_load_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kOutDir = fs::current_path() / "strategic-pictures";
constexpr int kW = 200, kH = 250;

class StrategicOverlayPictures : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        pictures_.reset();  // the engine's bitmaps
        // One font file, so that mode 6's delay digits never drift.
        plat::setFontFileOverride("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_TRUE(host().openWindow(800, 600, "thn3"));
        xResFile.xSetName("DATA\\THN3.RES");
        ASSERT_EQ(xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr), 0);
        registerGamePaths();
        keep_ = gPreferences;
    }
    void TearDown() override {
        gPreferences = keep_;
        reportMap().reset();
        mainStrategicMap().reset();
        xCloseGraphics();
        xResFile.xClose();
        SampleLoad::TearDown();
    }
    void load(const char* sample) {
        prepare(sample);
        resetForNewGame();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        loadStrategicMapBitmaps(true);
        ASSERT_EQ(reportMap().create(0, 0, kW, kH, nullptr, false), 1);
    }
    // The report map's picture, row by row.
    static std::vector<uint8_t> picture(int bitmap = kBitmapStrategicReport) {
        std::vector<uint8_t> out;
        xcBmap* b = xBmapList.xFind(bitmap);
        if (!b) return out;
        int32_t pitch = 0;
        const uint8_t* px = b->xLock(&pitch, nullptr);
        if (!px) return out;
        for (int y = 0; y < kH; ++y) out.insert(out.end(), px + y * pitch, px + y * pitch + kW);
        b->xUnlock();
        return out;
    }
    static void keep(const std::string& name) {
        fs::create_directories(kOutDir);
        xRect r{0, 0, kW, kH};
        xcBmap* b = xBmapList.xFind(kBitmapStrategicReport);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->xSaveBmp((kOutDir / name).string().c_str(), &r)) << name;
    }
    Preferences keep_{};
};

TEST_F(StrategicOverlayPictures, EveryModeOnASample) {
    load("GRANDVEL");
    g.currentSide = 0;
    g.viewingSide = 0;
    g.Options.byte[2] = 0;
    gPreferences.showOwnCities = gPreferences.showOtherCities = gPreferences.showRuins = 1;
    // Something for the modes that point at one thing: side 0's first city
    // vectors to its second, and its quest names a city.
    int own[2] = {-1, -1};
    for (int i = 0, n = 0; i < g.nCity && n < 2; ++i)
        if (g.City[i].owner == 0 && g.City[i].status) own[n++] = i;
    if (own[1] >= 0) g.City[own[0]].destination = uint8_t(own[1]);
    reportMap().redrawMode(0, -1);
    const std::vector<uint8_t> clean = picture();
    ASSERT_EQ(clean.size(), size_t(kW * kH));
    for (int mode = 1; mode <= 24; ++mode) {
        int param = mode == 12 || mode == 13 || mode == 14 || mode == 17 ? 1 : 0;
        if (mode == 5 || mode == 6 || mode == 23) param = own[0];
        reportMap().redrawMode(mode, param);
        char name[32];
        std::snprintf(name, sizeof name, "GRANDVEL_MODE%02d.BMP", mode);
        keep(name);
        // Every mode marks something on this sample: cities, its ruins or
        // its sites.
        EXPECT_NE(picture(), clean) << mode;
        reportMap().redrawMode(0, -1);
        EXPECT_EQ(picture(), clean) << "the clean picture comes back after mode " << mode;
    }
}

MapCell& at(int x, int y) { return gMapCells[cellIndex(gMapHeader, x, y)]; }

// A 24 x 30 world (markers 2 pixels right and down on the main map):
// cities of four sides, one razed, the scenario's goal city; vectors of
// side 0; armies of three sides, a hidden one of another side; two ruins
// known to side 0.
void buildWorld() {
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = mapHeaderFor(24, 30, 5);
    struct C {
        int x, y, owner, status, countdown, destination;
    } cities[] = {{1, 1, 0, 1, 0, 1},      {8, 3, 0, 1, 2, 255},  {4, 12, 0, 1, 0, 1},  {18, 6, 1, 1, 0, 255},
                  {12, 20, 2, 1, 0, 255},  {20, 26, 8, 1, 0, 255}, {6, 24, 3, 0, 0, 255}, {22, 28, 0, 1, 0, 2}};
    g.nCity = int16_t(std::size(cities));
    for (int i = 0; i < g.nCity; ++i) {
        CityRecord& c = g.City[i];
        c.x = int16_t(cities[i].x), c.y = int16_t(cities[i].y);
        c.owner = uint8_t(cities[i].owner), c.status = uint8_t(cities[i].status);
        c.countdown = uint8_t(cities[i].countdown), c.destination = uint8_t(cities[i].destination);
    }
    g.scenarioKind = 4;
    g.goalCity = 4;
    int id = 1;
    auto army = [&](int x, int y, int side, int type) {
        ArmyRecord& a = g.Army[id++];
        a = ArmyRecord{};
        a.x = int16_t(x), a.y = int16_t(y);
        a.transitCity = kNoCity;
        a.setOwner(side);
        a.setType(type);
        a.setInUse(true);
        return &a;
    };
    army(3, 5, 0, 0);
    army(10, 9, 1, 2);
    army(15, 15, 2, 16);
    army(17, 22, 1, 1)->setFlag(kArmyHiddenBit, true);
    army(0, 29, 0, 3);
    g.nArmy = int16_t(id);
    g.nRuin = 2;
    g.Ruin[0].x = 14, g.Ruin[0].y = 4;
    g.Ruin[1].x = 2, g.Ruin[1].y = 18, g.Ruin[1].searched = 1;
    at(14, 4).data = 1;
    at(2, 18).data = 1;
    g.currentSide = 0;
    g.viewingSide = 0;
    g.Options.byte[2] = 0;
    gPreferences.showOwnCities = gPreferences.showOtherCities = gPreferences.showRuins = 1;
}

TEST_F(StrategicOverlayPictures, ModesMatchTheirGoldenPictures) {
    load("TWINFEN");  // the kit's side and icon sheets
    buildWorld();
    // The main strategic map at the large layouts' size, on a plain ground
    // so that only the markers count.
    StrategicMapView& v = mainStrategicMap();
    ASSERT_EQ(v.init(584, 20, kW, kH, nullptr, nullptr), 1);
    xFillRectIn(kBitmapStrategicClean, 0, 0, kW, kH, 120);
    const char* src = std::getenv("THN3_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const bool update = [] {
        const char* u = std::getenv("THN3_UPDATE_GOLDEN");
        return u && *u == '1';
    }();
    for (int mode : {22, 6, 16, 24}) {
        SCOPED_TRACE(mode);
        v.redrawMode(mode, mode == 6 ? 0 : -1);
        const std::string golden =
            std::string(src) + "/tests/integration/golden/strategic_mode" + std::to_string(mode) + ".bmp";
        xcBmap* b = xBmapList.xFind(kBitmapStrategicShown);
        ASSERT_NE(b, nullptr);
        xRect r{0, 0, kW, kH};
        if (update) {
            ASSERT_TRUE(b->xSaveBmp(golden.c_str(), &r));
            continue;
        }
        std::string bytes = testenv::readFile(golden);
        xPicture want;
        ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want), 0)
            << "no golden picture at " << golden << " (THN3_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(want.width, kW);
        ASSERT_EQ(want.height, kH);
        std::vector<uint8_t> got = picture(kBitmapStrategicShown);
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want.pixels[i] && differ++ == 0) first = i;
        if (differ) {
            fs::create_directories(kOutDir);
            const std::string actual = (kOutDir / ("strategic_mode" + std::to_string(mode) + ".actual.bmp")).string();
            b->xSaveBmp(actual.c_str(), &r);
            ADD_FAILURE() << differ << " pixels differ from " << golden << ", the first at (" << first % kW << ", "
                          << first / kW << "); drawn: " << actual;
        }
    }
    if (update) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
