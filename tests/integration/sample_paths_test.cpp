// Path searches on the kit's samples leave the map as the load left it: the
// planes, the borrowed owner bits of goal cities, bounded floods, flyers and
// pass-all change no cell. A loaded sample has no standing city on water.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/rules/path.h"
#include "game/state/map_file.h"
#include "game/rules/scenario_loader.h"
#include "game/state/terrain_data.h"
#include "tests/integration/scenario_load_fixture.h"

namespace {

using loadtest::SampleLoad;

class SamplePaths : public SampleLoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(SamplePaths, SearchesLeaveEveryMapCellAsLoaded) {
    const char* folder = GetParam();
    prepare(folder);
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << folder << ": " << loadErrorText();
    for (int c = 0; c < g.nCity; ++c) {
        const MapCell* m = mapCellAt(g.City[c].x, g.City[c].y);
        ASSERT_NE(m, nullptr);
        if (!m->cityRazed()) {
            EXPECT_NE(gTerrainTable.type[m->terrain()].moveClass, 1) << "city " << c;
        }
    }
    const std::vector<MapCell> before(gMapCells, gMapCells + kMapCellArea);
    int found = 0;
    for (int side = 0; side < 8; ++side)
        for (int c = 0; c < g.nCity; ++c) {
            const CityRecord& from = g.City[c];
            const CityRecord& to = g.City[(c + 1) % g.nCity];
            for (int mode : {1, 2}) found += findPath(side, from.x, from.y, to.x, to.y, 0, mode);
            searchPath(side, from.x, from.y, 60, kPathCheapClass2, 1);
        }
    EXPECT_GT(found, 0) << "some city reaches its neighbour";
    setPathPassAll(true);
    findPath(0, 0, 0, gMapHeader.width - 1, gMapHeader.height - 1, 0, 1);
    setPathPassAll(false);
    EXPECT_EQ(std::memcmp(before.data(), gMapCells, sizeof(MapCell) * kMapCellArea), 0) << folder;
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePaths,
                         ::testing::Values("SPECK", "TWINFEN", "TWINFENA", "QUADMERE", "TUTORIAL", "GRANDVEL"));

}  // namespace
