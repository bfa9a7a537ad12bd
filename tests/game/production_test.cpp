#include <gtest/gtest.h>

#include "engine/core/dice.h"
#include "game/state/machine_context.h"
#include "game/rules/state_digest.h"
#include "game/state/map_file.h"
#include "tests/game/city_rules_fixture.h"

bool operator==(const ProductionEntry& a, const ProductionEntry& b) {
    return a.city == b.city && a.kind == b.kind && a.armyType == b.armyType && a.otherCity == b.otherCity;
}

namespace {

using testenv::CityWorld;

class Production : public CityWorld {
protected:
    void SetUp() override {
        CityWorld::SetUp();
        home = addCity(2, 2, 0, 2);
        far = addCity(10, 8, 0, 2);
        for (int c : {home, far}) {
            setList(c, {1, 2});
            g.City[c].destination = kNoCity;
            markCity(g.City[c]);
        }
        rebuildMapOwnership();
    }
    // An army of side 0 in transit to `to` from `from`, `turns` still to go.
    static int inTransit(int from, int to, int turns, int type = 1) {
        int id = addArmy(0, 0, 0, type);
        ArmyRecord& a = g.Army[id];
        a.x = a.y = int16_t(-turns);
        a.transitCity = uint8_t(to);
        a.originCity = uint8_t(from);
        return id;
    }
    static std::vector<ProductionEntry> reported() {
        const ProductionReportRecord& r = g.ProductionReport;
        return {r.entry, r.entry + std::clamp<int>(r.count, 0, kProductionEntries)};
    }
    int home = -1, far = -1;
};

TEST_F(Production, ArmiesInTransitMoveOneStepATurnAndArriveRoundTheirCity) {
    int a = inTransit(home, far, 3);
    int b = inTransit(home, far, 5);
    std::vector<int> seenA, seenB;
    for (int turn = 0; turn < 5; ++turn) {
        msgSideProduction(0);
        seenA.push_back(g.Army[a].x);
        seenB.push_back(g.Army[b].x);
    }
    EXPECT_EQ(seenA, (std::vector<int>{-2, -1, 10, 10, 10}));
    EXPECT_EQ(seenB, (std::vector<int>{-4, -3, -2, -1, 10}));
    EXPECT_EQ(g.Army[a].y, 8);
    EXPECT_EQ(cell(10, 8).owner(), 0);
    EXPECT_TRUE(cell(10, 8).occupied());
    // The last production reported b's arrival, with where it came from.
    EXPECT_EQ(reported(), (std::vector<ProductionEntry>{{int8_t(far), kArrivedByVector, 1, int8_t(home)}}));
    EXPECT_EQ(g.ProductionReport.side, 0);
}

TEST_F(Production, ArrivalsWithoutTheirCity) {
    struct Case {
        const char* what;
        void (*prepare)(int home, int far);
        int from, to;
        int xAfter;  // 99: deleted
    } cases[] = {
        {"no free square round the city",
         [](int, int) {
             for (int y = 0; y < 12; ++y)
                 for (int x = 6; x < 16; ++x)
                     for (int i = 0; i < kStackLimit; ++i) addArmy(4, x, y);
             g.City[1].owner = 0;
             rebuildMapOwnership();
         },
         0, 1, 99},
        {"no destination", [](int, int) {}, 0, 255, 99},
        {"the destination taken: home", [](int, int far) { g.City[far].owner = 3; }, 0, 1, -2},
        {"the destination razed: home", [](int, int far) { g.City[far].status = 0; }, 0, 1, -2},
        {"home itself lost on the way home", [](int, int far) { g.City[far].owner = 3; }, 1, 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRecord saved = g;
        c.prepare(home, far);
        int id = inTransit(c.from, c.to, 1);
        msgSideProduction(0);
        if (c.xAfter == 99) {
            EXPECT_FALSE(g.Army[id].inUse());
        } else {
            EXPECT_EQ(g.Army[id].x, c.xAfter);
            EXPECT_EQ(g.Army[id].transitCity, c.from);
        }
        g = saved;
        rebuildMapOwnership();
    }
}

TEST_F(Production, AnArmySentHomeArrivesTwoProductionsLater) {
    int id = inTransit(home, far, 1);
    g.City[far].owner = 3;
    msgSideProduction(0);
    EXPECT_EQ(g.Army[id].x, -2);
    msgSideProduction(0);
    EXPECT_EQ(g.Army[id].x, -1);
    msgSideProduction(0);
    EXPECT_EQ(g.Army[id].x, 2);
    EXPECT_EQ(g.Army[id].y, 2);
}

TEST_F(Production, VectorDelayByDistanceAndPlayer) {
    gExtraOptions.bytes[kVectoringDistanceByte] = 1;
    struct Case {
        int distance;
        int human, computer;
    } cases[] = {
        {0, -1, -1},  {1, -2, -2},  {30, -2, -2}, {31, -3, -2}, {36, -3, -2}, {37, -3, -3},
        {50, -3, -3}, {51, -4, -3}, {65, -4, -3}, {66, -4, -4}, {80, -4, -4}, {81, -5, -4},
        {1000, -5, -4}, {1001, -5, -5},
    };
    for (const Case& c : cases) {
        g.City[far].x = int16_t(g.City[home].x + c.distance);
        g.City[far].y = int16_t(g.City[home].y + c.distance / 2);
        g.Side[0].control = kControlHuman;
        EXPECT_EQ(getVectorDelayClass(home, far), c.human) << c.distance;
        g.Side[0].control = 1;
        EXPECT_EQ(getVectorDelayClass(home, far), c.computer) << c.distance;
    }
    g.City[far].x = 40;
    gExtraOptions.bytes[kVectoringDistanceByte] = 0;
    EXPECT_EQ(getVectorDelayClass(home, far), -2);
    g.City[far].owner = 3;
    EXPECT_EQ(getVectorDelayClass(home, far), 0);
    g.City[far].owner = 0;
    g.City[far].status = 0;
    EXPECT_EQ(getVectorDelayClass(home, far), 0);
    EXPECT_EQ(getVectorDelayClass(-1, home), 0);
    EXPECT_EQ(getVectorDelayClass(home, 80), 0);
}

TEST_F(Production, CitiesProduceAtHomeOrSendVectored) {
    gExtraOptions.bytes[kVectoringDistanceByte] = 1;
    g.City[far].x = 33;  // 31 squares from home (the map's width does not matter off the map)
    CityRecord& h = g.City[home];
    h.productionType = 1;  // the list's second slot: type 2
    h.countdown = 1;
    h.extra218[kCityVectoringByte] = kCityVectorEnabled;
    h.destination = uint8_t(far);
    g.Side[0].control = kControlHuman;
    msgSideProduction(0);
    EXPECT_EQ(h.countdown, 2);  // restarted with the type's build time
    int sent = g.nArmy - 1;
    EXPECT_EQ(g.Army[sent].x, -3);
    EXPECT_EQ(g.Army[sent].transitCity, far);
    EXPECT_EQ(g.Army[sent].originCity, home);
    EXPECT_EQ(g.Army[sent].type(), 2);
    EXPECT_EQ(reported(), (std::vector<ProductionEntry>{{int8_t(home), kSentByVector, 2, int8_t(far)}}));

    // A computer side's army over the same distance takes a turn less.
    g.Side[0].control = 1;
    h.countdown = 1;
    msgSideProduction(0);
    EXPECT_EQ(g.Army[g.nArmy - 1].x, -2);

    // The target lost: built at home, the target forgotten, vectoring left on.
    g.City[far].owner = 3;
    h.countdown = 1;
    int before = g.nArmy;
    msgSideProduction(0);
    const ArmyRecord& made = g.Army[before];
    EXPECT_TRUE(made.inUse());
    EXPECT_EQ(made.x, 2);
    EXPECT_EQ(made.y, 2);
    EXPECT_EQ(h.destination, kNoCity);
    EXPECT_EQ(h.extra218[kCityVectoringByte], kCityVectorEnabled);
    EXPECT_EQ(h.countdown, 2);

    // Counting down, nothing made.
    before = g.nArmy;
    msgSideProduction(0);
    EXPECT_EQ(h.countdown, 1);
    EXPECT_EQ(g.nArmy, before);
}

TEST_F(Production, TheReportHoldsAtMost100EntriesAndOnlyOnTheCurrentSidesMachine) {
    for (int i = 0; i < 110; ++i) inTransit(home, far, 1);
    msgSideProduction(0);
    EXPECT_EQ(g.ProductionReport.count, kProductionEntries);
    EXPECT_EQ(findArmiesAt(10, 8, nullptr) + findArmiesAt(11, 8, nullptr), 2 * kStackLimit);
    int placed = 0;
    for (int id = 1; id < g.nArmy; ++id) placed += g.Army[id].inUse() && g.Army[id].x >= 0;
    EXPECT_EQ(placed, 110);

    g.currentSide = 1;  // another side's turn on this machine: the report stays as it was
    inTransit(home, far, 1);
    msgSideProduction(0);
    EXPECT_EQ(g.ProductionReport.count, kProductionEntries);
    EXPECT_EQ(g.ProductionReport.side, 0);
}

TEST_F(Production, ArmiesThatCannotStayOnWaterDrown) {
    paint(6, 6, 9, 6, testenv::kWater);
    g.ArmyType[3].moveKind = kMoveFlies;
    int walker = addArmy(0, 6, 6, 1);
    int flier = addArmy(0, 7, 6, 3);
    int boat = addArmy(0, 8, 6, 1);
    g.Army[boat].setFlag(3, true);
    int bridged = addArmy(0, 9, 6, 1);
    cell(9, 6).setFeature(kFeatureRoad);
    int other = addArmy(1, 6, 6, 1);
    msgSideProduction(0);
    EXPECT_FALSE(g.Army[walker].inUse());
    EXPECT_TRUE(g.Army[flier].inUse());
    EXPECT_TRUE(g.Army[boat].inUse());
    EXPECT_TRUE(g.Army[bridged].inUse());
    EXPECT_TRUE(g.Army[other].inUse());  // another side's turn drowns it
    EXPECT_EQ(cues, std::vector<int>{kDrownedCue});
    cues.clear();
    msgSideProduction(0);
    EXPECT_TRUE(cues.empty());
}

TEST_F(Production, ProducedArmies) {
    paint(0, 0, 15, 11, testenv::kWater);
    paint(2, 2, 3, 3, testenv::kLand);  // only the city's squares are land
    g.ArmyType[3].moveKind = kMoveFlies;
    CityRecord& h = g.City[home];
    h.extra218[kCityNoMoveByte] = 1;
    h.extra218[kCityArrangeByte] = 1;

    // Walkers fill the four city squares and stop there.
    EXPECT_EQ(msgProduceArmy(home, 1, 40, false, 0), 4 * kStackLimit);
    int first = 1;
    EXPECT_EQ(g.Army[first].x, h.x) << "arranged: the held armies fill the lower-left square first";
    EXPECT_EQ(g.Army[first].y, h.y + 1);
    EXPECT_EQ(g.Army[first].group, 1);
    EXPECT_FALSE(g.Army[first].active());
    EXPECT_EQ(g.Army[first].originCity, home);
    EXPECT_EQ(g.Army[first].upkeep(), 0);  // upkeep only with keep-moves

    // Fliers take the water round the full city; types 8 and above are not held.
    int before = g.nArmy;
    g.ArmyType[9].moveKind = kMoveFlies;
    EXPECT_EQ(msgProduceArmy(home, 9, 2, true, 1), 2);
    const ArmyRecord& f = g.Army[before];
    EXPECT_EQ(f.x, 1);  // (-1, 1) is the first square not full
    EXPECT_EQ(f.y, 3);
    EXPECT_EQ(f.group, 0);
    EXPECT_TRUE(f.active());
    EXPECT_EQ(f.upkeep(), 4);
    EXPECT_EQ(f.special, 1);
    EXPECT_EQ(msgProduceArmy(home, 16, 1, false, 0), 0);
    EXPECT_EQ(msgProduceArmy(80, 1, 1, false, 0), 0);
}

TEST_F(Production, NeutralCitiesCountDownAndRestockFromTheTurnSeed) {
    int n = addCity(10, 2, kNeutralSide, 1);
    markCity(g.City[n]);
    setList(n, {0, 4, 5});
    CityRecord& c = g.City[n];
    c.productionType = 1;  // type 4
    c.countdown = 2;
    countDownNeutralProduction();
    EXPECT_EQ(c.countdown, 1);
    xSetSeed(77);
    countDownNeutralProduction();  // produces; the option off: no restock
    EXPECT_EQ(findArmiesAt(10, 2, nullptr), 1);
    EXPECT_EQ(g.Army[g.nArmy - 1].type(), 4);
    EXPECT_EQ(c.countdown, 0);

    g.Options.byte[6] = 0x01;
    for (int i = 0; i < 3; ++i) addArmy(kNeutralSide, 11, 3);  // 4 on the squares: level 1 + 3
    restockNeutralCity(n);
    EXPECT_EQ(c.countdown, 0);
    g.Army[g.nArmy - 1].setInUse(false);  // 3: below the rule
    restockNeutralCity(n);
    EXPECT_EQ(c.countdown, 2);
    EXPECT_LT(c.productionType, 3);
    EXPECT_EQ(xGetSeed(), 77u);  // the shared dice did not move
}

// Two machines of one game whose shared dice differ: the same world gives
// the same restock and the same state, and neither machine's dice move.
TEST_F(Production, MachinesAgreeOnProductionAndRestock) {
    int n = addCity(10, 2, kNeutralSide, 2);
    markCity(g.City[n]);
    setList(n, {0, 4, 5, 6});
    g.City[n].productionType = 1;
    g.City[n].countdown = 1;
    g.Options.byte[6] = 0x01;
    g.City[home].productionType = 1;
    g.City[home].countdown = 1;
    inTransit(far, home, 1);
    rebuildMapOwnership();
    static GameRecord world;
    static MapCell cells[sizeof gMapCells / sizeof gMapCells[0]];
    world = g;
    std::memcpy(cells, gMapCells, sizeof cells);
    MapHeader header = gMapHeader;

    struct Result {
        uint64_t digest;
        int type, countdown;
        uint32_t dice;
    } results[2];
    for (int m = 0; m < 2; ++m) {
        MachineState machine;
        machine.swap();
        g = world;
        std::memcpy(gMapCells, cells, sizeof cells);
        gMapHeader = header;
        g.currentSide = int16_t(m == 0 ? 0 : 1);  // only the first reports
        xSetSeed(m == 0 ? 11 : 999);
        countDownNeutralProduction();
        msgSideProduction(0);
        results[m] = {0, g.City[n].productionType, g.City[n].countdown, xGetSeed()};
        xSetSeed(5);
        results[m].digest = computeStateDigest();
        machine.swap();
    }
    EXPECT_EQ(results[0].digest, results[1].digest);
    EXPECT_EQ(results[0].type, results[1].type);
    EXPECT_EQ(results[0].countdown, results[1].countdown);
    EXPECT_NE(results[0].countdown, 0);
    EXPECT_EQ(results[0].dice, 11u);
    EXPECT_EQ(results[1].dice, 999u);
}

TEST_F(Production, AStackLeavesByItsCitysVector) {
    g.Side[0].control = 1;
    int a = addArmy(0, 2, 3), b = addArmy(0, 3, 3);
    g.Army[a].group = g.Army[b].group = 5;
    select(0, {a, b});
    msgVectorStackByCity(0);  // no vector target: nothing
    EXPECT_EQ(g.Army[a].x, 2);
    g.City[home].destination = uint8_t(far);
    msgVectorStackByCity(0);
    for (int id : {a, b}) {
        EXPECT_EQ(g.Army[id].x, -2);
        EXPECT_EQ(g.Army[id].transitCity, far);
        EXPECT_EQ(g.Army[id].originCity, home);
        EXPECT_EQ(g.Army[id].group, 0);
    }
    EXPECT_EQ(gStackSelection[0].count, 0);
    EXPECT_EQ(cell(2, 3).owner(), 0);  // the city's square, no longer an army's

    int c = addArmy(0, 10, 8);
    select(0, {c});
    msgVectorStack(0, -1);
    EXPECT_EQ(g.Army[c].x, 10);
    msgVectorStack(0, home);
    EXPECT_EQ(g.Army[c].x, -2);
    EXPECT_EQ(g.Army[c].transitCity, home);
}

}  // namespace
