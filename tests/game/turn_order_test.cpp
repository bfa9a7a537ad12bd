// The turn order: the order of sides on one machine and over the network,
// the next side's rules, the game's limits across the clock's wrap, the
// surrender offer's shares and margins, the scenario goals, elimination in
// the middle of a turn, and the saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/turn_calls.h"
#include "game/state/item_lookups.h"
#include "game/state/record_io.h"
#include "game/rules/turn_order.h"
#include "tests/game/world_fixture.h"

namespace {

// The tables below write each side's control as one of these two values; 0 is the computer control
// used throughout.
constexpr int H = kControlHuman;
constexpr int C = 0;

// Every test starts with no side in play and an empty turn order, then builds its own world
// through the static helpers. Those write straight into the globals `g`, `xNetSession` and
// `gTurnOrder`, so what one table row sets stays set for the next row unless the loop clears it.
class TurnOrderTest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        // The loop also covers the neutral slot, so no side that World::SetUp may have put in play
        // can slip into an expected order.
        for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].present = g.Side[s].playing = 0;
        resetTurnOrder();
    }
    void TearDown() override {
        // One test points `gTurnCalls.log` at a local vector; resetting the control here keeps
        // that pointer from outliving the vector.
        gTurnCalls = TurnCallControl{};
        World::TearDown();
    }
    // Sides 0.. in play with these controls; machine of each human side given
    // by `players` (0 when absent).
    static void sides(std::vector<int> controls, std::vector<int> players = {}) {
        // Sides past the end of `controls` are left as they were. A table loop therefore clears
        // `playing` for all sides first, or a five-side row would leave sides 3 and 4 in play for
        // a three-side row after it.
        for (size_t s = 0; s < controls.size(); ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = int16_t(controls[s]);
            g.Side[s].netPlayer = uint8_t(s < players.size() ? players[s] : 0);
        }
    }
    // A player count above 1 makes the rules treat the game as a network game; network(1, 0) turns
    // it back into a game on one machine.
    static void network(int players, int own) {
        xNetSession.playerCount = int16_t(players);
        xNetSession.ownIndex = int16_t(own);
    }
    // Copies only the first `n` entries, so the unused tail of a fixed-size list never takes part
    // in a comparison.
    static std::vector<int> list(const int16_t* l, int n) { return std::vector<int>(l, l + n); }
    static std::vector<int> order() { return list(gTurnOrder.order, gTurnOrder.count); }
    static std::vector<int> nextOrder() { return list(gTurnOrder.nextOrder, gTurnOrder.nextCount); }
};

TEST_F(TurnOrderTest, OneMachineOrdersByIndexUnlessRandomOrderShufflesEachTurnApart) {
    sides({H, C, C, C, C, C});
    // A side out of play leaves a gap: the order closes up to 0, 1, 3, 4, 5 rather than keeping an
    // empty place.
    g.Side[2].playing = 0;
    TurnOrder::reset();
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(nextOrder(), order());
    EXPECT_EQ(int(gTurnOrder.nextSide), 0);
    EXPECT_EQ(int(g.viewingSide), 0);

    // Bit 0x02 of option byte 3 switches the random order on.
    g.Options.byte[3] = 0x02;
    // The fixed dice state makes both shuffles repeatable. The inequality checks below depend on
    // it, since a free shuffle could by chance give index order or the same order twice.
    xSetDiceState({77, false});
    TurnOrder::reset();
    std::vector<int> first = order(), second = nextOrder();
    // Whatever the shuffle does, each list must still hold exactly the sides in play, once each;
    // sorting removes the order and leaves only that check.
    for (auto* o : {&first, &second}) {
        std::vector<int> sorted = *o;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 3, 4, 5}));
    }
    EXPECT_NE(first, second);
    EXPECT_NE(first, (std::vector<int>{0, 1, 3, 4, 5}));
    // The viewing side is the first human side in the order.
    EXPECT_EQ(int(g.viewingSide), 0);
}

TEST_F(TurnOrderTest, RandomOrderWithOneSideDrawsNothing) {
    sides({H});
    g.Options.byte[3] = 0x02;
    xSetSeed(5);
    uint32_t before = xGetSeed();
    // orderSidesInPlay fills only the next turn's list; it becomes the current order when
    // adoptNextOrder runs.
    TurnOrder::orderSidesInPlay();
    EXPECT_EQ(nextOrder(), std::vector<int>{0});
    // An unchanged seed shows that no random number was used up, so later draws in the game are
    // not shifted by a shuffle that could change nothing.
    EXPECT_EQ(xGetSeed(), before);
}

