// The strategic map's overlay modes on a small world, as the markers they
// cut and the lines and texts they draw: one table of the modes' cases,
// chosen parameters, out-of-range indices and missing inputs. Drawing is
// recorded, not done.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/state/map_cell.h"
#include "game/state/world_lookups.h"
#include "tests/game/scenario_test_env.h"
#include "tests/game/strategic_surface_recorder.h"

namespace {

using Ops = std::vector<std::string>;

// A 40 x 50 map on the 200 x 250 report map: square (x, y) at pixel
// (5x, 5y), and every marker moves 1 pixel right and down.
//   city 0 (2, 2)   side 0, idle, vectors to city 1; mana kind 3, value 1
//   city 1 (10, 4)  side 0, producing, named by city 0
//   city 2 (20, 20) side 0, idle, vectors to city 0
//   city 3 (30, 40) side 1; mana kind 2, value 9
//   city 4 (5, 30)  razed
//   city 5 (38, 48) side 0, a vector target beyond the table
//   army 1 side 0's hero at (12, 6); army 2 side 0's hero inside city 1;
//   army 3 side 1's hidden hero at (25, 25)
//   ruin 0 (12, 6) unsearched; site 0 (30, 10)
void buildWorld() {
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = mapHeaderFor(40, 50, 6);
    struct C {
        int x, y, owner, status, countdown, destination, manaKind, manaValue;
    } cities[] = {{2, 2, 0, 1, 0, 1, 3, 1},     {10, 4, 0, 1, 3, 255, 0, 0}, {20, 20, 0, 1, 0, 0, 0, 0},
                  {30, 40, 1, 1, 0, 255, 2, 9}, {5, 30, 0, 0, 0, 255, 0, 0}, {38, 48, 0, 1, 0, 77, 0, 0}};
    g.nCity = int16_t(std::size(cities));
    for (int i = 0; i < g.nCity; ++i) {
        CityRecord& c = g.City[i];
        c.x = int16_t(cities[i].x), c.y = int16_t(cities[i].y);
        c.owner = uint8_t(cities[i].owner), c.status = uint8_t(cities[i].status);
        c.countdown = uint8_t(cities[i].countdown), c.destination = uint8_t(cities[i].destination);
        c.incomeValue = uint8_t(cities[i].manaKind), c.extra169 = uint8_t(cities[i].manaValue);
    }
    auto hero = [](int id, int x, int y, int side) {
        ArmyRecord& a = g.Army[id];
        a = ArmyRecord{};
        a.x = int16_t(x), a.y = int16_t(y);
        a.transitCity = kNoCity;
        a.setOwner(side);
        a.setType(kHeroArmyType);
        a.setInUse(true);
        return &a;
    };
    hero(1, 12, 6, 0);
    hero(2, -1, -1, 0)->transitCity = 1;
    hero(3, 25, 25, 1)->setFlag(kArmyHiddenBit, true);
    g.nArmy = 4;
    g.nRuin = 1;
    g.Ruin[0].x = 12, g.Ruin[0].y = 6;
    g.nSite = 1;
    g.Site[0].x = 30, g.Site[0].y = 10;
    g.siteType[0].effect.opcode = 19;
    g.currentSide = 0;
    g.viewingSide = 0;
}

// The plain city markers of the world above.
const Ops kCities = {"keyed 7 33,27 @11,11",   "keyed 7 33,27 @51,21",    "keyed 7 33,27 @101,101",
                     "keyed 7 86,27 @151,201", "keyed 56 150,32 @26,151", "keyed 7 33,27 @191,241"};

Ops withCities(const Ops& more) {
    Ops all = kCities;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Recorded owners of two turns: side 1 holds cities 0 and 1 at turn 1,
// city 2 is razed, the neutral side holds city 5.
const int8_t kOwners[2][6] = {{1, 1, -1, 0, 2, 8}, {0, 0, 0, 1, -1, 0}};

void loadHistory() {
    HistoryMapState& h = historyMapState();
    h.history = true;
    h.owners = &kOwners[0][0];
    h.turns = 2;
    h.cities = 6;
}

// Aria (key 7) started at (2, 2); turn 1's events end at the one without a
// position, turn 2's route ends where she fell. Brom (key 9) was hired at
// turn 2: the second entry of side 0's list.
const HistoryRouteEvent kRoute[] = {
    {1, 3, 0, 4, 4, "Aria", 7},  {1, 3, 0, -1, -1, "", 0},    {1, 3, 0, 9, 9, "Aria", 7},
    {2, 3, 0, 6, 6, "aria", 7},  {2, 3, 0, 7, 7, "Aria", 8},  {2, 15, 0, 8, 8, "Aria", 7},
    {2, 14, 0, 15, 15, "Brom", 9}, {3, 3, 0, 9, 9, "Aria", 7},  {3, 3, 0, 16, 16, "Brom", 9},
};

void loadRoute() {
    StartingHero& s = g.startingHero[0][0];
    s.inUse = 1;
    std::strcpy(s.name, "Aria");
    s.identity = 7;
    s.x = 2, s.y = 2;
    HistoryMapState& h = historyMapState();
    h.history = true;
    h.events = kRoute;
    h.eventCount = int(std::size(kRoute));
}

class StrategicOverlay : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        buildWorld();
        ASSERT_EQ(reportMap().create(0, 0, 200, 250, nullptr, false), 1);
        ASSERT_EQ(reportMap().markerOffset(), 1);
    }
    void TearDown() override {
        reportMap().reset();
        resetStrategicOverlayInputs();
        ScenarioFiles::TearDown();
    }
    // What a redraw in a mode draws after the clean picture.
    Ops overlay(int mode, int param) {
        surface.ops.clear();
        reportMap().redrawMode(mode, param);
        Ops out;
        for (const std::string& op : surface.brief())
            if (op.rfind("load", 0) && op.rfind("unload", 0)) out.push_back(op);
        return out;
    }
    testenv::RecordingSurface surface;
};

