// A world fixture for tests of a computer side's turn on several machines of
// one network game: the turn loop's world, the message and set-up handlers,
// the game's computer player (its turn, barriers and progress) and the main
// screen's notices; `meetAtTurnOf` brings machines that have met to the
// computer side's turn, `everyMachinePlaysTheTurn` plays it on all of them,
// and the harness goes before the world is torn down.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/ai/computer_turn.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "tests/game/turn_world.h"
#include "tests/integration/game_machines.h"

namespace testnet {

class ComputerTurnWorld : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
        installComputerPlayer();
        mainScreenNotify(1);
    }
    void TearDown() override {
        net.reset();
        TurnWorld::TearDown();
    }

    // `count` machines on a hub seeded with `hubSeed`; a test may set their
    // poll before they meet.
    void makeMachines(int count, uint32_t hubSeed, const plat::HubFaults& faults = lossyHub()) {
        net = std::make_unique<GameMachines>(count, clock(), hubSeed, faults);
    }
    // The machines meet in the game `name`, `build(k)` making machine k's
    // world; the host's player is ready, and once that has settled every
    // machine stands at the turn of `side`.
    void meetAtTurnOf(int side, const char* name, const std::function<void(int k)>& build) {
        net->meet(name, build);
        if (HasFatalFailure()) return;
        net->runAs(0, [] { sendPlayerReady(); });
        net->settle();
        for (int k = 0; k < net->size(); ++k)
            net->runAs(k, [side] {
                TurnOrder::reset();
                gTurnOrder.currentSide = int16_t(side);
                g.currentSide = int16_t(side);
            });
    }
    // Every machine plays the turn as its own program would (waits, barriers
    // and all), then the network settles; false when a wait did not end.
    bool everyMachinePlaysTheTurn() {
        std::vector<int> all;
        for (int k = 0; k < net->size(); ++k) all.push_back(k);
        const bool ended = net->together(all, [](int) { driveComputerTurn(); });
        if (ended) net->settle();
        return ended;
    }
    // Every machine holds machine 0's state, and its state digest.
    void expectEveryMachineAlike() {
        net->expectAlike();
        net->expectSameDigest();
    }

    std::unique_ptr<GameMachines> net;
};

}  // namespace testnet
