// Levels, abilities and quest rewards on two engine stacks in one process (a
// host and a client, each its own session, g and dice) on a lossy hub: a
// client's claims the host does not find true change nothing anywhere, and
// a human side's and a computer side's rewards leave both machines alike.
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kLvMachines = 2;
constexpr int kLvClientSide = 1;
constexpr int kLvComputerSide = 2;

class HeroLevelMachines : public testnet::MachinesWorld {
protected:
    void buildWorld() {
        makeMap(16, 12);
        testnet::seatSides(3, {0, kLvClientSide});
        setDefaultRules(nullptr);
        gGameRules.XPForEasyQuest = 40;
        for (int s : {kLvClientSide, kLvComputerSide}) {
            HeroSetRecord& set = g.HeroSet[s * kHeroSetsPerSide];
            for (int n = 0; n <= 10; ++n) set.experienceTable[n] = int16_t(100 * n);
            set.ability[0] = EffectRecord{8, 1, 0, {}};  // one strength
            set.abilityCost[0] = 2;
        }
        clientHero = addHero(kLvClientSide, 12, 9, 1);
        computerHero = addHero(kLvComputerSide, 4, 9, 2);
        g.Hero[1].experience = 50;  // short of level 1
        for (auto [side, army] : {std::pair{kLvClientSide, clientHero}, {kLvComputerSide, computerHero}}) {
            g.Quest[side] = QuestRecord{};
            g.Quest[side].active = 1;
            g.Quest[side].heroArmy = int16_t(army);
        }
        rebuildMapOwnership();
        setCurrentTurn(4);
        g.currentSide = kLvClientSide;
        xSetDiceState({77, false});
    }
    void meet() {
        meetMachines(kLvMachines, 3052, "Levels", [this](int) { buildWorld(); });
    }
    void expectAlike(const char* what) {
        EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0))) << what;
    }
    int clientHero = 0, computerHero = 0;
};

TEST_F(HeroLevelMachines, ClaimsTheHostDoesNotFindTrueChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    // The reward first: it is taken once.
    runAs(1, [&] { sendRequestQuestReward(kLvClientSide, 1, 0, 300, 0); });
    net->settle();
    expectAlike("after the reward");
    std::unique_ptr<StateSnapshot> before[kLvMachines];
    for (int k = 0; k < kLvMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    runAs(1, [&] {
        sendRequestSetHeroLevel(clientHero, 9, 99);      // the hero has not the experience
        sendRequestUseHeroAbility(clientHero, 12);       // no such slot
        sendRequestUseHeroAbility(clientHero, 0);        // no points to pay
        sendRequestQuestReward(kLvClientSide, 1, 0, 300, 0);  // the quest is rewarded already
        sendRequestSetHeroLevel(computerHero, 1, 1);     // another player's side
    });
    net->settle();
    for (int k = 0; k < kLvMachines; ++k)
        runAs(k, [&, k] { EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k; });
}

TEST_F(HeroLevelMachines, HumanAndComputerRewardsLeaveBothMachinesAlike) {
    meet();
    if (HasFatalFailure()) return;
    runAs(1, [&] { sendRequestQuestReward(kLvClientSide, 7, 0, 11, 0); });
    runAs(0, [&] { sendRequestQuestReward(kLvComputerSide, 5, 0, 3, 0); });
    net->settle();
    for (int k = 0; k < kLvMachines; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(g.Hero[1].experience, 50 + 40 + 11) << k;
            // The computer's hero spends its 3 points at once on the host:
            // one strength for 2, and every machine follows.
            EXPECT_EQ(g.Hero[2].levelValue, 1) << k;
            EXPECT_FALSE(g.Quest[kLvClientSide].active) << k;
        });
    expectAlike("after the rewards");
    // The client's hero rises now, and spends a point the host allows.
    runAs(1, [&] {
        sendRequestSetHeroLevel(clientHero, 1, 0);
    });
    net->settle();
    runAs(0, [&] { EXPECT_EQ(g.Hero[1].level(), 1); });
    expectAlike("after the level");
}

}  // namespace
