// The map maker's shapes over the six samples' plans and several seeds, with
// the game's own piece choice after it: every square of water, of a patch
// and of a wood lies in a 2 x 2 block of its kind (so the corner rule draws
// it whole, never as a lone diamond), a river runs joined from the north
// edge to the south, roads on water are bridges, and no road climbs in a
// staircase of plain corner pieces where the diagonal pieces belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/scenario_header.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/map_maker.h"
#include "tools/thn3kit/scenarios.h"

namespace fs = std::filesystem;

namespace {

const MapCell& cell(int x, int y) { return *mapCellAt(x, y); }
bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }

// True when some 2 x 2 block holding (x, y) is all of the square's kind.
bool inBlock(int x, int y, const std::function<int(int, int)>& kind) {
    int k = kind(x, y);
    for (int by = y - 1; by <= y; ++by)
        for (int bx = x - 1; bx <= x; ++bx) {
            bool all = true;
            for (int i = 0; i < 4 && all; ++i) {
                int cx = bx + i % 2, cy = by + i / 2;
                all = onMap(cx, cy) && kind(cx, cy) == k;
            }
            if (all) return true;
        }
    return false;
}

// The links of the plain corner pieces: N 1, E 2, S 4, W 8.
int cornerLinks(int piece) {
    switch (piece) {
        case 8: return 2 | 4;
        case 9: return 4 | 8;
        case 16: return 1 | 2;
        case 17: return 1 | 8;
        default: return 0;
    }
}

bool plainCorner(int x, int y) {
    if (!onMap(x, y)) return false;
    const MapCell& c = cell(x, y);
    return c.feature() == kFeatureRoad && c.roadSet() == 0 && cornerLinks(c.roadPiece()) != 0;
}

class MapMaker : public kittest::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(kittest::copyBuiltKit("game"));
        kit::Diag diag;
        ASSERT_TRUE(kit::compileSamples("data", samples_, diag)) << diag.text();
        old_ = fs::current_path();
        fs::current_path("game");
        registerGamePaths();
    }
    void TearDown() override {
        setScenarioName("");
        fs::current_path(old_);
        KitFixture::TearDown();
    }
    kit::SampleKit samples_;
    fs::path old_;
};

TEST_F(MapMaker, RiversPatchesWoodsAndRoadsHaveTheShapesTheirPiecesNeed) {
    ASSERT_EQ(samples_.scenarios.size(), 8u);
    const auto& types = samples_.types;
    auto isWater = [&](int x, int y) {
        int t = cell(x, y).terrain();
        return t < 11 && types.terrain[t].moveClass == 1;
    };
    int slanted = 0;
    for (const auto& s : samples_.scenarios) {
        for (uint64_t seed : {s.seed, s.seed + 1, s.seed + 2, s.seed + 3}) {
            SCOPED_TRACE(s.folder + " seed " + std::to_string(seed));
            ASSERT_TRUE(setScenarioName(s.folder.c_str()));
            kit::KitRandom rng(seed);
            kit::MadeMap made;
            kit::Diag diag;
            if (!kit::paintMap(s.plan, types, rng, made, s.at, diag)) continue;  // the cities may not fit
            kit::finishMap();
            const int w = gMapHeader.width, h = gMapHeader.height;
            std::ostringstream faults;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const MapCell& c = cell(x, y);
                    std::string at = " at " + std::to_string(x) + "," + std::to_string(y) + "\n";
                    if (c.terrain() != 0 && !inBlock(x, y, [](int cx, int cy) { return cell(cx, cy).terrain(); }))
                        faults << "terrain " << c.terrain() << " alone" << at;
                    if (c.wooded() && !inBlock(x, y, [](int cx, int cy) {
                            return cell(cx, cy).wooded() ? cell(cx, cy).overlayKind() : -1;
                        }))
                        faults << "wood alone" << at;
                    if (c.feature() != kFeatureRoad) continue;
                    int p = c.roadPiece();
                    bool bridge = c.roadSet() == 0 && (p == 14 || p == 15 || p == 22 || p == 23 || p == 28 || p == 29);
                    if (isWater(x, y) && !bridge) faults << "road on water without a bridge" << at;
                    slanted += c.roadSet() == 1;
                    // A plain corner next to a plain corner along the road:
                    // a staircase the diagonal pieces should have taken.
                    int links = c.roadSet() == 0 ? cornerLinks(p) : 0;
                    const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                    for (int e = 0; e < 4; ++e)
                        if ((links & (1 << e)) && plainCorner(x + d[e][0], y + d[e][1]))
                            faults << "staircase" << at;
                }
            if (s.plan.river) {
                // The river's water joins from the north edge to the south:
                // a walk over water squares that share a side.
                std::vector<char> seen(size_t(w * h), 0);
                std::vector<std::pair<int, int>> todo;
                for (int x = 0; x < w; ++x)
                    if (isWater(x, 0)) todo.push_back({x, 0}), seen[size_t(x)] = 1;
                bool south = false;
                while (!todo.empty()) {
                    auto [x, y] = todo.back();
                    todo.pop_back();
                    south = south || y == h - 1;
                    const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                    for (const auto& o : d) {
                        int nx = x + o[0], ny = y + o[1];
                        if (!onMap(nx, ny) || seen[size_t(ny * w + nx)] || !isWater(nx, ny)) continue;
                        seen[size_t(ny * w + nx)] = 1;
                        todo.push_back({nx, ny});
                    }
                }
                if (!south) faults << "the river does not reach the south edge\n";
            }
            EXPECT_EQ(faults.str(), "");
        }
    }
    EXPECT_GT(slanted, 0) << "no road slants on any sample";
}

}  // namespace
