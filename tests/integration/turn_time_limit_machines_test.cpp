// The turn time limit's change on two machines in one process: the change
// is offered only on the host, at a human side's start of every tenth turn
// while a limit is set; the dialog's OK sends TurnTimeLimit (451), which
// every machine applies at once, keeping the option byte's other bits; a
// client's TurnTimeLimit changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_time_limit.h"
#include "game/state/program_state.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"
#include "tests/support/recording_presenter.h"

namespace {

constexpr int kMachines = 2;
constexpr uint8_t kOtherBits = 0x05;  // bits 0-2 of option byte 3

class TurnTimeLimitMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
        gNetworkGame = 1;
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        World::TearDown();
    }
    // Side 0 human on the host, side 1 human on the client, side 2 a
    // computer; a limit of 5 (two and a half minutes); turn 20.
    void meet() {
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 4060);
        net->meet("Limit", [this](int k) {
            makeMap(16, 12);
            for (int s = 0; s < kSidesWithNeutral; ++s) {
                g.Side[s].present = g.Side[s].playing = s <= 2;
                g.Side[s].control = 0;
            }
            g.Side[0].control = g.Side[1].control = kControlHuman;
            g.Side[1].netPlayer = 1;
            g.Options.byte[3] = uint8_t(kOtherBits | 5 << 3);
            TurnOrder::reset();
            gTurnOrder.turn = 20;
            gTurnOrder.currentSide = 0;
            g.currentSide = 0;
            shows[k].install();
        });
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }

    testenv::RecordingPresenter shows[kMachines];
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(TurnTimeLimitMachines, TheChangeIsDueOnTheHostAtAHumanSidesTenthTurnWithALimit) {
    meet();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        int machine, turn, side, limit;
        bool due;
    } const cases[] = {
        {"the host, turn 20, a human side, a limit", 0, 20, 0, 5, true},
        {"the client", 1, 20, 0, 5, false},
        {"turn 21", 0, 21, 0, 5, false},
        {"a computer side", 0, 20, 2, 5, false},
        {"no limit", 0, 20, 0, 0, false},
    };
    for (const Case& c : cases)
        runAs(c.machine, [&] {
            SCOPED_TRACE(c.what);
            const uint8_t keep = g.Options.byte[3];
            gTurnOrder.turn = int16_t(c.turn);
            gTurnOrder.currentSide = int16_t(c.side);
            g.Options.byte[3] = uint8_t(kOtherBits | c.limit << 3);
            EXPECT_EQ(turnTimeLimitChangeDue(), c.due);
            g.Options.byte[3] = keep;
            gTurnOrder.turn = 20;
            gTurnOrder.currentSide = 0;
        });
}

TEST_F(TurnTimeLimitMachines, TheHostsOkSetsTheLimitEverywhereAtOnceAndAClientsChangesNothing) {
    meet();
    if (HasFatalFailure()) return;
    runAs(0, [] { closeTurnTimeLimitChange(8); });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [k] {
            EXPECT_EQ(turnTimeLimit(), 8) << k;
            EXPECT_EQ(g.Options.byte[3] & 0x07, kOtherBits) << k;
        });
    runAs(1, [] { sendTurnTimeLimit(2); });
    net->settle();
    for (int k = 0; k < kMachines; ++k) runAs(k, [k] { EXPECT_EQ(turnTimeLimit(), 8) << k; });
    net->expectAlike();
}

}  // namespace