TEST_F(TurnOrderTest, ANetworkGamePutsHumansFirstInIndexOrderAndNeverShuffles) {
    struct Case {
        std::vector<int> controls;
        std::vector<int> want;
    } cases[] = {
        {{C, H, H, C}, {1, 2, 0, 3}},
        {{H, C, H, C, H}, {0, 2, 4, 1, 3}},
        {{C, C, C}, {0, 1, 2}},
        {{H, H, C, H}, {0, 1, 3, 2}},
    };
    network(2, 0);
    // The random order option is on for every row, so index order within the humans and within the
    // computers shows that a network game ignores it. For {C, H, H, C} the humans 1 and 2 come
    // first, then the computers 0 and 3.
    g.Options.byte[3] = 0x02;
    for (const Case& c : cases) {
        for (int s = 0; s < kSides; ++s) g.Side[s].playing = 0;
        sides(c.controls);
        TurnOrder::orderSidesInPlay();
        EXPECT_EQ(nextOrder(), c.want);
    }
}

// findNextSide works from the turn, the current side and its position, and writes `nextSide`,
// `wrapped` and `locked`. The human sides of a network turn are played side by side, each on its
// own machine, so after a human comes the first computer, not the next human. A next side of -1
// means this machine has none to play.
TEST_F(TurnOrderTest, NetworkNextSideRulesByCurrentSideAndTurn) {
    // Sides 0, 1 human (machines 0 and 1), 2, 3 computer: order 0, 1, 2, 3.
    struct Case {
        const char* what;
        int own;
        int turn;
        int current;  // -1 none
        int currentPosition;
        std::vector<int> controls;
        int wantNext;
        int wantWrapped;
        int wantLocked;
    } cases[] = {
        {"start of turn 1: this machine's human", 1, 1, -1, -1, {H, H, C, C}, 1, 0, 0},
        {"start of turn 1, no human here", 2, 1, -1, -1, {H, H, C, C}, 0, 0, 1},
        {"after a load in turn 2: first computer", 0, 2, -1, -1, {H, H, C, C}, 2, 0, 1},
        {"after a load in turn 2 without computers", 0, 2, -1, -1, {H, H}, -1, 1, 1},
        {"a human's turn: next is the first computer", 0, 3, 0, 0, {H, H, C, C}, 2, 0, 0},
        {"a human's turn without computers: own human next turn", 1, 3, 1, 1, {H, H}, 1, 1, 0},
        {"a human's turn: the computer behind it", 0, 3, 1, 0, {C, H}, 0, 0, 0},
        {"a human's turn, nothing left for this machine", 2, 3, 1, 1, {H, H}, -1, 1, 1},
        {"a computer's turn followed by a human: this machine's", 1, 3, 3, 3, {H, H, C, C}, 1, 1, 0},
        {"a computer's turn followed by a computer", 0, 3, 2, 2, {H, H, C, C}, 3, 0, 0},
        {"a computer's turn, next human of no machine here", 3, 3, 3, 3, {H, H, C, C}, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < kSides; ++s) g.Side[s].playing = 0;
        sides(c.controls, {0, 1});
        // Four players let `own` be 2 or 3, machines that hold no human side in any row.
        network(4, c.own);
        resetTurnOrder();
        // The first call fills the next order, adopting makes it this turn's order, and the second
        // call fills the next order again. Both lists are then ready, which findNextSide needs
        // when it wraps into the next turn.
        TurnOrder::orderSidesInPlay();
        TurnOrder::adoptNextOrder();
        TurnOrder::orderSidesInPlay();
        gTurnOrder.turn = int16_t(c.turn);
        gTurnOrder.currentSide = int16_t(c.current);
        gTurnOrder.currentPosition = int16_t(c.currentPosition);
        TurnOrder::findNextSide();
        EXPECT_EQ(int(gTurnOrder.nextSide), c.wantNext);
        EXPECT_EQ(int(gTurnOrder.wrapped), c.wantWrapped);
        EXPECT_EQ(int(gTurnOrder.locked), c.wantLocked);
    }
}

TEST_F(TurnOrderTest, AdvancingWalksTheOrderAndChangesTheTurnOnTheWrap) {
    sides({H, C, C});
    TurnOrder::reset();
    std::vector<std::pair<int, int>> seen;
    // The first call moves from no side to side 0 in turn 1, so seven calls over three sides give
    // two full turns and the opening of turn 3. The side before that opening is 2, the last of
    // turn 2.
    for (int i = 0; i < 7; ++i) {
        TurnOrder::advance();
        seen.push_back({TurnOrder::getCurrentSide(), TurnOrder::getTurn()});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}}));
    EXPECT_EQ(int(gTurnOrder.previousSide), 2);
    EXPECT_EQ(currentTurn(), 3);
}

