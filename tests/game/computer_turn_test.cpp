// The computer turn on one machine: the messages it sends and in which
// order, the animation it plays at, the progress estimates it learns, its
// own generator, the barriers, and the evaluation and city task ageing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "game/rules/gold_transfers.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/computer_player.h"
#include "game/ai/computer_turn.h"
#include "game/ai/game_computer_player.h"
#include "game/ai/situation.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_calls.h"
#include "game/state/computer_turn_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/preferences.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_seed.h"
#include "game/state/world_lookups.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

// One message as the observer saw it leave. The animation pair is read at that moment, so a test
// can still check the speed in force during the turn after driveComputerTurn has put the player's
// own back.
struct Sent {
    int id;
    std::vector<uint8_t> payload;
    AnimationPair animation;
    // Leaves the animation out: two runs compare equal when ids and payload bytes match.
    bool operator==(const Sent& o) const { return id == o.id && payload == o.payload; }
};
// Points at the running fixture's log, because the observer is a plain function and cannot carry
// the fixture with it. Null between tests, and observe then records nothing.
std::vector<Sent>* g_log = nullptr;
// Zero means the hook is off, so a test has to hand it an army with a non-zero number.
int g_selectAtStart = 0;  // an army of side 1 the turn selects as it starts
bool g_endAtStart = false;  // the turn decides the game as it starts
// Gets two entries for each turn start: the combat odds, then one draw of the local generator.
std::vector<int>* g_odds = nullptr;  // the turn weighs an attack as it starts

// Records the message and then, on the opening progress message, lets a test change the world in
// mid-turn. Message 454 carries the progress value in its first word, 0 at the opening and 99 at
// the close, so the test for 0 keeps the hooks from firing again at the end.
void observe(int id, int, const uint8_t* payload, int length) {
    if (g_log) g_log->push_back({id, std::vector<uint8_t>(payload, payload + length), gAnimationPair});
    if (id == 454 && tavr::getU16(payload) == 0 && g_endAtStart) g.gameEndDue = g.gameOver = 1;
    if (id == 454 && tavr::getU16(payload) == 0 && g_odds) {
        computerTurnState().aiSide = 1;
        // The square (5, 2) is where the test that switches this on has placed an army of side 0.
        g_odds->push_back(combatOdds(5, 2));
        g_odds->push_back(int(localRandom()));
    }
    if (id == 454 && tavr::getU16(payload) == 0 && g_selectAtStart) {
        // A stack of one: the same army fills slot 0 and is the leader, and the count agrees with
        // that.
        gStackSelection[1].army[0] = gStackSelection[1].leader = int16_t(g_selectAtStart);
        gStackSelection[1].count = 1;
    }
}

// A human side 0 and a computer side 1 on one machine, with side 1 on turn and the messages sent
// collected in log.
class ComputerTurn : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        // Drops the estimates, barriers and trace lines a former test may have left in the
        // computer's state.
        gMachine.computerTurn.reset();
        installComputerPlayer();
        g_log = &log;
        gMachine.observer = observe;
        buildSides({{kHumanControl}, {kComputerControl}});
        // The side on turn is held in two records, the turn order's and the game's. They start out
        // equal here; the test of a decided game sets them apart on purpose.
        gTurnOrder.currentSide = 1;
        g.currentSide = 1;
    }
    // The hooks are globals that outlive the fixture, so they are cleared here, which also covers
    // a test that an ASSERT ended early. g_log has to go before the log it points at.
    void TearDown() override {
        g_log = nullptr;
        g_selectAtStart = 0;
        g_endAtStart = false;
        g_odds = nullptr;
        setComputerPlayer(nullptr);
        TurnWorld::TearDown();
    }
    std::vector<int> ids(int only = -1) const {
        std::vector<int> out;
        for (const Sent& s : log)
            if (only < 0 || s.id == only) out.push_back(s.id);
        return out;
    }
    // The pointers lead into log itself and hold until the log grows or is cleared, so tests ask
    // again after another turn.
    std::vector<const Sent*> of(int id) const {
        std::vector<const Sent*> out;
        for (const Sent& s : log)
            if (s.id == id) out.push_back(&s);
        return out;
    }
    // Reads the payload as signed 16-bit words: six bytes give three words, at offsets 0, 2 and 4,
    // and an odd last byte is dropped. Writing the bound as k + 1 < size keeps an empty payload
    // from wrapping the unsigned size.
    static std::vector<int> words(const Sent& s) {
        std::vector<int> w;
        for (size_t k = 0; k + 1 < s.payload.size(); k += 2) w.push_back(int16_t(tavr::getU16(s.payload.data() + k)));
        return w;
    }
    std::vector<Sent> log;
};

