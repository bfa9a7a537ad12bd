// The turn clock on the virtual clock: the limit's text, the countdown of
// the info line, the end of the turn at 0:00 and its guards, and the last
// countdown under a popup with its drop on a change of side or turn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/screens/main_screen.h"
#include "game/rules/turn_order.h"
#include "game/screens/turn_clock.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_record.h"
#include "tests/game/world_fixture.h"
#include "tests/support/test_env.h"

namespace {

class TurnClock : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Side 0 human, side 1 computer, each with a city and at war; limit
        // 3 (1:30).
        for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].present = g.Side[s].playing = 0;
        for (int s = 0; s < 2; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = s == 0 ? -1 : 0;
            addCity(2 + 6 * s, 2, s);
            g.Diplomacy[s].state[1 - s] = g.Diplomacy[s].proposal[1 - s] = 2;
        }
        for (int s = 2; s < kSides; ++s) g.Side[s].control = 3;
        g.Options.byte[3] = 3 << 3;
        TurnOrder::reset();
        runTurnLoop();  // stops at side 0, whose turn starts
        startTurnTimer();
    }
};

class TurnLimitText : public testenv::Headless {};

TEST_F(TurnLimitText, ByOptionByte) {
    struct Case {
        uint8_t byte;
        int limit;
        const char* text;
    } const cases[] = {{0, 0, "0:00"}, {7, 0, "0:00"}, {8, 1, "0:30"}, {24, 3, "1:30"}, {32, 4, "2:00"}, {248, 31, "15:30"}};
    for (const Case& c : cases) {
        g.Options.byte[3] = c.byte;
        EXPECT_EQ(turnTimeLimit(), c.limit) << int(c.byte);
        EXPECT_EQ(turnTimeLimitText(), c.text) << int(c.byte);
    }
}

