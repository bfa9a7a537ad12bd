// A computer side's quest hero (side 3, the full computer player, on two
// machines of one network game) ends the quests it reaches: a hero standing
// in its home quest's city on any of the city's four squares, on the site it
// was sent to see or on the ruin it has searched, after the move or search
// that met the quest (an event that finishes nothing by itself), is rewarded
// and free of the quest within the next turn; a hero that gets there during
// the turn is rewarded in that turn. Every machine ends alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/ai/game_computer_player.h"
#include "game/ai/hero_choices.h"
#include "game/ai/stacks.h"
#include "game/rules/move.h"
#include "game/state/ai_side.h"
#include "game/state/computer_turn_state.h"
#include "game/state/quests.h"
#include "game/state/terrain_table.h"
#include "tests/game/turn_world.h"
#include "tests/integration/computer_turn_world.h"

namespace {

using testenv::kHumanControl;

constexpr int kHqSide = 3;
constexpr int kHqFullComputer = 2;
constexpr int kHqCityX = 14, kHqCityY = 2;  // the quest's city (its top-left square)
constexpr int kHqSiteX = 5, kHqSiteY = 9;
constexpr int kHqRuinX = 28, kHqRuinY = 5;

int gRewards = 0;  // rewards the host's computer player drew

bool hqNoQuest(int, int, QuestRecord*, const int16_t*, int) { return false; }
bool hqGold(int, int level, QuestReward* out, const int16_t*, int) {
    ++gRewards;
    *out = QuestReward{kRewardGold, 0, 150, int16_t(level)};
    return true;
}

// One quest and where its hero stands as the turn begins.
struct QuestCase {
    const char* name;
    int kind;        // 1 the own city, 4 the ruin, 6 the site
    int x, y;        // the hero's square
    bool arrived;    // it got there by its last move or search (the quest met, not yet ended)
};

QuestCase gCase;

class HeroQuestsMachines : public testnet::ComputerTurnWorld, public ::testing::WithParamInterface<QuestCase> {
protected:
    void SetUp() override {
        ComputerTurnWorld::SetUp();
        gHeroChoiceRules = HeroChoiceRules{};
        gHeroChoiceRules.generateQuest = hqNoQuest;  // no new quest after this one
        gHeroChoiceRules.generateReward = hqGold;
        gRewards = 0;
    }
    void TearDown() override {
        gHeroChoiceRules = HeroChoiceRules{};
        ComputerTurnWorld::TearDown();
    }

    // Side 3 at peace with the humans, a second city (the quest's) besides
    // the one it starts with, a site and a ruin; its hero with two armies
    // where the case puts it, its quest set and its slot following it.
    static void world(int k) {
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {kHqFullComputer, 0}});
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        g.Options.byte[7] = uint8_t(g.Options.byte[7] | 0x40);
        for (int s = 0; s < kSides; ++s)
            if (s != kHqSide) {
                g.Diplomacy[s].state[kHqSide] = g.Diplomacy[kHqSide].state[s] = 0;
                g.Diplomacy[s].proposal[kHqSide] = g.Diplomacy[kHqSide].proposal[s] = 0;
            }
        const int city = addCity(kHqCityX, kHqCityY, kHqSide);
        const int site = g.nSite++;
        g.Site[site] = SiteRecord{};
        g.Site[site].x = kHqSiteX, g.Site[site].y = kHqSiteY;
        g.Site[site].kind = 2;
        std::snprintf(g.Site[site].name, sizeof g.Site[site].name, "Shrine");
        cell(kHqSiteX, kHqSiteY).setFeature(kFeatureSite);
        cell(kHqSiteX, kHqSiteY).setSiteKind(2);
        const int ruin = addRuin(kHqRuinX, kHqRuinY, "Tomb");
        g.Ruin[ruin].guardian = -1;

