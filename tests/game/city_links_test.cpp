// The city-link table on small hand-built maps: the ranking of a city's
// neighbours (distance, the quadrant bonus, trailing empty entries, cities
// far down the index), flying links, groups joined across a long sea way,
// the claims on neutral cities, each ruin's nearest city, the usable-link
// rule, and the build's independence of armies, machines and the shared dice.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/dice.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/computer_player.h"
#include "game/rules/path.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/data_dir.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/rule_lists.h"
#include "game/state/terrain_table.h"
#include "tests/game/world_fixture.h"

namespace {

class CityLinks : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        gMachine.computerTurn.reset();
        clearPathRecords();
        // Land costs 2 a square, water 3, so distances tell squares apart.
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        gTerrainTable.type[testenv::kWater].moveValue = 3;
        gTerrainTable.type[testenv::kDeepWater].moveValue = 3;
        gTerrainTable.type[testenv::kPeaks].moveValue = 2;
        setLocalSeed(77);
    }
    void TearDown() override {
        gAiDebugLines = nullptr;
        World::TearDown();
    }
    static const CityLinkEntry& link(int city, int k) { return computerTurnState().cityLinks[city][k]; }
    static std::vector<int> row(int city) {
        std::vector<int> out;
        for (int k = 0; k < kLinksPerCity; ++k) out.push_back(link(city, k).city);
        return out;
    }
    static int claim(int city) { return computerTurnState().cityClaim[city]; }
};

constexpr int N = kLinkNone;

TEST_F(CityLinks, ARowRanksByDistanceWithOneBonusPerQuadrantAndEndsInEmptyEntries) {
    makeMap(40, 20);
    const int centre = addCity(18, 8, 0);
    const int nearRight = addCity(23, 8, 8);   // quadrant 1
    const int farRight = addCity(28, 8, 8);    // quadrant 1
    const int left = addCity(11, 8, 8);        // quadrant 0, farther than nearRight
    const int belowLeft = addCity(14, 13, 8);  // quadrant 3
    buildCityLinks();

    // The first of each quadrant takes its 100 first: the far right city,
    // nearer than nothing in its own quadrant, comes after the others.
    EXPECT_EQ(row(centre), (std::vector<int>{nearRight, belowLeft, left, farRight, N, N, N, N, N, N, N, N}));
    struct Quadrant {
        int k, quadrant;
    } quadrants[] = {{0, 1}, {1, 3}, {2, 0}, {3, 1}};
    for (const Quadrant& q : quadrants) EXPECT_EQ(link(centre, q.k).quadrant, q.quadrant) << q.k;
    // Land distance: one own city square (1), then three of land (2 each)
    // to the first square round the linked city in its ring order (from
    // above its top-left square, clockwise) at that cost; every land
    // neighbour flies too.
    const CityLinkEntry& e = link(centre, 0);
    EXPECT_EQ(e.landDistance, 7);
    EXPECT_EQ(e.landX, 22);
    EXPECT_EQ(e.landY, 10);
    EXPECT_GT(e.flyDistance, 0);
    for (uint8_t b : e.spare5) EXPECT_EQ(b, 0);
    const CityLinkEntry empty{};
    EXPECT_EQ(std::memcmp(&link(centre, 4), &empty, sizeof empty), 0) << "an empty entry is 80 and thirteen zeros";
    EXPECT_EQ(computerTurnState().cityLinksBuilt, 1);
}

