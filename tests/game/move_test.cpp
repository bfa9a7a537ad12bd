// Stack movement on one machine (the host): the step each situation gives,
// the host's timer over several sides, the reservation table, applying a
// step (facing, marks, exploring, boarding and landing, square effects),
// the mover's wait on the virtual clock and the animation hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "game/ai/ai_utilities.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/session_events.h"
#include "game/rules/turn_calls.h"
#include "game/screens/stack_panel.h"
#include "game/state/army_updates.h"
#include "game/state/computer_turn_state.h"
#include "game/state/extra_options.h"
#include "game/state/fog.h"
#include "game/state/preferences.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

using testenv::World;

// One entry per call of the animation hook. The length of gHookCalls therefore tells how often a
// batch of steps was handed on, and `count` tells how many steps that batch held. The tests read
// frames and pixels as the number of drawing steps and the distance of each.
struct HookCall {
    int count, frames, pixels;
};
std::vector<HookCall> gHookCalls;
bool gHookShows = true;  // what the recording hook answers: the steps were shown
// Stands in for the real animation. It ignores the step array and keeps only plain numbers, so
// nothing in gHookCalls points into a message after the call returns. The answer comes from
// gHookShows, which lets a test pretend that the player did or did not see the steps.
bool recordHook(const MoveStep*, int count, int frames, int pixels) {
    gHookCalls.push_back({count, frames, pixels});
    return gHookShows;
}

class Move : public World {
protected:
    // Every test starts as a solo session whose received messages go to the game's own dispatcher,
    // so a request or step sent here runs through the registered handlers on the same machine.
    // Land and water both cost 2 points a square, and the worked numbers in the tests below rest
    // on that.
    void SetUp() override {
        World::SetUp();
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        gTerrainTable.type[testenv::kWater].moveValue = 2;
        gExtraOptions = ExtraOptions{};
        gameSession().xStartSolo();
        gameSession().receive = dispatchGameMessage;
        registerMessageHandlers();
        gMachine.move.reset();
        clearPathRecords();
        // State 2 is war and 0 is peace, so all sides start at war with each other. A test that
        // wants neighbours to be passed over has to call peace() first.
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSidesWithNeutral; ++b) g.Diplomacy[a].state[b] = 2;
        gHookCalls.clear();
        gHookShows = true;
        setMoveAnimationHook(recordHook);
        // Speed 0 fixes the animation through an override, so the hook's numbers do not depend on
        // the preference. TearDown passes -1, which takes the override away again.
        setMoveAnimationSpeed(0);
        gTurnCalls.log = &log;
    }
    // The log pointer, the timer callback and the pump must all be detached here. The log is a
    // member of this fixture, and several pumps reach the fixture through a static pointer, so
    // either one left in place would refer to an object that is gone by the next test.
    void TearDown() override {
        gTurnCalls.log = nullptr;
        setMoveAnimationHook(nullptr);
        setMoveAnimationSpeed(-1);
        xTimer.xSetCallback(kMoveTimerSlot, nullptr, 0);
        gMachine.move.reset();
        gMachine.pump = nullptr;
        resetMachineContext();
        gameSession().xStartSolo();
        World::TearDown();
    }

public:
    using World::addArmy;
    using World::addCity;
    using World::addHero;
    using World::addRuin;
    using World::clock;

    // A stack of `n` armies of `side` at (x, y) with `moves` points, selected
    // and sent towards (dx, dy) (no destination when dx < 0).
    int stack(int side, int x, int y, int dx, int dy, int n = 1, int moves = 12) {
        // Id 0 means "no army yet" here, as it means "nothing selected" in a selection's leader.
        // The first army placed becomes the leader and the returned id; the others share its
        // square and its points.
        int first = 0;
        for (int i = 0; i < n; ++i) {
            int id = addArmy(side, x, y);
            g.Army[id].setMovesLeft(moves);
            if (!first) first = id;
        }
        // The map's marks are rebuilt once everything is placed and before the selection and the
        // path search. This is why the tests add blocking armies and cities first and call stack()
        // last: its rebuild covers them too.
        rebuildMapOwnership();
        msgSelectStack(side, first);
        if (dx >= 0) setStackDestination(side, dx, dy);
        return first;
    }
    // Leaves gStackSelection alone. Table tests that reuse the world mostly wipe the selections as
    // well, since a selection kept from the case before would name an army that no longer exists.
    static void clearArmies() {
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
    }
    // Sets both directions, because Diplomacy holds one state for each ordered pair of sides.
    static void peace(int a, int b) { g.Diplomacy[a].state[b] = g.Diplomacy[b].state[a] = 0; }

protected:
    std::vector<std::string> log;
};

