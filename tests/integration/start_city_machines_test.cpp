// The start-city choice on the three machines of one network game, on a
// lossy hub: a player's request for a side it does not play is dropped by
// the host and changes nothing anywhere; the side's own player's request
// is granted alike on every machine, and of two players asking for one
// city the first wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/frontend/start_city_choice.h"
#include "game/rules/message_senders.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/start_city_choice.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 3;

std::vector<int> g_scApplied[kMachines];
void scObserve(int id, int, const uint8_t*, int) {
    const int k = testnet::GameMachines::current ? testnet::GameMachines::current->running() : -1;
    if (k >= 0 && k < kMachines) g_scApplied[k].push_back(id);
}

class StartCityMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
        for (auto& a : g_scApplied) a.clear();
        meetMachines(kMachines, 9393, "Cities", [](int) {
            // Sides 0-2 the three players' humans, side 3 a computer; four
            // neutral cities.
            testnet::seatSides(4, {0, 1, 2});
            makeMap(30, 30);
            g.nCity = 0;
            for (int x : {2, 10, 18, 26}) addCity(x, 4, kNoSide);
            resetStartCityState();
            startCityState().choosing = true;
            gMachine.observer = scObserve;
        });
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }
    int count(int k, int id) const { return int(std::count(g_scApplied[k].begin(), g_scApplied[k].end(), id)); }
};

TEST_F(StartCityMachines, ARequestForASideOfAnotherPlayerChangesNothingAnywhere) {
    const uint64_t before = digestOf(0);
    // Player 1 asks for side 0's start city, and for the computer side's.
    runAs(1, [] {
        sendRequestStartCity(0, 1);
        sendRequestStartCity(3, 2);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(count(k, 494), 0) << "nothing granted; machine " << k;
        EXPECT_EQ(digestOf(k), before) << "machine " << k;
        runAs(k, [k] {
            for (int s = 0; s < 4; ++s) EXPECT_EQ(startCityState().city[s], -1) << "side " << s << ", machine " << k;
            for (int c = 0; c < 4; ++c) EXPECT_EQ(g.City[c].owner, kNoSide) << "city " << c << ", machine " << k;
        });
    }
    // Side 0's own player asks, then player 2 for the same city: the first
    // wins everywhere.
    runAs(0, [] { sendRequestStartCity(0, 1); });
    net->settle();
    runAs(2, [] { sendRequestStartCity(2, 1); });
    net->settle();
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(count(k, 494), 1) << k;
        runAs(k, [k] {
            EXPECT_EQ(startCityState().city[0], 1) << k;
            EXPECT_EQ(startCityState().city[2], -1) << k;
            EXPECT_EQ(g.City[1].owner, 0) << k;
        });
    }
    const uint64_t after = digestOf(0);
    for (int k = 1; k < kMachines; ++k) EXPECT_EQ(digestOf(k), after) << k;
}

}  // namespace
