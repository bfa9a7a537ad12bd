// The new-game set-up on the three machines of one network game, on a lossy
// hub: the page comes alive only once every player has opened it, however
// late; only the host's command-line values reach the page, and a side the
// command line names is asked for once per machine; a player who
// leaves releases the others' readiness; and a client's requests for a side
// another player holds change nothing anywhere while its own go through
// alike on every machine. The page itself is not drawn here: each machine
// holds the page's flags as an open page would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/frontend/setup_page.h"
#include "game/rules/message_senders.h"
#include "game/state/command_line.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "tests/integration/applied_messages.h"
#include "tests/integration/machines_world.h"

namespace {

using testnet::appliedCount;
using testnet::clearApplied;
using testnet::logApplied;

constexpr int kMachines = 3;
constexpr int kComputerSide = 3;

class SetupPageMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
        clearApplied();
        saved_ = gCommandLine;
        gCommandLine.side = -1;
        meetMachines(kMachines, 6262, "Setup", [](int) {
            // Sides 0-2 the three players' humans, side 3 a computer.
            testnet::seatSides(kComputerSide + 1, {0, 1, 2});
            for (int s = 0; s <= kComputerSide; ++s) rec::setName(g.Side[s].name, "Side");
            gMachine.observer = logApplied;
            SetupPageState& st = setupState();
            st.waiting = true;
            st.pageOpen = true;
        });
    }
    void TearDown() override {
        net.reset();
        gCommandLine = saved_;
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }
    // The page's opening message, as a machine sends it when its page opens.
    void opens(int k) {
        runAs(k, [] { sendSetupScreenOpened(ownPlayer()); });
        net->settle();
    }
    std::vector<bool> live() {
        return net->onEach<bool>([] { return setupState().live; });
    }
    void expectAlike() {
        const uint64_t d = digestOf(0);
        for (int k = 1; k < kMachines; ++k) EXPECT_EQ(digestOf(k), d) << "machine " << k;
    }

    CommandLineOptions saved_{};
};

TEST_F(SetupPageMachines, ThePageComesAliveOnlyOnceEveryPlayerOpenedIt) {
    opens(0);
    opens(2);
    EXPECT_EQ(live(), std::vector<bool>(kMachines, false)) << "machine 1 has not opened its page yet";
    for (int k = 0; k < kMachines; ++k) EXPECT_EQ(appliedCount(k, 486), 0) << k;
    opens(1);
    EXPECT_EQ(live(), std::vector<bool>(kMachines, true));
    for (int k = 0; k < kMachines; ++k) EXPECT_EQ(appliedCount(k, 486), 1) << "one SetupScreenReady, machine " << k;
    // A page opened again after that sends no second one.
    opens(2);
    for (int k = 0; k < kMachines; ++k) EXPECT_EQ(appliedCount(k, 486), 1) << k;
}

TEST_F(SetupPageMachines, OnlyTheHostsCommandLineValuesReachThePage) {
    // One process stands for every machine here, so every machine "was
    // given" the values: only the host may send them.
    gCommandLine.given = 1;
    gCommandLine.side = -1;
    gCommandLine.difficultyPreset = 4;
    gCommandLine.turnTimeLimit = 6;
    gCommandLine.gameLimitKind = -1;
    gCommandLine.optionPreset = 2;
    for (int k = 0; k < kMachines; ++k) opens(k);
    EXPECT_EQ(live(), std::vector<bool>(kMachines, true));
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(appliedCount(k, 364), 1) << "the difficulty sent once, by the host; machine " << k;
        runAs(k, [k] { EXPECT_EQ(g.difficultyPreset, 4) << k; });
    }
    expectAlike();
}

TEST_F(SetupPageMachines, ASideNamedOnTheCommandLineIsAskedForOnceAndOnlyTheHostKeepsControls) {
    // Every machine asks for side 3 once; the page lets only the host take
    // a second human side, and only the host keeps changing controls.
    gCommandLine.side = kComputerSide;
    for (int k = 0; k < kMachines; ++k) opens(k);
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(appliedCount(k, 484), 1) << "one control change, machine " << k;
        runAs(k, [k] {
            EXPECT_EQ(g.Side[kComputerSide].control, kControlHuman) << k;
            EXPECT_EQ(g.Side[kComputerSide].netPlayer, 0) << k;
            EXPECT_EQ(setupState().mayChangeControls, k == 0) << k;
        });
    }
    expectAlike();
}

TEST_F(SetupPageMachines, APlayerWhoLeavesReleasesTheOthersReadiness) {
    for (int k = 0; k < kMachines; ++k) opens(k);
    for (int k : {0, 1}) {
        runAs(k, [] { sendPlayerReady(); });
        net->settle();
    }
    for (int k = 0; k < kMachines; ++k) EXPECT_EQ(appliedCount(k, 311), 0) << "machine 2 is not ready; " << k;
    net->leave(2);
    net->settle();
    // The two left are all ready: the host names the game's saves (its host
    // settings screen's OK, no screen here), which sends the settings and
    // its check; then the load (of no scenario here, which fails and leaves
    // everyone not ready).
    for (int k : {0, 1}) EXPECT_EQ(appliedCount(k, 311), 0) << k;
    runAs(0, [] {
        sendHostSettings(2, "Evening");
        sendCheckPlayersReady();
    });
    net->settle();
    for (int k : {0, 1}) {
        EXPECT_EQ(appliedCount(k, 415), 1) << k;
        EXPECT_EQ(appliedCount(k, 311), 1) << k;
        runAs(k, [k] {
            EXPECT_EQ(setupState().ready[0] + setupState().ready[1], 0) << "the failed load clears readiness; " << k;
        });
    }
}

TEST_F(SetupPageMachines, AClientChangesOnlyItsOwnSidesAndEveryMachineAlike) {
    for (int k = 0; k < kMachines; ++k) opens(k);
    const uint64_t before = digestOf(0);
    // Player 1 reaches for side 2, player 2's human side.
    runAs(1, [] {
        sendRequestSideControl(2, 0);
        sendSetPlayerName(2, "Usurper");
        sendSetSideShields(2, "B2", "EMPTY", "EMPTY");
        sendSetSideProperties(2, 0x7);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k) EXPECT_EQ(digestOf(k), before) << "nothing changed on machine " << k;
    runAs(2, [] {
        EXPECT_EQ(g.Side[2].control, kControlHuman);
        EXPECT_STREQ(g.Side[2].name, "Side");
    });
    // Its own side and the computer side it may change go through alike.
    runAs(1, [] {
        sendSetPlayerName(1, "Marcher");
        sendSetSideProperties(1, 0x5);
        sendRequestSideControl(kComputerSide, 2);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [k] {
            EXPECT_STREQ(g.Side[1].name, "Marcher") << k;
            EXPECT_EQ(g.Side[1].flags & 0x7u, 0x5u) << k;
            EXPECT_EQ(g.Side[kComputerSide].control, 2) << k;
        });
    expectAlike();
}

}  // namespace