TEST_F(TurnOrderTest, LimitsByLastTurnAndByTimeAcrossTheClocksWrap) {
    sides({H, C});
    clock().set(5000);
    g.gameLimitKind = 1;
    g.gameLimitValue = 3;
    TurnOrder::reset();
    // With limit kind 1 the value counts units of ten minutes: 3 * 10 * 60000 ms = 1800000 ms from
    // the clock at reset. No last turn is set then, which -1 stands for.
    EXPECT_EQ(int(gTurnOrder.endTime) - int(gTurnOrder.checkTime), 1800000);
    EXPECT_EQ(int(gTurnOrder.checkTime), 5000);
    EXPECT_EQ(int(gTurnOrder.lastTurn), -1);

    // With kind 0 the same value 3 is the last turn. That turn may still be played in full: turns
    // 1 to 3 report no limit, and only turn 4 is past it.
    g.gameLimitKind = 0;
    TurnOrder::reset();
    EXPECT_EQ(int(gTurnOrder.lastTurn), 3);
    for (int turn : {1, 2, 3}) {
        gTurnOrder.turn = int16_t(turn);
        EXPECT_EQ(TurnOrder::checkLimit(), kNoLimitReached) << turn;
    }
    gTurnOrder.turn = 4;
    EXPECT_EQ(TurnOrder::checkLimit(), kLastTurnPassed);
    EXPECT_EQ(int(g.gameOver), 0);  // a human side still plays

    struct Case {
        int32_t check, end;
        int want, minutes;
    } cases[] = {
        {1000, 1000 + 600000, kNoLimitReached, 10},
        {1000 + 600001, 1000 + 600000, kTimeLimitPassed, 0},
        // Across the wrap of the 32-bit clock: 10 minutes still to go.
        {INT32_MAX - 100000, int32_t(uint32_t(INT32_MAX) - 100000u + 600000u), kNoLimitReached, 10},
        {int32_t(uint32_t(INT32_MAX) + 200000u), int32_t(uint32_t(INT32_MAX) + 100000u), kTimeLimitPassed, 0},
        {-1, 5000, kNoLimitReached, 0},
        {5000, -1, kNoLimitReached, 0},
    };
    for (const Case& c : cases) {
        // The reset also drops turn 4 and last turn 3 set above; with them still in place the
        // first row would report a passed last turn.
        resetTurnOrder();
        gTurnOrder.checkTime = c.check;
        gTurnOrder.endTime = c.end;
        EXPECT_EQ(TurnOrder::checkLimit(), c.want) << c.check;
        EXPECT_EQ(TurnOrder::getMinutesLeft(), c.minutes) << c.check;
    }
}

// With no human left to play on, a passed limit ends the game at once instead of only being
// reported. The selection is planted on side 1, the current side, with a non-zero leader so that
// the clearing can be seen.
TEST_F(TurnOrderTest, ALimitWithNoHumanInPlayEndsTheGameAndClearsTheSelection) {
    sides({C, C});
    TurnOrder::reset();
    gTurnOrder.lastTurn = 1;
    gTurnOrder.turn = 2;
    gTurnOrder.currentSide = 1;
    gStackSelection[1].leader = 5;
    EXPECT_EQ(TurnOrder::checkLimit(), kLastTurnPassed);
    EXPECT_EQ(int(g.gameOver), 1);
    EXPECT_EQ(gStackSelection[1].leader, 0);
}

// An offer needs two things: the human side's share of the standing cities must reach the rule's
// count, and the rival must not hold more than a margin. For rule 2, 20 * 2 / 3 rounds down to 13;
// 13 cities against 5 fail because 5 > 13 - 9, while 13 against 4 pass.
TEST_F(TurnOrderTest, SurrenderSharesAndMargins) {
    // 20 standing cities; the human side 0 holds `mine`, computer side 1
    // holds `theirs`, the rest are neutral.
    struct Case {
        int rule;
        int mine, theirs;
        int diplomacy;  // side 0 towards side 1
        bool offered;
    } cases[] = {
        {1, 10, 0, 2, true},    // half of 20
        {1, 9, 0, 2, false},
        {2, 13, 0, 2, true},    // two thirds: 13
        {2, 12, 0, 2, false},
        {3, 15, 0, 2, true},    // three quarters: 15
        {3, 14, 0, 2, false},
        {1, 10, 1, 2, false},   // 1 > 10 - 10 blocks while at war
        {1, 10, 1, 0, true},    // ... but not at peace
        {4, 10, 1, 0, false},   // the strict rule blocks at peace too
        {4, 10, 0, 0, true},
        {2, 13, 5, 2, false},   // 5 > 13 - 9
        {2, 13, 4, 2, true},
        {3, 15, 5, 2, true},    // 5 is not above 15 - 8
        {7, 19, 0, 2, false},   // another rule keeps the full count
        {7, 18, 2, 0, false},
        {7, 20, 0, 2, true},
        {0, 20, 0, 0, false},   // no surrender rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " mine " << c.mine << " theirs " << c.theirs);
        for (int s = 0; s < kSides; ++s) g.Side[s].playing = 0;
        sides({H, C});
        // Starting the city list again keeps the total at 20 in each row; the shares are worked
        // out from that total.
        g.nCity = 0;
        // The cities stand on a grid of eight columns, so no two share a place. Owners go by
        // index: with 13 and 5, cities 0 to 12 belong to side 0, 13 to 17 to side 1, and 18 and 19
        // to owner 8, the neutral one.
        for (int i = 0; i < 20; ++i) addCity(i % 8 * 2, i / 8 * 3, i < c.mine ? 0 : i < c.mine + c.theirs ? 1 : 8);
        g.surrender = SurrenderConditions{};
        g.surrender.rule = int16_t(c.rule);
        g.Diplomacy[0].state[1] = uint8_t(c.diplomacy);
        // A pending offer from the row before would otherwise look like this row's result.
        g.surrenderPending = 0;
        checkSurrenderConditions();
        EXPECT_EQ(int(g.surrenderPending), c.offered ? 1 : 0);
        // The side is checked only with an offer, since without one the field may still hold the
        // value of an earlier row.
        if (c.offered) {
            EXPECT_EQ(int(g.surrenderSide), 0);
        }
    }
}

