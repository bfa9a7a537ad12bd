// A computer side's hero on three machines of one network game (sides 0, 1
// and 2 human, one on each machine, side 3 the computer's, on a hub that
// loses, repeats and delays datagrams): the host chooses a quest for it,
// raises it a level and spends its points, and casts a spell; the clients
// apply the host's answers and every machine ends with the same state.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/core/le.h"
#include "game/ai/game_computer_player.h"
#include "game/ai/hero_choices.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/hero_levels.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "game/state/computer_turn_state.h"
#include "game/state/spell.h"
#include "tests/game/turn_world.h"
#include "tests/integration/computer_turn_world.h"

namespace {

using testenv::kHumanControl;

constexpr int kHcmMachines = 3;
constexpr int kHcmSide = 3;
constexpr int kHcmHero = 1;  // the first army built

// The quest generator of the host: a gold quest at whatever level is asked.
bool hcmQuest(int hero, int level, QuestRecord* out, const int16_t*, int) {
    *out = QuestRecord{};
    out->active = 1;
    out->heroArmy = int16_t(hero);
    out->kind = 3;
    out->amount = 500;
    out->level = int16_t(level);
    return true;
}

class HeroChoicesMachines : public testnet::ComputerTurnWorld {
protected:
    void SetUp() override {
        ComputerTurnWorld::SetUp();
        gHeroChoiceRules = HeroChoiceRules{};
        gHeroChoiceRules.generateQuest = hcmQuest;
        SpellRecord bolt{};
        std::snprintf(bolt.name, sizeof bolt.name, "Bolt");
        bolt.manaCost = 4;
        bolt.effect[0].opcode = 8;  // strength
        bolt.effect[0].operand1 = 2;
        ASSERT_TRUE(writeSpellFile("Bolt", bolt));
    }
    void TearDown() override {
        gHeroChoiceRules = HeroChoiceRules{};
        ComputerTurnWorld::TearDown();
    }
};

TEST_F(HeroChoicesMachines, AQuestAnAdvanceAndASpellLeaveEveryMachineAlike) {
    makeMachines(kHcmMachines, 6611);
    meetAtTurnOf(kHcmSide, "Hero choices", [](int k) {
        setLocalSeed(uint16_t(700 + k));
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {2, 0}});
        g.Options.byte[7] = 0x40 | 0x80;  // quests, spells of computer heroes
        addCity(10, 5, kHcmSide, 3);
        const int hero = addHero(kHcmSide, 10, 5, 0);
        EXPECT_EQ(hero, kHcmHero);
        HeroRecord& h = g.Hero[0];
        h.experience = 40;
        h.effect[0].opcode = 20;
        std::snprintf(h.effect[0].name, sizeof h.effect[0].name, "Bolt");
        HeroSetRecord& set = g.HeroSet[kHcmSide * kHeroSetsPerSide];
        set.experienceTable[1] = 20;
        for (int l = 2; l <= 10; ++l) set.experienceTable[l] = 1000;
        set.pointsTable[1] = 4;
        set.ability[0].opcode = 7;  // moves
        set.ability[0].operand1 = 2;
        set.abilityCost[0] = 2;
        set.ability[1].opcode = 23;  // view
        set.ability[1].operand1 = 1;
        set.abilityCost[1] = 2;
        SideRecord& s = g.Side[kHcmSide];
        s.mana = 10;
        s.manaMax = 20;
        s.manaBase = 6;
        rebuildMapOwnership();
    });
    if (HasFatalFailure()) return;
    for (int k = 0; k < kHcmMachines; ++k) net->runAs(k, [] { computerTurnState().aiSide = kHcmSide; });

    net->runAs(0, [] {
        QuestGoal goal{};
        EXPECT_EQ(chooseQuestForHero(kHcmHero, &goal), 1);
        HeroLevelScan scan;
        ASSERT_TRUE(heroLevelUpOf(kHcmHero, scan));
        levelUpComputerHero(scan);
        EXPECT_TRUE(castComputerHeroSpells(kHcmSide));
    });
    net->settle();
    for (int k = 0; k < kHcmMachines; ++k) {
        SCOPED_TRACE(k);
        net->runAs(k, [] {
            EXPECT_TRUE(g.Quest[kHcmSide].active);
            EXPECT_EQ(int(g.Quest[kHcmSide].kind), 3);
            EXPECT_EQ(g.Hero[0].level(), 1);
            EXPECT_EQ(int(g.Hero[0].levelValue), 0) << "both advances taken";
            int spells = 0;
            for (const ActiveSpellRecord& a : g.ActiveSpell) spells += a.inUse && a.caster == kHcmHero;
            EXPECT_EQ(spells, 1);
            EXPECT_LT(int(g.Side[kHcmSide].mana), 10) << "the spell was paid for";
        });
    }
    expectEveryMachineAlike();
}

}  // namespace
