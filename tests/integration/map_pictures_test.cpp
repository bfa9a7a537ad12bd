// Each sample's map drawn by the main map view on the real engine, opened on
// the kit: at each layout's width the first frame fills the view with the
// scenario's own pictures, and the picture is kept in the test output
// (map-pictures/ beside the test program) to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/res_file.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/graphics.h"
#include "engine/tavr.h"
#include "game/map/map_view.h"
#include "game/state/data_dir.h"
#include "game/state/scenario_loader.h"
#include "tests/integration/scenario_load_fixture.h"

namespace {

namespace fs = std::filesystem;

// The test program's folder, taken before any test changes folder.
const fs::path kOutDir = fs::current_path() / "map-pictures";

class MapPictures : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        pictures_.reset();  // the engine's bitmaps
        ASSERT_TRUE(host().openWindow(640, 480, "thn3"));
        xResFile.xSetName("DATA\\THN3.RES");
        ASSERT_EQ(xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr), 0);
        registerGamePaths();
    }
    void TearDown() override {
        view.reset();
        xCloseGraphics();
        xResFile.xClose();
        SampleLoad::TearDown();
    }
    MapView view;
};

TEST_F(MapPictures, EverySampleAtEveryWidth) {
    fs::create_directories(kOutDir);
    struct Layout {
        int width, w, h;
    };
    const Layout layouts[] = {{640, 528, 480}, {800, 576, 576}, {1024, 816, 768}};
    for (const char* sample : {"SPECK", "TWINFEN", "TWINFENA", "QUADMERE", "TUTORIAL", "GRANDVEL"}) {
        SCOPED_TRACE(sample);
        prepare(sample);
        resetForNewGame();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        g.Options.byte[2] = 0;  // no fog, no hidden map: the whole map shows
        g.viewingSide = 0;
        for (const Layout& l : layouts) {
            view.reset();
            ASSERT_EQ(view.setup(0, 0, l.w, l.h, nullptr), 1);
            view.setMargins(1, 2, 1, 1);
            view.centreOn(g.City[0].x, g.City[0].y);  // a city: land, roads, a picture of its own
            view.render();
            xcBmap* b = xBmapList.xFind(MapView::kViewBitmap);
            ASSERT_NE(b, nullptr);
            // The squares on the map hold more than the blank colours.
            int32_t pitch = 0;
            uint8_t* px = b->xLock(&pitch, nullptr);
            ASSERT_NE(px, nullptr);
            std::set<uint8_t> colours;
            int mapW = std::min<int>(l.w, 48 * (gMapHeader.width - view.left) - view.pixelX);
            int mapH = std::min<int>(l.h, 48 * (gMapHeader.height - view.top) - view.pixelY);
            for (int y = 0; y < mapH; ++y)
                for (int x = 0; x < mapW; ++x) colours.insert(px[(view.pixelY + y) * pitch + view.pixelX + x]);
            b->xUnlock();
            EXPECT_GT(colours.size(), 8u) << l.width;
            const std::string file = (kOutDir / (std::string(sample) + "_" + std::to_string(l.width) + ".BMP")).string();
            xRect r{view.pixelX, view.pixelY, view.pixelX + l.w, view.pixelY + l.h};
            EXPECT_TRUE(b->xSaveBmp(file.c_str(), &r)) << file;
        }
    }
}

}  // namespace