// Each step removes one obstacle and puts the next in its place, so each zero has a single cause.
// Only the last check, with nothing in the way, raises the offer.
TEST_F(TurnOrderTest, SurrenderWaitsForTheListedCitiesAndSidesAndStaysOffInOtherGames) {
    sides({H, C, C});
    g.nCity = 0;
    for (int i = 0; i < 4; ++i) addCity(i * 3, 0, 0);
    int other = addCity(0, 6, 2);
    // Side 0 holds 4 of the 5 cities, more than the half rule 1 asks for, so the listed city held
    // by side 2 is what blocks the offer.
    g.surrender.rule = 1;
    g.surrender.cityCount = 1;
    g.surrender.city[0] = int16_t(other);
    checkSurrenderConditions();
    EXPECT_EQ(int(g.surrenderPending), 0) << "a listed city is not the human side's";
    g.City[other].owner = 0;
    g.surrender.sideCount = 1;
    g.surrender.side[0] = 1;
    checkSurrenderConditions();
    EXPECT_EQ(int(g.surrenderPending), 0) << "a listed side is still in play";
    g.Side[1].playing = 0;
    g.scenarioKind = 6;
    checkSurrenderConditions();
    EXPECT_EQ(int(g.surrenderPending), 0) << "a capitals scenario";
    g.scenarioKind = 0;
    network(2, 0);
    checkSurrenderConditions();
    EXPECT_EQ(int(g.surrenderPending), 0) << "a network game";
    network(1, 0);
    checkSurrenderConditions();
    EXPECT_EQ(int(g.surrenderPending), 1);
    EXPECT_EQ(int(g.surrenderSide), 0);
}

TEST_F(TurnOrderTest, TheGoalCityHeldElevenTurnsAcrossASaveAndLoadEndsTheOthers) {
    sides({H, C, C});
    // Each side gets a city of its own, so none can go out for want of cities before the goal
    // decides.
    for (int s = 0; s < 3; ++s) addCity(s * 4, 0, s);
    int goal = addCity(6, 6, 1);
    g.scenarioKind = 4;
    g.goalCity = int16_t(goal);
    g.goalHolder = -1;
    TurnOrder::reset();
    std::vector<uint8_t> saved;
    GameRecord savedG;
    for (int turn = 1; turn <= 11; ++turn) {
        // The turn is set by hand, because the count moves on with the turn number and not with
        // the sides played.
        gTurnOrder.turn = int16_t(turn);
        bool out = TurnOrder::eliminateSides();
        // Checked once per turn: a second change of side in the turn adds nothing.
        TurnOrder::eliminateSides();
        EXPECT_EQ(int(g.goalTurns), turn) << turn;
        EXPECT_EQ(out, turn == 11) << turn;
        // The state is split: the holder and the count lie in `g`, the order and the turn in the
        // turn record. Both are wiped and then restored, so turn 6 can reach a count of 6 only if
        // the two halves fit together again.
        if (turn == 5) {
            rec::RecordWriter w;
            TurnOrder::save(w);
            saved = w.bytes();
            savedG = g;
            // The game goes on elsewhere, then the save is loaded.
            resetTurnOrder();
            std::memset(&g, 0, sizeof g);
            g = savedG;
            rec::RecordReader r;
            r.attach("SAVE", saved);
            ASSERT_TRUE(TurnOrder::load(r));
        }
    }
    EXPECT_EQ(int(g.goalHolder), 1);
    EXPECT_EQ(int(g.Side[1].playing), 1);
    // Sides 0 and 2 go out although each still holds a city; the goal alone decides.
    EXPECT_EQ(int(g.Side[0].playing), 0);
    EXPECT_EQ(int(g.Side[2].playing), 0);
    EXPECT_EQ(order(), std::vector<int>{1});

    // A change of holder starts the count again; a neutral holder clears it.
    g.goalTurns = 4;
    g.City[goal].owner = 0;
    gTurnOrder.turn = 12;
    TurnOrder::eliminateSides();
    EXPECT_EQ(int(g.goalTurns), 1);
    EXPECT_EQ(int(g.goalHolder), 0);
    g.City[goal].owner = 8;
    gTurnOrder.turn = 13;
    TurnOrder::eliminateSides();
    EXPECT_EQ(int(g.goalTurns), 0);
    EXPECT_EQ(int(g.goalHolder), -1);
}