TEST_F(CityLinks, AnIslandCityIsLinkedByFlyingOnlyAndFarCitiesByAnyIndex) {
    makeMap(40, 30);
    paint(20, 0, 39, 29, testenv::kWater);
    paint(30, 12, 33, 15, testenv::kLand);
    const int mainland = addCity(14, 12, 0);
    const int island = addCity(31, 13, 8);
    // Twenty-one more cities in reach, the nearest one last by index.
    for (int k = 0; k < 20; ++k) addCity(1 + (k % 5) * 3, 1 + (k / 5) * 3 + (k / 5 >= 2 ? 12 : 0), 8);
    const int nearest = addCity(14, 16, 8);
    buildCityLinks();

    const std::vector<int> r = row(mainland);
    EXPECT_EQ(r[0], nearest) << "the scratch holds every city in reach, not the first twenty";
    // The island: flown to, no land path.
    bool flyOnly = false;
    for (int k = 0; k < kLinksPerCity; ++k)
        if (link(mainland, k).city == island) {
            flyOnly = link(mainland, k).landDistance == 0 && link(mainland, k).flyDistance > 0 &&
                      link(mainland, k).flyX >= 16;
        }
    EXPECT_TRUE(flyOnly) << "a fly-only link: land 0, a flying distance and first step";
    // From the island every link flies.
    for (int k = 0; k < kLinksPerCity; ++k) {
        if (link(island, k).city == N) continue;
        EXPECT_EQ(link(island, k).landDistance, 0) << k;
        EXPECT_GT(link(island, k).flyDistance, 0) << k;
    }
}

TEST_F(CityLinks, GroupsApartBeyondTheSearchesAreJoinedBothWaysAcrossTheSea) {
    makeMap(70, 12);
    paint(10, 0, 59, 11, testenv::kWater);
    // Ports on both shores: both media, so a walk may board and land there.
    cell(10, 5).setSiteMark(true);
    cell(59, 5).setSiteMark(true);
    const int west = addCity(4, 5, 0);
    const int east = addCity(63, 5, 1);
    const int westTwin = addCity(4, 1, 8);
    buildCityLinks();

    auto linkTo = [](int from, int to) -> const CityLinkEntry* {
        for (int k = 0; k < kLinksPerCity; ++k)
            if (link(from, k).city == to) return &link(from, k);
        return nullptr;
    };
    const CityLinkEntry* out = linkTo(west, east);
    const CityLinkEntry* back = linkTo(east, west);
    ASSERT_NE(out, nullptr) << "joined from the reached group";
    ASSERT_NE(back, nullptr) << "and back";
    EXPECT_GT(out->landDistance, 100);
    EXPECT_GT(back->landDistance, 100);
    EXPECT_EQ(out->quadrant, 1);
    EXPECT_EQ(back->quadrant, 0);
    EXPECT_EQ(out->landX, 62) << "the square the way reaches the linked city by";
    EXPECT_EQ(back->landX, 6);
    EXPECT_NE(linkTo(west, westTwin), nullptr);

    // Without the ports the sea cannot be walked: no join, nothing forced.
    cell(10, 5).setSiteMark(false);
    cell(59, 5).setSiteMark(false);
    clearPathRecords();
    gMachine.computerTurn.reset();
    buildCityLinks();
    EXPECT_EQ(linkTo(west, east), nullptr);
    EXPECT_EQ(linkTo(east, west), nullptr);
}

TEST_F(CityLinks, SidesClaimTheirNearestNeutralsInTurnAndStopWhenNoneIsLeft) {
    makeMap(40, 12);
    const int a = addCity(2, 4, 0);
    const int b = addCity(32, 4, 1);
    const int nearA = addCity(7, 4, 8);
    const int nextA = addCity(12, 4, 8);
    const int nextB = addCity(22, 4, 8);
    const int nearB = addCity(27, 4, 8);
    const int razed = addCity(17, 8, 8, 0);
    std::vector<std::string> lines;
    gAiDebugLines = &lines;
    setLocalSeed(4321);
    buildCityLinks();
    gAiDebugLines = nullptr;

    struct Claim {
        int city, side;
    } claims[] = {{a, 0}, {b, 1}, {nearA, 0}, {nextA, 0}, {nextB, 1}, {nearB, 1}, {razed, kLinkUnclaimed}};
    for (const Claim& c : claims) EXPECT_EQ(claim(c.city), c.side) << c.city;
    for (int c = g.nCity; c < kLinkCities; ++c) EXPECT_EQ(claim(c), kLinkUnclaimed);
    bool traced = false;
    for (const std::string& l : lines) traced = traced || l == std::to_string(nearA) + " City" + std::to_string(nearA) + " claimed by player 0";
    EXPECT_TRUE(traced);

    // Two passes claim all four (the two sides with a city take part, a
    // roll each a pass, whatever the order); then the claiming stops: four
    // draws of the local generator in all.
    setLocalSeed(4321);
    for (int k = 0; k < 4; ++k) localRandom();
    const uint16_t afterFour = gMachine.localSeed;
    setLocalSeed(4321);
    claimNeutralCities();
    EXPECT_EQ(gMachine.localSeed, afterFour);

    // With no neutral city left nothing is drawn.
    for (int c : {nearA, nextA, nextB, nearB}) g.City[c].owner = 2;
    setLocalSeed(9);
    claimNeutralCities();
    EXPECT_EQ(gMachine.localSeed, 9);
}