TEST_F(ComputerTurn, OneMachineSendsProgressFromZeroTo99ThenGoAndDeselectsNoBarriers) {
    // The army exists before the turn but is selected by observe once the turn has begun, so the
    // turn has a selection of its own to clear.
    g_selectAtStart = addArmy(1, 4, 2);
    driveComputerTurn();
    const auto progress = of(454);
    ASSERT_EQ(progress.size(), 2u);
    // The words are the triple that the tests below pass to setComputerTurnProgress: value, add
    // flag, maximum.
    EXPECT_EQ(words(*progress[0]), (std::vector<int>{0, 0, 100}));
    EXPECT_EQ(words(*progress[1]), (std::vector<int>{99, 0, 100}));
    ASSERT_EQ(of(326).size(), 1u);
    EXPECT_EQ(words(*of(326)[0]), std::vector<int>{1});
    ASSERT_EQ(of(424).size(), 1u);
    // 426 and 427 are the barrier messages, and a single machine has nobody to wait for.
    EXPECT_TRUE(of(426).empty());
    EXPECT_TRUE(of(427).empty());
    // In order: the progress opens, the selection goes, the progress ends
    // before, and Go comes last of the four.
    std::vector<int> order;
    for (const Sent& s : log)
        if (s.id == 454 || s.id == 326 || s.id == 424) order.push_back(s.id);
    EXPECT_EQ(order, (std::vector<int>{454, 454, 326, 424}));
    // Progress rests at 99 after the turn, since 100 is not shown, and the wait for Go is over.
    EXPECT_EQ(computerTurnState().progressPercent, 99);
    EXPECT_EQ(computerTurnState().turnWait, 0);
}

// The counterpart of the test above: 326 answers a selection, while Go (424) is sent with or
// without one.
TEST_F(ComputerTurn, WithNothingSelectedNoDeselectIsSent) {
    driveComputerTurn();
    EXPECT_TRUE(of(326).empty());
    EXPECT_EQ(of(424).size(), 1u);
}

