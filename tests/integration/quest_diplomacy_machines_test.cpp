// Quests and relations in a network game, on two machines in one process on
// a lossy hub: forged messages about relations and quests change nothing on
// any machine; two human sides starting their turns together on one pair
// end with the same relations everywhere; a quest result is recorded only on
// the machine that plays the side (the host for a computer side and for the
// side of a player who left).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/rules/diplomacy.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_calls.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/quests.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"
#include "tests/support/recording_presenter.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;
constexpr int kComputerSide = 2;

class QuestDiplomacyMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        gNetworkGame = 1;
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        World::TearDown();
    }

    // Sides 0 and 1 human, each on its own machine, side 2 a computer, each
    // with a hero and a gold quest; 0 and 1 at war, both at peace with 2.
    void buildWorld() {
        makeMap(16, 12);
        g.nCity = 0;
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s <= kComputerSide;
            g.Side[s].control = 0;
        }
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s);
        }
        for (int s = 0; s < kSides; ++s) g.Diplomacy[s] = DiplomacyRecord{};
        for (int a : {kHostSide, kClientSide}) {
            g.Diplomacy[a].state[1 - a] = 2;
            g.Diplomacy[a].proposal[1 - a] = 2;
        }
        for (int s = 0; s <= kComputerSide; ++s) {
            hero[s] = addHero(s, 2 + 4 * s, 6, s);
            QuestRecord& q = g.Quest[s];
            q = QuestRecord{};
            q.active = 1;
            q.heroArmy = int16_t(hero[s]);
            q.kind = 3;
            q.amount = 100;
        }
        rebuildMapOwnership();
        g.currentSide = int16_t(ownPlayer());
        xSetDiceState({91, false});
    }

    void meet() {
        net.reset();
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 4545);
        net->meet("Quests", [this](int k) {
            buildWorld();
            shows[k].install();
        });
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }

    int hero[3] = {};
    testenv::RecordingPresenter shows[kMachines];
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(QuestDiplomacyMachines, ForgedRelationsAndQuestsChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    // The client's side is free for a new quest.
    for (int k = 0; k < kMachines; ++k) runAs(k, [] { g.Quest[kClientSide] = QuestRecord{}; });
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    const long droppedBefore = droppedMessageCount();
    runAs(1, [this] {
        sendDiplomacyState(kHostSide, kClientSide, 0);          // the host's side's proposal
        sendDiplomacyState(kClientSide, kComputerSide, 3);      // no such state
        sendDiplomacyProposal(kClientSide, kHostSide, 0, 1);    // peace that no proposal asks for
        sendDiplomacyProposal(kHostSide, kComputerSide, 2, 1);  // two sides another player plays
        sendDiplomacyEvent(kComputerSide, kClientSide);
        QuestRecord bad{};
        bad.active = 1;
        bad.heroArmy = int16_t(hero[kClientSide]);
        bad.kind = 13;
        sendRequestSetQuest(kClientSide, &bad);  // kind 13
        QuestRecord stolen = bad;
        stolen.kind = 3;
        stolen.amount = 50;
        stolen.heroArmy = int16_t(hero[kHostSide]);
        sendRequestSetQuest(kClientSide, &stolen);  // another side's hero
        stolen.heroArmy = int16_t(hero[kClientSide]);
        sendRequestSetQuest(kHostSide, &stolen);  // for another side
        sendRequestClearQuest(kComputerSide, 0);  // another side's quest
        sendRequestQuestDone(kHostSide);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] { EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k; });
    EXPECT_GE(droppedMessageCount() - droppedBefore, 10);
    // The client's own request goes through.
    runAs(1, [this] {
        QuestRecord q{};
        q.active = 1;
        q.heroArmy = int16_t(hero[kClientSide]);
        q.kind = 3;
        q.amount = 50;
        sendRequestSetQuest(kClientSide, &q);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k) runAs(k, [k] { EXPECT_EQ(g.Quest[kClientSide].amount, 50) << k; });
    net->expectAlike();
}

TEST_F(QuestDiplomacyMachines, TwoTurnsStartingTogetherOnOnePairAgreeEverywhere) {
    meet();
    if (HasFatalFailure()) return;
    // At war; side 0 wants peace, side 1 wants neutrality: both lower to 1.
    // Side 1 also raises against the computer side, at peace until now.
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [] {
            g.Diplomacy[kHostSide].proposal[kClientSide] = 0;
            g.Diplomacy[kClientSide].proposal[kHostSide] = 1;
            g.Diplomacy[kClientSide].proposal[kComputerSide] = 2;
        });
    runAs(0, [] { resolveDiplomacyProposals(kHostSide); });
    runAs(1, [] { resolveDiplomacyProposals(kClientSide); });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [k] {
            SCOPED_TRACE(k);
            EXPECT_EQ(g.Diplomacy[kHostSide].state[kClientSide], 1);
            EXPECT_EQ(g.Diplomacy[kClientSide].state[kHostSide], 1);
            EXPECT_EQ(g.Diplomacy[kClientSide].state[kComputerSide], 2);
            EXPECT_EQ(g.Diplomacy[kComputerSide].state[kClientSide], 2);
        });
    net->expectAlike();
}

TEST_F(QuestDiplomacyMachines, AResultIsRecordedWhereTheSideIsPlayed) {
    meet();
    if (HasFatalFailure()) return;
    // The same gold event on every machine, as every machine applies it.
    auto goldOnEach = [this](int side) {
        for (int k = 0; k < kMachines; ++k) runAs(k, [&] { checkQuestEvent(kQuestOnGold, hero[side], 0, 0, 150, 0); });
    };
    auto results = [this](int side) {
        return net->onEach<int>([side] { return int(g.questResult[side]); });
    };
    goldOnEach(kClientSide);
    EXPECT_EQ(results(kClientSide), (std::vector<int>{0, 1})) << "the client plays side 1";
    goldOnEach(kComputerSide);
    EXPECT_EQ(results(kComputerSide), (std::vector<int>{1, 0})) << "the host plays the computer side";
    goldOnEach(kHostSide);
    EXPECT_EQ(results(kHostSide), (std::vector<int>{1, 0}));
    // Running totals alike everywhere.
    net->expectAlike();

    // The client leaves: its side goes to the computer, whose results the host records.
    runAs(0, [] { g.questResult[kClientSide] = 0; });
    net->leave(1);
    for (int i = 0; i < 2000; ++i) net->step();
    runAs(0, [this] {
        ASSERT_NE(g.Side[kClientSide].control, kControlHuman);
        g.Quest[kClientSide].count = 0;
        checkQuestEvent(kQuestOnGold, hero[kClientSide], 0, 0, 150, 0);
        EXPECT_EQ(g.questResult[kClientSide], 1);
    });
}

}  // namespace