TEST_F(CityLinks, EachRuinKeepsItsNearestCityByLand) {
    makeMap(40, 12);
    paint(30, 0, 39, 11, testenv::kWater);
    paint(34, 4, 37, 7, testenv::kLand);
    const int west = addCity(2, 4, 0);
    const int east = addCity(20, 4, 8);
    addRuin(16, 5, "Near east");   // 2 squares from east's ring
    addRuin(9, 5, "Near west");
    addRuin(35, 5, "On the isle");  // water all round
    addRuin(36, 2, "In the sea");
    buildCityLinks();
    const RuinNearestCity* r = computerTurnState().ruinNearestCity;
    EXPECT_EQ(r[0].city, east);
    EXPECT_EQ(r[0].cost, 6);
    EXPECT_EQ(r[1].city, west);
    EXPECT_EQ(r[2].city, N);
    EXPECT_EQ(r[2].cost, 0);
    EXPECT_EQ(r[3].city, N);
    EXPECT_EQ(r[4].city, N) << "beyond the ruins: none";
}

TEST_F(CityLinks, AUsableLinkFollowsItsEntryDistancesClaimsAndTheQuest) {
    makeMap(20, 12);
    for (int c = 0; c < 4; ++c) addCity(1 + 4 * c, 1, c == 0 ? 1 : 8);
    computerTurnState().aiSide = 1;
    g.AiSide[1].questCity = kAiNoCity;
    ComputerTurnState& st = computerTurnState();
    clearCityLinks();
    struct Case {
        int k, land, fly, claimedBy, quest;
        bool usable;
    } cases[] = {
        {0, 60, 0, 8, 0, true},   {3, 200, 0, 8, 0, true},  {4, 24, 0, 8, 0, true},   {4, 25, 0, 8, 0, false},
        {11, 1, 0, 8, 0, true},   {5, 0, 24, 8, 0, true},   {5, 0, 25, 8, 0, false},  {0, 0, 0, 8, 0, false},
        {6, 90, 5, 8, 0, false},  {6, 90, 0, 1, 0, true},   {0, 5, 0, 1, 1, false},   {2, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        st.cityLinks[0][c.k] = CityLinkEntry{};
        st.cityLinks[0][c.k].city = 2;
        st.cityLinks[0][c.k].landDistance = uint8_t(c.land);
        st.cityLinks[0][c.k].flyDistance = uint8_t(c.fly);
        st.cityClaim[2] = uint8_t(c.claimedBy);
        g.AiSide[1].questCity = c.quest ? 2 : kAiNoCity;
        EXPECT_EQ(isCityLinkUsable(0, c.k), c.usable) << "entry " << c.k << " land " << c.land << " fly " << c.fly;
        EXPECT_EQ(cityLinkTarget(0, c.k), 2);
        st.cityLinks[0][c.k] = CityLinkEntry{};
    }
    // Empty entries and bad indices: never usable, no city.
    for (auto [city, k] : {std::pair{0, 7}, std::pair{-1, 0}, std::pair{80, 0}, std::pair{0, 12}, std::pair{0, -1}}) {
        EXPECT_FALSE(isCityLinkUsable(city, k)) << city << "/" << k;
        EXPECT_EQ(cityLinkTarget(city, k), N) << city << "/" << k;
    }
}

TEST_F(CityLinks, TheBuildSetsUpNewRecordsOnlyAndKeepsItsClaimsInThem) {
    makeMap(30, 12);
    const int a = addCity(2, 4, 0);
    const int n = addCity(8, 4, 8);
    const int gone = addCity(14, 4, 8, 0);
    g.AiSide[3].setUp = 1;
    g.AiSide[3].aggression = 4;
    g.AiSide[3].cityTask[a] = 7;
    for (AiSideRecord& r : g.AiSide) r.cityTask[kLinkCities - 1] = 9;
    g.Options.byte[2] = 0x10;
    g.AiSide[0].stackTask[0].flags = 1;
    buildCityLinks();
    const AiSideRecord& r0 = g.AiSide[0];
    EXPECT_EQ(r0.setUp, 1);
    EXPECT_EQ(r0.searchArmyType, kAiNoSearchType);
    EXPECT_EQ(r0.questCity, kAiNoCity);
    EXPECT_EQ(r0.cityHidden[a], 1);
    EXPECT_EQ(r0.stackTask[0].flags, 1) << "the stack tasks are not set up";
    EXPECT_EQ(r0.cityTask[kLinkCities - 1], 9) << "beyond the cities nothing is touched";
    EXPECT_EQ(g.AiSide[3].aggression, 4) << "a record set up already stays";
    EXPECT_EQ(g.AiSide[3].cityTask[a], 7);
    // cityAux: claimed by this side, standing at the build.
    struct Aux {
        int side, city, bits;
    } aux[] = {{0, a, 3}, {0, n, 3}, {0, gone, 0}, {1, a, 2}, {1, n, 2}, {3, n, 2}};
    for (const Aux& x : aux) EXPECT_EQ(g.AiSide[x.side].cityAux[x.city], x.bits) << x.side << "/" << x.city;
}

TEST_F(CityLinks, ALoadedGameBuildsTheSameTableWithTheClaimsItsRecordsKept) {
    makeMap(40, 12);
    addCity(2, 4, 0);
    addCity(34, 4, 1);
    for (int x : {8, 14, 20, 26}) addCity(x, 4, 8);
    addRuin(12, 8, "R");
    setLocalSeed(1);
    buildCityLinks();
    ComputerTurnState first = computerTurnState();
    // The game goes on: a neutral city falls to side 1 and another is razed.
    g.City[2].owner = 1;
    g.City[3].status = 0;
    gMachine.computerTurn.reset();
    setLocalSeed(999);
    resetComputerPlayerState(0, 1, 1);
    const ComputerTurnState& again = computerTurnState();
    EXPECT_EQ(again.cityLinksBuilt, 1);
    EXPECT_EQ(std::memcmp(again.cityClaim, first.cityClaim, sizeof first.cityClaim), 0);
    EXPECT_EQ(std::memcmp(again.ruinNearestCity, first.ruinNearestCity, sizeof first.ruinNearestCity), 0);
    for (int c = 0; c < g.nCity; ++c)
        EXPECT_EQ(std::memcmp(again.cityLinks[c], first.cityLinks[c], sizeof first.cityLinks[c]), 0) << c;
    EXPECT_EQ(gMachine.localSeed, 999) << "no claim drawn";

    // A game saved before any computer turn: nothing set up, nothing built
    // until its first computer turn.
    for (AiSideRecord& r : g.AiSide) r.setUp = 0;
    resetComputerPlayerState(0, 1, 1);
    EXPECT_EQ(computerTurnState().cityLinksBuilt, 0);
    EXPECT_EQ(cityLinkTarget(0, 0), N);
    // A new scenario forgets the set-up.
    for (AiSideRecord& r : g.AiSide) r.setUp = 1;
    resetComputerPlayerState(1, 1, 0);
    EXPECT_EQ(g.AiSide[4].setUp, 0);
    EXPECT_EQ(computerTurnState().cityLinksBuilt, 0);
}

TEST_F(CityLinks, TwoMachinesBuildOneTableWhateverArmiesStandAndTheDiceStayPut) {
    auto world = [&] {
        makeMap(40, 14);
        paint(0, 10, 39, 13, testenv::kWater);
        addCity(2, 4, 0);
        addCity(30, 4, 1);
        for (int x : {8, 14, 20}) addCity(x, 4, 8);
        addCity(14, 11, 8);
        addRuin(18, 8, "R");
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        gTerrainTable.type[testenv::kWater].moveValue = 3;
    };
    world();
    const DiceState dice = xGetDiceState();
    setLocalSeed(31);
    buildCityLinks();
    const ComputerTurnState host = computerTurnState();
    const DiceState after = xGetDiceState();
    EXPECT_EQ(after.seed, dice.seed) << "the shared dice do not move";
    EXPECT_EQ(after.firstRoll, dice.firstRoll);

    MachineState other;
    other.swap();
    world();
    // Armies on the ways and in the cities change nothing.
    for (int x = 4; x < 30; x += 3) addArmy(1, x, 5);
    addArmy(0, 8, 4);
    setLocalSeed(31);
    buildCityLinks();
    const ComputerTurnState& client = computerTurnState();
    EXPECT_EQ(std::memcmp(client.cityLinks, host.cityLinks, sizeof host.cityLinks), 0);
    EXPECT_EQ(std::memcmp(client.cityClaim, host.cityClaim, sizeof host.cityClaim), 0);
    EXPECT_EQ(std::memcmp(client.ruinNearestCity, host.ruinNearestCity, sizeof host.ruinNearestCity), 0);
    other.swap();
}

}  // namespace