TEST_F(TurnClock, CountsDownFromTheLimitAndEndsTheTurnAtZero) {
    updateClockText(true);
    EXPECT_STREQ(clockText(), "1:30");
    clock().advance(1000);
    updateClockText(true);
    EXPECT_STREQ(clockText(), "1:29");
    clock().advance(88'500);
    updateClockText(true);
    EXPECT_STREQ(clockText(), "0:00");
    EXPECT_EQ(currentTurn(), 1);
    clock().advance(500);
    updateClockText(true);
    // The computer side passed; the human side's second turn began with a
    // fresh clock.
    EXPECT_EQ(currentTurn(), 2);
    EXPECT_EQ(g.currentSide, 0);
    updateClockText(true);
    EXPECT_STREQ(clockText(), "1:30");
}

TEST_F(TurnClock, ExpiryEndsNothingWhenLockedOrNotAskedTo) {
    clock().advance(90'000);
    gTurnOrder.locked = 1;
    updateClockText(true);
    EXPECT_STREQ(clockText(), "0:00");
    EXPECT_EQ(currentTurn(), 1);
    gTurnOrder.locked = 0;
    updateClockText(false);
    EXPECT_EQ(currentTurn(), 1);
    updateClockText(true);
    EXPECT_EQ(currentTurn(), 2);
}

TEST_F(TurnClock, WithoutALimitOrForAComputerSideTheTimeOfDayShows) {
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) g.Options.byte[3] = 0;
        else g.Side[0].control = 0;
        clock().advance(200'000);
        updateClockText(true);
        const std::string text = clockText();
        ASSERT_EQ(text.size(), 8u) << text;
        EXPECT_EQ(text[2], ':');
        EXPECT_EQ(text[5], ':');
        EXPECT_EQ(currentTurn(), 1);
    }
}

TEST_F(TurnClock, ThePopupCountdownRunsTwentySecondsThenEndsTheTurn) {
    mainScreenNotify(1);  // the page has loaded
    clock().advance(89'999);
    EXPECT_FALSE(checkTurnTimeLimit());
    EXPECT_FALSE(countdownActive());
    clock().advance(1);
    EXPECT_FALSE(checkTurnTimeLimit());  // starts the countdown
    EXPECT_TRUE(countdownActive());
    EXPECT_TRUE(setTurnTimerCursor());
    clock().advance(19'999);
    EXPECT_FALSE(checkTurnTimeLimit());
    clock().advance(1);
    EXPECT_TRUE(checkTurnTimeLimit());
    EXPECT_FALSE(countdownActive());
    EXPECT_EQ(currentTurn(), 2);
}

TEST_F(TurnClock, ACountdownIsDroppedOnAnotherSideOrTurnAndWaitsWhileLocked) {
    mainScreenNotify(1);  // the page has loaded
    struct Case {
        const char* what;
        void (*change)();
    } const cases[] = {
        {"side", [] { g.currentSide = 2, g.Side[2].control = -1; }},
        {"turn", [] { setCurrentTurn(currentTurn() + 1); }},
    };
    for (const Case& c : cases) {
        g.currentSide = 0;
        startTurnTimer();
        clock().advance(90'000);
        checkTurnTimeLimit();
        ASSERT_TRUE(countdownActive()) << c.what;
        c.change();
        EXPECT_FALSE(setTurnTimerCursor()) << c.what;
        EXPECT_FALSE(countdownActive()) << c.what;
        g.Side[2].control = 3;
    }

    g.currentSide = 0;
    startTurnTimer();
    clock().advance(90'000);
    checkTurnTimeLimit();
    gTurnOrder.locked = 1;
    clock().advance(20'000);
    const int turn = currentTurn();
    EXPECT_FALSE(checkTurnTimeLimit());
    EXPECT_EQ(currentTurn(), turn);
}

TEST_F(TurnClock, NothingCountsDownWhileTheMainScreenIsClosedOrPlayersAreAwaited) {
    clock().advance(200'000);
    EXPECT_FALSE(checkTurnTimeLimit());
    EXPECT_FALSE(countdownActive());
    mainScreenNotify(1);  // the page has loaded
    setWaitingForPlayers(true);
    EXPECT_FALSE(checkTurnTimeLimit());
    EXPECT_FALSE(countdownActive());
}

TEST_F(TurnClock, TheDeadlineCanBeSetAndSuspended) {
    setTurnDeadlineIn(90'000);
    updateClockText(false);
    EXPECT_STREQ(clockText(), "1:30");
    suspendTurnTimer();
    clock().advance(3'600'000);
    updateClockText(true);
    EXPECT_STREQ(clockText(), "1:30");  // capped at the limit, nothing ended
    EXPECT_EQ(currentTurn(), 1);
}

TEST_F(TurnClock, ANewDeadlineShowsOnTheClockAtOnce) {
    // The clock text of the turn before (or the time of day) must not stand
    // until the next tick.
    struct Case {
        const char* what;
        int limitByte, control;
        void (*set)();
        const char* clock;
    } const cases[] = {
        {"a fresh turn", 3 << 3, -1, [] { startTurnTimer(); }, "1:30"},
        {"a loaded game's time left", 3 << 3, -1, [] { setTurnDeadlineIn(45'500); }, "0:45"},
        {"the banner's suspension, capped", 3 << 3, -1, [] { suspendTurnTimer(); }, "1:30"},
        {"no limit", 0, -1, [] { startTurnTimer(); }, "old"},
        {"a computer side", 3 << 3, 0, [] { startTurnTimer(); }, "old"},
    };
    for (const Case& c : cases) {
        g.Options.byte[3] = uint8_t(c.limitByte);
        g.Side[0].control = int16_t(c.control);
        clock().advance(100'000);
        updateClockText(false);  // 0:00 or the time of day
        const std::string before = clockText();
        c.set();
        EXPECT_EQ(clockText(), std::string(c.clock) == "old" ? before : c.clock) << c.what;
        EXPECT_EQ(currentTurn(), 1) << c.what;
    }
}

}  // namespace