        const QuestCase& c = gCase;
        AiSideRecord& ai = g.AiSide[kHqSide];
        ai.setUp = 1;
        ai.questCity = kAiNoCity;
        StackTask& t = ai.stackTask[0];
        t = StackTask{};
        t.flags = kSlotInUse | kSlotHeroLed | kSlotQuest;
        t.priority = 100;
        t.army[0] = int16_t(addHero(kHqSide, c.x, c.y, 1));
        for (int n = 1; n <= 2; ++n) t.army[n] = int16_t(addArmy(kHqSide, c.x, c.y));
        for (int16_t id : t.army)
            if (id) {
                g.Army[id].setBaseMoves(10);
                g.Army[id].setMovesLeft(10);
            }
        QuestRecord& q = g.Quest[kHqSide];
        q = QuestRecord{};
        q.active = 1;
        q.heroArmy = t.army[0];
        q.kind = int16_t(c.kind);
        q.target = int16_t(c.kind == 1 ? city : c.kind == 4 ? ruin : site);
        const int tx = c.kind == 1 ? kHqCityX : c.kind == 4 ? kHqRuinX : kHqSiteX;
        const int ty = c.kind == 1 ? kHqCityY : c.kind == 4 ? kHqRuinY : kHqSiteY;
        t.questX = int16_t(tx), t.questY = int16_t(ty);
        rebuildMapOwnership();
        if (!c.arrived) return;
        if (c.kind == 4) g.Ruin[ruin].searched = 1;
        if (k != 0) return;
        // What the rules reported on the hero's last move or search (on the
        // machine that plays the side).
        if (c.kind == 4) {
            checkQuestEvent(kQuestOnRuinSearched, t.army[0], c.x, c.y, ruin, 0);
        } else {
            checkQuestEvent(kQuestOnHeroMoved, t.army[0], c.x, c.y, 0, 0);
        }
    }
};

TEST_P(HeroQuestsMachines, TheHeroThatMetItsQuestIsRewardedAndFreedThisTurn) {
    gCase = GetParam();
    makeMachines(2, 9521);
    net->poll = [](int k) {
        gameSession().xPoll();
        if (k == 0) moveTimerTick();
    };
    meetAtTurnOf(kHqSide, "Hero quests", [](int k) {
        setLocalSeed(uint16_t(900 + k));
        world(k);
        if (k == 0) startSimultaneousMoveTimer();
    });
    if (HasFatalFailure()) return;
    if (gCase.arrived) {
        net->runAs(0, [] { EXPECT_EQ(g.questResult[kHqSide], kQuestSucceeded) << "the quest was met before the turn"; });
    }
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    EXPECT_EQ(gRewards, 1) << "the host drew the quest's reward once";
    for (int k = 0; k < net->size(); ++k) {
        SCOPED_TRACE(k);
        net->runAs(k, [] {
            EXPECT_FALSE(g.Quest[kHqSide].active) << "the quest ended";
            EXPECT_EQ(g.questResult[kHqSide], kQuestNone);
        });
    }
    net->runAs(0, [] {
        EXPECT_FALSE(g.AiSide[kHqSide].stackTask[0].flags & kSlotQuest) << "the slot no longer follows a quest";
    });
    expectEveryMachineAlike();
}

INSTANTIATE_TEST_SUITE_P(
    Quests, HeroQuestsMachines,
    ::testing::Values(QuestCase{"CityTopLeft", 1, kHqCityX, kHqCityY, true},
                      QuestCase{"CityTopRight", 1, kHqCityX + 1, kHqCityY, true},
                      QuestCase{"CityBottomLeft", 1, kHqCityX, kHqCityY + 1, true},
                      QuestCase{"CityBottomRight", 1, kHqCityX + 1, kHqCityY + 1, true},
                      QuestCase{"RuinSearched", 4, kHqRuinX, kHqRuinY, true},
                      QuestCase{"SiteVisited", 6, kHqSiteX, kHqSiteY, true},
                      QuestCase{"CityReachedThisTurn", 1, kHqCityX, kHqCityY + 4, false},
                      QuestCase{"RuinSearchedThisTurn", 4, kHqRuinX, kHqRuinY - 2, false},
                      QuestCase{"SiteReachedThisTurn", 6, kHqSiteX - 2, kHqSiteY, false}),
    [](const ::testing::TestParamInfo<QuestCase>& info) { return std::string(info.param.name); });

}  // namespace
