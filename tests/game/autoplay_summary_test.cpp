// The play harness's turn summary: what its observer counts from the
// messages applied and the move rules, the cities' changes of owner, and the
// line it makes.
#include <gtest/gtest.h>

#include <cstring>

#include "game/frontend/autoplay_summary.h"
#include "game/rules/move.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"

namespace {

class AutoplaySummary : public testenv::World {
protected:
    void TearDown() override {
        setAutoplaySummary(false);
        World::TearDown();
    }
};

TEST_F(AutoplaySummary, CountsTheMessagesAppliedAndTheCitiesThatChangeHands) {
    const int a = addCity(1, 1, 0), b = addCity(5, 1, kNeutralSide), c = addCity(9, 1, 2);
    addCity(1, 6, kNeutralSide, 0);  // razed: counted nowhere
    setAutoplaySummary(true);
    watchAutoplayGame();
    ASSERT_NE(gMachine.observer, nullptr);
    struct Seen {
        int id, times;
    } seen[] = {{331, 3}, {336, 2}, {433, 1}, {479, 1}, {437, 4}, {464, 1}, {431, 2}, {333, 5}, {424, 1}};
    for (const Seen& s : seen)
        for (int k = 0; k < s.times; ++k) gMachine.observer(s.id, 0, nullptr, 0);
    g.City[b].owner = 0;  // a neutral city taken
    g.City[c].owner = 0;  // a side's city taken
    g.City[a].owner = 3;
    g.City[b].owner = 0;
    gMachine.observer(424, 0, nullptr, 0);
    g.City[c].owner = kNeutralSide;  // given up: neither
    const AutoplayCounts& n = autoplayCounts();
    EXPECT_EQ(n.moves, 3);
    EXPECT_EQ(n.battles, 2);
    EXPECT_EQ(n.ruins, 1);
    EXPECT_EQ(n.quests, 1);
    EXPECT_EQ(n.spells, 4);
    EXPECT_EQ(n.razed, 1);
    EXPECT_EQ(n.mercenaries, 2);
    EXPECT_EQ(n.captures, 1);
    EXPECT_EQ(n.conquests, 2);
    EXPECT_EQ(autoplaySummaryLine(4, n),
              "autoplay-turn: turn=4 cities=1,0,0,1,0,0,0,0,1 captures=1 conquests=2 moves=3 battles=2 ruins=1 "
              "sites=0 quests=1 spells=4 razed=1 mercenaries=2");

    // Off: the observer goes and the counts are forgotten.
    setAutoplaySummary(false);
    EXPECT_EQ(gMachine.observer, nullptr);
    EXPECT_EQ(autoplayCounts().moves, 0);
}

TEST_F(AutoplaySummary, ASiteEffectCountsOnceAStep) {
    addCity(1, 1, 0);
    g.siteType[3].effect.opcode = 25;
    g.nSite = 1;
    g.Site[0].x = 6, g.Site[0].y = 6, g.Site[0].kind = 3;
    cell(6, 6).setFeature(kFeatureSite);
    cell(6, 6).setSiteKind(3);
    setAutoplaySummary(true);
    watchAutoplayGame();
    const int army = addArmy(0, 5, 6);
    select(0, {army});
    uint8_t payload[348] = {};
    payload[0] = 1;
    MoveStep step{};
    step.kind = kStepMove;
    step.side = 0;
    step.x = 6;
    step.y = 6;
    step.consumed = 1;
    std::memcpy(payload + 2, &step, sizeof step);
    msgStackMove(GameMessage{333, 0, int32_t(2 + sizeof step), payload});
    EXPECT_EQ(autoplayCounts().sites, 1);
}

}  // namespace