namespace {

// Link sites of a random scenario's load.
class LinkSites : public CityLinks {
protected:
    void SetUp() override {
        CityLinks::SetUp();
        g.siteType[0].effect.opcode = kEffectSiteMark;
        std::filesystem::create_directories("RANDOM/GRASS");
        RuleList names;
        names.rules.push_back(RuleLine{100, {"[A]", "[B]"}});
        names.sections.push_back(RuleSection{"[A]", {"Saltwater", "Grey"}});
        names.sections.push_back(RuleSection{"[B]", {" Landing of the Far Shore", " Quay"}});
        ASSERT_TRUE(writeRuleList(kLinkSiteNames, kFolderCurrent, names));
        // Land (0..13), a strait (14..25), an isle (26..39).
        makeMap(40, 12);
        paint(14, 0, 25, 11, testenv::kWater);
    }
    static std::vector<std::pair<int, int>> sites() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < g.nSite; ++i) out.push_back({g.Site[i].x, g.Site[i].y});
        return out;
    }
};

TEST_F(LinkSites, AnIsleGetsShoreSitesUntilTheLandReachesIt) {
    addCity(4, 5, 0);
    const int isle = addCity(32, 5, kNeutralSide);
    const DiceState before = xGetDiceState();
    placeLinkSites();
    // The walk from the isle's city west: the last shore square first (by
    // the mainland), then, that one taken, the isle's own shore.
    EXPECT_EQ(sites(), (std::vector<std::pair<int, int>>{{14, 5}, {25, 5}}));
    for (int i = 0; i < g.nSite; ++i) {
        const SiteRecord& s = g.Site[i];
        EXPECT_EQ(s.kind, 0);
        EXPECT_EQ(s.state, 0);
        const std::string name = rec::nameOf(s.name);
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 15u) << name;
        const MapCell& c = cell(s.x, s.y);
        EXPECT_EQ(c.feature(), kFeatureSite);
        EXPECT_TRUE(c.siteMark()) << "a walker boards and lands there";
    }
    // The isle is now reached by land from the first city.
    searchPathScratch(4, 5, 200, 0);
    int sx = 0, sy = 0, via = 0, cost = 0;
    EXPECT_TRUE(cityReachable(isle, sx, sy, via, cost, kPathScratchSide));
    EXPECT_NE(xGetDiceState().seed, before.seed) << "the names draw the shared dice, as the loader's other steps";
}

