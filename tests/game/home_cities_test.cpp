// Step 11 of the computer turn: every army of the side without an order
// takes the nearest standing city, whoever holds it, as its home city.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/computer_hooks.h"
#include "game/ai/computer_turn.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "tests/game/planning_world.h"

namespace {

// Runs single steps of the computer turn, or its debug phases, over a few hand-placed cities and
// armies. The tests then look at the home city left in each army's aiCity, or at the trace lines
// the phases wrote.
class HomeCities : public testenv::PlanningWorld {
protected:
    // Finds the step by its number, not by its place in the table, so the table may be reordered.
    // A missing step or one without a function fails the test; the fatal checks need a void
    // function and leave this helper, not the test that called it.
    static void runStep(int step) {
        const ComputerTurnStep* steps = computerTurnSteps();
        for (int k = 0; k < kComputerTurnSteps; ++k)
            if (steps[k].step == step) {
                ASSERT_NE(steps[k].run, nullptr) << "step " << step << " runs something";
                steps[k].run();
                return;
            }
        FAIL() << "no step " << step;
    }
};

TEST_F(HomeCities, Step11GivesEachFreeArmyTheNearestStandingCity) {
    const int west = addCity(1, 1, kAi);
    const int east = addCity(12, 1, 0);         // an enemy's counts
    const int razed = addCity(6, 8, kAi);
    // The razed city stays in the table with status 0, so the step has to look at the status and
    // not just at the distance. The army at (6, 8) stands right on it, yet gets south, 5 columns
    // and 1 row away.
    g.City[razed].status = 0;
    const int south = addCity(1, 9, kNeutralSide);
    struct Case {
        const char* what;
        int side, x, y, order;
        int home;  // expected; 55 the untouched value
        bool hero = false;
        int id = 0;
    } cases[] = {
        {"beside its own city", kAi, 3, 2, 0, west},
        {"nearest an enemy's city", kAi, 10, 3, 0, east},
        {"a razed city is passed over", kAi, 6, 8, 0, south},
        {"halfway: the first of equal distances", kAi, 1, 5, 0, west},
        {"with an order it keeps its home", kAi, 3, 2, 7, 55},
        {"another side's army", 0, 3, 2, 0, 55},
        {"a hero too", kAi, 13, 2, 0, east, true},
        {"on its way to a city by vectoring", kAi, -2, -2, 0, 55},
    };
    // Taken by reference, because the id given to the army is kept in the case for the checks
    // after the step.
    for (Case& c : cases) {
        c.id = c.hero ? addHero(kAi, c.x, c.y, 4) : c.side == kAi ? ours(c.x, c.y) : addArmy(c.side, c.x, c.y);
        g.Army[c.id].aiOrder = int8_t(c.order);
        // 55 is put in beforehand so that an army the step passed over can be told from one it
        // gave a city or -1.
        g.Army[c.id].aiCity = 55;
    }
    // One run handles all the armies together, so they are placed first and checked in a second
    // loop.
    runStep(11);
    for (const Case& c : cases) EXPECT_EQ(g.Army[c.id].aiCity, c.home) << c.what;

    // With no standing city left, the home is none.
    for (int k = 0; k < g.nCity; ++k) g.City[k].status = 0;
    runStep(11);
    // This army had west as its home from the first run, so -1 shows that the step overwrites an
    // old home when it finds no city.
    EXPECT_EQ(g.Army[cases[0].id].aiCity, -1);
}

TEST_F(HomeCities, DebugPhasesAssignHomesExceptTheSituationSummary) {
    const int city = addCity(1, 1, kAi);
    const int a = ours(3, 3);
    g.Army[a].aiCity = 55;
    computerTurnState().cityLinksBuilt = 1;
    // The order of the two phases matters: the second replaces the 55 that the first must leave
    // alone.
    runAiDebugPhase(139);  // phase 2: the summary alone
    EXPECT_EQ(g.Army[a].aiCity, 55);
    runAiDebugPhase(140);  // phase 3
    EXPECT_EQ(g.Army[a].aiCity, city);
}

TEST_F(HomeCities, DebugPhasesFiveSixAndTwelveWriteTheirTraceLines) {
    // Two cities of the side, one attacking the other side's city, and one
    // stack-task slot led by an army of the side.
    const int attacker = addCity(1, 1, kAi);
    const int quiet = addCity(6, 6, kAi);
    const int target = addCity(12, 1, 0);
    AiSideRecord& ai = g.AiSide[kAi];
    // The trace of key 148 shows task 11 as ATTACK, with the target's index and the turns left,
    // and task 3 as NEUTRAL.
    ai.cityTask[attacker] = 11;
    ai.cityTarget[attacker] = uint8_t(target);
    ai.cityTurnsLeft[attacker] = 7;
    ai.cityTask[quiet] = 3;
    const int leader = ours(3, 2);
    // Slot 2 is the one in use, which gives the 1 in third place of the "Active Stacks" line and
    // the [2] in the stack lines.
    ai.stackTask[2].flags = 1;
    ai.stackTask[2].army[0] = int16_t(leader);
    ai.stackTask[2].maxMove = 12;
    computerTurnState().cityLinksBuilt = 1;
    std::vector<std::string> lines;
    gAiDebugLines = &lines;
    struct Case {
        int key;
        std::vector<std::string> starts;  // the first words of each line, in order
    } const cases[] = {
        {142, {"Active Stacks 0 0 1 0 0 0 0 0 0 0"}},
        {143, {"Current Stack 1 Events", "Current Stack [2]", "Non Hero Stack [2] leader", "Position (3, 2) Closest City",
               "Stack Army"}},
        {148, {"Attack 1, Neutral 1, Search 0 Active 0", "**STATUS** 0 city", "**STATUS** 1 city"}},
    };
    // The lines are emptied before each key, so after the loop they hold the output of the last
    // one, 148. The checks below the loop depend on that case staying last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        lines.clear();
        runAiDebugPhase(c.key);
        ASSERT_EQ(lines.size(), c.starts.size());
        // rfind with position 0 can match only at the start, so 0 means that the line begins with
        // the expected words; the numbers after them are left open.
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
    }
    EXPECT_NE(lines[1].find("[ ATTACK ] -> 2"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Count 7"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("[ NEUTRAL ]"), std::string::npos) << lines[2];
    gAiDebugLines = nullptr;
}

}  // namespace
