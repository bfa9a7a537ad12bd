// The start-of-game army purchase's rules on one machine: where a side may
// buy an army, what a placement and a removal do, and the limits of a
// square and of the army table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/rules/army_purchase.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_calls.h"
#include "game/screens/army_purchase.h"
#include "game/screens/main_screen.h"
#include "game/state/side_sets.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

constexpr int kBuyer = 2;
// Slot 1 is an ordinary walker until a test sets its moveKind to flying; the name alone gives it
// nothing.
constexpr int kWalker = 0, kFlier = 1;

class ArmyPurchase : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // The purchase state is kept apart from the world, so bought armies and spending from an
        // earlier test would otherwise carry over.
        resetArmyPurchaseState();
        // The buyer has to be under human control, because a computer side is excused from the
        // rules for squares, as the first table shows.
        g.Side[kBuyer].control = kControlHuman;
        // Prices of 10, 10 and 20 in the first three slots give two equally cheap types and one
        // dearest. The budget sums below rest on them, and the higher slots hold no type.
        for (int s = 0; s < kSides; ++s) {
            setType(s, kWalker, "spear", 10, 0);
            setType(s, 1, "sling", 10, 0);
            setType(s, 2, "knight", 20, 0);
        }
        g.Options.byte[2] = 0;
    }
    static void setType(int side, int slot, const char* name, int price, int moveKind) {
        ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
        std::snprintf(t.shortName, sizeof t.shortName, "%s", name);
        t.price = int16_t(price);
        t.moveKind = uint8_t(moveKind);
        t.strength = 2, t.moves = 12, t.hits = 1, t.view = 2;
    }
    static int sideArmiesAt(int side, int x, int y) {
        int n = 0;
        // Slot 0 holds no army, so counting starts at 1. Freed slots can lie below nArmy, which is
        // why inUse is asked as well.
        for (int a = 1; a < g.nArmy; ++a)
            if (g.Army[a].inUse() && g.Army[a].owner() == side && g.Army[a].x == x && g.Army[a].y == y) ++n;
        return n;
    }
    static int armiesInUse() {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a) n += g.Army[a].inUse() ? 1 : 0;
        return n;
    }
};