// With order 0, 1, 2, 3 the current and next positions are 2 and 3. When side 1 drops out the list
// becomes 0, 2, 3, and both positions must move down by one; left alone, position 2 would name
// side 3 and position 3 would lie past the end.
TEST_F(TurnOrderTest, ASideWithoutCitiesGoesOutMidTurnAndThePositionsStayOnTheirSides) {
    std::vector<std::string> calls;
    // The log collects the names of the calls made by the turn code, which shows that the
    // elimination screen was asked for.
    gTurnCalls.log = &calls;
    sides({H, C, C, C});
    for (int s = 0; s < 4; ++s) addCity(s * 3, 0, s);
    // An army and a filled production report belong to the side about to go out; elimination must
    // clear both, or they would outlast their owner.
    int doomed = addArmy(1, 10, 10);
    TurnOrder::reset();
    TurnOrder::advance();  // 0
    TurnOrder::advance();  // 1
    TurnOrder::advance();  // 2
    ASSERT_EQ(TurnOrder::getCurrentSide(), 2);
    ASSERT_EQ(int(gTurnOrder.nextSide), 3);
    g.City[1].owner = 2;  // side 1 loses its last city
    g.ProductionReport.side = 1;
    g.ProductionReport.count = 3;
    EXPECT_TRUE(TurnOrder::eliminateSides());
    EXPECT_EQ(order(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(nextOrder(), (std::vector<int>{0, 2, 3}));
    // The position is checked through the list, because what matters is the side it names, not its
    // number.
    EXPECT_EQ(int(gTurnOrder.order[gTurnOrder.currentPosition]), 2);
    EXPECT_EQ(int(gTurnOrder.nextSide), 3);
    EXPECT_EQ(int(gTurnOrder.order[gTurnOrder.nextPosition]), 3);
    EXPECT_FALSE(g.Army[doomed].inUse());
    EXPECT_EQ(int(g.ProductionReport.count), 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "openSideEliminatedScreen"), calls.end());
    // Two steps play side 3 and then wrap to side 0 in turn 2, so the shortened order still
    // changes the turn at the right place.
    TurnOrder::advance();
    TurnOrder::advance();
    EXPECT_EQ(TurnOrder::getCurrentSide(), 0);
    EXPECT_EQ(TurnOrder::getTurn(), 2);
    EXPECT_FALSE(TurnOrder::eliminateSides());
}

// checkGameEnd returns true only when no side is in play, and then sets `gameOver`. When a winner
// or a full peace is found it returns false and sets `gameEndDue` instead.
TEST_F(TurnOrderTest, TheGameEndCheck) {
    struct Case {
        const char* what;
        std::vector<int> controls;
        std::vector<int> cityOwners;  // one city each
        int present;                  // extra present sides out of play
        bool returns;
        int due, over;
    } cases[] = {
        {"one side, fewer than half of the cities: plays on", {H}, {0, 8, 8, 8}, 0, false, 0, 0},
        {"one side with half of the cities", {H}, {0, 0, 8, 8}, 0, false, 1, 0},
        {"one side left of several present", {H}, {0, 8, 8, 8}, 1, false, 1, 0},
        {"two sides at war", {H, C}, {0, 1}, 0, false, 0, 0},
        {"no side in play", {}, {8}, 1, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Here `present` is cleared too, since the result depends on how many sides the game had,
        // not just on those still playing.
        for (int s = 0; s < kSides; ++s) g.Side[s].present = g.Side[s].playing = 0;
        sides(c.controls);
        // The extra sides are taken from index 7 downwards, clear of the sides in play, which
        // start at 0.
        for (int k = 0; k < c.present; ++k) g.Side[7 - k].present = 1;
        g.nCity = 0;
        for (size_t i = 0; i < c.cityOwners.size(); ++i) addCity(int(i) * 3, 0, c.cityOwners[i]);
        for (int s = 0; s < kSides; ++s)
            for (int o = 0; o < 9; ++o) g.Diplomacy[s].state[o] = 2;
        g.gameEndDue = g.gameOver = g.surrenderShown = 0;
        resetTurnOrder();
        EXPECT_EQ(TurnOrder::checkGameEnd(), c.returns);
        EXPECT_EQ(int(g.gameEndDue), c.due);
        EXPECT_EQ(int(g.gameOver), c.over);
    }
    // Two sides at peace end it together.
    for (int o = 0; o < 9; ++o) g.Diplomacy[0].state[o] = 0;
    sides({H, C});
    g.gameEndDue = g.gameOver = 0;
    EXPECT_FALSE(TurnOrder::checkGameEnd());
    EXPECT_EQ(int(g.gameEndDue), 1);
    // Three sides: the first at peace with both others is not enough while
    // those two are at war with each other.
    sides({H, C, C});
    for (int o = 0; o < 9; ++o) g.Diplomacy[0].state[o] = 0;
    g.Diplomacy[1].state[2] = g.Diplomacy[2].state[1] = 2;
    g.gameEndDue = g.gameOver = 0;
    EXPECT_FALSE(TurnOrder::checkGameEnd());
    EXPECT_EQ(int(g.gameEndDue), 0);
    g.Diplomacy[1].state[2] = g.Diplomacy[2].state[1] = 0;
    EXPECT_FALSE(TurnOrder::checkGameEnd());
    EXPECT_EQ(int(g.gameEndDue), 1);
}

// Times are saved against a clock that starts anew in another session, so loading must shift them.
// The limit of 20 minutes set at 10000 ends at 1210000; at 70000 there are 1140000 ms left, which
// is 19 minutes.
TEST_F(TurnOrderTest, SaveWritesSixtyTwoBytesAndLoadRebasesTheClockOrRefusesABadRecord) {
    sides({H, C});
    clock().set(10000);
    g.gameLimitKind = 1;
    g.gameLimitValue = 2;  // 20 minutes
    TurnOrder::reset();
    clock().set(70000);    // a minute later the game is saved
    TurnOrder::checkGameEnd();
    rec::RecordWriter w;
    TurnOrder::save(w);
    ASSERT_EQ(w.bytes().size(), 62u);
    EXPECT_EQ(w.bytes()[0], 1);
    EXPECT_EQ(TurnOrder::getMinutesLeft(), 19);

    // Not in use: still the 62 bytes.
    resetTurnOrder();
    // A record not in use takes the same space, so the size of the saved form does not depend on
    // its state.
    rec::RecordWriter empty;
    TurnOrder::save(empty);
    EXPECT_EQ(empty.bytes().size(), 62u);

    // Without the shift the old end time of 1210000 would lie far behind this clock and the limit
    // would count as passed on loading.
    clock().set(5000000);  // loaded much later in another session
    rec::RecordReader r;
    r.attach("SAVE", w.bytes());
    ASSERT_TRUE(TurnOrder::load(r));
    EXPECT_EQ(int(gTurnOrder.checkTime), 5000000);
    EXPECT_EQ(TurnOrder::getMinutesLeft(), 19);

    struct Bad {
        const char* what;
        size_t offset;
        uint8_t value;
    } bads[] = {{"count 9", 18, 9}, {"an order entry 8", 2, 8}, {"a next position of 8", 38, 8}, {"current side 9", 42, 9}};
    for (const Bad& b : bads) {
        std::vector<uint8_t> bytes = w.bytes();
        bytes[b.offset] = b.value;
        // A refused load must leave the running turn order as it was, byte for byte, so the values
        // have to be checked before anything is taken over.
        TurnOrderRecord before = gTurnOrder;
        rec::RecordReader bad;
        bad.attach("SAVE", bytes);
        EXPECT_FALSE(TurnOrder::load(bad)) << b.what;
        EXPECT_EQ(std::memcmp(&before, &gTurnOrder, sizeof before), 0) << b.what;
    }
    rec::RecordReader shortFile;
    // One byte short of the fixed 62 is already refused.
    shortFile.attach("SAVE", std::vector<uint8_t>(w.bytes().begin(), w.bytes().begin() + 61));
    EXPECT_FALSE(TurnOrder::load(shortFile));
}

// The player mode follows the number of human sides: 2 for none, 0 for one, 1 for several, and 0
// in the network rows. The view mode depends on whose turn it is: 2 for a human's turn, and for a
// computer's turn 4 when shown openly, 3 when shown under fog and 0 when not shown.
TEST_F(TurnOrderTest, ViewModes) {
    struct Case {
        const char* what;
        std::vector<int> controls;
        int current;
        uint8_t optionByte2;
        uint8_t viewFlag;
        bool humanStarted;
        int players;
        int wantPlayer, wantView;
    } cases[] = {
        {"no human", {C, C}, 0, 0, 0, false, 1, 2, 1},
        {"one human, its turn", {H, C}, 0, 0, 0, false, 1, 0, 2},
        {"one human, a computer shown", {H, C}, 1, 0, 1, false, 1, 0, 4},
        {"one human, a computer not shown", {H, C}, 1, 0, 0, false, 1, 0, 0},
        {"one human, fog, a computer shown", {H, C}, 1, 0x20, 1, false, 1, 0, 3},
        {"two humans, fog, none started", {H, H, C}, 2, 0x20, 1, false, 1, 1, 0},
        {"two humans, fog, one started", {H, H, C}, 2, 0x20, 1, true, 1, 1, 3},
        {"network, a computer, no fog", {H, C}, 1, 0, 0, false, 2, 0, 4},
        {"network, a computer, fog", {H, C}, 1, 0x20, 0, false, 2, 0, 3},
        {"network, a human", {H, C}, 0, 0, 0, false, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < kSides; ++s) g.Side[s].playing = 0;
        sides(c.controls);
        g.Side[c.current].viewFlag = c.viewFlag;
        g.Options.byte[2] = c.optionByte2;
        network(c.players, 0);
        gTurnOrder.humanHasStarted = c.humanStarted;
        g.currentSide = int16_t(c.current);
        g.viewingSide = 0;
        computeViewMode();
        EXPECT_EQ(playerMode(), c.wantPlayer);
        EXPECT_EQ(viewMode(), c.wantView);
    }
}

}  // namespace

namespace {

TEST_F(TurnOrderTest, ASideTakenOverByAHumanMovesUpOnRebuildAndThePositionsFollow) {
    network(2, 0);
    sides({H, C, C, C});
    TurnOrder::reset();
    // The record is put by hand in the middle of the turn, with computer side 2 playing and side 3
    // to follow.
    gTurnOrder.currentSide = 2;
    gTurnOrder.currentPosition = 2;
    gTurnOrder.nextSide = 3;
    gTurnOrder.nextPosition = 3;
    g.Side[3].control = H;  // side 3 passes to a player of machine 0
    TurnOrder::rebuild(false);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3})) << "without adopting, this turn keeps its order";
    EXPECT_EQ(nextOrder(), (std::vector<int>{0, 3, 1, 2}));
    // Adopting replaces this turn's list as well. Side 2 moves from position 2 to position 3, and
    // `currentPosition` has to follow it, or side 1 would be taken for the side now playing.
    TurnOrder::rebuild(true);
    EXPECT_EQ(order(), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(int(gTurnOrder.order[gTurnOrder.currentPosition]), 2);
    // A computer's turn followed by a human: this machine's first human.
    EXPECT_EQ(int(gTurnOrder.nextSide), 0);
}