// With the switch on, speed 1 plays at {48, 1} and speeds 0, 2 and 3 at {24, 2}. With it off,
// speed 3 gives {6, 8} and speed 1 gives {24, 2}. Whichever was used, the player's pair has to be
// back when the turn returns.
TEST_F(ComputerTurn, TheComputerSpeedSwitchSetsTheAnimationForTheTurnAndTheUsersComesBack) {
    struct Case {
        int speed;
        uint8_t switchOn;
        AnimationPair during;
    } cases[] = {
        {0, 1, {24, 2}}, {1, 1, {48, 1}}, {2, 1, {24, 2}}, {3, 1, {24, 2}}, {3, 0, {6, 8}}, {1, 0, {24, 2}},
    };
    for (const Case& c : cases) {
        // progress[0] has to be this case's opening message, not the one from the case before.
        log.clear();
        gPreferences.flags = uint8_t(c.speed << kPrefSpeedShift);
        gPreferences.computerSpeed = c.switchOn;
        const AnimationPair user = animationPairForSpeed(c.speed);
        // The turn restores what it finds here, so the pair must match the chosen speed before the
        // turn begins.
        gAnimationPair = user;
        driveComputerTurn();
        const auto progress = of(454);
        ASSERT_FALSE(progress.empty()) << c.speed;
        // The pair stored with the opening message is the one the turn plays at; by now
        // gAnimationPair already holds the restored values.
        EXPECT_EQ(progress[0]->animation.stepPixels, c.during.stepPixels) << c.speed << " " << int(c.switchOn);
        EXPECT_EQ(progress[0]->animation.steps, c.during.steps) << c.speed << " " << int(c.switchOn);
        EXPECT_EQ(gAnimationPair.stepPixels, user.stepPixels) << c.speed;
        EXPECT_EQ(gAnimationPair.steps, user.steps) << c.speed;
    }
    // A turn that ends the game gives the player's values back too.
    gPreferences.flags = uint8_t(2 << kPrefSpeedShift);
    gPreferences.computerSpeed = 1;
    gAnimationPair = animationPairForSpeed(2);
    // observe sets the end flags at the opening message, after the turn has changed the pair, so
    // this takes the early way out of the turn.
    g_endAtStart = true;
    log.clear();
    driveComputerTurn();
    ASSERT_FALSE(of(454).empty());
    EXPECT_EQ(of(454)[0]->animation.stepPixels, 24);
    EXPECT_EQ(gAnimationPair.stepPixels, animationPairForSpeed(2).stepPixels);
    EXPECT_EQ(gAnimationPair.steps, animationPairForSpeed(2).steps);
    gPreferences = Preferences{};
}

// gameEndDue is set before the turn, so no progress and no Go are sent. The two current sides
// differ, 0 in the game and 1 in the turn order, and finding 1 afterwards shows which of them the
// end check was given.
TEST_F(ComputerTurn, ADecidedGamePlaysNoTurnButTakesTheTurnOrdersSideForTheEndCheck) {
    std::vector<std::string> calls;
    // The call log is a local vector, so the global pointer is cleared again after the turn,
    // before the vector can go out of scope.
    gTurnCalls.log = &calls;
    g.gameEndDue = 1;
    g.currentSide = 0;
    driveComputerTurn();
    gTurnCalls.log = nullptr;
    EXPECT_TRUE(of(454).empty());
    EXPECT_TRUE(of(424).empty());
    EXPECT_EQ(g.currentSide, 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "checkGameEnd"), 1) << "so a game of computer sides ends";
    // In a campaign nothing runs.
    calls.clear();
    gTurnCalls.log = &calls;
    g.currentSide = 0;
    // gameEndDue is still set from the first half, so the campaign name is what makes the
    // difference: no call is logged and the game's side stays 0.
    ASSERT_TRUE(setCampaignName("Saga"));
    driveComputerTurn();
    gTurnCalls.log = nullptr;
    setCampaignName("");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.currentSide, 0);
}

// Runs the same turn of 100 steps with the map open and hidden, following the estimate from its
// starting value through the limit to what is learned at the end.
TEST_F(ComputerTurn, EstimatesLimitsAndWhatAFinishedTurnTeaches) {
    for (int k = 0; k < 10; ++k) addArmy(1, 4, 2);
    for (bool hidden : {false, true}) {
        g.Options.byte[2] = hidden ? kOptionHiddenMap : 0;
        // Starts the pass from fresh values; without it the hidden pass would begin with what the
        // open pass had learned.
        initComputerTurnEstimates();
        ComputerTurnState& st = computerTurnState();
        EXPECT_EQ(st.turnEstimate[1], hidden ? 400 : 300);
        EXPECT_EQ(st.progressLimit, 200);
        setComputerTurnProgress(0, 0, 100);
        // Opening the progress replaces the 200 by the side's estimate plus 25: 300 gives 325 and
        // 400 gives 425.
        EXPECT_EQ(st.progressLimit, hidden ? 425 : 325);
        EXPECT_EQ(st.progressSide, 1);
        int shown = 0;
        for (int k = 0; k < 100; ++k) shown = stepComputerTurnProgress();
        // Integer percent of the limit: 10000 / 325 shows 30, and 10000 / 425 shows 23.
        EXPECT_EQ(shown, 100 * 100 / (hidden ? 425 : 325));
        setComputerTurnProgress(99, 0, 100);
        // Closing at 99 stores the new estimate: 525 / 3 = 175 for the open map and 625 / 3 = 208
        // for the hidden one.
        EXPECT_EQ(st.turnEstimate[1], ((hidden ? 425 : 325) + 200) / 3);
        EXPECT_EQ(st.progressPercent, 99);
    }
    g.Options.byte[2] = 0;
}

