/*
 * Runs the city actions (pillage, sack, raze, site search, gold pledges, moving a stack to a city)
 * by calling their handlers directly on a small world and checking the game record afterwards.
 * SetUp writes army files whose prices decide what a city's production slots are worth, and gives
 * side 0 a level 3 city at (4, 4). What the handlers report is gathered in the fixture's status,
 * events and shown, which tests clear themselves when they run several cases. Tests that add
 * armies or paint the map by hand call rebuildMapOwnership before a handler relies on it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/rules/path.h"

#include "game/state/map_file.h"
#include "tests/game/city_rules_fixture.h"

namespace {

using testenv::CityWorld;

class CityActions : public CityWorld {
protected:
    void SetUp() override {
        CityWorld::SetUp();
        writeArmyType("PIKE", 90);
        writeArmyType("BOW", 60);
        writeArmyType("KNIGHT", 300);
        // Close to the 16-bit limit of 32767, so that sums of a few such prices would wrap if they
        // were not capped.
        writeArmyType("DEAR", 32000);
        writeArmyType("ODD", -50);
        g.Side[0].control = kControlHuman;  // the current side plays here
        city = addCity(4, 4, 0, 3);
        markCity(g.City[city]);
        rebuildMapOwnership();
    }
    int city = -1;
};

// A price is never negative: ODD is written with -50 and reads as 0. Names that are empty or hold
// path parts also give 0 and not an error.
TEST_F(CityActions, ArmyFilesGiveTheirPriceOrNothing) {
    testenv::writeFile("ARMY/SHORT.ARM", std::string(200, '\0'));
    struct Case {
        const char* name;
        int price;
    } cases[] = {
        {"PIKE", 90},      {"DEAR", 32000}, {"ODD", 0},      {"NOFILE", 0},
        {"SHORT", 0},      {"", 0},         {"..", 0},       {"A/B", 0},
    };
    for (const Case& c : cases) {
        char name[9] = {};
        rec::setName(name, c.name);
        EXPECT_EQ(readArmyFile(name), c.price) << c.name;
    }
    // Nine letters fill the buffer and leave no terminating zero, so the reader has to notice the
    // missing end and give 0.
    char unended[9];
    std::memset(unended, 'P', sizeof unended);
    EXPECT_EQ(readArmyFile(unended), 0);
}

// Pillage sells the slots not kept at a third of their price, 90 / 3 + 300 / 3 = 130 in the third
// case, leaves the kept ones and lowers the level by one, but not below 1. Sack sells every slot,
// kept ones at half and the others at a third, 90 / 2 + 60 / 3 = 65, then clears all names and
// sets the level to 1.
TEST_F(CityActions, PillageAndSackSellTheirSlots) {
    struct Case {
        const char* what;
        bool sack;
        int level;
        std::vector<Slot> slots;
        int gold;
        int levelAfter;
        int namesLeft;
    } cases[] = {
        {"pillage, every slot kept", false, 3, {{"PIKE", true}, {"BOW", true}, {"KNIGHT", true}, {"DEAR", true}}, 0, 2, 4},
        {"pillage of level 1 stays 1", false, 1, {{"PIKE", true}}, 0, 1, 1},
        {"pillage sells the unkept", false, 2, {{"PIKE", false}, {"BOW", true}, {"KNIGHT", false}}, 30 + 100, 1, 1},
        {"sack: kept half, others a third", true, 3, {{"PIKE", true}, {"BOW", false}}, 45 + 20, 1, 0},
        {"a negative price counts 0", true, 2, {{"ODD", true}, {"BOW", false}}, 20, 1, 0},
        {"a missing file counts 0", false, 3, {{"NOFILE", false}}, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CityRecord& rc = g.City[city];
        // Each case starts from an empty record, as names left by the case before would be sold as
        // well.
        rc = CityRecord{};
        rc.x = rc.y = 4;
        rc.status = uint8_t(c.level);
        rc.owner = 0;
        // Set above 0 so that the sack's reset of the countdown can be seen.
        rc.countdown = 2;
        int i = 0;
        for (const Slot& s : c.slots) {
            rec::setName(rc.productionName[i], s.name);
            rc.available[i++] = s.kept;
        }
        g.Side[0].gold = 100;
        // The worth has to be asked before the action, which empties the sold slots.
        int worth = c.sack ? getCitySackWorth(city) : getCityProductionWorth(city);
        EXPECT_EQ(worth, c.gold);
        status.clear();
        c.sack ? msgSackCity(city, 0) : msgPillageCity(city, 0);
        EXPECT_EQ(g.Side[0].gold, 100 + c.gold);
        EXPECT_EQ(rc.status, c.levelAfter);
        int names = 0;
        for (auto& n : rc.productionName) names += n[0] != 0;
        EXPECT_EQ(names, c.namesLeft);
        if (c.sack) {
            EXPECT_EQ(rc.countdown, 0);
        }
        EXPECT_EQ(cell(4, 4).cityStatus(), c.levelAfter);
        EXPECT_EQ(shown.city.lastEventKind, c.sack ? 2 : 1);
        EXPECT_TRUE(status.empty());
    }
    // The events are not cleared between cases, so this lists all six in table order: 21 for a
    // pillage, 22 for a sack.
    EXPECT_EQ(events, (std::vector<int>{21, 21, 21, 22, 22, 21}));
}

TEST_F(CityActions, RefusedActionsChangeNothingAndTellTheCurrentSide) {
    // An unkept slot gives both of side 0's cities something to sell, so an action that wrongly
    // went through would change the record.
    setSlots(city, {{"PIKE", false}});
    int foreign = addCity(10, 4, 3, 2);
    int ruined = addCity(10, 8, 0, 0);
    setSlots(ruined, {{"PIKE", false}});
    struct Case {
        const char* what;
        // All actions share one signature of city and side. msgRazeCity takes a third argument, so
        // its case wraps it in a lambda that passes the side twice.
        void (*act)(int, int);
        int target;
        int side;
        const char* text;
    } cases[] = {
        {"pillage another side's city", msgPillageCity, foreign, 0, "not yours"},
        {"sack another side's city", msgSackCity, foreign, 0, "not yours"},
        {"pillage a ruin", msgPillageCity, ruined, 0, "in ruins"},
        {"sack a ruin", msgSackCity, ruined, 0, "in ruins"},
        {"raze another side's city", [](int c, int s) { msgRazeCity(c, s, s); }, foreign, 0, "not yours"},
        {"a computer side is told nothing", msgPillageCity, foreign, 1, nullptr},
        {"a city outside the table", msgPillageCity, 80, 0, nullptr},
        {"a side outside the table", msgSackCity, city, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRecord before = g;
        status.clear();
        // The acting side is made the current one, except side 9, which has no place in the table
        // and is replaced by 0. The saved copy gets the same value, or the comparison below would
        // report this assignment as a change.
        g.currentSide = int16_t(c.side < kSides ? c.side : 0);
        before.currentSide = g.currentSide;
        c.act(c.target, c.side);
        EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0);
        EXPECT_EQ(status, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
}

TEST_F(CityActions, RazingLeavesANeutralRuinAndResetsThePaths) {
    addArmy(0, 4, 4);
    g.currentSide = 0;
    // Fills path record 0 so that its limit is no longer -1; otherwise the reset checked after the
    // razing would prove nothing.
    findPath(0, 0, 0, 3, 0, 0, 0);
    ASSERT_NE(getPathRecord(0)->limit, -1);
    msgRazeCity(city, 0, 0);
    EXPECT_EQ(getPathRecord(0)->limit, -1);  // the path records were reset
    const CityRecord& c = g.City[city];
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.owner, kNeutralSide);
    // The city covers two by two squares, and each of them must carry the ruin and its neutral
    // owner.
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_TRUE(cell(4 + dx, 4 + dy).cityRazed());
            EXPECT_EQ(cell(4 + dx, 4 + dy).cityOwner(), kNeutralSide);
        }
    EXPECT_EQ(cell(4, 4).owner(), 0);  // the army still stands there
    EXPECT_EQ(cell(5, 5).owner(), kNeutralSide);
    EXPECT_EQ(events, std::vector<int>{kEventCityRazed});
    EXPECT_EQ(status, (std::vector<std::string>{"razed", "City0 razed"}));
    EXPECT_EQ(shown.city.refreshed, 1);
}

TEST_F(CityActions, SearchingASiteMarksItAndRecountsIncome) {
    int site = g.nSite++;
    g.Site[site] = SiteRecord{};
    g.Site[site].x = 8;
    g.Site[site].y = 2;
    std::snprintf(g.Site[site].name, sizeof g.Site[site].name, "Spring");
    g.Site[site].kind = 1;
    g.siteType[1].effect.opcode = 11;  // an income opcode of some kind; only its recount matters
    // An arbitrary value that a recount replaces. The test does not check what the new income is,
    // only that it was counted again.
    gTally.income[0] = 777;
    g.currentSide = 0;
    findPath(0, 0, 0, 3, 0, 0, 0);
    msgSearchSite(site, 0);
    EXPECT_EQ(getPathRecord(0)->limit, -1);
    EXPECT_EQ(g.Site[site].state, 1);
    EXPECT_TRUE(cell(8, 2).siteState());
    EXPECT_NE(gTally.income[0], 777);
    EXPECT_EQ(events, std::vector<int>{kEventSiteSearched});
    EXPECT_EQ(status, (std::vector<std::string>{"razed", "Spring razed"}));
}

// A new amount replaces the old pledge and the giver pays the difference: 500 - 40 = 460, then 100
// - 40 = 60 more leaves 400. An amount of -1 clears the pledge and gives nothing back.
TEST_F(CityActions, PledgesMoveOnlyGoldTheGiverHolds) {
    g.Side[0].gold = 500;
    msgTransferGold(0, 1, 40);
    EXPECT_EQ(g.Side[0].gold, 460);
    msgTransferGold(0, 1, 100);  // costs 60 more
    EXPECT_EQ(g.Side[0].gold, 400);
    EXPECT_EQ(g.pendingGold[0][1], 100);
    msgTransferGold(0, 1, -1);  // paid out: cleared without gold
    EXPECT_EQ(g.Side[0].gold, 400);
    EXPECT_EQ(g.pendingGold[0][1], 0);

    struct Case {
        const char* what;
        int side, other, amount;
    } refused[] = {
        {"beyond the treasury", 0, 2, 401},
        {"to oneself", 0, 0, 10},
        {"from the neutral side", 8, 1, 10},
        {"to a side outside 0-7", 0, 8, 10},
        {"from a negative side", -1, 1, 10},
    };
    for (const Case& c : refused) {
        GameRecord before = g;
        msgTransferGold(c.side, c.other, c.amount);
        EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0) << c.what;
    }
}

TEST_F(CityActions, NoCycleOfPledgesOrSalesMakesGold) {
    for (int s = 0; s < kSides; ++s) g.Side[s].gold = 30000;
    long total = totalGold();
    // Side 1 loses 5000 a round through the payment, so after six rounds its 30000 are gone and
    // later pledges are refused too. Gold may leave this way, so the sum is held to an upper bound
    // and not to an exact value.
    for (int round = 0; round < 20; ++round) {
        msgTransferGold(0, 1, 32767);  // refused: beyond what side 0 holds
        msgTransferGold(0, 1, 30000);
        msgTransferGold(0, 1, 0);      // withdrawn
        msgTransferGold(1, 2, 5000);
        msgTransferGold(1, 2, 32000);  // refused
        msgTransferGold(1, 2, -1);     // paid
        long pending = 0;
        for (auto& row : g.pendingGold)
            for (int16_t v : row) pending += v;
        EXPECT_LE(totalGold() + pending, total);
        for (int s = 0; s < kSides; ++s) EXPECT_GE(g.Side[s].gold, 0);
    }
    // Four slots of the dearest price sold at once neither wrap nor pass the ceiling.
    g.Side[0].gold = 0;
    // Half of 32000 twice and a third of it twice come to 16000 + 16000 + 10666 + 10666 = 53332,
    // more than a signed 16-bit number holds, so the worth must stop at kMaxGold.
    setSlots(city, {{"DEAR", true}, {"DEAR", true}, {"DEAR", false}, {"DEAR", false}});
    EXPECT_EQ(getCitySackWorth(city), kMaxGold);
    msgSackCity(city, 0);
    EXPECT_EQ(g.Side[0].gold, kMaxGold);
}

// Of the city's four squares (4, 4) is too full, (5, 4) holds another side's army and (4, 5) is
// water, which leaves (5, 5). The landed army's points are scaled from water to land movement, 10
// * 12 / 20 = 6, and its flag 3 is cleared.
TEST_F(CityActions, AStackMovesToTheFirstFreeSquareRoundACity) {
    int a = addArmy(0, 12, 10), b = addArmy(0, 12, 10);
    g.Army[b].setFlag(3, true);  // landed from water
    g.Army[b].setMovesLeft(10);
    g.ArmyType[15].moves = 20;   // the side's water movement
    select(0, {a, b});
    gStackSelection[0].lowestBaseMoves = 12;
    // (4, 4) holds 7 of side 0's armies: with the stack's 2, too many.
    for (int i = 0; i < 7; ++i) addArmy(0, 4, 4);
    addArmy(3, 5, 4);                 // another side's
    paint(4, 5, 4, 5, testenv::kWater);
    rebuildMapOwnership();
    msgMoveStackToCity(0, city);
    EXPECT_EQ(g.Army[a].x, 5);        // (1, 1): the first square left
    EXPECT_EQ(g.Army[a].y, 5);
    EXPECT_EQ(g.Army[b].x, 5);
    EXPECT_FALSE(g.Army[b].flag(3));
    EXPECT_EQ(g.Army[b].movesLeft(), 10 * 12 / 20);
    EXPECT_EQ(cell(5, 5).owner(), 0);
    EXPECT_EQ(cell(12, 10).owner(), kNeutralSide);

    // A side without water movement keeps the points of a landed army.
    g.ArmyType[15].moves = 0;
    g.Army[b].setFlag(3, true);
    g.Army[b].setMovesLeft(9);
    msgMoveStackToCity(0, city);
    EXPECT_EQ(g.Army[b].movesLeft(), 9);
}

TEST_F(CityActions, AStackStaysWhenEverySquareRoundTheCityIsFull) {
    int a = addArmy(0, 12, 10);
    select(0, {a});
    // Fills every square the placement tries, using the same offset table as the rules, so the
    // test follows if that table changes.
    for (const auto& o : kPlacementOffsets)
        for (int i = 0; i < kStackLimit; ++i) addArmy(0, 4 + o[0], 4 + o[1]);
    rebuildMapOwnership();
    msgMoveStackToCity(0, city);
    EXPECT_EQ(g.Army[a].x, 12);
    EXPECT_EQ(g.Army[a].y, 10);
}

}  // namespace
