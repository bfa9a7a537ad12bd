// The end of a battle in a network game of three machines in one process on
// a lossy hub: every machine runs the battle's finish, and exactly one
// BattleDone (336) goes out for it, from the machine that plays the
// attacker (the host for a computer side); a city taken without a capture
// screen is kept and reports "city taken" to the quest of the side's hero
// where the side is played. The display's barriers (429, 430) open once
// every seated player has arrived at that barrier, and a player who leaves
// is not waited for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/rules/battle.h"
#include "game/rules/battle_finish.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/quests.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"
#include "tests/support/recording_presenter.h"

namespace {

constexpr int kMachines = 3;
constexpr int kComputerSide = 2;

// Every BattleDone each machine applied: the side and the sender.
struct DoneSeen {
    int side, sender;
};
std::vector<DoneSeen> gDoneSeen[kMachines];
MessageHandler gBattleDoneHandler = nullptr;

void countBattleDone(const GameMessage& m) {
    const int own = ownPlayer();
    if (own >= 0 && own < kMachines) gDoneSeen[own].push_back({int(int16_t(m.payload[0] | m.payload[1] << 8)), m.sender});
    if (gBattleDoneHandler) gBattleDoneHandler(m);
}

class BattleFinishMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        gNetworkGame = 1;
        for (auto& seen : gDoneSeen) seen.clear();
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        World::TearDown();
    }

    // Sides 0 and 1 human on machines 0 and 1, side 2 a computer; a city of
    // side 0 at (8, 6); each side's hero selected, side 1's on a quest to
    // take that city.
    void buildWorld() {
        makeMap(16, 12);
        g.nCity = 0;
        city = addCity(8, 6, 0);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s <= kComputerSide;
            g.Side[s].control = 0;
        }
        for (int s : {0, 1}) {
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s);
        }
        for (int s = 0; s <= kComputerSide; ++s) {
            hero[s] = addHero(s, 2 + 2 * s, 2, s);
            select(s, {hero[s]});
            gStackSelection[s].hero = int16_t(hero[s]);
        }
        QuestRecord& q = g.Quest[1];
        q = QuestRecord{};
        q.active = 1;
        q.heroArmy = int16_t(hero[1]);
        q.kind = 7;
        q.target = int16_t(city);
        rebuildMapOwnership();
        if (messageHandler(336) != countBattleDone) gBattleDoneHandler = messageHandler(336);
        setMessageHandler(336, countBattleDone);
    }

    void meet() {
        net.reset();
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 7171);
        net->meet("Battles", [this](int k) {
            buildWorld();
            shows[k].install();
        });
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }

    // The side's battle as every machine has fought it, then its finish on each.
    void finishEverywhere(int side, int outcome, int takenCity) {
        for (int k = 0; k < kMachines; ++k)
            runAs(k, [&] {
                BattleRecord& r = battleState().record[side];
                r = BattleRecord{};
                r.attackerSide = int8_t(side);
                r.defenderSide = 0;
                r.city = int16_t(takenCity);
                BattleResult& res = battleState().result[side];
                res = BattleResult{};
                res.outcome = int16_t(outcome);
                res.city = int16_t(takenCity);
                res.events[0] = uint8_t(outcome == 1 ? kEvAttackersWin : kEvDefendersWin);
                if (takenCity >= 0 && outcome == 1) g.City[takenCity].owner = uint8_t(side);
                finishBattleForSide(side);
            });
        net->settle();
    }

    int hero[3] = {};
    int city = -1;
    testenv::RecordingPresenter shows[kMachines];
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(BattleFinishMachines, OneBattleDoneFromTheMachineThatPlaysTheAttacker) {
    meet();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        int side, outcome, city, sender;
    };
    const Case cases[] = {
        {"a human attacker's lost battle", 1, 0, -1, 1},
        {"the host's own side wins in the open", 0, 1, -1, 0},
        {"a computer attacker", kComputerSide, 1, -1, 0},
        {"a human attacker takes a city", 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& seen : gDoneSeen) seen.clear();
        finishEverywhere(c.side, c.outcome, c.city >= 0 ? city : -1);
        for (int k = 0; k < kMachines; ++k) {
            ASSERT_EQ(gDoneSeen[k].size(), 1u) << "machine " << k;
            EXPECT_EQ(gDoneSeen[k][0].side, c.side) << k;
            EXPECT_EQ(gDoneSeen[k][0].sender, c.sender) << k;
        }
    }
    // The city kept by side 1 completed its hero's quest where side 1 is played.
    EXPECT_EQ(net->onEach<int>([] { return int(g.questResult[1]); }), (std::vector<int>{0, 1, 0}));
    net->expectAlike();
}

TEST_F(BattleFinishMachines, TheBarriersWaitForEverySeatedPlayerButNotForALeaver) {
    meet();
    if (HasFatalFailure()) return;
    auto waitAt = [](int which) { return [which](int) { waitAtBattleBarrier(which); }; };
    // All three at the end barrier: it opens everywhere.
    EXPECT_TRUE(net->together({0, 1, 2}, waitAt(1)));

    // Two of three at the start barrier: it stays closed until the third
    // player leaves, then the two go on.
    bool left = false;
    EXPECT_TRUE(net->together({0, 1}, waitAt(0), [&](int round) {
        if (round != 200) return;
        left = true;
        net->leave(2);
    }));
    EXPECT_TRUE(left) << "the two waited for the leaver";
    for (int k : {0, 1}) runAs(k, [] { EXPECT_EQ(playerCount(), 2); });

    // The next start barrier waits for the two again: the arrivals at the
    // last one are not counted for it.
    bool late = false;
    EXPECT_TRUE(net->together({0, 1}, [&late](int k) {
        if (k == 1)
            for (int i = 0; i < 300; ++i) testnet::GameMachines::stepCurrent();
        late = k == 1;
        waitAtBattleBarrier(0);
        if (k == 0) {
            EXPECT_TRUE(late) << "machine 0 passed before machine 1 came";
        }
    }));
}

}  // namespace