TEST_F(ComputerTurn, ProgressAddsUpToTheMaximumAndTheShownPercentStaysBelow100) {
    ComputerTurnState& st = computerTurnState();
    st.turnEstimate[1] = 0;
    setComputerTurnProgress(0, 0, 100);
    struct Step {
        // Starting at 0: adding 10 gives 10; adding 45 gives 55, held at the maximum 50; without
        // the add flag 30 is simply set and the maximum 0 does not limit it; adding 200 gives 230,
        // within 500 but shown as 99; and -5 shows 0.
        int value, add, maximum, percent;
    } steps[] = {{10, 1, 50, 10}, {45, 1, 50, 50}, {30, 0, 0, 30}, {200, 1, 500, 99}, {-5, 0, 0, 0}};
    for (const Step& s : steps) {
        setComputerTurnProgress(s.value, s.add, s.maximum);
        EXPECT_EQ(st.progressPercent, s.percent) << s.value;
    }
    // A long turn against a short limit: 32-bit percent, shown at most 99.
    st.progressLimit = 1;
    // A thousand steps against a limit of 1 come to at least 100,000 percent, more than 16 bits
    // hold, before the cap brings it to 99.
    st.progressSteps = 1000;
    EXPECT_EQ(stepComputerTurnProgress(), 99);
}

// Plays one state twice under different local seeds. Equal messages and equal odds then show that
// the turn draws on its own seed, not on whatever the machine's generator held.
TEST_F(ComputerTurn, OneStateGivesOneMessageListAndTheSharedDiceStayWhereTheyWere) {
    const int army = addArmy(1, 4, 2);
    select(1, {army});
    addArmy(0, 5, 2);  // the turn weighs an attack on it (combatOdds)
    std::vector<int> odds;
    g_odds = &odds;
    xSetSeed(1234);
    // A byte copy of the whole game record, taken before the first run can move armies or change
    // sides.
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(&g), reinterpret_cast<const uint8_t*>(&g) + sizeof g);
    const StackSelection selection = gStackSelection[1];
    const TurnOrderRecord order = gTurnOrder;
    std::vector<std::vector<Sent>> runs;
    for (uint16_t local : {uint16_t(7), uint16_t(40000)}) {
        // The selection and the turn order live outside g, so each needs its own restore beside
        // the byte copy.
        std::memcpy(&g, before.data(), before.size());
        gStackSelection[1] = selection;
        gTurnOrder = order;
        // Each run is the turn afresh: the host has not added its income yet.
        resetGoldTransfers();
        xSetSeed(1234);
        const DiceState dice = xGetDiceState();
        setLocalSeed(local);
        log.clear();
        driveComputerTurn();
        EXPECT_EQ(gMachine.localSeed, local) << "the machine's own generator comes back";
        runs.push_back(log);
        // Compared with the state taken just before the turn: the shared dice must not have moved,
        // or machines that share them would drift apart.
        EXPECT_EQ(xGetDiceState().seed, dice.seed);
    }
    g_odds = nullptr;
    EXPECT_EQ(runs[0], runs[1]);
    // Two values a run: entries 0 and 2 are the combat odds, 1 and 3 the draws that followed them.
    ASSERT_EQ(odds.size(), 4u);
    EXPECT_EQ(odds[0], odds[2]) << "the trials of a turn are the turn's own";
    EXPECT_EQ(odds[1], odds[3]);
}