TEST_F(ArmyPurchase, WhereASideMayBuyAnArmy) {
    // Tells apart who may stand where. A road opens water and impassable ground alike to a walker,
    // while flying helps over water but not over peaks. Under the hidden map the side's own
    // exploring counts, not another's. The computer side gets its square even in a foreign city,
    // where the human buyer is refused.
    struct Case {
        const char* what;
        void (*prepare)();
        int side, slot, x, y;
        bool legal;
    } const cases[] = {
        {"free land", [] {}, kBuyer, kWalker, 5, 5, true},
        {"its own city", [] { addCity(5, 5, kBuyer); rebuildMapOwnership(); }, kBuyer, kWalker, 5, 5, true},
        {"a neutral city", [] { addCity(5, 5, 8); rebuildMapOwnership(); }, kBuyer, kWalker, 5, 5, false},
        {"another side's city", [] { addCity(5, 5, 4); rebuildMapOwnership(); }, kBuyer, kWalker, 5, 5, false},
        {"another side's army", [] { addArmy(4, 5, 5); rebuildMapOwnership(); }, kBuyer, kWalker, 5, 5, false},
        {"water, on foot", [] { paint(5, 5, 5, 5, testenv::kWater); }, kBuyer, kWalker, 5, 5, false},
        {"water of class 4, on foot", [] { paint(5, 5, 5, 5, testenv::kDeepWater); }, kBuyer, kWalker, 5, 5, false},
        {"water, flying", [] { paint(5, 5, 5, 5, testenv::kWater); }, kBuyer, kFlier, 5, 5, true},
        {"a bridge over water", [] { paint(5, 5, 5, 5, testenv::kWater); cell(5, 5).setFeature(kFeatureRoad); },
         kBuyer, kWalker, 5, 5, true},
        {"impassable ground", [] { paint(5, 5, 5, 5, testenv::kPeaks); }, kBuyer, kFlier, 5, 5, false},
        {"a road through impassable ground", [] { paint(5, 5, 5, 5, testenv::kPeaks); cell(5, 5).setFeature(kFeatureRoad); },
         kBuyer, kWalker, 5, 5, true},
        {"hidden map, unexplored", [] { g.Options.byte[2] = 0x10; }, kBuyer, kWalker, 5, 5, false},
        {"hidden map, explored", [] { g.Options.byte[2] = 0x10; cell(5, 5).setExploredBy(kBuyer, true); },
         kBuyer, kWalker, 5, 5, true},
        {"hidden map, explored by another side only",
         [] { g.Options.byte[2] = 0x10; cell(5, 5).setExploredBy(3, true); }, kBuyer, kWalker, 5, 5, false},
        {"a computer side, anywhere", [] { addCity(5, 5, 4); rebuildMapOwnership(); }, 3, kWalker, 5, 5, true},
        {"a slot without a type", [] {}, kBuyer, 7, 5, 5, false},
        {"off the map", [] {}, kBuyer, kWalker, 40, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may change the armies, cities, options or ground, so they are set back before
        // each one; an option for the hidden map left on would refuse later squares.
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        g.nCity = 0;
        g.Options.byte[2] = 0;
        makeMap(16, 12);
        // Set for each case alike, since the walker cases use another slot and do not notice it.
        g.ArmyType[kBuyer * kArmyTypesPerSide + kFlier].moveKind = kMoveFlies;
        c.prepare();
        EXPECT_EQ(isLegalPurchaseSquare(c.side, c.slot, c.x, c.y), c.legal);
    }
}

TEST_F(ArmyPurchase, TheShadingFollowsTheGroundAndTheSidesFliers) {
    // Takes a kind of ground, not a square, so armies, cities and roads play no part in it.
    EXPECT_TRUE(legalTerrain(kBuyer, testenv::kLand));
    EXPECT_FALSE(legalTerrain(kBuyer, testenv::kPeaks));
    EXPECT_FALSE(legalTerrain(kBuyer, testenv::kWater));
    EXPECT_FALSE(legalTerrain(kBuyer, testenv::kDeepWater));
    // One flying type among the side's is enough to open both kinds of water. The peaks stay
    // closed even so.
    g.ArmyType[kBuyer * kArmyTypesPerSide + 2].moveKind = kMoveFlies;
    EXPECT_TRUE(legalTerrain(kBuyer, testenv::kWater));
    EXPECT_TRUE(legalTerrain(kBuyer, testenv::kDeepWater));
    EXPECT_FALSE(legalTerrain(kBuyer, testenv::kPeaks));
    EXPECT_FALSE(legalTerrain(3, testenv::kWater)) << "another side's fliers count for nothing";
}

TEST_F(ArmyPurchase, APlacementMakesOneArmyOnTheSquareAndCountsItForTheBuyer) {
    ArmyPurchaseState& st = armyPurchaseState();
    st.purchaseSide = kBuyer;
    st.budget = 25;
    // Picked while the budget of 25 still covers its price of 20, so that the purchase below can
    // make it too dear.
    st.selectedType = 2;
    // On a single machine the request is carried out before the call returns, so the results can
    // be read at once.
    sendRequestPlaceBoughtArmy(kBuyer, kWalker, 5, 5);
    EXPECT_EQ(sideArmiesAt(kBuyer, 5, 5), 1);
    EXPECT_EQ(st.spent, 10);
    EXPECT_EQ(st.boughtCount, 1);
    EXPECT_EQ(st.boughtOfType[kWalker], 1);
    EXPECT_EQ(st.selectedType, -1) << "the 15 left no longer pay for the chosen 20";
    // The list of made armies is what a later removal is checked against.
    ASSERT_EQ(st.made[kBuyer].size(), 1u);
    EXPECT_EQ(cell(5, 5).owner(), kBuyer);
    EXPECT_TRUE(cell(5, 5).occupied());
    // Another side's placement is kept but not charged to the buyer.
    sendRequestPlaceBoughtArmy(3, kWalker, 9, 9);
    EXPECT_EQ(sideArmiesAt(3, 9, 9), 1);
    EXPECT_EQ(st.spent, 10);
}

TEST_F(ArmyPurchase, AFullSquareAFullTableOrAnIllegalSquareMakeNothing) {
    ArmyPurchaseState& st = armyPurchaseState();
    st.purchaseSide = kBuyer;
    st.budget = 1000;
    // Two requests more than a square holds. The budget of 1000 is far from used up, so it is the
    // stack limit that stops them.
    for (int i = 0; i < kStackLimit + 2; ++i) sendRequestPlaceBoughtArmy(kBuyer, kWalker, 5, 5);
    EXPECT_EQ(sideArmiesAt(kBuyer, 5, 5), kStackLimit) << "never spilled onto a square round it";
    EXPECT_EQ(armiesInUse(), kStackLimit);
    EXPECT_EQ(st.spent, 10 * kStackLimit);

    // An illegal square is refused outright; no dry square beside it is tried.
    paint(7, 7, 7, 7, testenv::kWater);
    sendRequestPlaceBoughtArmy(kBuyer, kWalker, 7, 7);
    EXPECT_EQ(armiesInUse(), kStackLimit) << "water on foot";

    // Fills the remaining slots directly. The helper does not go through the purchase, so all
    // these armies can stand on one square and none is charged.
    for (int a = 1; a < kArmySlots; ++a)
        if (!g.Army[a].inUse()) addArmy(kBuyer, 1, 1);
    const int before = armiesInUse();
    sendRequestPlaceBoughtArmy(kBuyer, kWalker, 9, 9);
    EXPECT_EQ(armiesInUse(), before);
    EXPECT_EQ(sideArmiesAt(kBuyer, 9, 9), 0);
    // Nothing was charged for the refused requests: the price is counted only when an army is
    // made.
    EXPECT_EQ(st.spent, 10 * kStackLimit);
}

TEST_F(ArmyPurchase, ARemovalTakesBackOneBoughtArmyAndRefundsIt) {
    ArmyPurchaseState& st = armyPurchaseState();
    st.purchaseSide = kBuyer;
    st.budget = 100;
    sendRequestPlaceBoughtArmy(kBuyer, kWalker, 5, 5);
    sendRequestPlaceBoughtArmy(kBuyer, 2, 5, 5);
    // Stands on the same square and belongs to the same side, so being left out of the made list
    // is all that sets it apart from a bought army.
    const int placedBefore = addArmy(kBuyer, 5, 5);  // not bought: no removal takes it
    ASSERT_EQ(st.made[kBuyer].size(), 2u);
    const int last = st.made[kBuyer].back();

    // A removal needs an army from the made list and its right type. This request fails on the
    // first and the next one on the second, so three armies and the 30 spent remain.
    sendRequestRemoveBoughtArmy(kBuyer, placedBefore, 0);
    sendRequestRemoveBoughtArmy(kBuyer, last, kWalker);  // the wrong type
    EXPECT_EQ(sideArmiesAt(kBuyer, 5, 5), 3);
    EXPECT_EQ(st.spent, 30);

    // The last one made is the knight at 20, so 30 goes down to 10 and its type's count returns to
    // 0.
    sendRequestRemoveBoughtArmy(kBuyer, last, 2);
    EXPECT_EQ(sideArmiesAt(kBuyer, 5, 5), 2);
    EXPECT_EQ(st.spent, 10);
    EXPECT_EQ(st.boughtCount, 1);
    EXPECT_EQ(st.boughtOfType[2], 0);
    EXPECT_TRUE(g.Army[placedBefore].inUse());

    // The last army gone, the square is nobody's again.
    deleteArmy(placedBefore, true);
    // The list now ends with the walker bought first. Both other armies are gone by then, so this
    // removal empties the square and its owner mark has to go with it.
    sendRequestRemoveBoughtArmy(kBuyer, st.made[kBuyer].back(), kWalker);
    EXPECT_EQ(sideArmiesAt(kBuyer, 5, 5), 0);
    EXPECT_FALSE(cell(5, 5).occupied());
    EXPECT_EQ(cell(5, 5).owner(), kNoSide);
}

TEST_F(ArmyPurchase, AnOverspendTakesBackTheArmyJustMade) {
    // Two placements were on their way before the first was counted: the
    // second goes back at once.
    ArmyPurchaseState& st = armyPurchaseState();
    st.purchaseSide = kBuyer;
    st.budget = 25;
    // Calls the handler directly, as if the placement had already been accepted. 20 fits into 25,
    // but the next 10 makes 30, so the handler has to delete that army and take its price off
    // again, back to 20.
    msgPlaceStartArmy(kBuyer, 2, 5, 5);
    msgPlaceStartArmy(kBuyer, kWalker, 6, 6);
    EXPECT_EQ(sideArmiesAt(kBuyer, 5, 5), 1);
    EXPECT_EQ(sideArmiesAt(kBuyer, 6, 6), 0);
    EXPECT_EQ(st.spent, 20);
    EXPECT_EQ(st.boughtCount, 1);
    EXPECT_EQ(st.made[kBuyer].size(), 1u);
}

TEST_F(ArmyPurchase, TheBuyerSpendsUpToItsBudgetExactlyAndNoFurther) {
    // The buyer's own placements one after another (types at 10, 10 and
    // 20): a total that reaches the budget keeps every army; one past it
    // takes back the army that went over.
    struct Case {
        const char* what;
        int budget;
        std::vector<int> slots;
        int kept, spent;
    } const cases[] = {
        {"two cheap ones to the penny", 20, {kWalker, 1}, 2, 20},
        {"the dearest then a cheap one to the penny", 30, {2, kWalker}, 2, 30},
        {"one army of the whole budget", 20, {2}, 1, 20},
        {"one past the budget", 25, {2, kWalker}, 1, 20},
        {"a budget one short of the only army", 19, {2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rounds use the same squares, so armies, map and purchase state are started over.
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
        makeMap(16, 12);
        resetArmyPurchaseState();
        ArmyPurchaseState& st = armyPurchaseState();
        st.purchaseSide = kBuyer;
        st.budget = int16_t(c.budget);
        // Each placement gets its own column, starting at 3, so that the check below can tell
        // which army was taken back and not just how many.
        for (size_t k = 0; k < c.slots.size(); ++k) msgPlaceStartArmy(kBuyer, c.slots[k], 3 + int(k), 5);
        EXPECT_EQ(armiesInUse(), c.kept);
        EXPECT_EQ(int(st.made[kBuyer].size()), c.kept);
        EXPECT_EQ(st.boughtCount, c.kept);
        EXPECT_EQ(st.spent, c.spent);
        for (size_t k = 0; k < c.slots.size(); ++k)
            EXPECT_EQ(sideArmiesAt(kBuyer, 3 + int(k), 5), int(k) < c.kept ? 1 : 0) << "placement " << k;
    }

    // The automatic placement for the buyer spends the rest to the penny
    // too: 70 in three cities is 10 + 10 + 10, then 20 + 20.
    std::memset(g.Army, 0, sizeof g.Army);
    g.nArmy = 0;
    makeMap(16, 12);
    resetArmyPurchaseState();
    g.Side[kBuyer].capital = int16_t(addCity(8, 2, kBuyer));
    addCity(2, 2, kBuyer);
    addCity(2, 8, kBuyer);
    rebuildMapOwnership();
    ArmyPurchaseState& st = armyPurchaseState();
    st.purchaseSide = kBuyer;
    // For the side that is buying, the money comes from the purchase state; the next test gives
    // its side a budget through the options instead.
    st.budget = 70;
    autoPlaceArmies(kBuyer);
    EXPECT_EQ(armiesInUse(), 5);
    EXPECT_EQ(st.spent, 70);
    EXPECT_EQ(st.boughtCount, 5);
}

TEST_F(ArmyPurchase, AutoPlacementSpendsTheCheapestOnEveryCityThenTheDearestThatFits) {
    // A budget of 25 with types at 10, 10 and 20: the first cheap type in
    // the capital, then in the next city; the 5 left buy nothing.
    constexpr int kSide = 3;
    const int capital = addCity(8, 2, kSide);
    addCity(2, 2, kSide);
    addCity(2, 8, kSide);
    g.Side[kSide].capital = int16_t(capital);
    // Side 3 is not the current buyer, so its budget is read from here.
    g.Options.startBudget[kSide] = 25;
    rebuildMapOwnership();
    autoPlaceArmies(kSide);
    // The capital has the highest x but comes first, then the others in the order they were added.
    EXPECT_EQ(sideArmiesAt(kSide, 8, 2), 1);
    EXPECT_EQ(sideArmiesAt(kSide, 2, 2), 1);
    EXPECT_EQ(sideArmiesAt(kSide, 2, 8), 0);
    EXPECT_EQ(armiesInUse(), 2);
    for (int a = 1; a < g.nArmy; ++a)
        if (g.Army[a].inUse()) {
            // Types 0 and 1 both cost 10, and the lower slot is taken.
            EXPECT_EQ(g.Army[a].type(), kWalker) << "the first of the cheapest";
        }

    // 70: a cheap army in each of the three cities, then the dearest that
    // fits, each to the city with the fewest armies on its squares (the
    // capital while none has fewer, then the first of the others).
    std::memset(g.Army, 0, sizeof g.Army);
    g.nArmy = 0;
    rebuildMapOwnership();
    g.Options.startBudget[kSide] = 70;
    autoPlaceArmies(kSide);
    EXPECT_EQ(armiesInUse(), 5) << "10 + 10 + 10, then 20 + 20";
    int knights = 0;
    for (int a = 1; a < g.nArmy; ++a) knights += g.Army[a].inUse() && g.Army[a].type() == 2 ? 1 : 0;
    EXPECT_EQ(knights, 2);
    // After the first round each city has one army, so the capital gets the first knight. Then the
    // other two are level at one, and the earlier of them, at (2, 2), gets the second. That uses
    // up the 70.
    EXPECT_EQ(sideArmiesAt(kSide, 8, 2), 2) << "the capital";
    EXPECT_EQ(sideArmiesAt(kSide, 2, 2), 2);
    EXPECT_EQ(sideArmiesAt(kSide, 2, 8), 1);
}

TEST_F(ArmyPurchase, ThePlaceAllOptionPlacesEverySideAndBeginsTheGameAtOnce) {
    // Option byte 3 bit 0: the host places every side, humans' too, and
    // nobody buys by hand.
    g.Options.byte[3] = 0x01;
    for (int s = 0; s < kSides; ++s) {
        // Sides 0 to 2 take part. The others get a city and a budget as well, so their having no
        // armies shows that being present is what counts.
        g.Side[s].present = g.Side[s].playing = s < 3;
        g.Side[s].capital = int16_t(addCity(2 + 5 * s, 2, s));
        // 20 buys two armies at 10: the first leaves 10 for the side's one city, and the knight at
        // 20 no longer fits.
        g.Options.startBudget[s] = 20;
    }
    // One human among the sides, who would otherwise be asked to buy by hand.
    g.Side[0].control = kControlHuman;
    rebuildMapOwnership();
    cell(9, 9).setFogged(true);  // shading left from an earlier pass
    std::vector<std::string> log;
    // The log is a local list, so the pointer is cleared again right after the run, before the
    // list goes out of scope.
    gTurnCalls.log = &log;
    runArmyPurchase(0);
    gTurnCalls.log = nullptr;
    for (int s = 0; s < 3; ++s) EXPECT_EQ(sideArmiesAt(s, 2 + 5 * s, 2), 2) << "side " << s;
    EXPECT_EQ(armiesInUse(), 6) << "sides not present get nothing";
    // Sides are numbered 0 to 7, so 8 means that no side is buying any longer.
    EXPECT_EQ(armyPurchaseState().purchaseSide, 8);
    EXPECT_FALSE(armyPurchaseOpen()) << "no popup";
    EXPECT_EQ(g.startArmiesPlaced, 1);
    EXPECT_TRUE(mainScreenOpen()) << "the game began";
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) ASSERT_FALSE(cell(x, y).fogged()) << "no shading left";
    // The run opened the main screen and started the turn loop, both of which outlive this test,
    // so they are closed here for the tests that follow.
    resetMainScreen();
    resetTurnLoop();
}

}  // namespace
