// The game options on the three machines of one network game: whatever the
// host's file or message says, no machine keeps the switches of a game on
// one machine (byte 2 bit 0, byte 3 bits 0-1); the host's files reach every
// machine through SetGameOptions and SetOpt101Options; a client reads no
// file; under the random kind flag both start modes are cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/frontend/game_options.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/extra_options.h"
#include "game/state/game_options.h"
#include "game/state/program_state.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"

namespace {

constexpr int kMachines = 3;

class GameOptionsMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
        gNetworkGame = 1;
        std::filesystem::create_directories("DATA");
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 5501);
        net->meet("Options", [](int) { testnet::seatSides(3, {0, 1, 2}); });
    }
    void TearDown() override {
        setRandomKindFlag(false);
        gExtraOptions = ExtraOptions{};
        net.reset();
        gNetworkGame = 0;
        World::TearDown();
    }
    void onHost(const std::function<void()>& f) {
        net->runAs(0, f);
        net->settle();
    }
    // Every machine's options byte `b`.
    std::vector<int> bytesOf(int b) {
        return net->onEach<int>([b] { return int(g.Options.byte[b]); });
    }
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(GameOptionsMachines, NoMachineKeepsTheOneMachineSwitches) {
    GameOptions all{};
    for (uint8_t& b : all.byte) b = 0xFF;
    struct Case {
        const char* what;
        std::function<void()> onHost;
    } const cases[] = {
        {"no file: preset 1 sent", [] {
             std::filesystem::remove("DATA/OPTIONS.NET");
             EXPECT_FALSE(loadGameOptions());
         }},
        {"a file with every bit of the switches' bytes set", [] {
             std::string file(42, '\0');
             file[2] = file[3] = '\xFF';
             testenv::writeFile("DATA/OPTIONS.NET", file);
             EXPECT_TRUE(loadGameOptions());
         }},
        {"SetGameOptions with every bit set", [&all] { sendSetGameOptions(&all); }},
        {"ApplyOptionPreset", [] { sendApplyOptionPreset(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every machine starts with the switches on.
        for (int k = 0; k < kMachines; ++k)
            net->runAs(k, [] {
                g.Options.byte[2] = 0xFF;
                g.Options.byte[3] = 0xFF;
            });
        onHost(c.onHost);
        for (int v : bytesOf(2)) EXPECT_EQ(v & 0x01, 0);
        for (int v : bytesOf(3)) EXPECT_EQ(v & 0x03, 0);
        EXPECT_EQ(bytesOf(7), std::vector<int>(kMachines, bytesOf(7)[0])) << "the same options everywhere";
    }
}

TEST_F(GameOptionsMachines, TheHostsFilesReachEveryMachineAndAClientReadsNone) {
    GameOptions file{};
    file.byte[0] = 3;
    file.byte[7] = 0x5A;
    file.startBudget[4] = 735;
    testenv::writeFile("DATA/OPTIONS.NET", std::string(reinterpret_cast<const char*>(&file), sizeof file));
    testenv::writeFile("DATA/OPT101.NET", std::string("\x04\x00", 2) + std::string(22, '\x01'));
    // A client reads nothing: its options stay until the host's arrive.
    net->runAs(1, [] {
        g.Options.byte[7] = 0x11;
        EXPECT_FALSE(loadGameOptions());
        EXPECT_EQ(g.Options.byte[7], 0x11);
    });
    net->settle();
    onHost([] { EXPECT_TRUE(loadGameOptions()); });
    EXPECT_EQ(bytesOf(7), std::vector<int>(kMachines, 0x5A));
    for (int k = 0; k < kMachines; ++k)
        net->runAs(k, [k] {
            EXPECT_EQ(g.Options.startBudget[4], 735) << k;
            EXPECT_EQ(extraMoveDeduction(), 4) << k;
            EXPECT_TRUE(vectoringOn(gExtraOptions)) << k;
        });
}

TEST_F(GameOptionsMachines, TheRandomKindFlagClearsBothStartModes) {
    setRandomKindFlag(true);
    GameOptions o{};
    o.byte[5] = 0x40 | (3 << 3) | 3;
    onHost([&o] { sendSetGameOptions(&o); });
    for (int v : bytesOf(5)) EXPECT_EQ(v, 0x40) << "start modes 0, the choice bit kept";
}

}  // namespace
