// Armies of a computer side left in the open after a battle and in a city of
// its that was razed, played through a whole computer turn: they fall back to
// a city of theirs or strike a weak city in reach, and the play harness's
// summary counts their moves and battles.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "game/ai/computer_turn.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/autoplay_summary.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/turn_order.h"
#include "game/state/computer_turn_state.h"
#include "game/state/extra_options.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/terrain_table.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

class Stragglers : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        gExtraOptions = ExtraOptions{};
        gMachine.computerTurn.reset();
        gMachine.move.reset();
        installComputerPlayer();
        buildSides({{kHumanControl}, {kComputerControl}});
        gTurnOrder.currentSide = 1;
        g.currentSide = 1;
        startSimultaneousMoveTimer();
        self() = this;
        gMachine.pump = [] {
            xTimer.xTick();
            self()->clock().advance(100);
        };
    }
    void TearDown() override {
        setAutoplaySummary(false);
        xTimer.xSetCallback(kMoveTimerSlot, nullptr, 0);
        gMachine.move.reset();
        gMachine.pump = nullptr;
        setComputerPlayer(nullptr);
        TurnWorld::TearDown();
    }
    static Stragglers*& self() {
        static Stragglers* p = nullptr;
        return p;
    }
    static int straggler(int x, int y, int strength) {
        const int a = addArmy(1, x, y);
        g.Army[a].setStrength(strength);
        g.Army[a].setMovesLeft(12);
        return a;
    }

public:
    using World::clock;
};

TEST_F(Stragglers, ArmiesInTheOpenFallBackOrStrikeAndAreCounted) {
    // Side 1 holds its city at (4, 2) (made by the sides); a city of its at
    // (16, 8) was razed; side 0's city at (1, 2) has no defender.
    const int razed = addCity(16, 8, kNeutralSide);
    g.City[razed].status = 0;
    const int weak = addCity(22, 2, 0);
    const int home = 1;
    ASSERT_EQ(g.City[home].owner, 1);
    const int inRuins[2] = {straggler(16, 8, 3), straggler(16, 8, 3)};
    const int striker = straggler(20, 3, 9);
    rebuildMapOwnership();
    setAutoplaySummary(true);
    watchAutoplayGame();

    driveComputerTurn();

    EXPECT_EQ(g.City[weak].owner, 1) << "the strong straggler took the weak city beside it";
    const ArmyRecord& s = g.Army[striker];
    EXPECT_TRUE(s.inUse() && s.x >= 22 && s.x <= 23 && s.y >= 2 && s.y <= 3) << "and stands in it";
    for (int a : inRuins) {
        EXPECT_NE(g.Army[a].x, 16) << "the armies in the razed city fell back";
        EXPECT_EQ(g.Army[a].aiValue1, home);
        EXPECT_EQ(g.Army[a].x, g.Army[inRuins[0]].x) << "as one group";
    }
    EXPECT_GE(autoplayCounts().moves, 2);
    EXPECT_GE(autoplayCounts().battles, 1);
    EXPECT_EQ(autoplayCounts().captures + autoplayCounts().conquests, 1);
}

}  // namespace