// A harbour on the mainland's shore floats a walker across to the water
// beside the isle's city; the city is still not reached by land (a walker
// cannot land on it from the sea), so it gets a landing on its own shore.
TEST_F(LinkSites, ACityWhoseWaterAHarbourReachesStillGetsALanding) {
    addCity(4, 5, 0);
    const int isle = addCity(26, 5, kNeutralSide);
    SiteRecord& harbour = g.Site[g.nSite++];
    harbour = SiteRecord{};
    harbour.x = 14;
    harbour.y = 5;
    markMapFeatures();
    clearPathRecords();
    searchPathScratch(4, 5, 200, 0);
    int sx = 0, sy = 0, via = 0, cost = 0;
    ASSERT_TRUE(cityReachable(isle, sx, sy, via, cost, kPathScratchSide)) << "the water beside it is reached";
    ASSERT_FALSE(findPath(0, 4, 5, 26, 5, 0, 0)) << "no walker reaches it yet";
    placeLinkSites();
    EXPECT_EQ(sites(), (std::vector<std::pair<int, int>>{{14, 5}, {25, 5}}));
    EXPECT_TRUE(findPath(0, 4, 5, 26, 5, 0, 0));
}

// The land reaches a far city only by way of a nearer one (each search from
// a city goes 200, land costs 2 a square), and the far city's straight walk
// crosses an inlet the land goes round. The far city needs no landing: the
// isle's city, later in the list, gets the entries, the last two of a table
// nearly full too.
TEST_F(LinkSites, ACityTheLandReachesCityByCityTakesNoEntryFromAnIsle) {
    for (const int before : {0, kSites - 2}) {
        SCOPED_TRACE(before);
        // Mainland rows 0..11, an inlet at x 100..102 down to row 9, the
        // sea below with an isle in its corner.
        makeMap(128, 24);
        paint(0, 12, 127, 23, testenv::kWater);
        paint(0, 18, 12, 23, testenv::kLand);
        paint(100, 0, 102, 9, testenv::kWater);
        g.nCity = g.nSite = 0;
        for (int i = 0; i < before; ++i) {
            SiteRecord& s = g.Site[g.nSite++];
            s = SiteRecord{};
            s.x = int16_t(10 + i);
            s.y = 0;
            s.kind = 1;
        }
        addCity(4, 5, 0);
        addCity(64, 5, kNeutralSide);
        const int far = addCity(120, 5, kNeutralSide);
        const int isle = addCity(5, 20, kNeutralSide);
        markMapFeatures();
        clearPathRecords();
        searchPathScratch(4, 5, 200, 0);
        int sx = 0, sy = 0, via = 0, cost = 0;
        ASSERT_FALSE(cityReachable(far, sx, sy, via, cost, kPathScratchSide)) << "beyond the first city's search";
        ASSERT_TRUE(findPath(0, 4, 5, 120, 5, 0, 0)) << "but joined by land";

        placeLinkSites();
        std::vector<std::pair<int, int>> added;
        for (int i = before; i < g.nSite; ++i) added.push_back({g.Site[i].x, g.Site[i].y});
        EXPECT_EQ(added, (std::vector<std::pair<int, int>>{{4, 12}, {4, 17}}));
        EXPECT_TRUE(findPath(0, 4, 5, g.City[isle].x, g.City[isle].y, 0, 0));
    }
}

TEST_F(LinkSites, NoneWhenTheLandJoinsEveryCityOrNoShoreOrKindCanLink) {
    struct Case {
        const char* what;
        bool bridge, peaks, plainSite;
    } cases[] = {
        {"a bridge of land joins both shores", true, false, false},
        {"the isle's city lies behind peaks with no shore on its walk", false, true, false},
        {"kind 0 does not mark its square", false, false, true},
    };
    for (const Case& c : cases) {
        makeMap(40, 12);
        paint(14, 0, 25, 11, testenv::kWater);
        g.nCity = g.nSite = 0;
        if (c.bridge) paint(14, 8, 25, 8, testenv::kLand);
        if (c.peaks) paint(14, 0, 25, 11, testenv::kPeaks);
        g.siteType[0].effect.opcode = c.plainSite ? 10 : kEffectSiteMark;
        addCity(4, 5, 0);
        addCity(32, 5, kNeutralSide);
        clearPathRecords();
        placeLinkSites();
        EXPECT_EQ(g.nSite, 0) << c.what;
    }
}

}  // namespace
