// The random world on the three machines of one network game: the host's
// settings reach every machine's record, a client's change is dropped, and
// generation draws the same map and leaves the same dice everywhere, whatever
// each machine's dice and cells held before.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/text_table.h"
#include "game/frontend/random_world.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/state_digest.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/program_state.h"
#include "game/state/random_world_settings.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"
#include "tests/integration/scenario_load_fixture.h"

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

// The kit's game folder, built once per test program.
struct KitGame : loadtest::SampleLoad {
    using SampleLoad::kitDir;
};

TEST_F(RandomWorldMachines, AKindEightWorldFromTheKitsSetLoadsAlikeOnEveryMachine) {
    namespace fs = std::filesystem;
    const std::string& kit = KitGame::kitDir();
    ASSERT_FALSE(kit.empty());
    for (const auto& e : fs::directory_iterator(kit)) {
        const fs::path name = e.path().filename();
        if (name == "SCENARIO" || name == "DATA") continue;
        fs::remove_all(name);
        fs::create_directory_symlink(e.path(), name);
    }
    registerGamePaths();
    ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    NoPictures none;
    setPictureService(&none);
    on(0, [] {
        sendOpenRandomWorld();
        sendSetRandomWorldName("Trio");
        sendSetRandomWorldSize(1);
        sendSetRandomWorldCities(20);
        sendSetRandomWorldKind(8);
        sendSetRandomWorldSeed(2024);
    });
    for (int k = 0; k < kMachines; ++k)
        net->runAs(k, [k] {
            for (int i = 0; i <= k; ++i) xRollDice(1, 6, 0);
            std::memset(gMapCells, 0x22 * (k + 1), sizeof gMapCells);
        });
    on(0, [] { sendGenerateRandomWorld(); });
    const auto capitals = net->onEach<std::string>([] {
        std::string bytes;
        for (int s = 0; s < kSides; ++s) bytes += std::to_string(g.Side[s].capital) + " ";
        return bytes + std::to_string(g.nCity);
    });
    EXPECT_EQ(capitals[1], capitals[0]);
    EXPECT_EQ(capitals[2], capitals[0]);
    // Each machine loads the world it wrote.
    const auto digests = net->onEach<uint64_t>([] {
        clearGameRecord();
        gMapHeader = MapHeader{};
        std::memset(gMapCells, 0, sizeof gMapCells);
        gTerrainTable = TerrainTable{};
        g.randomScenario = 1;
        if (!setScenarioName("Trio") || !readScenarioSides()) return uint64_t(0);
        xSetSeed(99);
        resetForNewGame();
        return loadScenarioCore() == kLoadedOk ? computeStateDigest() : uint64_t(0);
    });
    EXPECT_NE(digests[0], 0u);
    EXPECT_EQ(digests[1], digests[0]);
    EXPECT_EQ(digests[2], digests[0]);
    setPictureService(nullptr);
    xTextTable.xFree();
}

}  // namespace
