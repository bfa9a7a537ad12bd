// The start-of-game army purchase on the three machines of one network game,
// on a lossy hub: the machines meet at the purchase (ArmyPurchaseDone 509)
// and the host lets them buy (EndArmyPurchase 510) only once every player
// has come, a player who leaves on the way counting as come; then the
// host's placements for the computer side, a purchase, a removal and an
// overspend taken back leave every machine with the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rules/army_purchase.h"
#include "game/rules/message_senders.h"
#include "game/screens/army_purchase.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/world_lookups.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 3;
constexpr int kComputerSide = 3;
constexpr int kSpear = 0, kKnight = 1;

std::vector<int> g_apApplied[kMachines];
void apObserve(int id, int, const uint8_t*, int) {
    const int k = testnet::GameMachines::current ? testnet::GameMachines::current->running() : -1;
    if (k >= 0 && k < kMachines) g_apApplied[k].push_back(id);
}

// What the purchase's screens are asked for, per machine: the passes that
// 510 starts.
struct PurchaseShows : GamePresenter {
    int passes[kMachines] = {};
    int closedNotices[kMachines] = {};
    static int machine() { return testnet::GameMachines::current ? testnet::GameMachines::current->running() : -1; }
    void runArmyPurchase(int fromSide) override {
        EXPECT_EQ(fromSide, 0);
        if (machine() >= 0) ++passes[machine()];
    }
    void closeNoticeScreen() override {
        if (machine() >= 0) ++closedNotices[machine()];
    }
};

class ArmyPurchaseMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
        for (auto& a : g_apApplied) a.clear();
        meetMachines(kMachines, 5150, "Purchase", [this](int) {
            // Sides 0-2 the three players' humans, side 3 a computer; each
            // side's capital a city of its own on open land.
            testnet::seatSides(kComputerSide + 1, {0, 1, 2});
            makeMap(24, 16);
            g.nCity = 0;
            g.nArmy = 0;
            std::memset(g.Army, 0, sizeof g.Army);
            for (int s = 0; s <= kComputerSide; ++s) {
                g.Side[s].capital = int16_t(addCity(2 + 5 * s, 3, s));
                for (int t = 0; t < 2; ++t) {
                    ArmyTypeRecord& type = g.ArmyType[s * kArmyTypesPerSide + t];
                    std::snprintf(type.shortName, sizeof type.shortName, "%s", t == kSpear ? "spear" : "knight");
                    type.price = int16_t(t == kSpear ? 10 : 20);
                    type.strength = 2, type.moves = 12, type.hits = 1, type.view = 2;
                }
                g.Options.startBudget[s] = 25;
            }
            rebuildMapOwnership();
            resetArmyPurchaseState();
            // Each machine has reached the purchase: its waiting notice is up.
            armyPurchaseState().waiting = true;
            gMachine.observer = apObserve;
            setPresenter(&shows_);
        });
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }
    int count(int k, int id) const { return int(std::count(g_apApplied[k].begin(), g_apApplied[k].end(), id)); }
    static int armiesOf(int side, int type) {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a)
            if (g.Army[a].inUse() && g.Army[a].owner() == side && g.Army[a].type() == type) ++n;
        return n;
    }
    // This machine's pass for its side, as runArmyPurchase begins it.
    static void buyAs(int side) {
        ArmyPurchaseState& st = armyPurchaseState();
        st.purchaseSide = int16_t(side);
        st.budget = g.Options.startBudget[side];
        st.spent = st.boughtCount = 0;
    }
    static int capitalX(int side) { return g.City[g.Side[side].capital].x; }
    static int capitalY(int side) { return g.City[g.Side[side].capital].y; }

    PurchaseShows shows_;
};

TEST_F(ArmyPurchaseMachines, APlayerWhoLeavesReleasesThePurchaseAndEveryMachineEndsAlike) {
    // Players 0 and 2 come to the purchase; player 1 is still on its way.
    for (int k : {2, 0}) {
        runAs(k, [] { sendArmyPurchaseDone(); });
        net->settle();
    }
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(count(k, 509), 2) << k;
        EXPECT_EQ(count(k, 510), 0) << "player 1 has not come; machine " << k;
        EXPECT_EQ(shows_.passes[k], 0) << k;
    }
    // Player 1 leaves: player 2's mark moves down into its place, and the
    // host lets the two left buy.
    net->leave(1);
    for (int i = 0; i < 400 && count(0, 510) == 0; ++i) net->step();
    net->settle();
    for (int k : {0, 2}) {
        EXPECT_EQ(count(k, 510), 1) << k;
        EXPECT_EQ(shows_.passes[k], 1) << "one pass, machine " << k;
        EXPECT_EQ(shows_.closedNotices[k], 1) << k;
        runAs(k, [k] {
            const ArmyPurchaseState& st = armyPurchaseState();
            EXPECT_FALSE(st.waiting) << k;
            EXPECT_EQ(std::count(std::begin(st.purchaseDone), std::end(st.purchaseDone), 0), 8) << k;
        });
    }
    EXPECT_EQ(shows_.passes[1], 0);

    // The host places the computer side: 25 buys a spear in the capital,
    // then another there (5 left).
    runAs(0, [] { autoPlaceArmies(kComputerSide); });
    // Side 0 buys two spears and takes the first back; side 2's
    // two knights were asked for at once: the second overspends and goes
    // back.
    runAs(0, [] {
        buyAs(0);
        sendRequestPlaceBoughtArmy(0, kSpear, capitalX(0), capitalY(0));
        sendRequestPlaceBoughtArmy(0, kSpear, capitalX(0) + 1, capitalY(0));
    });
    runAs(2, [] {
        buyAs(2);
        sendRequestPlaceBoughtArmy(2, kKnight, capitalX(2), capitalY(2));
        sendRequestPlaceBoughtArmy(2, kKnight, capitalX(2) + 1, capitalY(2) + 1);
    });
    net->settle();
    runAs(0, [] {
        const ArmyPurchaseState& st = armyPurchaseState();
        ASSERT_FALSE(st.made[0].empty());
        const int spear = st.made[0].front();
        EXPECT_EQ(g.Army[spear].type(), kSpear);
        sendRequestRemoveBoughtArmy(0, spear, kSpear);
    });
    net->settle();

    for (int k : {0, 2}) {
        runAs(k, [k] {
            EXPECT_EQ(armiesOf(kComputerSide, kSpear), 2) << k;
            EXPECT_EQ(armiesOf(kComputerSide, kKnight), 0) << k;
            EXPECT_EQ(armiesOf(0, kSpear), 1) << "one taken back; machine " << k;
            EXPECT_EQ(armiesOf(2, kKnight), 1) << "the overspend went back; machine " << k;
            EXPECT_FALSE(mapCellAt(capitalX(0), capitalY(0))->occupied()) << k;
        });
        EXPECT_EQ(count(k, 435), 2) << "one removal each for side 0 and side 2; machine " << k;
    }
    runAs(0, [] {
        EXPECT_EQ(armyPurchaseState().spent, 10);
        EXPECT_EQ(armyPurchaseState().boughtCount, 1);
    });
    runAs(2, [] {
        EXPECT_EQ(armyPurchaseState().spent, 20) << "the overspend refunded";
        EXPECT_EQ(armyPurchaseState().boughtCount, 1);
    });
    EXPECT_EQ(digestOf(2), digestOf(0));
}

}  // namespace