TEST_F(TurnOrderTest, SettingTheCurrentSideMakesItViewedAndPreparesTheNextOrder) {
    sides({H, C, C});
    TurnOrder::reset();
    // One call must bring the turn record and `g` into line: both current sides, the viewed side
    // and the side to come.
    TurnOrder::setCurrentSide(1);
    EXPECT_EQ(TurnOrder::getCurrentSide(), 1);
    EXPECT_EQ(int(g.currentSide), 1);
    EXPECT_EQ(int(g.viewingSide), 1);
    EXPECT_EQ(int(gTurnOrder.nextSide), 2);
    g.Side[2].playing = 0;
    // A negative side serves as a refresh: the current side stays, but the next order is drawn up
    // again and loses side 2, which has just gone out.
    TurnOrder::setCurrentSide(-1);
    EXPECT_EQ(TurnOrder::getCurrentSide(), 1) << "a negative side changes no current side";
    EXPECT_EQ(nextOrder(), (std::vector<int>{0, 1}));
}

TEST_F(TurnOrderTest, CapitalsAndColourArtifactsDecideWhenOneSideHoldsThemAll) {
    sides({H, C});
    int c0 = addCity(0, 0, 0), c1 = addCity(6, 0, 1);
    g.Side[0].capital = int16_t(c0);
    g.Side[1].capital = int16_t(c1);
    g.scenarioKind = 6;
    TurnOrder::reset();
    EXPECT_FALSE(TurnOrder::eliminateSides()) << "each holds its own capital";
    // Without this city side 1 would go out for having none, and the capitals rule would not be
    // shown to work.
    addCity(6, 6, 1);  // side 1 keeps a city when its capital falls
    g.City[c1].owner = 0;
    // The turn moves on before each later call, since a scenario goal may be judged only once
    // within a turn.
    gTurnOrder.turn = 2;
    EXPECT_TRUE(TurnOrder::eliminateSides());
    EXPECT_EQ(int(g.Side[1].playing), 0);

    // Colour artifacts: both carried by heroes of side 1.
    sides({H, C});
    g.City[c1].owner = 1;
    g.scenarioKind = 5;
    int a0 = addItem("artwhite"), a1 = addItem("artyello");
    // The two artifacts go to different heroes of side 1, so the rule must count what the whole
    // side carries and not what one hero holds.
    addHero(1, 6, 0, 1);
    addHero(1, 6, 1, 2);
    giveItem(a0, 1);
    gTurnOrder.turn = 3;
    EXPECT_FALSE(TurnOrder::eliminateSides()) << "one artifact is not carried";
    giveItem(a1, 2);
    gTurnOrder.turn = 4;
    EXPECT_TRUE(TurnOrder::eliminateSides());
    EXPECT_EQ(int(g.Side[0].playing), 0);
    EXPECT_EQ(int(g.Side[1].playing), 1);
}

