// Path searches on the kit's samples leave the map as the load left it: the
// planes, the borrowed owner bits of goal cities, bounded floods, flyers and
// pass-all change no cell. A loaded sample has no standing city on water.
// On GRANDVEL, the planes kept and brought up to date between searches give
// what a path finder made afresh gives, through moves, changes of owner,
// fog reveals and changed squares.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "game/rules/battle.h"
#include "game/rules/dispatch.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/stack_selection.h"
#include "game/state/army.h"
#include "game/state/fog.h"
#include "game/state/machine_context.h"
#include "game/state/side.h"
#include "game/state/world_lookups.h"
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

class KeptPlanes : public SampleLoad {
protected:
    // What one search leaves: its answer, the record and the whole layer.
    struct Result {
        bool found;
        PathRecord record;
        std::vector<int> layer;
        bool operator==(const Result& o) const {
            return found == o.found && std::memcmp(&record, &o.record, sizeof record) == 0 && layer == o.layer;
        }
    };
    static Result search(int side, int sx, int sy, int gx, int gy, int flags, int mode) {
        Result r{};
        r.found = gx < 0 ? searchPath(side, sx, sy, 40, flags, mode) : findPath(side, sx, sy, gx, gy, flags, mode);
        r.record = *getPathRecord(side);
        for (int x = 0; x < gMapHeader.width; ++x)
            for (int y = 0; y < gMapHeader.height; ++y) r.layer.push_back(getPathDistance(side, x, y));
        return r;
    }
    // The same search by a path finder made afresh for it (planes built
    // from the map as it is now); the kept one is put back after.
    static Result freshSearch(int side, int sx, int sy, int gx, int gy, int flags, int mode) {
        std::shared_ptr<PathFinderState> kept = std::move(gMachine.path);
        gMachine.path = nullptr;
        Result r = search(side, sx, sy, gx, gy, flags, mode);
        gMachine.path = std::move(kept);
        return r;
    }
    static bool walkable(int x, int y) {
        const MapCell* c = mapCellAt(x, y);
        if (!c || c->terrain() >= kTerrainTypes) return false;
        const int k = gTerrainTable.type[c->terrain()].moveClass;
        return k != 1 && k != 4 && k != 5;
    }
    static void stepTo(int side, int x, int y) {
        uint8_t payload[348] = {};
        payload[0] = 1;
        MoveStep st{};
        st.kind = kStepMove;
        st.side = uint8_t(side);
        st.x = int16_t(x);
        st.y = int16_t(y);
        st.consumed = 1;
        std::memcpy(payload + 2, &st, sizeof st);
        msgStackMove(GameMessage{333, 0, int32_t(2 + sizeof st), payload});
    }
};

TEST_F(KeptPlanes, KeptPlanesAnswerAsFreshOnesThroughMovesOwnersFogAndChangedSquares) {
    prepare("GRANDVEL");
    resetForNewGame();
    ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
    // A hidden map, sides 0 and 1 human: the fog rule is in play for them.
    g.Options.byte[2] |= kOptionHiddenMap;
    g.Side[0].control = g.Side[1].control = kControlHuman;
    initMapVisibility();
    clearPathRecords();
    const int w = gMapHeader.width, h = gMapHeader.height;
    std::mt19937 rng(67);
    auto anyLand = [&](int& x, int& y) {
        do {
            x = int(rng() % unsigned(w));
            y = int(rng() % unsigned(h));
        } while (!walkable(x, y));
    };
    int lastStart = -1;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int side = int(rng() % 3);  // 0 and 1 under fog, 2 not
        switch (round % 5) {
            case 0: {  // an army of the side steps onto a free neighbouring square
                for (int i = 1; i < g.nArmy && i < kArmySlots; ++i) {
                    const ArmyRecord& a = g.Army[i];
                    if (!a.inUse() || a.owner() != side) continue;
                    int x = a.x, y = a.y;
                    const int d = int(rng() % 8);
                    if (!stepInDirection(x, y, d) || !walkable(x, y) || mapCellAt(x, y)->occupied() ||
                        mapCellAt(x, y)->feature() != kFeatureNone)
                        continue;
                    selectStack(side, i, false, false, false, false);
                    stepTo(side, x, y);
                    ASSERT_EQ(g.Army[i].x, x);
                    break;
                }
                break;
            }
            case 1:  // a city changes hands; no epoch moves with it
                setCityOwner(int(rng() % unsigned(g.nCity)), int(rng() % 9));
                break;
            case 2: {  // the side sees round a square
                int x = 0, y = 0;
                anyLand(x, y);
                exploreAreaForSide(x, y, 4, side, false);
                break;
            }
            case 3: {  // squares change their terrain or get a road
                for (int k = 0; k < 6; ++k) {
                    MapCell* c = mapCellAt(int(rng() % unsigned(w)), int(rng() % unsigned(h)));
                    if (c->feature() != kFeatureNone) continue;
                    if (k % 2) c->setFeature(kFeatureRoad);
                    else c->setTerrain(int(rng() % unsigned(gTerrainTable.typeCount)));
                }
                advancePathEpoch();
                break;
            }
            default:  // the owners are rebuilt from the tables
                rebuildMapOwnership();
                break;
        }
        for (int k = 0; k < 3; ++k) {
            int sx = 0, sy = 0, gx = -1, gy = -1;
            do anyLand(sx, sy);
            while (sx * h + sy == lastStart);  // no wave continues: each search starts afresh
            lastStart = sx * h + sy;
            const int flags = int(rng() % 4), mode = rng() % 3 == 0 ? kPathModeFlying : 1;
            if (k < 2) {
                // Half the goals a city of another side (its owner bits borrowed).
                const CityRecord& goalCity = g.City[rng() % unsigned(g.nCity)];
                gx = goalCity.x;
                gy = goalCity.y;
                if (k == 1) anyLand(gx, gy);
            }
            const Result kept = search(side, sx, sy, gx, gy, flags, mode);
            const Result fresh = freshSearch(side, sx, sy, gx, gy, flags, mode);
            EXPECT_TRUE(kept == fresh) << "side " << side << " from " << sx << "," << sy << " to " << gx << ","
                                       << gy << " flags " << flags << " mode " << mode;
        }
        // Every square's bytes as a fresh build gives them.
        std::vector<uint8_t> keptBytes, freshBytes;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                uint8_t kind = 0, free = 0;
                getSquarePathFlags(x, y, kind, free);
                keptBytes.insert(keptBytes.end(), {kind, free, uint8_t(isWaterAndLand(x, y))});
            }
        std::shared_ptr<PathFinderState> kept = std::move(gMachine.path);
        gMachine.path = nullptr;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                uint8_t kind = 0, free = 0;
                getSquarePathFlags(x, y, kind, free);
                freshBytes.insert(freshBytes.end(), {kind, free, uint8_t(isWaterAndLand(x, y))});
            }
        gMachine.path = std::move(kept);
        EXPECT_TRUE(keptBytes == freshBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePaths,
                         ::testing::Values("SPECK", "TWINFEN", "TWINFENA", "QUADMERE", "TUTORIAL", "GRANDVEL"));

}  // namespace