TEST_F(Move, StepKindsTable) {
    // `consumed` is how many squares of the path the step uses up, and `points` is what they cost:
    // one land square gives 1 and 2, two squares give 2 and 4. An x of -1 means the square is not
    // compared. The checks at the end compare consumed and points only for some kinds, so the
    // numbers in the other rows have no effect.
    struct Case {
        const char* name;
        void (*setUp)(Move&);
        int kind, x, y, consumed, points;
    };
    const Case cases[] = {
        {"a free square", [](Move& m) { m.stack(0, 0, 0, 3, 0); }, kStepMove, 1, 0, 1, 2},
        {"no stack", [](Move&) {}, kStepNoStack, -1, -1, 1, 0},
        {"on the destination",
         [](Move& m) {
             // The path is made first and the army then set on its last square by hand, so the
             // leader stands on its destination while the path still exists. That is the state
             // which gives the arrival step.
             int id = m.stack(0, 0, 0, 3, 0);
             g.Army[id].x = 3;
         },
         kStepArrived, -1, -1, 1, 255},
        {"an army at war ahead",
         [](Move& m) {
             m.addArmy(1, 1, 0);
             m.stack(0, 0, 0, 3, 0);
         },
         kStepBlocked, 1, 0, 1, 0},
        {"another side's city ahead",
         [](Move& m) {
             m.addCity(1, 0, 1);
             m.stack(0, 0, 0, 1, 0);
         },
         kStepCity, 1, 0, 1, 0},
        {"a full own stack is passed over",
         [](Move& m) {
             // Eight armies fill a square, so the moving one cannot join them. The step goes on to
             // (2,0) and pays for both squares, 2 + 2 = 4.
             for (int i = 0; i < 8; ++i) m.addArmy(0, 1, 0);
             m.stack(0, 0, 0, 3, 0);
         },
         kStepMove, 2, 0, 2, 4},
        {"joining 7 own armies: exactly the stack limit",
         [](Move& m) {
             // 7 standing armies plus the moving one make 8, which still fits. One more would turn
             // this case into the next one.
             for (int i = 0; i < 7; ++i) m.addArmy(0, 1, 0);
             m.stack(0, 0, 0, 1, 0);
         },
         kStepMove, 1, 0, 1, 2},
        {"only full own stacks ahead",
         [](Move& m) {
             // The full square is the destination itself, so no later square on the path could
             // take the stack, and the step ends the move instead of passing over.
             for (int i = 0; i < 8; ++i) m.addArmy(0, 1, 0);
             m.stack(0, 0, 0, 1, 0);
         },
         kStepFull, -1, -1, 1, 0},
        {"too few points", [](Move& m) { m.stack(0, 0, 0, 3, 0, 1, 1); }, kStepNoPoints, -1, -1, 1, 0},
        {"a side at peace is passed over",
         [](Move& m) {
             peace(0, 1);
             m.addArmy(1, 1, 0);
             m.stack(0, 0, 0, 3, 0);
         },
         kStepMove, 2, 0, 2, 4},
        {"only sides at peace ahead",
         [](Move& m) {
             peace(0, 1);
             m.addArmy(1, 1, 0);
             m.stack(0, 0, 0, 1, 0);
         },
         kStepPeaceful, -1, -1, 1, 0},
        {"a reserved square",
         [](Move& m) {
             m.stack(0, 0, 0, 3, 0);
             // A reservation of value 1 lasts for one tick, one of value 2 until it is released;
             // ReservationTable shows the difference. This case and the next use one of each, and
             // both make the stack wait.
             reserveSquare(1, 0, 1);
         },
         kStepWait, -1, -1, 1, 0},
        {"the own square reserved",
         [](Move& m) {
             m.stack(0, 0, 0, 3, 0);
             reserveSquare(0, 0, 2);
         },
         kStepWait, -1, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(8, 3);
        clearArmies();
        g.nCity = 0;
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSidesWithNeutral; ++b) g.Diplomacy[a].state[b] = 2;
        // Needed between the cases: without it the reservation of (1,0) made by "a reserved
        // square" would still stand in the last case, which would then wait for the wrong reason.
        clearSquareReservations();
        clearPathRecords();
        // The set-up runs after every reset, so it sees an empty map with all sides at war and can
        // change only what its case needs.
        c.setUp(*this);
        // Copies: the macros bind references, and the step's fields are
        // packed, so they may sit at odd addresses.
        const MoveStep st = computeMoveStep(0);
        EXPECT_EQ(int(st.kind), c.kind);
        if (c.x >= 0) {
            EXPECT_EQ(int(st.x), c.x);
            EXPECT_EQ(int(st.y), c.y);
        }
        if (c.kind == kStepMove || c.kind == kStepFull || c.kind == kStepPeaceful) {
            EXPECT_EQ(int(st.consumed), c.consumed);
        }
        if (c.kind == kStepMove || c.kind == kStepArrived) {
            EXPECT_EQ(st.points, c.points);
        }
    }
}

TEST_F(Move, TimerMovesSidesInOrderAndTheHigherWaitsForASquare) {
    makeMap(6, 4);
    peace(0, 1);
    // Side 0 crosses (2,1) eastwards, side 1 southwards.
    const int a = stack(0, 1, 1, 3, 1);
    const int b = stack(1, 2, 0, 2, 2);
    msgRequestStackMove(0);
    msgRequestStackMove(1);
    // Both stacks want (2,1) in this tick. Sides are handled in rising order, so side 0 gets the
    // square and side 1 keeps its place at (2,0).
    moveTimerTick();
    EXPECT_EQ(g.Army[a].x, 2);
    EXPECT_EQ(g.Army[b].y, 0) << "side 1 waits a tick";
    EXPECT_FALSE(isStackMoveInFlight());
    // Side 0 still stands on (2,1) when this tick begins and goes on to (3,1). Side 1 passes over
    // that square and lands on (2,2), two squares in one step, which it may do only because the
    // sides are at peace.
    moveTimerTick();
    EXPECT_EQ(g.Army[a].x, 3);
    EXPECT_EQ(g.Army[b].y, 2) << "the next tick it passes its peaceful neighbour";
    moveTimerTick();  // both arrive: their requests end
    EXPECT_FALSE(isMoveRequested(0));
    EXPECT_FALSE(isMoveRequested(1));
    EXPECT_EQ(g.Army[a].destX, -1);
    // One call for each tick that had something to send: the single step of side 0, then the steps
    // of both sides together, then the arrivals. A waiting side adds nothing to the count, hence 1
    // in the first call.
    ASSERT_EQ(gHookCalls.size(), 3u);
    EXPECT_EQ(gHookCalls[0].count, 1);
    EXPECT_EQ(gHookCalls[1].count, 2);
    moveTimerTick();
    EXPECT_EQ(gHookCalls.size(), 3u) << "nothing requested, nothing sent";
}

