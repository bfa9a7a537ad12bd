// City orders on two engine stacks in one process (a host and a client):
// the client's player buys a new army type for its city, changes what the
// city builds and re-stacks its cities' armies; both machines end in one
// state. The same orders for the host's city, sent by the client, change
// nothing anywhere.
#include <gtest/gtest.h>

#include <memory>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/state/city_files.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"

namespace {

// These numbers serve as side, machine, network player and city index at once. buildWorld adds one
// city for each side in this order, so g.City[kClientSide] is the client's city. Changing one of
// them breaks all four uses.
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

// Gives two machines the same small world and lets a test act as either through runAs. What one
// machine sends reaches the other only once net->settle() has run.
class CityOrdersMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
    }
    void TearDown() override {
        // The machines were given this world's clock, so they must go before the world does.
        net.reset();
        World::TearDown();
    }
    // Runs once on each machine. It must set the same values every time, dice included, because
    // the test compares the digests of both with one starting value.
    void buildWorld() {
        makeMap(16, 12);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = 0;
            g.Side[s].homeCity = g.Side[s].capital = -1;
            g.Side[s].gold = 300;
            g.nArmyType[s] = 6;
            for (int t = 0; t < kArmyTypesPerSide; ++t) {
                ArmyTypeRecord& r = g.ArmyType[s * kArmyTypesPerSide + t];
                std::snprintf(r.shortName, sizeof r.shortName, "U%d", t);
                // The build time runs 1, 2, 3 and starts again, so type 1 takes 1 + 1 % 3 = 2
                // turns, the countdown the test expects.
                r.strength = 3, r.moves = 12, r.hits = 2, r.buildTime = uint8_t(1 + t % 3), r.view = 2;
                r.price = 100;
            }
        }
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s);
            const int c = addCity(2 + 8 * s, 2, s);
            g.City[c].destination = kNoCity;
            rec::setName(g.City[c].productionName[0], "U1");
            rec::setName(g.City[c].productionName[1], "U2");
            // Comes after the names are written, since the production names are what it has to
            // resolve.
            resolveCityProduction(c, s);
        }
        // The client's city lies at x = 2 + 8 * 1 = 10, y = 2. All three armies start one square
        // right of and below that corner, so a re-stacking shows as x going from 11 to 10.
        for (int i = 0; i < 3; ++i) addArmy(kClientSide, 11, 3, i);
        g.currentSide = kClientSide;
        xSetDiceState({99, false});
    }
    void meet() {
        net = std::make_unique<testnet::GameMachines>(2, clock(), 2026);
        net->meet("Cities", [this](int) { buildWorld(); });
    }
    // State is read through globals, so the digest has to be taken while machine k's own state is
    // in place.
    uint64_t digestOf(int k) {
        uint64_t d = 0;
        net->runAs(k, [&] { d = computeStateDigest(); });
        return d;
    }
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(CityOrdersMachines, APurchaseAProductionAndARestackAgreeAndForeignOrdersChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    // The host's digest stands for both machines, which start out alike.
    const uint64_t before = digestOf(0);
    net->runAs(1, [&] {
        sendSetCityProduction(kHostSide, 0);
        sendBuyCityProduction(kHostSide, kHostSide, 4, 2, 0);
        sendSetCityOptionA(kHostSide, 1);
        sendArrangeCityArmies(kHostSide);
    });
    net->settle();
    EXPECT_EQ(formatStateDigest(digestOf(0)), formatStateDigest(before)) << "nothing changed on the host";
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(before)) << "nor on the client";

    net->runAs(1, [&] {
        // The client claims a discount of 9, but the price of 100 must be paid in full: 300 - 100
        // leaves 200. The city had two types, so the purchase makes three.
        sendBuyCityProduction(kClientSide, kClientSide, 4, 2, 9);
        sendSetCityProduction(kClientSide, 0);
        sendArrangeCityArmies(kClientSide);
    });
    net->settle();
    for (int k = 0; k < 2; ++k)
        net->runAs(k, [&, k] {
            const CityRecord& c = g.City[kClientSide];
            EXPECT_EQ(c.listLength, 3) << k;
            EXPECT_EQ(g.Side[kClientSide].gold, 200) << k << ": the full price; the discount sent is not believed";
            EXPECT_EQ(c.countdown, 2) << k << ": slot 0 (type 1) runs";
            EXPECT_EQ(g.Army[1].x, 10) << k << ": re-stacked on the upper-left square";
        });
    // Without this, two machines that had both ignored the orders would also agree and pass the
    // next check.
    EXPECT_NE(formatStateDigest(digestOf(0)), formatStateDigest(before));
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0))) << "host and client agree";
}

}  // namespace
