// The random world on the three machines of one network game: the host's
// settings reach every machine's record, a client's change is dropped, and
// generation draws the same map and leaves the same dice everywhere, whatever
// each machine's dice and cells held before.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game/frontend/random_world.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/map_file.h"
#include "game/state/program_state.h"
#include "game/state/random_world_settings.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"

namespace {

constexpr int kMachines = 3;

class RandomWorldMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
        gNetworkGame = 1;
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 5561);
        net->meet("Random", [](int) { testnet::seatSides(3, {0, 1, 2}); });
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        g.randomScenario = 0;
        World::TearDown();
    }
    void on(int k, const std::function<void()>& f) {
        net->runAs(k, f);
        net->settle();
    }
    std::vector<std::string> records() {
        return net->onEach<std::string>([] {
            const RandomWorldSettings& s = randomWorldState().settings;
            return std::string(reinterpret_cast<const char*>(&s), sizeof s);
        });
    }
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(RandomWorldMachines, TheHostsSettingsReachEveryMachineAndAClientsAreDropped) {
    on(0, [] { sendOpenRandomWorld(); });
    auto r = records();
    EXPECT_EQ(r[1], r[0]);
    EXPECT_EQ(r[2], r[0]);

    on(0, [] {
        sendSetRandomWorldName("Shared");
        sendSetRandomWorldSize(1);
        sendSetRandomWorldCities(20);
        sendSetRandomWorldKind(9);
        sendSetRandomWorldSeed(777);
    });
    r = records();
    EXPECT_EQ(r[1], r[0]);
    EXPECT_EQ(r[2], r[0]);
    net->runAs(2, [] {
        EXPECT_STREQ(randomWorldState().settings.name, "Shared");
        EXPECT_EQ(randomWorldState().settings.cities, 20);
        EXPECT_EQ(randomWorldState().settings.slots[0], 5);
    });

    on(1, [] {
        sendSetRandomWorldCities(10);
        sendSetRandomWorldName("Mine");
    });
    for (const std::string& record : records()) EXPECT_EQ(record, r[0]);
}

TEST_F(RandomWorldMachines, GenerationDrawsTheSameMapAndDiceOnEveryMachine) {
    on(0, [] {
        sendOpenRandomWorld();
        sendSetRandomWorldName("Shared");
        sendSetRandomWorldSize(2);
        sendSetRandomWorldFourthCount(1);
        sendSetRandomWorldSeed(4321);
    });
    // Each machine has another past.
    for (int k = 0; k < kMachines; ++k)
        net->runAs(k, [k] {
            for (int i = 0; i <= k; ++i) xRollDice(1, 6, 0);
            std::memset(gMapCells, 0x11 * (k + 1), sizeof gMapCells);
        });
    on(0, [] { sendGenerateRandomWorld(); });
    const auto maps = net->onEach<std::string>([] {
        std::string bytes(reinterpret_cast<const char*>(&gMapHeader), sizeof gMapHeader);
        bytes.append(reinterpret_cast<const char*>(gMapCells), sizeof gMapCells);
        return bytes;
    });
    const auto dice = net->onEach<uint32_t>([] { return xGetDiceState().seed; });
    const auto progress = net->onEach<int>([] { return int(randomWorldState().settings.progress); });
    for (int k = 1; k < kMachines; ++k) {
        EXPECT_TRUE(maps[size_t(k)] == maps[0]) << "machine " << k;
        EXPECT_EQ(dice[size_t(k)], dice[0]) << "machine " << k;
    }
    for (int p : progress) EXPECT_EQ(p, 100);
    net->runAs(1, [] {
        EXPECT_EQ(gMapHeader.width, 60);
        EXPECT_EQ(gMapHeader.height, 75);
    });
}

}  // namespace
