// A computer side's hero stacks on three machines of one network game
// (sides 0, 1 and 2 human, one on each machine, side 3 the full computer
// player's): in one turn a stack enters a site that blesses it, searches it
// and picks up the item lying there, another searches a ruin; every
// machine ends with the host's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/computer_hooks.h"
#include "game/ai/computer_turn.h"
#include "game/ai/game_computer_player.h"
#include "game/ai/stacks.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "game/state/ai_side.h"
#include "game/state/computer_turn_state.h"
#include "game/state/terrain_table.h"
#include "tests/game/turn_world.h"
#include "tests/integration/computer_turn_world.h"

namespace {

using testenv::kHumanControl;

constexpr int kHsMachines = 3;
constexpr int kHsSide = 3;
constexpr int kHsFullComputer = 2;

class HeroStacksMachines : public testnet::ComputerTurnWorld {
protected:
    // Side 3 at peace with the humans (their cities are no goal), three
    // cities of its own; a hero with four armies two squares from a
    // blessing site with an item on it, another hero with one army two
    // squares from a ruin.
    static void world() {
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {kHsFullComputer, 0}});
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        for (int s = 0; s < kSides; ++s)
            if (s != kHsSide) {
                g.Diplomacy[s].state[kHsSide] = g.Diplomacy[kHsSide].state[s] = 0;
                g.Diplomacy[s].proposal[kHsSide] = g.Diplomacy[kHsSide].proposal[s] = 0;
            }
        addCity(14, 2, kHsSide);
        addCity(18, 2, kHsSide);
        g.siteType[2].effect.opcode = 25;
        const int site = g.nSite++;
        g.Site[site] = SiteRecord{};
        g.Site[site].x = 5, g.Site[site].y = 9;
        g.Site[site].kind = 2;
        std::snprintf(g.Site[site].name, sizeof g.Site[site].name, "Shrine");
        cell(5, 9).setFeature(kFeatureSite);
        cell(5, 9).setSiteKind(2);
        const int item = addItem("Horn");
        g.Item[item].setState(kItemOnMap);
        g.Item[item].x = 5, g.Item[item].y = 9;
        const int ruin = addRuin(28, 5, "Tomb");
        g.Ruin[ruin].guardian = -1;

        AiSideRecord& ai = g.AiSide[kHsSide];
        ai.setUp = 1;
        ai.questCity = kAiNoCity;
        StackTask& a = ai.stackTask[0];
        StackTask& b = ai.stackTask[1];
        a = b = StackTask{};
        a.flags = b.flags = kSlotInUse | kSlotHeroLed;
        a.priority = b.priority = 100;
        a.army[0] = int16_t(addHero(kHsSide, 3, 9, 1));
        for (int k = 1; k <= 4; ++k) a.army[k] = int16_t(addArmy(kHsSide, 3, 9));
        b.army[0] = int16_t(addHero(kHsSide, 28, 3, 2));
        b.army[1] = int16_t(addArmy(kHsSide, 28, 3));
        for (StackTask* t : {&a, &b})
            for (int16_t id : t->army)
                if (id) {
                    // Two squares leave fewer than 8 moves: one goal each.
                    g.Army[id].setBaseMoves(10);
                    g.Army[id].setMovesLeft(10);
                }
    }

    void start() {
        makeMachines(kHsMachines, 4411);
        // The host's move timer turns the stacks' moves into steps.
        net->poll = [](int k) {
            gameSession().xPoll();
            if (k == 0) moveTimerTick();
        };
        meetAtTurnOf(kHsSide, "Hero stacks", [](int k) {
            setLocalSeed(uint16_t(700 + k));
            world();
            rebuildMapOwnership();
            if (k == 0) startSimultaneousMoveTimer();
        });
    }
};

TEST_F(HeroStacksMachines, ASearchAPickUpAndASiteInOneTurnEndAlike) {
    start();
    if (HasFatalFailure()) return;
    static std::vector<std::string> trace;
    trace.clear();
    net->runAs(0, [] { gAiDebugLines = &trace; });
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    net->runAs(0, [] { gAiDebugLines = nullptr; });
    auto tracedLine = [](const char* text) {
        return std::any_of(trace.begin(), trace.end(), [text](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(tracedLine("Hero at site Shrine - now explore"));
    EXPECT_TRUE(tracedLine("Hero at ruin Tomb - now explore"));
    for (int k = 0; k < kHsMachines; ++k) {
        SCOPED_TRACE(k);
        net->runAs(k, [] {
            EXPECT_EQ(g.Site[0].state, 1) << "the site was searched";
            EXPECT_TRUE(g.Ruin[0].searched) << "the ruin was searched";
            EXPECT_EQ(g.Item[0].state(), kItemCarried) << "the item on the site was picked up";
            int blessed = 0;
            for (int a = 1; a < g.nArmy; ++a)
                blessed += armyInUse(a) && g.Army[a].owner() == kHsSide && g.Army[a].flag(13);
            EXPECT_GE(blessed, 4) << "entering the site blessed the stack";
        });
    }
    expectEveryMachineAlike();
}

}  // namespace