TEST_F(StrategicOverlay, EachModeDrawsItsMarkersAndChecksEveryIndex) {
    struct Case {
        const char* what;
        int mode, param;
        void (*setup)();
        Ops expected;
    } cases[] = {
        {"no mode", 0, -1, nullptr, {}},
        {"a mode beyond 24", 25, 3, nullptr, {}},
        {"a city framed", 1, 0, nullptr, withCities({"rect 15 @10,10 10,10"})},
        {"the city count frames nothing", 1, 6, nullptr, kCities},
        {"no city framed", 1, -1, nullptr, kCities},
        {"ruins, one highlighted", 2, 0, nullptr, {"keyed 56 50,32 @60,30"}},
        {"ruins, an index beyond them", 2, 5, nullptr, {"keyed 56 40,32 @60,30"}},
        {"ruins unknown to the side", 2, 0, [] { g.Options.byte[7] |= kOptionRuinKnowledge; }, {}},
        {"placement allowed everywhere", 3, -1, nullptr, kCities},
        {"a hero on a city", 4, 1, nullptr, withCities({"keyed 56 0,32 @49,19"})},
        {"a hero on the city count", 7, 6, nullptr, kCities},
        {"own cities, one chosen",
         5,
         1,
         nullptr,
         {"keyed 56 86,32 @10,10", "keyed 56 95,32 @50,20", "keyed 56 86,32 @100,100", "keyed 56 86,32 @190,240"}},
        // City 0 vectors and is a target: row 42, never moved by 36; city 1
        // is a target only: moved by 36; city 5's target lies beyond the
        // table: no vector, no line.
        {"vectors",
         6,
         -1,
         nullptr,
         {"keyed 56 86,42 @10,10", "keyed 56 113,32 @50,20", "keyed 56 86,42 @100,100", "keyed 56 86,32 @190,240",
          "line 72 @11,11 51,21", "text 2 @31,8", "line 72 @101,101 11,11", "text 2 @56,48"}},
        {"a quest for a city",
         8,
         -1,
         [] { g.Quest[0] = QuestRecord{1, 0, 1, 1, 3, -1, 0, 0, 0}; },
         withCities({"line 72 @61,31 151,201", "keyed 56 13,32 @59,29", "keyed 56 26,32 @144,194"})},
        {"a quest for a city beyond the table", 8, -1, [] { g.Quest[0] = QuestRecord{1, 0, 1, 1, 6, -1, 0, 0, 0}; },
         kCities},
        {"a quest whose hero is no army", 8, -1, [] { g.Quest[0] = QuestRecord{1, 0, 0, 3, 0, -1, 0, 0, 0}; },
         kCities},
        {"a quest of an unknown kind", 8, -1, [] { g.Quest[0] = QuestRecord{1, 0, 1, 13, 0, -1, 0, 0, 0}; }, kCities},
        {"a place on a ruin", 9, 0, nullptr, {"keyed 56 26,32 @54,24"}},
        {"no ruin: nothing at all", 9, -1, nullptr, {}},
        {"the ruin count: nothing at all", 9, 1, nullptr, {}},
        {"spells in force, the first chosen",
         10,
         0,
         [] {
             MapPositionList& l = spellsInForcePositions();
             l.count = 2;
             l.x[0] = 12, l.y[0] = 6, l.x[1] = 20, l.y[1] = 10;
         },
         withCities({"keyed 56 290,32 @51,21", "keyed 56 276,32 @94,44"})},
        {"a negative list count", 10, -1, [] { spellsInForcePositions().count = -3; }, kCities},
        // City 0's box has room only below right of it.
        {"mana boxes",
         11,
         -1,
         nullptr,
         withCities({"line 72 @28,28 15,15", "keyed 56 310,34 @23,23", "line 15 @138,188 155,205",
                     "keyed 56 349,17 @130,180"})},
        {"no history: present owners", 12, 1, nullptr, kCities},
        {"a recorded turn", 13, 1, loadHistory,
         {"keyed 7 86,27 @11,11", "keyed 7 86,27 @51,21", "keyed 56 150,32 @101,101", "keyed 7 33,27 @151,201",
          "keyed 7 139,27 @26,151", "keyed 7 139,101 @191,241"}},
        {"history and p = -1: present owners", 14, -1, loadHistory, kCities},
        {"a turn beyond the history", 17, 3, loadHistory, kCities},
        {"turn 0", 17, 0, loadHistory, kCities},
        {"a site and its city", 15, -1, nullptr, {"line 10 @151,51 101,101", "keyed 56 144,0 @150,50"}},
        {"the site chosen", 15, 0, nullptr, {"line 15 @151,51 101,101", "keyed 56 154,0 @150,50"}},
        {"armies: a hidden one of another side left out", 16, -1, nullptr, withCities({"keyed 7 33,16 @60,30"})},
        {"armies in the fog left out",
         16,
         -1,
         [] {
             g.Options.byte[2] |= kOptionFog;
             mapCellAt(12, 6)->setFogged(true);
         },
         kCities},
        {"no history: no route", 18, 0, nullptr, kCities},
        {"a hero's route",
         18,
         0,
         loadRoute,
         {"keyed 56 13,32 @9,9", "line 15 @11,11 21,21", "line 15 @21,21 31,31", "line 15 @31,31 41,41",
          "keyed 56 26,32 @34,34"}},
        {"a hired hero's route", 18, 1, loadRoute, {"keyed 56 13,32 @74,74", "line 15 @76,76 81,81"}},
        {"a route entry beyond the list", 18, 2, loadRoute, {}},
        {"the side's heroes, the first on top",
         19,
         0,
         nullptr,
         withCities({"keyed 56 13,32 @49,19", "keyed 56 261,0 @43,15", "keyed 56 0,32 @59,29"})},
        {"heroes, an index beyond them",
         19,
         5,
         nullptr,
         withCities({"keyed 56 13,32 @59,29", "keyed 56 13,32 @49,19", "keyed 56 261,0 @43,15"})},
        {"a hero army on the map", 20, 1, nullptr, withCities({"keyed 56 0,32 @59,29"})},
        {"a hero army inside a city", 20, 2, nullptr, withCities({"keyed 56 13,32 @49,19", "keyed 56 261,0 @43,15"})},
        {"army slot 0", 20, 0, nullptr, kCities},
        {"an army beyond the table", 20, 999, nullptr, kCities},
        {"battles of the side, the second chosen",
         21,
         1,
         [] {
             g.battleReport[0].inUse = 1, g.battleReport[0].defender = 0;
             g.battleReport[0].x = 12, g.battleReport[0].y = 6;
             g.battleReport[1].inUse = 1, g.battleReport[1].defender = 1;
             g.battleReport[2].inUse = 1, g.battleReport[2].defender = 0;
             g.battleReport[2].x = 20, g.battleReport[2].y = 10;
         },
         withCities({"keyed 56 276,12 @54,24", "keyed 56 290,12 @91,41"})},
        {"pick an own city",
         23,
         0,
         nullptr,
         {"keyed 7 33,1 @9,8", "rect 15 @8,7 13,16", "keyed 7 33,1 @49,18", "keyed 7 33,1 @99,98",
          "keyed 7 86,27 @151,201", "keyed 56 150,32 @26,151", "keyed 7 33,1 @189,236"}},
        {"pick an own city, the city count", 23, 6, nullptr,
         {"keyed 7 33,1 @9,8", "keyed 7 33,1 @49,18", "keyed 7 33,1 @99,98", "keyed 7 86,27 @151,201",
          "keyed 56 150,32 @26,151", "keyed 7 33,1 @189,236"}},
        {"start positions",
         24,
         -1,
         nullptr,
         {"keyed 7 33,1 @9,8", "keyed 7 33,1 @49,18", "keyed 7 33,1 @99,98", "keyed 7 86,1 @149,198",
          "keyed 56 150,32 @26,151", "keyed 7 33,1 @189,236"}},
        {"start regions on a hidden map, none chosen",
         24,
         -1,
         [] { g.Options.byte[2] |= kOptionHiddenMap; },
         {"fill @0,0 200,250", "line 23 @66,0 66,249", "line 23 @0,83 199,83", "line 23 @133,0 133,249",
          "line 23 @0,166 199,166"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildWorld();
        resetStrategicOverlayInputs();
        g.Options = GameOptions{};
        std::memset(g.Quest, 0, sizeof g.Quest);
        std::memset(g.battleReport, 0, sizeof g.battleReport);
        std::memset(g.startingHero, 0, sizeof g.startingHero);
        if (c.setup) c.setup();
        reportMap().redrawMode(0, -2);  // another mode first, so every case redraws
        EXPECT_EQ(overlay(c.mode, c.param), c.expected);
    }
    // A list count beyond the list's room reads no further than the room.
    g.Options = GameOptions{};
    spellsInForcePositions().count = 1000;
    reportMap().redrawMode(0, -2);
    EXPECT_EQ(overlay(10, -1).size(), kCities.size() + MapPositionList::kRoom);
}

}  // namespace