// The record is a row of 16-bit words. Eight order entries from offset 2 end at 18, where the
// count stands; eight entries of the next order follow from 20 and end at 36, where their count
// stands. Moving a field would break saves already written.
TEST_F(TurnOrderTest, TheSavedFieldsLieAtTheirOffsets) {
    sides({H, C});
    g.gameLimitValue = 9;
    TurnOrder::reset();
    // One step gives the current side, next side and turn values of their own, 0, 1 and 1, in
    // place of the state after a reset.
    TurnOrder::advance();
    rec::RecordWriter w;
    TurnOrder::save(w);
    const std::vector<uint8_t>& b = w.bytes();
    // Joins the low byte first and then the high byte; the cast to int16_t turns 0xFFFF into -1,
    // the mark of an unused entry.
    auto word = [&](size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(word(2), 0);
    EXPECT_EQ(word(4), 1);
    EXPECT_EQ(word(6), -1);
    EXPECT_EQ(word(18), 2);
    EXPECT_EQ(word(36), 2);
    EXPECT_EQ(word(42), 0);   // current side
    EXPECT_EQ(word(44), 1);   // next side
    EXPECT_EQ(word(48), 1);   // turn
    EXPECT_EQ(word(60), 9);   // last turn
    EXPECT_EQ(word(52), -1);  // no time limit
}

}  // namespace