TEST_F(ComputerTurn, BarriersOpenWhenEveryPlayerHasArrivedAndALeaverIsForgotten) {
    xNetSession.playerCount = 3;
    ComputerTurnState& st = computerTurnState();
    EXPECT_EQ(st.sync1, 1) << "a barrier starts closed";
    // The expected results match the unbroken run of arrived players counted from slot 0: with
    // only player 1 there it is 0, with 0 and 1 it is 2, and with three it is 3, which opens the
    // barrier.
    EXPECT_EQ(passTurnBarrier(st.sync1Arrived, st.sync1, 1), 0);
    EXPECT_EQ(passTurnBarrier(st.sync1Arrived, st.sync1, 0), 2);
    EXPECT_EQ(st.sync1, 1);
    EXPECT_EQ(passTurnBarrier(st.sync1Arrived, st.sync1, 2), 3);
    EXPECT_EQ(st.sync1, 0);
    // Opening wipes the arrival marks, so the next use of the barrier starts with nobody there.
    EXPECT_EQ(st.sync1Arrived[0] + st.sync1Arrived[1] + st.sync1Arrived[2], 0);
    // Players 0 and 2 wait at the second barrier; player 1 leaves: 2 moves
    // down to slot 1 and the barrier of the two left opens.
    st.sync1 = 1;
    passTurnBarrier(st.sync2Arrived, st.sync2, 0);
    passTurnBarrier(st.sync2Arrived, st.sync2, 2);
    // A mark in slot 15, far beyond the players, shows whether the shift clears the end of the
    // table.
    st.sync2Arrived[15] = 1;
    // The new count is set before the removal, which then finds two players and marks in slots 0
    // and 1.
    xNetSession.playerCount = 2;
    removePlayerFromTurnSync(1);
    EXPECT_EQ(st.sync2, 0);
    EXPECT_EQ(st.sync2Arrived[15], 0);
    EXPECT_EQ(st.sync1, 1) << "nobody arrived at the first";
    // The host leaving frees a client waiting for Go.
    st.turnWait = 1;
    removePlayerFromTurnSync(0);
    EXPECT_EQ(st.turnWait, 0);
    xNetSession.playerCount = 1;
}

TEST_F(ComputerTurn, TheWaitsOfANetworkTurnEndOnAPendingQuit) {
    // Three players and nobody else arriving: the host's barriers would wait
    // for ever; a pending quit ends them, and the turn goes through.
    xNetSession.playerCount = 3;
    // Posted before the turn, so the first wait already finds it; without it this call would not
    // return.
    xShellPostQuit(0);
    driveComputerTurn();
    EXPECT_EQ(of(424).size(), 1u);
    // Still closed: the quit ended the waits, not an arrival.
    EXPECT_EQ(computerTurnState().sync1, 1);
    EXPECT_EQ(computerTurnState().sync2, 1);
    // A client waiting for ComputerTurnGo too.
    xNetSession.ownIndex = 1;
    log.clear();
    driveComputerTurn();
    EXPECT_TRUE(of(424).empty());
    EXPECT_EQ(computerTurnState().turnWait, 1) << "no Go came: the quit ended the wait";
    xNetSession.ownIndex = 0;
    xNetSession.playerCount = 1;
    // Removes the quit, which would otherwise cut short the waits of later tests.
    xShellReset();
}

// The seed depends on the side as well as on the purpose: changing side 1 to 2, or the computer
// player to the neutral restock, gives another one.
TEST_F(ComputerTurn, TheComputersGeneratorIsTheTurnSeedsForTheSide) {
    setLocalSeed(5);
    EXPECT_NE(deriveTurnSeed(kSeedComputerPlayer, 1).seed(), deriveTurnSeed(kSeedComputerPlayer, 2).seed());
    EXPECT_NE(deriveTurnSeed(kSeedComputerPlayer, 1).seed(), deriveTurnSeed(kSeedNeutralRestock, 1).seed());
}

