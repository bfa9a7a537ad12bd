// The city tools in a network game, on two machines in one process on a
// lossy hub: honest requests (a city level, a site rebuilt, a city target,
// the mercenaries offered, a move to a city the effect allows) change every
// machine alike; forged or stale ones (priced 0 for a level the city has, a
// standing site, another side's city, an altered or second acceptance, a
// move without the effect) change nothing anywhere.
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/city_vectors.h"
#include "game/rules/mercenaries.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 0, kClientSide = 1;

class CityToolsMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }

    // Sides 0 and 1 human, each on its own machine, with two cities, an army
    // in the first and a razed site; mercenaries certain from turn 3.
    void buildWorld() {
        makeMap(16, 12);
        g.nCity = 0;
        testnet::seatSides(2, {kHostSide, kClientSide});
        setDefaultRules(&gGameRules);
        gGameRules.BuildLevel2 = 40;
        gGameRules.BuildLevel3 = 0;  // level 2 to 3 is not for sale
        gGameRules.BuildSite = 30;
        gGameRules.BaseMercChance = 100;
        gGameRules.FreeMercChance = 0;
        g.Options.byte[kOptionByteMercenaries] = kOptionMercenaries;
        g.hintFlags[0] = 0;
        setCurrentTurn(3);
        setTurnSeed(99);
        for (int s = 0; s < 2; ++s) {
            g.Side[s].gold = 1000;
            g.Side[s].goldFlag = 1;
            g.nGroup3Type[s] = 1;
            addCity(1 + 6 * s, 1, s);
            addCity(1 + 6 * s, 7, s);
            addArmy(s, 1 + 6 * s, 1);
        }
        for (int i = 0; i < g.nCity; ++i) g.City[i].destination = 255;
        g.City[clientCity() + 1].status = 2;
        g.nSite = 2;
        for (int i = 0; i < 2; ++i) {
            g.Site[i] = SiteRecord{};
            g.Site[i].x = int16_t(12 + i);
            g.Site[i].y = 4;
            g.Site[i].state = uint8_t(i == 0 ? 1 : 0);  // the second stands
        }
        rebuildMapOwnership();
        g.currentSide = kClientSide;
        resetMercenaryAnswers();
        resetMoveToCityGrants();
    }
    void meet() {
        meetMachines(kMachines, 5151, "CityTools", [this](int) { buildWorld(); });
    }
    void expectUnchanged(const std::unique_ptr<StateSnapshot> (&before)[kMachines]) {
        for (int k = 0; k < kMachines; ++k)
            runAs(k, [&, k] { EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k; });
    }
    static int clientCity() { return 2; }  // side 1's first city
};

TEST_F(CityToolsMachines, HonestRequestsChangeEveryMachineAlike) {
    meet();
    if (HasFatalFailure()) return;
    MercenaryOffer offer{};
    runAs(1, [&] {
        sendRequestRebuildCity(clientCity(), 2, 40);
        sendRequestPayPlaceOffer(0, kClientSide, 30);
        sendSetCityVector(clientCity(), clientCity() + 1);
        ASSERT_TRUE(decideMercenaryOffer(kClientSide, offer));
        sendRequestProduceArmy(offer.city, offer.type, offer.count, 0);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            SCOPED_TRACE(k);
            EXPECT_EQ(g.City[clientCity()].status, 2);
            EXPECT_EQ(g.Site[0].state, 0);
            EXPECT_EQ(g.City[clientCity()].destination, clientCity() + 1);
            EXPECT_EQ(g.Side[kClientSide].gold, 1000 - 40 - 30 - offer.price);
        });
    EXPECT_EQ(digestOf(0), digestOf(1));
}

TEST_F(CityToolsMachines, ForgedOrStaleRequestsChangeNothingAnywhere) {
    meet();
    if (HasFatalFailure()) return;
    MercenaryOffer offer{};
    runAs(1, [&] { ASSERT_TRUE(decideMercenaryOffer(kClientSide, offer)); });
    // The client takes its offer once, honestly.
    runAs(1, [&] { sendRequestProduceArmy(offer.city, offer.type, offer.count, 0); });
    net->settle();
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    runAs(1, [&] {
        sendRequestRebuildCity(clientCity() + 1, 3, 0);          // a level priced 0
        sendRequestPayPlaceOffer(1, kClientSide, 0);             // a standing site
        sendRequestRebuildCity(0, 2, 0);                        // the host's city
        sendRequestPayPlaceOffer(0, kHostSide, 0);               // for the host's side
        sendSetCityVector(0, 1);                                // another side's city
        sendSetCityVector(clientCity(), 0);                     // aimed at another side's city
        sendRequestProduceArmy(offer.city, offer.type, offer.count, 0);      // a second time
        sendRequestProduceArmy(offer.city, offer.type, offer.count + 1, 0);  // altered
        sendRequestMoveStackToCity(kClientSide, clientCity() + 1);           // no grant
    });
    net->settle();
    expectUnchanged(before);
    EXPECT_EQ(digestOf(0), digestOf(1));
}

TEST_F(CityToolsMachines, AMoveToACityGoesThroughOnlyWithTheGrantOnEveryMachine) {
    meet();
    if (HasFatalFailure()) return;
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [] {
            testenv::World::select(kClientSide, {2});
            grantMoveToCity(kClientSide);
        });
    runAs(1, [] { sendRequestMoveStackToCity(kClientSide, clientCity() + 1); });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            SCOPED_TRACE(k);
            EXPECT_GE(g.Army[2].y, 6);
            EXPECT_FALSE(holdsMoveToCityGrant(kClientSide));
        });
    EXPECT_EQ(digestOf(0), digestOf(1));
}

}  // namespace