namespace {

// A side changes hands while this turn is under way: the machine keeps this
// turn's list, and the sides still to play this turn are the computer sides
// that have not played; then the next turn starts with this machine's human
// side. Every machine that plays on walks the same computer sides.
TEST_F(TurnOrderTest, ASideChangingHandsMidTurnPlaysNoSideTwiceAndTheNextTurnFollows) {
    struct Case {
        const char* what;
        int own;                 // this machine's player index before the change
        bool computerPhase;      // the change comes while side 3 (a computer) plays
        int changed;             // the side that changes hands
        int newControl;          // its new control
        int leaver;              // the player who left (-1 none)
        std::vector<std::pair<int, int>> want;  // (side, turn) up to this machine's next human side
    } cases[] = {
        {"the host's side goes to the computer, seen by player 1", 1, false, 0, C, 0, {{0, 1}, {3, 1}, {4, 1}, {1, 2}}},
        {"the host's side goes to the computer, seen by player 2", 2, false, 0, C, 0, {{0, 1}, {3, 1}, {4, 1}, {2, 2}}},
        {"a middle client's side goes to the computer, seen by the host", 0, false, 1, C, 1, {{1, 1}, {3, 1}, {4, 1}, {0, 2}}},
        {"a middle client's side goes to the computer, seen by player 2", 2, false, 1, C, 1, {{1, 1}, {3, 1}, {4, 1}, {2, 2}}},
        {"the last client's side goes to the computer", 1, false, 2, C, 2, {{2, 1}, {3, 1}, {4, 1}, {1, 2}}},
        {"a computer side passes to the host while it plays", 1, true, 4, H, -1, {{1, 2}}},
        {"the host's side goes to the computer while side 3 plays", 1, true, 0, C, 0, {{4, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < kSides; ++s) g.Side[s].playing = 0;
        sides({H, H, H, C, C}, {0, 1, 2});
        network(3, c.own);
        TurnOrder::reset();
        TurnOrder::advance();
        // Sides 0 to 2 belong to players 0 to 2, so the first side each machine plays has the same
        // number as the machine.
        ASSERT_EQ(TurnOrder::getCurrentSide(), c.own);
        if (c.computerPhase) {
            TurnOrder::advance();
            ASSERT_EQ(TurnOrder::getCurrentSide(), 3);
        } else {
            TurnOrder::setLocked(1);  // this machine ended its turn and waits
        }
        g.Side[c.changed].control = int16_t(c.newControl);
        int own = c.own;
        // When a player leaves, the indices above it close up by one. With player 0 gone, player 1
        // becomes 0, and its side and this machine's own index must both follow, or the machine
        // would no longer find its human side.
        if (c.leaver >= 0) {
            for (int s = 0; s < kSides; ++s)
                if (g.Side[s].netPlayer > c.leaver) --g.Side[s].netPlayer;
            if (own > c.leaver) --own;
            network(2, own);
        }
        TurnOrder::rebuild(false);
        if (!c.computerPhase) {
            EXPECT_TRUE(TurnOrder::isLocked()) << "a machine that ended its turn stays locked";
        }

        std::vector<std::pair<int, int>> seen;
        // The walk normally ends at the first human side; the bound of 8 stops it if none ever
        // comes up.
        for (int i = 0; i < 8; ++i) {
            TurnOrder::advance();
            const int s = TurnOrder::getCurrentSide();
            seen.push_back({s, TurnOrder::getTurn()});
            // The test for a negative side comes first, so that -1 never indexes `g.Side`.
            if (s < 0 || g.Side[s].control == H) break;
        }
        EXPECT_EQ(seen, c.want);
    }
}

}  // namespace
