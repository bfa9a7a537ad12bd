// A world fixture for tests of several machines of one network game: the
// message and set-up handlers registered, `meetMachines` builds a fresh hub
// and machines that have met, each with the same world, `runAs`, `settle`
// and `digestOf` work on them, and the harness goes before the world is torn
// down.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/state_digest.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"

namespace testnet {

class MachinesWorld : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
    }
    void TearDown() override {
        net.reset();
        World::TearDown();
    }

    // `count` machines on a hub whose faults come from `hubSeed`, met in the
    // game `name`; `build(k)` makes machine k's world.
    void meetMachines(int count, uint32_t hubSeed, const char* name, const std::function<void(int k)>& build) {
        net.reset();
        net = std::make_unique<GameMachines>(count, clock(), hubSeed);
        net->meet(name, build);
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }
    // Steps until no link has anything in flight, then a little longer.
    void settle() { net->settle(); }
    uint64_t digestOf(int k) {
        uint64_t d = 0;
        runAs(k, [&] { d = computeStateDigest(); });
        return d;
    }

    std::unique_ptr<GameMachines> net;
};

}  // namespace testnet