// lastMoveStart gives the square a side's stack stood on before its latest step, not where the
// whole move began. For side 0 it is (1,1) after the first tick and (2,1) after the second. It
// returns false when there is no such step.
TEST_F(Move, TheAnimationStartsWhereEachStackStoodBeforeItsSteps) {
    makeMap(6, 4);
    peace(0, 1);
    stack(0, 1, 1, 3, 1);
    stack(1, 2, 0, 2, 2);
    msgRequestStackMove(0);
    msgRequestStackMove(1);
    int x = 0, y = 0;
    moveTimerTick();
    ASSERT_TRUE(lastMoveStart(0, &x, &y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    moveTimerTick();
    ASSERT_TRUE(lastMoveStart(0, &x, &y));
    EXPECT_EQ(x, 2) << "the second tick starts from the square the first reached";
    ASSERT_TRUE(lastMoveStart(1, &x, &y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(lastMoveStart(5, &x, &y)) << "a side that never moved";
    EXPECT_FALSE(lastMoveStart(8, &x, &y));
}

TEST_F(Move, EndingStepsReleaseTheMoverWithTheirValues) {
    // `value` is what executeStackMove returns for a step of that kind, so callers can tell an
    // ordinary end (1) from a blocked way (2) and from the other reasons (5). Running out of
    // points is the one case here that also drops the selection and marks the army as waiting.
    struct Case {
        const char* name;
        int kind, value;
        bool deselected;
    };
    const Case cases[] = {
        {"arrived", kStepArrived, 1, false},   {"no stack", kStepNoStack, 1, false},
        {"blocked", kStepBlocked, 2, false},   {"city", kStepCity, 5, false},
        {"full", kStepFull, 5, false},         {"peace", kStepPeaceful, 5, false},
        {"no points", kStepNoPoints, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(6, 3);
        clearArmies();
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        const int id = stack(0, 0, 0, 4, 0);
        msgRequestStackMove(0);
        MoveStep st{};
        st.kind = int16_t(c.kind);
        st.side = 0;
        // (3,1) is neither the stack's square nor its destination, so when getBlockedSquare
        // returns it below, the value can only have come from this step.
        st.x = 3;
        st.y = 1;
        st.consumed = 1;
        int answer = -99;
        gMachine.pump = nullptr;
        // The wait runs while the step comes in through the pump.
        static MoveStep pending;
        // The pump lambda captures nothing, so the step it sends has to sit in static storage, and
        // it is refilled for each case before the wait starts.
        pending = st;
        gMachine.pump = [] { sendStackMove(1, &pending); };
        answer = executeStackMove(0);
        EXPECT_EQ(answer, c.value);
        EXPECT_FALSE(isMoveRequested(0));
        EXPECT_EQ(gStackSelection[0].leader == 0, c.deselected);
        if (c.deselected) {
            EXPECT_TRUE(g.Army[id].waiting());
        }
        if (c.kind == kStepBlocked) {
            int x = 0, y = 0;
            getBlockedSquare(0, x, y);
            EXPECT_EQ(x, 3);
            EXPECT_EQ(y, 1);
        }
    }
}

// Plays a whole move through the blocking call. executeStackMove runs the pump while it waits, the
// pump ticks the timer, the timer sends the steps, and the arrival step ends the wait. Time passes
// only on the virtual clock, by 100 ms a pump.
TEST_F(Move, ExecuteWalksToTheDestinationThroughTheTimer) {
    makeMap(8, 3);
    const int id = stack(0, 0, 0, 5, 2);
    startSimultaneousMoveTimer();
    static Move* self;
    self = this;
    gMachine.pump = [] {
        xTimer.xTick();
        self->clock().advance(100);
    };
    EXPECT_EQ(executeStackMove(0), 1);
    EXPECT_EQ(g.Army[id].x, 5);
    EXPECT_EQ(g.Army[id].y, 2);
    // Five steps bring the stack from (0,0) to (5,2), since a diagonal step counts as one square.
    // At 2 points each they use 10 of the 12.
    EXPECT_EQ(g.Army[id].movesLeft(), 12 - 10);
    EXPECT_TRUE(cell(5, 2).occupied());
    EXPECT_FALSE(cell(0, 0).occupied());
    // Arriving clears the destination, and without one the call returns -1 at once instead of
    // waiting.
    EXPECT_EQ(executeStackMove(0), -1) << "no destination any more";
    EXPECT_EQ(executeStackMove(9), -1);
}

// A step a tick (two pumps of 100 ms) while the player sees the steps, a
// human side's always; a computer side's steps nobody sees follow each other
// at once after the first, on one machine.
TEST_F(Move, UnseenStepsOfAComputerSideWaitForNoTick) {
    static Move* self;
    self = this;
    // `control` is the side's controller, 2 for a computer and -1 for a human. `shown` is what the
    // hook will answer. `hurried` says whether the steps should then follow each other without
    // waiting for the timer.
    struct Case {
        const char* what;
        int control;
        bool shown;
        bool hurried;
    } const cases[] = {
        {"a computer side's steps shown", 2, true, false},
        {"a computer side's steps unseen", 2, false, true},
        {"a human side's steps, whatever the hook says", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearArmies();
        gMachine.move.reset();
        makeMap(12, 3);
        g.Side[0].control = int16_t(c.control);
        gHookShows = c.shown;
        gHookCalls.clear();
        // 30 points are enough for the whole way of 8 squares at 2 points each, so a lack of
        // points cannot end the move early and spoil the timing.
        const int id = stack(0, 0, 0, 8, 0, 1, 30);
        startSimultaneousMoveTimer();
        gMachine.pump = [] {
            xTimer.xTick();
            self->clock().advance(100);
        };
        // A first move teaches the machine whether the steps are seen.
        setStackDestination(0, 1, 0);
        // Only the second move is timed. This one covers a single square, so the hook has answered
        // at least once before the clock is read.
        ASSERT_EQ(executeStackMove(0), 1);
        setStackDestination(0, 8, 0);
        const uint64_t start = clock().ms();
        EXPECT_EQ(executeStackMove(0), 1);
        const uint64_t spent = clock().ms() - start;
        EXPECT_EQ(g.Army[id].x, 8);
        // Seven steps remain from x 1 to x 8. At a step a tick they need at least 7 x 200 = 1400
        // ms, while the unseen ones must finish in under 700 ms, which is fewer than seven pumps.
        if (c.hurried) {
            EXPECT_LT(spent, 7 * 100u) << "seven steps and the arrival, fewer pumps than steps";
        } else {
            EXPECT_GE(spent, 7 * 200u) << "a step a tick";
        }
    }
    g.Side[0].control = -1;
}

TEST_F(Move, TheMoversPlayerHearsTheLeadersSoundFromTheFirstStepToTheEnd) {
    // Only the machine whose human side moves plays it; another machine,
    // or a computer side, moves in silence.
    struct Case {
        // `player` is the machine the side belongs to; this one is player 0. The sound needs both
        // conditions, a human controller and the own machine, and the two silent rows each break
        // one of them.
        const char* what;
        int control, player;
        bool heard;
    } const cases[] = {
        {"this machine's human side", kControlHuman, 0, true},
        {"a computer side", 0, 0, false},
        {"another machine's human side", kControlHuman, 1, false},
    };
    static Move* self;
    self = this;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearArmies();
        makeMap(8, 3);
        g.Side[0].control = int16_t(c.control);
        g.Side[0].netPlayer = uint8_t(c.player);
        const int id = stack(0, 0, 0, 3, 0);
        startSimultaneousMoveTimer();
        testenv::RecordingPresenter shown;
        shown.install();
        // The sound starts before the host's first step and ends after the
        // last one.
        gMachine.pump = [] {
            xTimer.xTick();
            self->clock().advance(100);
        };
        // Cleared right before the move, so that the first and last entries checked below belong
        // to the move and not to the set-up.
        shown.calls.clear();
        EXPECT_EQ(executeStackMove(0), 1);
        EXPECT_EQ(g.Army[id].x, 3);
        // Cue 11 is the one expected from this leader, once. The same list is compared with the
        // started and the stopped cues, so a sound left running fails the test just as a missing
        // one does.
        const std::vector<int> played = c.heard ? std::vector<int>{11} : std::vector<int>{};
        EXPECT_EQ(shown.soundCues, played);
        EXPECT_EQ(shown.stoppedCues, played);
        if (c.heard) {
            EXPECT_EQ(shown.calls.front(), "playSoundCue");
            EXPECT_EQ(shown.calls.back(), "stopSoundCue");
        }
        // Empties the timer slot, so the next case builds its map and stack with no move tick
        // registered until it starts the timer itself.
        xTimer.xSetCallback(kMoveTimerSlot, nullptr, 0);
    }
}

// With two players and own index 1 this machine is a client: it only asks and waits for the host's
// steps. A wait without an answer ends with 0 and a cancel request, so the host does not keep a
// request that nobody waits for.
TEST_F(Move, ClientWaitOpensTheWaitScreenThenGivesUp) {
    makeMap(8, 3);
    stack(0, 0, 0, 5, 0);
    gameSession().playerCount = 2;
    gameSession().ownIndex = 1;
    const uint64_t start = clock().ms();
    static Move* self;
    self = this;
    // The client's pump: the host relays the request back at once and then
    // never answers; 100 ms pass a pump.
    gMachine.pump = [] {
        if (gMachine.relay.waiting > 0) --gMachine.relay.waiting;
        self->clock().advance(100);
    };
    EXPECT_EQ(executeStackMove(0), 0);
    const uint64_t waited = clock().ms() - start;
    // The wait runs 5 s before the screen opens and then 120 s up to the deadline, 125 s in all.
    // The 200 ms on top allow for the clock moving in pumps of 100 ms.
    EXPECT_GE(waited, 125000u);
    EXPECT_LE(waited, 125200u);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "openMoveWaitScreen"), log.end());
    const xcNetSession& s = gameSession();
    // sendIndex is the slot the next message will take in a ring of 16, so adding 15 modulo 16
    // gives the slot before it, the last message sent. With sendIndex 0 that is slot 15.
    EXPECT_EQ(s.sendRing[(s.sendIndex + 15) % 16].id, 332) << "RequestCancelMove went out last";

    // The same give-up in a running move-all stops it: the second stack
    // with a destination is never selected.
    setStackDestination(0, 5, 0);
    const int other = addArmy(0, 0, 2);
    g.Army[other].setMovesLeft(12);
    // The destination is written by hand, without selecting the army. Selecting it would send a
    // message, so if the move-all went on to this stack, 332 would no longer be the last id in the
    // ring.
    g.Army[other].destX = 5;
    g.Army[other].destY = 2;
    moveAllStacks();
    EXPECT_EQ(s.sendRing[(s.sendIndex + 15) % 16].id, 332) << "no stack selected after the give-up";
}

// The wait's clock counts down from the deadline the wait opens with, and
// a give-up while the wait shows (the turn's time ran out) ends the move at
// once with RequestCancelMove and stops a move-all.
TEST_F(Move, TheMoveWaitCountsDownAndTheTurnsEndGivesTheMoveUp) {
    // The clock shows whole seconds left, rounded down, and stays at 0:00 once the deadline has
    // passed. At 119001 only 999 ms remain, hence 0:00. In the last row the 32-bit difference is
    // 5000 + 4096 = 9096 ms, so a deadline beyond the wrap still reads as 0:09.
    struct Case {
        uint32_t deadline, now;
        const char* shown;
    } const clocks[] = {
        {120000, 0, "2:00"},
        {120000, 1000, "1:59"},
        {120000, 119001, "0:00"},
        {120000, 120000, "0:00"},
        {120000, 190000, "0:00"},
        {5000, 0xFFFFF000u, "0:09"},  // the system clock wrapped
    };
    for (const Case& c : clocks) EXPECT_EQ(moveWaitClock(c.deadline, c.now), c.shown) << c.now;
    EXPECT_FALSE(giveUpWaitingMove()) << "no move waits";

    // Notes the deadline the wait opens with and counts how often a move-all is stopped. A
    // deadline of 0 means the wait screen has not opened yet, which the pump below relies on.
    struct WaitShown : GamePresenter {
        uint32_t deadline = 0;
        int aborts = 0;
        bool openMoveWaitScreen(uint32_t d) override {
            deadline = d;
            return true;
        }
        void abortMoveAll(int) override { ++aborts; }
    };
    static WaitShown shown;
    // Reset here, as are the other statics, because static objects keep their values when the test
    // is run again in the same process.
    shown = WaitShown{};
    setPresenter(&shown);
    makeMap(8, 3);
    stack(0, 0, 0, 5, 0);
    gameSession().playerCount = 2;
    gameSession().ownIndex = 1;
    static Move* self;
    self = this;
    static uint64_t openedAt;
    openedAt = 0;
    static std::string atOneSecond;
    atOneSecond.clear();
    static bool gaveUp;
    gaveUp = false;
    // The host never answers; 10 s after the wait opened the turn's time runs out.
    gMachine.pump = [] {
        if (gMachine.relay.waiting > 0) --gMachine.relay.waiting;
        self->clock().advance(100);
        // Until the screen opens there is no deadline to count from, so the pump only lets time
        // pass. The first pump after the opening sets openedAt, and the 10 s are measured from
        // there.
        if (!shown.deadline) return;
        const uint64_t now = self->clock().ms();
        if (!openedAt) openedAt = now;
        // The deadline is on the 32-bit system clock, so the time left is taken in 32 bits as
        // well. The first reading with between 119 and 120 seconds left is kept, for example
        // 119900 ms, which shows as 1:59.
        const uint32_t left = shown.deadline - uint32_t(xGetMs());
        if (left < 120000 && left >= 119000 && atOneSecond.empty())
            atOneSecond = moveWaitClock(shown.deadline, uint32_t(xGetMs()));
        // The flag makes the give-up happen once, even if the pump runs again before
        // executeStackMove returns.
        if (now - openedAt >= 10000 && !gaveUp) {
            gaveUp = true;
            EXPECT_TRUE(giveUpWaitingMove());
        }
    };
    const uint64_t start = clock().ms();
    EXPECT_EQ(executeStackMove(0), 0);
    setPresenter(nullptr);
    const uint64_t waited = clock().ms() - start;
    // 5 s until the screen opens plus 10 s until the turn's end make 15 s. Waiting for the
    // deadline would have taken 125 s.
    EXPECT_GE(waited, 15000u);
    EXPECT_LE(waited, 15300u) << "given up at the turn's end, not at the deadline";
    EXPECT_EQ(atOneSecond, "1:59");
    EXPECT_EQ(shown.aborts, 1) << "a move-all stops";
    const xcNetSession& s = gameSession();
    EXPECT_EQ(s.sendRing[(s.sendIndex + 15) % 16].id, 332) << "RequestCancelMove went out last";
}

// Event -4 reports that the player given as its second argument has left. Player 0 is the host
// here: without it no step can come, so the wait ends with -1. When player 1 leaves, the host can
// still answer and the wait goes on.
TEST_F(Move, TheHostLeavingReleasesTheMoverWithMinusOne) {
    makeMap(8, 3);
    stack(0, 0, 0, 5, 0);
    gameSession().playerCount = 2;
    gameSession().ownIndex = 1;
    gMachine.pump = [] {
        // The event is raised only once the relay has nothing waiting, so the host leaves while
        // the client is waiting for steps and not for its own request to come back.
        if (gMachine.relay.waiting > 0) --gMachine.relay.waiting;  // the host relayed the request
        else handleSessionEvent(-4, 0);
    };
    EXPECT_EQ(executeStackMove(0), -1);
    EXPECT_FALSE(isMoveRequested(0));
    // Another player leaving does not end the wait.
    static int pumps;
    // The third pump ends the wait with 5. Getting 5 and not -1 shows that the earlier leave
    // events did not end it. It also shows that the destination outlived the first wait, since a
    // stack without one gets -1 at once.
    pumps = 0;
    gMachine.pump = [] {
        if (gMachine.relay.waiting > 0) --gMachine.relay.waiting;
        handleSessionEvent(-4, 1);
        if (++pumps == 3) msgCancelMove(0, 5);
    };
    EXPECT_EQ(executeStackMove(0), 5);
}

// Event -5 makes this machine the host, which must then drive the moves itself. The event may come
// twice, so registering has to reuse the slot: a second registration elsewhere would run the move
// tick twice as often.
TEST_F(Move, ANewHostRegistersTheTimerOnce) {
    xTimer.xSetCallback(kMoveTimerSlot, nullptr, 0);
    handleSessionEvent(-5, 0);
    EXPECT_EQ(xTimer.callback[kMoveTimerSlot], &moveTimerTick);
    EXPECT_EQ(xTimer.period[kMoveTimerSlot], kMoveTimerTicks);
    handleSessionEvent(-5, 0);
    int registered = 0;
    // Counts over all timer slots and not just kMoveTimerSlot, so a duplicate in another slot
    // would be found too.
    for (auto* cb : xTimer.callback) registered += cb == &moveTimerTick;
    EXPECT_EQ(registered, 1);
}

// The value in the cancel message becomes the return value of executeStackMove unchanged. 7 is
// used because none of the ending steps above gives it.
TEST_F(Move, CancelMoveEndsTheWaitWithItsValue) {
    makeMap(8, 3);
    stack(0, 0, 0, 5, 0);
    gMachine.pump = [] { msgCancelMove(0, 7); };
    EXPECT_EQ(executeStackMove(0), 7);
}

TEST_F(Move, ReservationTable) {
    int16_t list[3][2] = {{1, 1}, {2, 2}, {3, 3}};
    // The arguments are the list, its length and the reservation's value. The call returns 1 when
    // the whole list could be taken.
    EXPECT_EQ(reserveSquares(list, 3, 2), 1);
    EXPECT_EQ(squareReservation(2, 2), 2);
    // (5,5) is free but (3,3) is already held by the first list. The call returns 0 and must not
    // leave (5,5) behind, or a move that was refused would go on blocking a square.
    int16_t overlap[2][2] = {{5, 5}, {3, 3}};
    EXPECT_EQ(reserveSquares(overlap, 2, 1), 0);
    EXPECT_EQ(squareReservation(5, 5), 0) << "all or none";
    // Value 1 is dropped by releaseTickReservations, while the squares held with value 2 outlive
    // it.
    EXPECT_EQ(reserveSquare(6, 6, 1), 1);
    releaseTickReservations();
    EXPECT_EQ(squareReservation(6, 6), 0);
    EXPECT_EQ(squareReservation(1, 1), 2) << "held until released";
    // A length of 2 releases only the first two entries, so (3,3) stays held. It is released on
    // its own afterwards, which leaves the table empty before it is filled.
    releaseSquares(list, 2);
    EXPECT_EQ(squareReservation(1, 1), 0);
    EXPECT_EQ(squareReservation(3, 3), 2);
    releaseSquare(3, 3);
    // A full table leaves the rest unreserved.
    for (int i = 0; i < kReservations; ++i) EXPECT_EQ(reserveSquare(i, 0, 2), 1);
    // With the table full the call still returns 1, though nothing is stored. The return value
    // alone therefore does not prove that a square is held; squareReservation does.
    EXPECT_EQ(reserveSquare(0, 9, 2), 1);
    EXPECT_EQ(squareReservation(0, 9), 0);
    clearSquareReservations();
    EXPECT_EQ(squareReservation(0, 0), 0);
}

TEST_F(Move, ApplyingAStepFacesMarksAndExplores) {
    // Facings run clockwise from 0 for north, with y growing downwards, so a step of (1, 0) is
    // east and gives 2, and (-1, -1) gives 7.
    struct {
        int dx, dy, facing;
    } const table[] = {{0, -1, 0}, {1, -1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}, {-1, 1, 5}, {-1, 0, 6}, {-1, -1, 7}};
    for (const auto& t : table) {
        makeMap(9, 9);
        clearArmies();
        g.nCity = 0;
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        addCity(3, 3, 0);  // the stack starts in its own city
        // Exploring matters only when the map is hidden, so the option is switched on in each
        // round before the stack is placed.
        g.Options.byte[2] |= kOptionHiddenMap;
        stack(0, 4, 4, 4 + t.dx, 4 + t.dy);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) cell(x, y).explored = 0;
        // The explored marks were wiped after the stack was placed, so any mark found below comes
        // from this one step. The square checked lies two away from the start and one from the new
        // square, for example (6,4) when moving east.
        msgRequestStackMove(0);
        moveTimerTick();
        EXPECT_EQ(stackFacing(0), t.facing) << t.dx << "," << t.dy;
        EXPECT_TRUE(cell(4 + t.dx, 4 + t.dy).occupied());
        EXPECT_EQ(cell(4 + t.dx, 4 + t.dy).owner(), 0);
        EXPECT_TRUE(cell(4 + 2 * t.dx, 4 + 2 * t.dy).exploredBy(0)) << "seen from the new square";
    }
}

// A step has to update the marks of the square it leaves as well as the one it enters. Occupied is
// cleared once nobody stands there, while the owner depends on whether the square belongs to a
// city: (1,1) is part of the city placed at (0,0).
TEST_F(Move, TheSquareLeftKeepsWhatStillStandsThere) {
    makeMap(8, 3);
    addCity(0, 0, 0);
    const int a = stack(0, 1, 1, 4, 1);
    msgRequestStackMove(0);
    moveTimerTick();
    EXPECT_EQ(g.Army[a].x, 2);
    EXPECT_FALSE(cell(1, 1).occupied());
    EXPECT_EQ(cell(1, 1).owner(), 0) << "a city square keeps its owner";
    // Outside a city a square left empty loses its owner; one still held by
    // another army keeps it.
    makeMap(8, 3);
    clearArmies();
    g.nCity = 0;
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    const int b = stack(0, 1, 1, 4, 1);
    msgRequestStackMove(0);
    moveTimerTick();
    EXPECT_EQ(g.Army[b].x, 2);
    EXPECT_EQ(cell(1, 1).owner(), kNoSide);
}

// A stack is the armies of one square. A list that names an army standing
// apart (a peer's ComputerState carries the host's list as it is) moves
// only the armies of the leader's square: the one apart stays, keeps its
// points, and the map's marks are those the ownership's rebuild gives.
// Cases: the one apart in a city square, on open ground, and on a square
// another army of the side holds.
TEST_F(Move, AStepMovesOnlyTheArmiesOfTheLeadersSquare) {
    // apartX and apartY place the second army of the list. In all cases the leader starts at
    // (3,1), so the two never share a square.
    struct Case {
        const char* name;
        int apartX, apartY;
        bool another;  // another army of the side stands with the one apart
    } const cases[] = {
        {"apart in its own city", 1, 1, false},
        {"apart on open ground", 5, 2, false},
        {"apart on a square another army holds", 5, 2, true},
    };
    for (const Case& c : cases) {
        makeMap(9, 4);
        clearArmies();
        g.nCity = 0;
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        addCity(0, 0, 0);
        const int leader = addArmy(0, 3, 1), apart = addArmy(0, c.apartX, c.apartY);
        const int stays = c.another ? addArmy(0, c.apartX, c.apartY) : 0;
        for (int id : {leader, apart}) g.Army[id].setMovesLeft(12);
        rebuildMapOwnership();
        computerTurnState().aiSide = 0;
        selectArmyAlone(leader);
        StackSelection& s = gStackSelection[0];
        // The second entry is written into the list by hand, which gives a selection of two armies
        // on different squares. Both have 12 points, so the one apart could pay for a step if the
        // code tried to move it.
        s.army[1] = int16_t(apart);
        s.count = 2;
        setStackDestination(0, 7, 1);
        msgRequestStackMove(0);
        moveTimerTick();
        ASSERT_EQ(g.Army[leader].x, 4) << c.name;
        EXPECT_EQ(g.Army[apart].x, c.apartX) << c.name;
        EXPECT_EQ(g.Army[apart].y, c.apartY) << c.name;
        EXPECT_EQ(g.Army[apart].movesLeft(), 12) << c.name;
        if (stays) {
            EXPECT_EQ(g.Army[stays].x, c.apartX) << c.name;
        }
        // The marks as the step left them are copied first, then rebuilt from the armies and
        // cities and compared square by square. A step updates marks only in part, and this shows
        // that it ends with the same ground as a full rebuild.
        std::vector<MapCell> stepped(gMapCells, gMapCells + kMapCellArea);
        rebuildMapOwnership();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(stepped[size_t(cellIndex(gMapHeader, x, y))].ground, cell(x, y).ground)
                    << c.name << ": square (" << x << ", " << y << ")";
        // Read from the copy, because the live map has been rebuilt by now and would hide a mark
        // that the step had wrongly cleared.
        const MapCell& apartCell = stepped[size_t(cellIndex(gMapHeader, c.apartX, c.apartY))];
        EXPECT_TRUE(apartCell.occupied()) << c.name;
        EXPECT_EQ(apartCell.owner(), 0) << c.name;
    }
}

// Bit 3 is the embarked mark the battle, the turn start and the stranded
// check read: boarding sets it, landing clears it.
TEST_F(Move, LandingClearsTheEmbarkedMarkAndRescalesThePoints) {
    // baseMoves is S, the stack's lowest base moves, and `water` is W, the moves of army type 15.
    // The step itself costs 2, so 10 points become 8 before the scaling: 8 x 12 / 24 = 4, or 3
    // with a deduction of 1. In the capped row 8 x 50 / 2 = 200 is cut to 99, and with W 0 the 8
    // stay as they are.
    struct Case {
        const char* name;
        bool embarked;
        int deduction, baseMoves, water, startPoints, wantAfterLanding;
    };
    // Water to land: an embarked army's points x S / W, at most 99, less the
    // deduction.
    const Case cases[] = {
        {"plain", true, 0, 12, 24, 10, (10 - 2) * 12 / 24},
        {"capped at 99", true, 0, 50, 2, 10, 99},
        {"less the deduction", true, 1, 12, 24, 10, (10 - 2) * 12 / 24 - 1},
        {"a zero divisor is skipped", true, 0, 12, 0, 10, 10 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(6, 1);
        paint(0, 0, 1, 0, testenv::kWater);
        clearArmies();
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        setMoveDeduction(gExtraOptions, c.deduction);
        g.ArmyType[15].moves = uint8_t(c.water);
        // An embarked army on water (one without the mark would be stranded
        // there), and a path onto land set by hand, as the boat's path.
        const int id = addArmy(0, 1, 0);
        g.Army[id].setMovesLeft(c.startPoints);
        g.Army[id].setFlag(3, c.embarked);
        rebuildMapOwnership();
        msgSelectStack(0, id);
        StackSelection& s = gStackSelection[0];
        s.lowestBaseMoves = int16_t(c.baseMoves);
        s.moveMode = 1;
        g.Army[id].destX = 2;
        g.Army[id].destY = 0;
        // A path of one square, set up as the search would leave it: the square, the points left
        // after reaching it, one step in all and none taken yet. The destination must agree with
        // it, hence the two lines above.
        s.step[0][0] = 2;
        s.step[0][1] = 0;
        s.stepValue[0] = int16_t(c.startPoints - 2);
        s.stepCount = 1;
        s.nextStep = 0;
        msgRequestStackMove(0);
        moveTimerTick();
        EXPECT_EQ(g.Army[id].x, 2);
        EXPECT_FALSE(g.Army[id].flag(3)) << "armies on land carry no embarked mark";
        EXPECT_EQ(g.Army[id].movesLeft(), c.wantAfterLanding);
    }
}

TEST_F(Move, BoardingSetsTheEmbarkedMarkAndRescalesThePoints) {
    // Boarding scales the other way: 20 - 2 = 18 points become 18 x 24 / 12 = 36, or 34 with a
    // deduction of 2. The third row keeps its 18, since scaling an army that is already embarked
    // would double its points again.
    struct Case {
        const char* name;
        bool embarked;
        int deduction, want;
    };
    // Land to water: an army not yet embarked gets points x W / S (S 12, W 24).
    const Case cases[] = {
        {"boarding", false, 0, (20 - 2) * 24 / 12},
        {"less the deduction", false, 2, (20 - 2) * 24 / 12 - 2},
        {"already embarked armies keep their points", true, 0, 20 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(6, 1);
        paint(2, 0, 5, 0, testenv::kWater);
        clearArmies();
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        setMoveDeduction(gExtraOptions, c.deduction);
        g.ArmyType[15].moves = 24;
        // A negative target skips the path search, because the path onto the water is written by
        // hand below.
        const int id = stack(0, 1, 0, -1, -1, 1, 20);
        g.Army[id].setFlag(3, c.embarked);
        StackSelection& s = gStackSelection[0];
        s.lowestBaseMoves = 12;
        s.moveMode = 1;
        g.Army[id].destX = 2;
        g.Army[id].destY = 0;
        s.step[0][0] = 2;
        s.step[0][1] = 0;
        s.stepValue[0] = 18;
        s.stepCount = 1;
        s.nextStep = 0;
        msgRequestStackMove(0);
        moveTimerTick();
        ASSERT_EQ(g.Army[id].x, 2);
        EXPECT_TRUE(g.Army[id].flag(3));
        EXPECT_EQ(g.Army[id].movesLeft(), c.want);
    }
}

TEST_F(Move, SquareEffectsTable) {
    // Each row pairs an effect's opcode with the army flag that must be set after one step onto
    // the site.
    struct Case {
        int opcode;
        unsigned flagBit;  // the flag the effect leaves
        bool set;
    };
    const Case cases[] = {{25, 13, true}, {26, 11, true}, {27, 12, true}, {40, 15, true}};
    // Opcode 33 takes a blessing back: see below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        makeMap(6, 1);
        clearArmies();
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        cell(1, 0).setFeature(kFeatureSite);
        cell(1, 0).setSiteKind(2);
        // The square holds only the kind of its site; the effect is looked up in siteType under
        // that kind. The test changes the table entry, and each case rewrites it before the step.
        g.siteType[2].effect.opcode = int16_t(c.opcode);
        const int id = stack(0, 0, 0, 3, 0);
        g.Army[id].setStrength(5);
        g.Army[id].setHits(3);
        msgRequestStackMove(0);
        moveTimerTick();
        ASSERT_EQ(g.Army[id].x, 1);
        EXPECT_EQ(g.Army[id].flag(c.flagBit), c.set);
    }
    // Opcode 33 takes a blessing back and passes the unblessed by.
    makeMap(6, 1);
    clearArmies();
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    cell(1, 0).setFeature(kFeatureSite);
    cell(1, 0).setSiteKind(3);
    g.siteType[3].effect.opcode = 33;
    // Two armies move, but only the first is promoted, so the effect meets a blessed and an
    // unblessed army in the same stack.
    const int blessed = stack(0, 0, 0, 3, 0, 2);
    promoteArmy(blessed);
    ASSERT_TRUE(g.Army[blessed].flag(13));
    msgRequestStackMove(0);
    moveTimerTick();
    ASSERT_EQ(g.Army[blessed].x, 1);
    EXPECT_FALSE(g.Army[blessed].flag(13));
    // The used mark turns the square off.
    makeMap(6, 1);
    clearArmies();
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    cell(1, 0).setFeature(kFeatureSite);
    cell(1, 0).setSiteKind(2);
    // With the state set, opcode 26 must leave flag 11 clear, although the same opcode sets it on
    // an unused site in the table above.
    cell(1, 0).setSiteState(true);
    g.siteType[2].effect.opcode = 26;
    const int id = stack(0, 0, 0, 3, 0);
    msgRequestStackMove(0);
    moveTimerTick();
    EXPECT_FALSE(g.Army[id].flag(11));
}

TEST_F(Move, TheHookSeesTheFramesOfEachSpeed) {
    // A step always covers 48 pixels, so more frames mean shorter ones: 1 x 48, 2 x 24, 4 x 12 and
    // 8 x 6 for speeds 0 to 3.
    const int frames[] = {1, 2, 4, 8};
    for (int speed = 0; speed < 4; ++speed) {
        makeMap(6, 1);
        clearArmies();
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        gHookCalls.clear();
        setMoveAnimationSpeed(speed);
        stack(0, 0, 0, 3, 0);
        msgRequestStackMove(0);
        moveTimerTick();
        ASSERT_EQ(gHookCalls.size(), 1u);
        EXPECT_EQ(gHookCalls[0].frames, frames[speed]);
        EXPECT_EQ(gHookCalls[0].frames * gHookCalls[0].pixels, 48);
    }
}

// Without an override the move plays at the animation pair in force: the
// preference speed's, or the pair a computer turn sets with the
// computer-speed switch (24 pixels in two steps at speed 2).
TEST_F(Move, TheHookSeesTheAnimationPairInForce) {
    setMoveAnimationSpeed(-1);
    // The pair is a global that SetUp does not restore, so it is saved here and put back at the
    // end of the test.
    const AnimationPair saved = gAnimationPair;
    // Each pair gives the pixels of a step first and the number of steps second, and each
    // multiplies to 48. The hook must receive both values as they stand.
    const AnimationPair pairs[] = {{12, 4}, {24, 2}, {48, 1}};
    for (const AnimationPair& pair : pairs) {
        makeMap(6, 1);
        clearArmies();
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        gHookCalls.clear();
        gAnimationPair = pair;
        stack(0, 0, 0, 3, 0);
        msgRequestStackMove(0);
        moveTimerTick();
        ASSERT_EQ(gHookCalls.size(), 1u);
        EXPECT_EQ(gHookCalls[0].frames, pair.steps);
        EXPECT_EQ(gHookCalls[0].pixels, pair.stepPixels);
    }
    gAnimationPair = saved;
}

// A message with several steps is checked as a whole before any of it is applied. The first step
// is valid in both halves, so applying steps one by one would move the army to x 1 before the bad
// one was noticed.
TEST_F(Move, ABadStackMoveChangesNothing) {
    makeMap(6, 1);
    const int id = stack(0, 0, 0, 3, 0);
    MoveStep steps[2] = {};
    steps[0].kind = kStepMove;
    steps[0].side = 0;
    steps[0].x = 1;
    steps[0].consumed = 1;
    steps[1].kind = 9;  // no such kind
    sendStackMove(2, steps);
    EXPECT_EQ(g.Army[id].x, 0);
    // Copies the valid step over the bad one, so that the x of 40 on a map 6 wide is the only
    // thing wrong in the second message.
    steps[1] = steps[0];
    steps[1].x = 40;  // off the map
    sendStackMove(2, steps);
    EXPECT_EQ(g.Army[id].x, 0);
}

}  // namespace

namespace {

TEST_F(Move, HintsAfterAMoveShowOnce) {
    // `want` lists the hint texts in the order they must appear: the ruin's before the city's. The
    // last two rows have both a ruin and a city in place, so their empty lists come from the
    // switch or the computer side alone.
    struct Case {
        const char* name;
        bool hintsOn, human, ruin, enemyCity;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"a hero on an unsearched ruin", true, true, true, false, {"T_SEARCH.TXT"}},
        {"a city of another side on a diagonal", true, true, false, true, {"T_FIGHT.TXT"}},
        {"both", true, true, true, true, {"T_SEARCH.TXT", "T_FIGHT.TXT"}},
        {"hints off", false, true, true, true, {}},
        {"a computer side", true, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(8, 6);
        clearArmies();
        g.nCity = g.nRuin = 0;
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        g.hintFlags[0] = c.hintsOn;
        // The hero offer's and the city screen's tips were shown already:
        // each tip has a bit of its own, so these two still show.
        g.hintFlags[1] = 0x04 | 0x02;
        g.hintFlags[2] = 0;
        g.Side[0].control = int16_t(c.human ? kControlHuman : 0);
        if (c.ruin) addRuin(2, 2, "Ruin");
        if (c.enemyCity) addCity(3, 3, 1);
        const int hero = addHero(0, 0, 2, 0);
        g.Army[hero].setMovesLeft(12);
        rebuildMapOwnership();
        msgSelectStack(0, hero);
        setStackDestination(0, 2, 2);
        static Move* self;
        self = this;
        gMachine.pump = [] {
            xTimer.xTick();
            self->clock().advance(100);
        };
        startSimultaneousMoveTimer();
        log.clear();
        EXPECT_EQ(executeStackMove(0), 1);
        std::vector<std::string> hints;
        // The log also records other calls made during the move, so only the entries that begin
        // with "T_" are picked out and compared.
        for (const std::string& e : log)
            if (e.rfind("T_", 0) == 0) hints.push_back(e);
        EXPECT_EQ(hints, c.want);
        // Shown once: the bits are set.
        if (!c.want.empty()) {
            log.clear();
            setStackDestination(0, 2, 2);
            // The hero is set one square back from the ruin so that it has a way to go again. The
            // hint bits are not cleared in between, and they alone must keep the texts from
            // appearing a second time.
            g.Army[hero].x = 1;
            executeStackMove(0);
            for (const std::string& e : log) EXPECT_NE(e.rfind("T_", 0), 0u) << e;
        }
    }
}

}  // namespace