TEST_F(ComputerTurn, TheTraceKeepsThirtyLinesInDebugModeOnlyAndPausesOnlyThere) {
    clearAiDebugLines();
    // Debug mode is off, so the line is dropped and slot 0 stays empty.
    setAiDebugLine(0, "nobody reads %d", 1);
    EXPECT_STREQ(aiDebugLine(0), "");
    const uint32_t before = xGetMs();
    pauseAiDebug(2000);
    EXPECT_EQ(xGetMs(), before) << "no wait outside debug mode";

    // A debug key with no phase of its own writes its test lines; the side
    // plays the phase as a computer side and has its controller back after.
    g.Side[1].control = kHumanControl;
    // Key 160 fills slots 0 to 10. Lines are kept in debug mode alone, so the mode has to be on
    // during the call, yet it reads 0 again afterwards.
    runComputerPlayer(160);
    EXPECT_STREQ(aiDebugLine(0), "In AI Routines keystroke 160");
    EXPECT_STREQ(aiDebugLine(1), "Test Line 1");
    EXPECT_STREQ(aiDebugLine(10), "Test Line 10");
    EXPECT_EQ(computerTurnState().aiDebugMode, 0);
    EXPECT_EQ(g.Side[1].control, kHumanControl);
    runComputerPlayer(147);  // F11: the lines cleared
    EXPECT_STREQ(aiDebugLine(0), "");
    EXPECT_STREQ(aiDebugLine(10), "");

    computerTurnState().aiDebugMode = 1;
    // Slot 29 is the last of the thirty. The text of 100 characters is cut to kAiDebugLineChars,
    // and the slots just outside, 30 and -1, are ignored without harm to their neighbours.
    setAiDebugLine(29, "%s", std::string(100, 'x').c_str());
    EXPECT_EQ(std::strlen(aiDebugLine(29)), size_t(kAiDebugLineChars));
    setAiDebugLine(30, "beyond");
    setAiDebugLine(-1, "before");
    EXPECT_STREQ(aiDebugLine(30), "");
    computerTurnState().aiDebugMode = 0;

    // A test reading the trace sees the turn's header line (after the
    // city links' lines of step 2).
    std::vector<std::string> lines;
    // This list receives the lines although debug mode is off, so a test can read the trace
    // without changing how the turn runs.
    gAiDebugLines = &lines;
    driveComputerTurn();
    gAiDebugLines = nullptr;
    const std::string header = "Real AI Player this 1 view " + std::to_string(g.viewingSide);
    EXPECT_NE(std::find(lines.begin(), lines.end(), header), lines.end());
}

TEST_F(ComputerTurn, APassingSideStartsItsTurnAndPlaysNothing) {
    // The argument has one bit for each side, so 1 << 1 is side 1. The second call, with the mask
    // cleared, shows that it was the mask that held the side back.
    setPassingSides(1 << 1);
    computerPlayer().doComputerTurn();
    setPassingSides(0);
    EXPECT_TRUE(of(454).empty());
    EXPECT_TRUE(of(424).empty());
    computerPlayer().doComputerTurn();
    EXPECT_EQ(of(424).size(), 1u);
}

// A human and two computer sides, judged from side 1. The functions under test are called
// directly, so no computer player is installed.
class Situation : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        gMachine.computerTurn.reset();
        buildSides({{kHumanControl}, {kComputerControl}, {kComputerControl}});
        computerTurnState().aiSide = 1;
    }
};

