/*
 * Plays a computer side's turn. Each machine goes through driveComputerTurn, but only player 0,
 * the host, runs the numbered steps; in a network game all meet at one barrier before them and at
 * another after them, and the host's go releases the others in between. The barrier flags and the
 * go live in computerTurnState() and are changed by message handlers, so
 * registerComputerTurnHandlers must have run before the first network turn. The steps share the
 * side played through aiSide in that same record.
 */
#include "game/ai/computer_turn.h"

#include <algorithm>
#include <chrono>

#include "engine/core/debug_log.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "game/ai/aggression.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/attacks.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/diplomacy.h"
#include "game/ai/explore.h"
#include "game/ai/garrison.h"
#include "game/ai/hatred.h"
#include "game/ai/planned_moves.h"
#include "game/ai/production.h"
#include "game/ai/rescue.h"
#include "game/ai/situation.h"
#include "game/ai/stacks.h"
#include "game/ai/vectoring.h"
#include "game/rules/battle_finish.h"
#include "game/rules/dispatch.h"
#include "game/rules/fog_requests.h"
#include "game/rules/game_stop.h"
#include "game/rules/game_end.h"
#include "game/rules/message_senders.h"
#include "game/rules/rule_queries.h"
#include "game/rules/session_events.h"
#include "game/rules/side_turn.h"
#include "game/rules/state_check.h"
#include "game/rules/turn_order.h"
#include "game/state/computer_turn_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/preferences.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_seed.h"
#include "game/state/world_lookups.h"

namespace {

ComputerTurnState& cs() { return computerTurnState(); }

// The waits below end through message handlers, so their loops must pump; a loop that only tested
// its flag would never see it drop.
void pumpOnce() {
    if (gMachine.pump) gMachine.pump();
    else xPumpMessage(0);
}

// Whether a wait of the turn is over for good: a quit is pending, or the
// game stopped here (a stopped machine takes no more messages).
bool waitsEnded() { return xQuitPending() || gameStoppedApart(); }

// Pumps until the flag drops (or the waits end).
void waitWhile(const uint8_t& flag) {
    while (flag && !waitsEnded()) pumpOnce();
}

void waitAtFirstBarrier() {
    sendComputerTurnSync1();
    waitWhile(cs().sync1);
    // Raised again for the next computer side: left at 0, the flag would let this machine straight
    // through the next first barrier.
    cs().sync1 = 1;
}

// Has its own flag and marks, so an arrival at the end of a side is never taken for one at its
// start.
void waitAtSecondBarrier() {
    sendComputerTurnSync2();
    waitWhile(cs().sync2);
    cs().sync2 = 1;
}

void stepStartProgress() { sendComputerProgress(0, 0, 100); }
void stepTraceSide() {
    // Runs one step before stepSetSide and so relies on the side that runComputerPlayer stored.
    if (aiTraceOn()) setAiDebugLine(0, "Real AI Player this %d view %d", cs().aiSide, g.viewingSide);
    pauseAiDebug(0);
}
void stepSetSide() {
    cs().aiSide = int16_t(g.currentSide);
    clearCityCleanMarks();
}
void stepAggression() { rollAggression(); }
// Step 7: the hero stacks go for their goals, then on a hidden map the
// explorers go out.
void stepStacksAndExplorers() {
    doNewStackProcedures();
    explorePhase();
}
void stepMoveArmies() {
    moveComputerArmies(0);
    moveComputerArmies(1);
}
void stepRescue() { doInitialRescue(); }
void stepCleanUpCities() { cleanUpCities(); }
void stepOwnership() { rebuildMapOwnership(); }
void stepAgeCityTasks() { updateCityTaskAges(1); }
void stepEvaluate() { evaluateSituation(0); }
void stepHomeCities() { assignArmyHomeCities(); }
void stepReviewCities() { reviewCityStatus(cs().aiSide); }
void stepVectoring() { vectorProduction(); }
void stepNeutralPhase() { runNeutralPhase(); }
void stepProduction() { prodCity(); }
void stepBuildUp() { buildUpCities(); }
void stepEndProgress() { sendComputerProgress(99, 0, 100); }
// With the diplomacy option on the states are the decisions' (step 20)
// until the game's end is reached.
void stepDiplomacyStates() {
    if (g.surrenderShown || !(g.Options.byte[7] & 0x08)) updateDiplomacyStates();
}
void stepAttacks() {
    planAttacks();
    checkAttacks();
    decrementAttacks();
}
void stepDecideDiplomacy() { decideDiplomacy(); }

void stepCityLinks() {
    // The mark is cleared by resetComputerPlayerState, so the first computer turn after it builds
    // the table, unless the reset has already rebuilt it from the records.
    if (!cs().cityLinksBuilt) buildCityLinks();
}

// The order here is the order of play. Each number must stay the entry's place counted from 1,
// because playComputerTurn uses it less one as the index of the step's time.
const ComputerTurnStep kSteps[kComputerTurnSteps] = {
    {1, stepStartProgress}, {2, stepCityLinks}, {3, stepTraceSide},    {4, stepSetSide},
    {5, stepDiplomacyStates}, {6, stepAggression}, {7, stepStacksAndExplorers}, {8, stepOwnership},
    {9, stepAgeCityTasks},  {10, stepEvaluate}, {11, stepHomeCities},  {12, stepMoveArmies},
    {13, stepRescue},       {14, stepReviewCities}, {15, stepCleanUpCities}, {16, stepAttacks},
    {17, stepVectoring},    {18, stepNeutralPhase}, {19, stepProduction}, {20, stepDecideDiplomacy},
    {21, stepBuildUp},      {22, stepEndProgress},
};

// The animation a computer turn plays at with the computer-speed switch:
// preference speed 1 keeps its 48/1, every other speed 24/2.
void setComputerAnimation() {
    if (!gPreferences.computerSpeed) return;
    gAnimationPair = animationSpeed(gPreferences) == 1 ? AnimationPair{48, 1} : AnimationPair{24, 2};
}

}  // namespace

