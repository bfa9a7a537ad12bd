// Chat lines between three machines of one network game, in one process on
// a lossy hub: a line a player addresses reaches exactly the players it
// names (its sender among them), a line to everyone reaches everyone, and a
// line forged for a side its sender does not play is kept nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/chat.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kMachines = 3;

// The chat store is the program's, one for the process: each machine's
// lines are taken out of it right after that machine read its messages.
std::vector<std::string> g_kept[kMachines];

void collect(int k) {
    for (int i = 0; i < kGameChatLines && gameChatLine(i)[0]; ++i) g_kept[k].emplace_back(gameChatLine(i));
    resetGameChat();
}

void pollAndCollect(int k) {
    gameSession().xPoll();
    collect(k);
}

class ChatMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        resetChat();
        for (auto& kept : g_kept) kept.clear();
    }
    void TearDown() override {
        net.reset();
        resetChat();
        MachinesWorld::TearDown();
    }
    // Sides 0-2 people on machines 0-2 (Ann, Bob, Cy), side 3 the computer's.
    void meet() {
        meetMachines(kMachines, 4280, "Chat", [](int) {
            makeMap(8, 8);
            testnet::seatSides(4, {0, 1, 2});
            const char* names[] = {"Ann", "Bob", "Cy", "Grim"};
            for (int s = 0; s < 4; ++s) rec::setName(g.Side[s].name, names[s]);
            g.currentSide = 0;
        });
        if (HasFatalFailure()) return;
        net->poll = pollAndCollect;
    }
    std::vector<std::vector<std::string>> kept() const {
        return {g_kept[0], g_kept[1], g_kept[2]};
    }
    void clearKept() {
        for (auto& k : g_kept) k.clear();
    }
    using Kept = std::vector<std::vector<std::string>>;
};

TEST_F(ChatMachines, ALineReachesExactlyThePlayersItNames) {
    meet();
    if (HasFatalFailure()) return;
    const struct {
        const char* what;
        int machine;
        const char* typed;
        Kept want;
    } cases[] = {
        {"Bob to side 3's player", 1, "#3 over the pass", {{}, {" over the pass"}, {" over the pass"}}},
        {"Cy to Ann by name", 2, "#ann at dawn", {{"at dawn"}, {}, {"at dawn"}}},
        {"Ann to everyone", 0, "well met", {{"well met"}, {"well met"}, {"well met"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearKept();
        // A machine may hear its own line as it sends it.
        runAs(c.machine, [&] {
            sendChatLine(c.typed);
            collect(c.machine);
        });
        settle();
        EXPECT_EQ(kept(), c.want);
    }
}

TEST_F(ChatMachines, ALineForgedForAnotherPlayersSideIsKeptNowhere) {
    meet();
    if (HasFatalFailure()) return;
    const uint8_t everyone[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Bob speaks for Ann's side and for the computer's; Ann, the host, may
    // speak for the computer.
    runAs(1, [&] {
        sendPlayerMessage(0, everyone, "in Ann's name");
        sendPlayerMessage(3, everyone, "in the computer's name");
        collect(1);
    });
    settle();
    EXPECT_EQ(kept(), Kept(3));
    runAs(0, [&] {
        sendPlayerMessage(3, everyone, "the host for the computer");
        collect(0);
    });
    settle();
    const std::vector<std::string> line{"the host for the computer"};
    EXPECT_EQ(kept(), (Kept{line, line, line}));
}

}  // namespace
