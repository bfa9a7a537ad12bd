// Production over several real turns: two human sides on one machine end
// their turns through the turn loop, so each side's production runs at the
// start of its turn and the neutral cities count down at each change of
// turn, as in play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battle.h"
#include "game/rules/production.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_order.h"
#include "game/state/world_lookups.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kHumanControl;

class ProductionTurns : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        for (int s = 0; s < kSidesWithNeutral; ++s)
            for (int k = 0; k < kArmyTypesPerSide; ++k) {
                ArmyTypeRecord& r = g.ArmyType[s * kArmyTypesPerSide + k];
                r.strength = 3, r.moves = 12, r.hits = 2, r.buildTime = 3, r.value158 = 4, r.view = 2;
            }
        g.Options.byte[6] = 0;  // no neutral restock
    }

    // The city builds the side's army type 1, its countdown started.
    static void build(int city) {
        CityRecord& c = g.City[city];
        c.listLength = 1;
        c.list[0] = 1;
        msgSetCityProduction(city, 0);
    }
    // Countdown and armies standing on the city, "3/0" each.
    static std::string cities(std::initializer_list<int> list) {
        std::string s;
        for (int city : list) {
            const CityRecord& c = g.City[city];
            int armies = 0;
            for (int q = 0; q < 4; ++q) armies += findArmiesAt(c.x + (q & 1), c.y + (q >> 1), nullptr);
            if (!s.empty()) s += ' ';
            s += std::to_string(c.countdown) + "/" + std::to_string(armies);
        }
        return s;
    }
};

TEST_F(ProductionTurns, EachCityCountsDownOnceATurnAndBuildsOnItsThirdTurn) {
    buildSides({{kHumanControl}, {kHumanControl}});  // city 0 of side 0, city 1 of side 1
    const int neutral = addCity(20, 2, kNeutralSide);
    const int idle = addCity(26, 2, 0);  // side 0's, with a list but nothing in production
    for (int city : {0, 1, neutral, idle}) build(city);
    g.City[idle].countdown = 0;
    rebuildMapOwnership();
    ASSERT_EQ(cities({0, 1, neutral, idle}), "3/0 3/0 3/0 0/0");

    // After each side's turn has started: side 0's cities, side 1's, the
    // neutral one, and side 0's idle city.
    std::vector<std::string> seen;
    TurnOrder::reset();
    ASSERT_EQ(runTurnLoop(), 1);
    for (int i = 0; i < 8; ++i) {
        seen.push_back("turn " + std::to_string(currentTurn()) + " side " + std::to_string(g.currentSide) + ": " +
                       cities({0, 1, neutral, idle}));
        endTurn(0);
    }
    const std::vector<std::string> expected = {
        "turn 1 side 0: 2/0 3/0 3/0 0/0",
        "turn 1 side 1: 2/0 2/0 3/0 0/0",
        "turn 2 side 0: 1/0 2/0 2/0 0/0",
        "turn 2 side 1: 1/0 1/0 2/0 0/0",
        "turn 3 side 0: 3/1 1/0 1/0 0/0",  // side 0's city builds on its third turn, and starts again
        "turn 3 side 1: 3/1 3/1 1/0 0/0",
        "turn 4 side 0: 2/1 3/1 0/1 0/0",  // the neutral city built at the change of turn
        "turn 4 side 1: 2/1 2/1 0/1 0/0",
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