const ComputerTurnStep* computerTurnSteps() { return kSteps; }

namespace {
int gPassingSides = 0;
}  // namespace

// One bit a side, from bit 0 for side 0: a mask of 5 marks sides 0 and 2.
void setPassingSides(int mask) { gPassingSides = mask & 0xFF; }
bool sidePasses(int side) { return side >= 0 && side < kSides && ((gPassingSides >> side) & 1); }

namespace {
ComputerTurnProfile* gTurnProfile = nullptr;
}  // namespace

// Only the pointer is kept, so the profile must outlive the turns it times; null ends the timing.
void setComputerTurnProfile(ComputerTurnProfile* profile) { gTurnProfile = profile; }

void playComputerTurn() {
    for (const ComputerTurnStep& s : kSteps) {
        if (!s.run) continue;
        if (!gTurnProfile) {
            s.run();
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        s.run();
        // Added, not set, so the times pile up over all turns played with the same profile.
        gTurnProfile->stepMs[s.step - 1] +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
}

// Debug mode lasts no longer than this call: a key other than 0 raises it, and the last line drops
// it after the phase.
void runComputerPlayer(int key) {
    ComputerTurnState& st = cs();
    st.aiDebugMode = key != 0 ? 1 : 0;
    st.aiSide = int16_t(g.currentSide);
    const int side = st.aiSide;
    if (currentTurn() == 1 && side >= 0 && side < kSides && g.Side[side].knowsWholeMap && g.revealSwitch)
        revealWholeMap(side);
    chooseSearchingArmyType();
    if (key == 0) {
        playComputerTurn();
        // A leader other than 0 means the side still has a stack selected, which is let go once
        // the steps are done.
        if (side >= 0 && side < kSides && gStackSelection[side].leader != 0) sendDeselectStack(side);
        return;
    }
    runAiDebugPhase(key);
    st.aiDebugMode = 0;
}

void driveComputerTurn() {
    ComputerTurnState& st = cs();
    st.progressPercent = 0;
    // Returns before the animation pair or the seed is touched, so there is nothing to put back on
    // this path.
    if (g.gameEndDue) {
        if (campaignName()[0] == 0) {
            g.currentSide = gTurnOrder.currentSide;
            checkGameEnd();
        }
        return;
    }
    presenter().closeEveryPopup();
    const AnimationPair savedAnimation = gAnimationPair;
    const int16_t savedPhase = gAnimationPhase;
    setComputerAnimation();

    const int side = gTurnOrder.currentSide;
    const uint16_t savedSeed = gMachine.localSeed;
    // The side's draws start from a seed derived for it, whatever was drawn before on this
    // machine. The saved seed comes back at the end, so the machine's other draws go on as if no
    // turn had been played.
    setLocalSeed(deriveTurnSeed(kSeedComputerPlayer, side).seed());
    TurnOrder::setLocked(1);
    startSideTurn(0);
    resetBattleBarriers();
    xLog(9, "doComputerTurn: *** TURN %d PLAYER %d ***\n", currentTurn(), side);
    const bool network = playerCount() > 1;
    if (ownPlayer() == 0) {
        if (network) {
            waitAtFirstBarrier();
            checkTurnWithoutTurnStart();
        }
        runComputerPlayer(0);
        xTimer.xWait(1, 0, 1);
        // Lowers turnWait on the other machines, so that they leave their loop and come to the
        // second barrier, where the host then waits for them.
        sendComputerTurnGo();
        xTimer.xWait(1, 0, 1);
        if (network) waitAtSecondBarrier();
    } else {
        // Must be raised before the barrier: the host may play and send its go while this machine
        // is still pumping there, and raising the flag afterwards would wipe that go out.
        st.turnWait = 1;
        if (network) waitAtFirstBarrier();
        // Until the host's go, or the host's arrival at the side's end
        // barrier: a machine that took over while it waited in this side's
        // turn (its host left mid-side) has no more of the side to play and
        // sends no go, and another machine that came to the side only after
        // the leave would wait for that go for good. In the host's own
        // stream its go comes before its arrival.
        while (st.turnWait && !(network && st.sync2Arrived[0]) && !waitsEnded()) pumpOnce();
        if (network) waitAtSecondBarrier();
    }
    gAnimationPair = savedAnimation;
    gAnimationPhase = savedPhase;
    setLocalSeed(savedSeed);
}

void msgComputerTurnGo() { cs().turnWait = 0; }

// Marks one arrival and returns the first player still missing, or the number of players once all
// have come. With three players and marks for 0 and 2 it returns 1; when player 1 arrives it drops
// the flag, empties the marks and returns 3. A player of -1 marks nobody and only checks again.
int passTurnBarrier(uint8_t* arrived, uint8_t& flag, int player) {
    const int players = std::min(playerCount(), kTurnSyncSlots);
    if (player >= 0 && player < kTurnSyncSlots) arrived[player] = 1;
    for (int p = 0; p < players; ++p)
        if (!arrived[p]) return p;
    flag = 0;
    std::fill(arrived, arrived + kTurnSyncSlots, uint8_t(0));
    return players;
}

void msgComputerTurnSync1(const GameMessage& m) { passTurnBarrier(cs().sync1Arrived, cs().sync1, m.sender); }
void msgComputerTurnSync2(const GameMessage& m) { passTurnBarrier(cs().sync2Arrived, cs().sync2, m.sender); }

void removePlayerFromTurnSync(int player) {
    ComputerTurnState& st = cs();
    if (player < 0 || player >= kTurnSyncSlots) return;
    for (uint8_t* marks : {st.sync1Arrived, st.sync2Arrived}) {
        // Players behind the one who left move down a number, and their marks with them: with 1,
        // 0, 1 and player 1 gone, the marks become 1, 1, and the old player 2 counts as player 1.
        for (int j = player; j + 1 < kTurnSyncSlots; ++j) marks[j] = marks[j + 1];
        marks[kTurnSyncSlots - 1] = 0;
    }
    // The one who left may have been the last one missing, and no further arrival would then come
    // to open the barrier.
    passTurnBarrier(st.sync1Arrived, st.sync1, -1);
    passTurnBarrier(st.sync2Arrived, st.sync2, -1);
    // The host is gone and sends no go for this side, so the wait for it ends here.
    if (player == 0) st.turnWait = 0;
}

void setComputerTurnProgress(int value, int addFlag, int maximum) {
    ComputerTurnState& st = cs();
    presenter().refreshTurnPanels(false);
    const int side = std::clamp<int>(g.currentSide, 0, kSidesWithNeutral - 1);
    if (value <= 0) {
        // A start gives some room over the estimate: 200 expected steps make a limit of 225.
        st.progressLimit = int16_t(std::max(1, st.turnEstimate[side] + 25));
        st.progressSteps = 0;
        st.progressSide = int16_t(side);
    } else if (value >= 99) {
        // The next estimate leans two to one towards the steps really counted: a limit of 225 and
        // 300 steps give (225 + 600) / 3 = 275.
        st.turnEstimate[side] = int16_t((st.progressLimit + 2 * st.progressSteps) / 3);
    }
    int percent = value;
    // With the flag the value is added to the percent shown, up to `maximum`; the clamp below
    // still holds the result at 99.
    if (addFlag) percent = std::min(st.progressPercent + value, maximum);
    st.progressPercent = int16_t(std::clamp(percent, 0, 99));
}

void registerComputerTurnHandlers() {
    on<424, msgComputerTurnGo>();
    // The barrier handlers take the whole message because they need its sender.
    setMessageHandler(426, msgComputerTurnSync1);
    setMessageHandler(427, msgComputerTurnSync2);
    on<454, setComputerTurnProgress>();
    setMessageHandler(449, msgComputerState);
    addPlayerLeftHook(removePlayerFromTurnSync);
}
