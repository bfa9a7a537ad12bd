/*
 * Checks how squares become explored, visible or fogged on a 12 by 10 map, and when such a change
 * costs the player the move undo. A square carries one explored bit per side, two visibility bits
 * and a fog bit. Tests set options, sides, cities and armies in the global game state, call a rule
 * and read squares back. Because that state is global, the table tests rebuild or clear the map
 * for each case, so one row's bits cannot satisfy the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/rules/fog_requests.h"
#include "game/state/fog.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

class Fog : public World {
protected:
    void SetUp() override {
        World::SetUp();
        makeMap(12, 10);
    }
    // Assigns the whole option byte, which also drops the fog and show-all options held in it;
    // tests needing those write the byte themselves.
    static void hiddenMap(bool on) { g.Options.byte[2] = uint8_t(on ? kOptionHiddenMap : 0); }
    static std::set<std::pair<int, int>> exploredBy(int side) {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x)
                if (cell(x, y).exploredBy(side)) out.insert({x, y});
        return out;
    }
    // A snapshot to see whether a call discards it.
    static void armUndo() {
        select(0, {addArmy(0, 0, 0)});
        takeMoveSnapshot();
        // A failure here leaves only this helper, not the calling test. It rules out that a later
        // false from canUndoMove() means no snapshot was ever taken.
        ASSERT_TRUE(canUndoMove());
    }
};

// The shape is a square of side 2r + 1 that loses its four corners at radius 2: 3 x 3 = 9, then 5
// x 5 - 4 = 21. So (7, 6), two right and one down, is in, while (7, 7) is out.
TEST_F(Fog, DiamondsOfRadiusZeroOneAndTwo) {
    hiddenMap(true);
    struct Case {
        int r;
        size_t squares;
        std::pair<int, int> in, out;
    } cases[] = {{0, 1, {5, 5}, {6, 5}}, {1, 9, {6, 6}, {7, 5}}, {2, 21, {7, 6}, {7, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) cell(x, y).explored = 0;
        exploreRadius(5, 5, c.r, 3);
        auto got = exploredBy(3);
        EXPECT_EQ(got.size(), c.squares);
        EXPECT_TRUE(got.count(c.in));
        EXPECT_FALSE(got.count(c.out));
    }
    // Columns and rows 0 to 2 remain, 9 squares less the corner (2, 2). Side 4 has no bits yet, so
    // nothing needs clearing.
    exploreRadius(0, 0, 2, 4);  // clipped at the corner
    EXPECT_EQ(exploredBy(4).size(), 8u);
}

// The last argument is a side or a code: -1 sets the first visibility bit, -2 the second, -3 both.
// 8 and -4 leave all the checked bits clear, and so does a side when the map is not hidden.
TEST_F(Fog, ExploreRadiusCodesAndTheHiddenMapSwitch) {
    struct Case {
        bool hidden;
        int code;
        bool explored, v1, v2;
    } cases[] = {{false, 2, false, false, false}, {true, 2, true, false, false}, {true, -1, false, true, false},
                 {true, -2, false, false, true},  {true, -3, false, true, true},   {true, 8, false, false, false},
                 {true, -4, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hidden << " " << c.code);
        makeMap(12, 10);
        hiddenMap(c.hidden);
        exploreRadius(4, 4, 1, c.code);
        EXPECT_EQ(cell(4, 4).exploredBy(2), c.explored);
        EXPECT_EQ(cell(5, 5).visible1(), c.v1);
        EXPECT_EQ(cell(5, 5).visible2(), c.v2);
    }
}

TEST_F(Fog, OnlyANewlyExploredSquareDiscardsTheUndo) {
    hiddenMap(true);
    exploreRadius(6, 6, 1, 0);
    armUndo();
    exploreRadius(6, 6, 1, 0);
    EXPECT_TRUE(canUndoMove());
    // Radius 2 adds 21 - 9 = 12 unexplored squares, which is what drops the snapshot.
    exploreRadius(6, 6, 2, 0);
    EXPECT_FALSE(canUndoMove());
}

TEST_F(Fog, ExploreRectClipsAndMarksAWholeMap) {
    g.currentSide = 5;
    // Columns -2 to 1 and rows -2 to 0 are asked for; only (0, 0) and (1, 0) lie on the map.
    exploreRect(1, -2, -2, 4, 3);
    EXPECT_EQ(exploredBy(1).size(), 2u);
    EXPECT_EQ(g.Side[1].knowsWholeMap, 0);
    // Nine of ten rows, 108 of 120 squares, must not count as the whole map.
    exploreRect(1, 0, 0, 12, 9);
    EXPECT_EQ(g.Side[1].knowsWholeMap, 0);
    revealWholeMap(1);
    EXPECT_EQ(exploredBy(1).size(), 120u);
    EXPECT_EQ(g.Side[1].knowsWholeMap, 1);
    EXPECT_FALSE(cell(3, 3).visible1());  // not the current side
    exploreRect(9, 0, 0, 12, 10);
    exploreRect(-1, 0, 0, 12, 10);
    EXPECT_EQ(g.Side[8].knowsWholeMap, 0);
}

TEST_F(Fog, ExploringForTheCurrentSideRefreshesItsVisibility) {
    g.currentSide = 2;
    exploreRect(2, 3, 3, 2, 2);
    EXPECT_TRUE(cell(4, 4).visible1());
    EXPECT_TRUE(cell(4, 4).visible2());
    EXPECT_FALSE(cell(5, 4).visible1());
}

// One explored square of a city's 2 x 2 block is enough to find it. The answer is false when the
// map is not hidden or already known whole, even with both cities found, and true when there are
// none to find.
TEST_F(Fog, FindingEveryCity) {
    struct Case {
        const char* what;
        bool hidden, knowsAll, secondFound, noCities;
        bool want;
    } cases[] = {
        {"map not hidden", false, false, true, false, false},
        {"knows the whole map", true, true, true, false, false},
        {"both found", true, false, true, false, true},
        {"one missing", true, false, false, false, false},
        {"no cities", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeMap(12, 10);
        g.nCity = 0;
        if (!c.noCities) {
            addCity(1, 1, 8);
            addCity(6, 6, 8);
        }
        hiddenMap(c.hidden);
        g.Side[3].knowsWholeMap = c.knowsAll;
        cell(2, 2).setExploredBy(3, true);  // the first city's last square
        if (c.secondFound) cell(7, 6).setExploredBy(3, true);
        EXPECT_EQ(hasFoundEveryCity(3), c.want);
    }
}

// Without fog, the first bit follows side 4's explored bits, and the second does too unless side 4
// is a computer beside a human. From fog, both bits depend on the fog bit alone, whoever controls
// the side.
TEST_F(Fog, VisibilityFromExploredBitsOrFog) {
    struct Case {
        const char* what;
        bool humanInPlay, sideHuman, fromFog;
        bool v1, v2;  // of an explored, unfogged square
        bool fv1;     // of a fogged square
    } cases[] = {
        {"no human", false, false, false, true, true, true},
        {"human side", true, true, false, true, true, true},
        {"computer beside a human", true, false, false, true, false, true},
        {"from fog", true, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeMap(12, 10);
        for (int s = 0; s < kSides; ++s) g.Side[s].control = 0;
        if (c.humanInPlay) g.Side[c.sideHuman ? 4 : 6].control = kControlHuman;
        cell(2, 2).setExploredBy(4, true);
        cell(3, 2).setExploredBy(4, true);
        cell(3, 2).setFogged(true);
        // Starts visible, so the call must clear bits as well as set them.
        cell(5, 5).setVisible1(true);
        cell(5, 5).setVisible2(true);
        cell(5, 5).setFogged(true);
        applyFogBits(4, c.fromFog);
        EXPECT_EQ(cell(2, 2).visible1(), c.v1);
        EXPECT_EQ(cell(2, 2).visible2(), c.v2);
        EXPECT_EQ(cell(3, 2).visible1(), c.fv1);
        if (!c.fromFog) {
            EXPECT_FALSE(cell(5, 5).visible1());  // unexplored
        }
    }
}

// Exploring depends only on the hidden map option; visibility also depends on who plays. The third
// and last rows differ only in the network flag, which takes away the first visibility bit too.
TEST_F(Fog, AnAreaExploredForASide) {
    struct Case {
        const char* what;
        bool hidden, network, sideHuman, otherHuman, showAll;
        bool v1, v2;
    } cases[] = {
        {"map not hidden", false, false, false, false, false, false, false},
        {"no human", true, false, false, false, false, true, true},
        {"computer beside a human", true, false, false, true, false, true, false},
        {"computer, all shown", true, false, false, true, true, true, true},
        {"human side", true, false, true, false, false, true, true},
        {"another machine's side", true, true, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeMap(12, 10);
        g.Options.byte[2] = uint8_t((c.hidden ? kOptionHiddenMap : 0) | (c.showAll ? kOptionShowAllExplored : 0));
        gNetworkGame = c.network;
        for (int s = 0; s < kSides; ++s) g.Side[s].control = 0;
        if (c.sideHuman) g.Side[2].control = kControlHuman;
        if (c.otherHuman) g.Side[5].control = kControlHuman;
        exploreAreaForSide(6, 6, 1, 2, true);
        EXPECT_EQ(cell(7, 7).exploredBy(2), c.hidden);
        EXPECT_EQ(cell(7, 7).visible1(), c.v1);
        EXPECT_EQ(cell(7, 7).visible2(), c.v2);
        EXPECT_FALSE(cell(8, 8).exploredBy(2));
    }
}

TEST_F(Fog, VisibleSquaresBecomeExplored) {
    cell(3, 3).setVisible1(true);
    cell(4, 3).setVisible2(true);
    markVisibleAsExplored(6);
    EXPECT_TRUE(cell(3, 3).exploredBy(6));
    EXPECT_FALSE(cell(4, 3).exploredBy(6));
    EXPECT_EQ(exploredBy(6).size(), 1u);
}

TEST_F(Fog, TheMapAtGameStart) {
    addCity(2, 2, 1, 1);  // level 1: radius 3 round each square
    addCity(8, 2, 8, 3);  // neutral: explores for no one
    int a = addArmy(3, 9, 8);
    g.Army[a].setView(2);
    addArmy(8, 0, 9);
    int gone = addArmy(4, 5, 8);
    deleteArmy(gone, false);

    hiddenMap(false);
    initMapVisibility();
    EXPECT_EQ(cell(11, 9).explored, 0xFF);
    EXPECT_TRUE(cell(11, 9).visible1() && cell(11, 9).visible2());

    hiddenMap(true);
    // The first call left every explored bit set, so this one must wipe them before exploring
    // round cities and armies; side 4's empty set shows both that and that its deleted army is
    // ignored.
    initMapVisibility();
    EXPECT_TRUE(cell(6, 3).exploredBy(1));   // 3 right of the city's right column
    EXPECT_FALSE(cell(7, 3).exploredBy(1));
    EXPECT_TRUE(cell(11, 8).exploredBy(3));
    EXPECT_FALSE(cell(11, 6).exploredBy(3)); // a corner of the radius-2 diamond
    EXPECT_EQ(exploredBy(4).size(), 0u);
    EXPECT_EQ(cell(0, 9).explored, 0);
    EXPECT_FALSE(cell(2, 2).visible1());
}

TEST_F(Fog, FogLiftsRoundTheSidesCitiesAndArmies) {
    g.Options.byte[2] = kOptionFog;
    addCity(1, 1, 2, 1);
    int a = addArmy(2, 9, 7);
    g.Army[a].setView(1);
    addArmy(3, 9, 1);
    g.currentSide = 2;
    // -1 stands for the current side, 2. Its level 1 city clears 3 squares beyond column 2, so 5
    // is clear and 6 fogged; side 3's army at (9, 1) clears nothing.
    recomputeFog(-1);
    EXPECT_FALSE(cell(5, 1).fogged());
    EXPECT_TRUE(cell(6, 1).fogged());
    EXPECT_FALSE(cell(10, 8).fogged());
    EXPECT_TRUE(cell(11, 7).fogged());
    EXPECT_TRUE(cell(9, 1).fogged());

    armUndo();
    clearFogAround(0, 0, 0);  // already clear: the snapshot stays
    EXPECT_TRUE(canUndoMove());
    clearFogAround(11, 0, 1);
    EXPECT_FALSE(cell(10, 1).fogged());
    EXPECT_FALSE(canUndoMove());

    g.Options.byte[2] = 0;
    // With the option off neither call lifts fog, so (6, 5) stays as the first recompute left it.
    recomputeFog(2);
    clearFogAround(6, 5, 0);
    EXPECT_TRUE(cell(6, 5).fogged());
}

}  // namespace