// A city's task tells whether the side held it at the last update: a task without ownership is a
// loss, and ownership without a task is a gain. The four cities cover held, lost with a task, lost
// without one, and newly gained.
TEST_F(Situation, CitiesLostGainedAndHeldChangeTasksAgesAndTheLossCount) {
    AiSideRecord& ai = g.AiSide[1];
    const int kept = addCity(10, 5, 1);
    const int lostWithTask = addCity(13, 5, 1);
    const int lostIdle = addCity(16, 5, 1);
    const int taken = addCity(19, 5, 1);
    // One short of the byte limit, so the first update reaches 255 and the second would wrap to 0
    // if ages did not saturate.
    ai.cityTask[kept] = 4, ai.cityAge[kept] = 254;
    ai.cityTask[lostWithTask] = 3, ai.cityAge[lostWithTask] = 9;
    g.City[lostWithTask].owner = 2;
    g.City[lostIdle].owner = 2;
    ai.citiesLost = 254;
    updateCityTaskAges(1);
    EXPECT_EQ(ai.cityTask[kept], 4);
    EXPECT_EQ(ai.cityAge[kept], 255);
    EXPECT_EQ(ai.cityTask[lostWithTask], 0);
    EXPECT_EQ(ai.cityAge[lostWithTask], 0);
    EXPECT_EQ(ai.cityTask[taken], 1);
    EXPECT_EQ(ai.cityAge[taken], 0);
    EXPECT_EQ(ai.citiesLost, 255);
    updateCityTaskAges(1);
    EXPECT_EQ(ai.cityAge[kept], 255) << "ages saturate";
    EXPECT_EQ(ai.cityAge[taken], 1) << "a new city ages from its next turn";
    EXPECT_EQ(ai.citiesLost, 255) << "the count saturates, and a lost city with no task adds nothing";
    // An update for side 0 must leave side 1's ages alone.
    updateCityTaskAges(0);
    EXPECT_EQ(ai.cityAge[taken], 1);
}

TEST_F(Situation, TheEvaluationCountsCitiesByOwnerAndTheSidesStrongFastAndFlyingArmies) {
    addCity(10, 5, kNeutralSide);
    addCity(13, 5, 2);
    const int razed = addCity(16, 5, 1);
    // Status 0 marks the city razed: it is counted there and not under its owner, side 1.
    g.City[razed].status = 0;
    // Army types are stored side by side for each owner, so side 1's type 1 is found at 1 *
    // kArmyTypesPerSide + 1.
    ArmyTypeRecord& flyer = g.ArmyType[1 * kArmyTypesPerSide + 1];
    flyer.moveKind = 4;
    flyer.moves = 12;
    ArmyTypeRecord& fast = g.ArmyType[1 * kArmyTypesPerSide + 2];
    fast.moves = 16;
    // Moves of 15 sit just under the 16 of the fast type and must not count as fast.
    g.ArmyType[1 * kArmyTypesPerSide].moves = 15;
    struct A {
        // Strength plus twice the hits gives 6, 8, 9, 8 and 7, so three armies are above 7. Two
        // are of the fast type, but the one at 7 is not counted as fast.
        int type, strength, hits;
    } armies[] = {{0, 4, 1}, {0, 6, 1}, {1, 5, 2}, {2, 6, 1}, {2, 5, 1}};
    for (const A& a : armies) {
        ArmyRecord& r = g.Army[addArmy(1, 4, 2, a.type)];
        r.setStrength(a.strength);
        r.setHits(a.hits);
    }
    // Belongs to side 2 and has to stay out of side 1's army counts.
    addArmy(2, 7, 2);
    std::vector<std::string> lines;
    gAiDebugLines = &lines;
    evaluateSituation(1);
    gAiDebugLines = nullptr;
    const SituationCounts& c = computerTurnState().situation;
    EXPECT_EQ(c.citiesMine, 1);  // side 1's own city from buildSides
    EXPECT_EQ(c.citiesEnemy, 3);  // sides 0 and 2 from buildSides, and one more
    EXPECT_EQ(c.citiesNeutral, 1);
    EXPECT_EQ(c.citiesRazed, 1);
    EXPECT_EQ(c.goodArmies, 3);   // strength + 2 x hits above 7
    EXPECT_EQ(c.flyingArmies, 1);
    EXPECT_EQ(c.fastArmies, 1);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Cities mine  1 enemy  3 neutral  1 razed  1");
    EXPECT_EQ(lines[4], "Armies flyingt  1 fast  1 good  3");
}

}  // namespace
