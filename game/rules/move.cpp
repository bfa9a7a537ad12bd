/*
 * Moves stacks along their stored paths in lock-step on every machine of a game. executeStackMove
 * sends a side's request and pumps messages until the wait ends. On the host, moveTimerTick turns
 * each requested side into one MoveStep through computeMoveStep and sends them together.
 * msgStackMove then applies that list on each machine that receives it, and the kinds that finish
 * a move clear the request and hand a result to the waiting mover. These parts meet in the
 * MoveState of the current machine, where inFlight holds back the next list until the host has
 * applied the last one.
 */
#include "game/rules/move.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "game/state/preferences.h"
#include "game/state/program_state.h"
#include "game/rules/battle.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/game_stop.h"
#include "game/rules/message_senders.h"
#include "game/rules/move_requests.h"
#include "game/rules/path.h"
#include "game/state/quests.h"
#include "game/rules/turn_calls.h"
#include "game/rules/hero_items.h"
#include "game/state/army_table.h"
#include "game/state/army_updates.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/state/ruin.h"
#include "game/state/ruin_setup.h"
#include "game/state/side_queries.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

// All the moving state of one machine. Arrays of eight are indexed by side. The wait fields belong
// to the loop in executeStackMove, while inFlight and the tick reservations matter on the host,
// which alone gathers steps.
struct MoveState {
    uint8_t requested[8] = {};
    // The square named by the side's last kStepBlocked step, or -1 while there has been none since
    // the state was cleared.
    int16_t blockedX[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t blockedY[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // A state of 0 marks a free entry. State 1 lasts only until the next timer tick, and other
    // values stay until releaseSquares or a full clear.
    struct Reservation {
        int16_t state = 0, x = -1, y = -1;
    } reservation[kReservations];
    // This machine's one mover.
    bool waiting = false;
    int waitSide = -1;
    // The result executeStackMove returns: 1 when the move ended at its goal or had no stack, 2
    // when blocked, 5 when stopped by a city, a full or peaceful square or a lack of points, 0
    // when given up, -1 when clearOwnMoveRequest ended it.
    int waitValue = 0;
    // Times in milliseconds on the xGetMs clock. Each one counts only while its armed flag is set.
    uint32_t firstDeadline = 0, secondDeadline = 0;
    bool firstArmed = false, secondArmed = false;
    // The host's timer.
    bool inFlight = false;
    // The last StackMove applied showed this machine's player nothing.
    bool lastUnseen = false;
    int16_t timerWords[2] = {};
    MoveStep pendingBattle{};
    // Per side, for the map: the facing of the stack's figure.
    uint8_t facing[8] = {4, 4, 4, 4, 4, 4, 4, 4};
    // Per side, the leader's square before the last StackMove's steps.
    int16_t startX[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t startY[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

namespace {

constexpr int kHintSearchBit = 0x20;
constexpr int kHintFightBit = 0x40;
constexpr int kMoveSoundCue = 11;  // the leader's own movement sound
constexpr int kShipSoundCue = 12;  // the sound of a stack at sea

// Shows a list of steps. A false result means the player saw nothing of it, which msgStackMove
// keeps as lastUnseen.
MoveAnimationHook gAnimationHook = nullptr;
// A speed from 0 to 3 that replaces the preference's animation pair, or -1 to leave the pair in
// force.
int gSpeedOverride = -1;

// The state is made on first use, so callers need no setup call. It hangs on gMachine, so it
// belongs to whichever machine context is current.
MoveState& ms() {
    if (!gMachine.move) gMachine.move = std::make_shared<MoveState>();
    return *gMachine.move;
}

bool validSide(int side) { return side >= 0 && side < kSides; }
// Id 0 counts as no army, and the id is checked against both the array size and the count in use
// before the record is read. Selections may hold empty entries, so loops over sel.army filter
// through this.
bool usableArmy(int id) { return id > 0 && id < kArmySlots && id < g.nArmy && g.Army[id].inUse(); }
bool onMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }

// An end reported for another side leaves the wait alone, because steps of several sides can
// arrive in one message.
void endWait(int side, int value) {
    MoveState& s = ms();
    if (s.waiting && s.waitSide == side) {
        s.waiting = false;
        s.waitValue = value;
    }
}

// The move ends for the side: its request is cleared on every machine and
// this machine's mover, when it waits for that side, gets the value.
void endMove(int side, int value) {
    ms().requested[side] = 0;
    endWait(side, value);
}

int stackPoints(const StackSelection& s) { return s.lowestMovesLeft; }

// Numbers the eight directions in a ring: 0 toward smaller y, 2 toward larger x, 4 toward larger
// y, 6 toward smaller x, with the diagonals between. From (5,5) to (6,4) gives 1. A step that
// stays in place gives 4, the same as the starting value of facing.
int facingOf(int px, int py, int x, int y) {
    if (x == px) return y < py ? 0 : 4;
    if (x > px) return y < py ? 1 : (y == py ? 2 : 3);
    return y > py ? 5 : (y == py ? 6 : 7);
}

// Each side owns a run of kArmyTypesPerSide entries in ArmyType, and the last entry of the run
// supplies the move value used as the scale on water.
int waterMoveValue(int side) { return g.ArmyType[side * kArmyTypesPerSide + kArmyTypesPerSide - 1].moves; }

bool waterSquare(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c || c->terrain() >= kTerrainTypes) return false;
    return gTerrainTable.type[c->terrain()].moveClass == 1;
}

SquareEffectHook gSquareEffectHook = nullptr;

// The square effect of a feature-4 square on every army of the stack.
void applySquareEffect(int side, const StackSelection& sel, MapCell& cell) {
    const int kind = cell.siteKind();
    // The kind indexes g.siteType, so a value outside the table ends here before anything is read
    // or shown.
    if (kind < 0 || kind >= kSiteKinds) return;
    if (gSquareEffectHook) gSquareEffectHook(side);
    const int opcode = g.siteType[kind].effect.opcode;
    const bool tell = isCurrentHumanSide(side);
    int count = 0;
    for (int16_t id : sel.army) {
        if (!usableArmy(id)) continue;
        ArmyRecord& a = g.Army[id];
        switch (opcode) {
            case 25:
                // In each case a continue goes on to the next army of the outer loop, so an army
                // the effect does not fit is left out of the count shown to the player.
                if (a.flag(13)) continue;
                promoteArmy(id);
                break;
            case 26:
                if (a.flag(11)) continue;
                lowerArmyStrength(id);
                break;
            case 27:
                if (a.flag(12)) continue;
                lowerArmyHits(id);
                break;
            case 33:
                if (!a.flag(13)) continue;
                clearArmyBlessing(id);
                break;
            case 40:
                if (a.flag(15) || a.movesLeft() <= 3) continue;
                lowerArmyMoves(id);
                break;
            // An opcode without a case leaves the whole function, so there is neither a text nor a
            // sound for it.
            default: return;
        }
        ++count;
    }
    // The effect itself is applied on every machine that gets the step. Only the text and sound
    // are limited to a human side whose turn it is, and only when at least one army changed.
    if (!tell || count == 0) return;
    // Status texts 15 (promoted), 16-19 (strength, hits, blessing, moves).
    static constexpr int kTexts[][2] = {{25, 15}, {26, 16}, {27, 17}, {33, 18}, {40, 19}};
    for (const auto& t : kTexts)
        if (t[0] == opcode) {
            const char* format = xTextTable.xIsLoaded() ? xTextTable.xGetText(t[1], 0) : "";
            presenter().addStatusMessage(formatTextNumber(format, count).c_str(), 30);
        }
    presenter().playSoundCue(opcode == 25 ? 8 : 19, 0);
}

// Carries out one kStepMove. The square, points and consumed count come from the step and are not
// worked out again here, so that each machine takes the host's decision.
void applyMove(const MoveStep& st) {
    const int side = st.side;
    StackSelection& sel = gStackSelection[side];
    if (!usableArmy(sel.leader)) return;
    const ArmyRecord& leader = g.Army[sel.leader];
    // Copies, because the loop below changes the leader's own record. Comparing later armies with
    // leader.x directly would fail as soon as the leader had been moved.
    const int px = leader.x, py = leader.y;
    const int x = st.x, y = st.y;
    // 2: every army of the leader's square takes the step's square and pays
    // the points. A stack is the armies of one square: a listed army that
    // stands elsewhere (a peer's ComputerState carries the host's list as it
    // is) stays where it is. Each square an army left is noted.
    int leftX[8], leftY[8], nLeft = 0;
    for (int16_t id : sel.army) {
        if (!usableArmy(id)) continue;
        ArmyRecord& a = g.Army[id];
        if (a.x != px || a.y != py) continue;
        bool noted = a.x == x && a.y == y;
        for (int k = 0; k < nLeft && !noted; ++k) noted = leftX[k] == a.x && leftY[k] == a.y;
        if (!noted && nLeft < 8) {
            leftX[nLeft] = a.x;
            leftY[nLeft] = a.y;
            ++nLeft;
        }
        a.x = int16_t(x);
        a.y = int16_t(y);
        // Points are held at zero, so an army with 2 left that is charged 3 ends with 0 and not
        // with -1.
        a.setMovesLeft(std::max(0, a.movesLeft() - st.points));
    }
    sel.lowestMovesLeft = int16_t(std::max(0, sel.lowestMovesLeft - st.points));
    sel.leaderX = int16_t(x);
    sel.leaderY = int16_t(y);
    // 3: facing.
    ms().facing[side] = uint8_t(facingOf(px, py, x, y));
    // 4: map marks.
    if (MapCell* c = mapCellAt(x, y)) {
        c->setOccupied(true);
        c->setOwner(side);
    }
    // Every square left shows what still stands there as the ownership's
    // rebuild has it (a standing city's square keeps its city's owner, any
    // other has none unless an army remains). The host's computer player
    // rebuilds the marks in its turn and the other machines do not, so a
    // square left with its old marks would set their maps apart.
    for (int k = 0; k < nLeft; ++k) remarkSquare(leftX[k], leftY[k]);
    if (MapCell* p = mapCellAt(px, py)) p->setVisible2(true);  // the trail
    advancePathEpoch();
    // 5: exploring and the path index.
    exploreAreaForSide(x, y, sel.viewRange, side, false);
    // Path entries that were passed over count too: with nextStep 3 and consumed 2 the next step
    // starts at entry 5. The cap at stepCount is what computeMoveStep later recognises as the end
    // of the path.
    sel.nextStep = int16_t(std::min<int>(sel.nextStep + std::max<int>(st.consumed, 1), sel.stepCount));
    // 6: boarding and landing.
    const bool flying = sel.moveMode == kPathModeFlying;
    // Flying stacks skip this part, so their embarked mark and their points are left as they are
    // when they cross a shore.
    if (!flying) {
        const int S = sel.lowestBaseMoves, W = waterMoveValue(side);
        const bool fromWater = waterSquare(px, py), toWater = waterSquare(x, y);
        const bool fromBoth = isWaterAndLand(px, py) != 0, toBoth = isWaterAndLand(x, y) != 0;
        int landing = 0;  // 1 onto land, 2 onto water
        if (fromWater && !toWater && !fromBoth) landing = 1;
        else if (!fromWater && !fromBoth && (toWater || toBoth)) landing = 2;
        if (landing) {
            // A starting value that means no army was found. The lowest has to be gathered again,
            // since the points of each army may just have been turned to another scale. With
            // armies left at 6 and 4, lowestMovesLeft becomes 4.
            int lowest = 100;
            for (int16_t id : sel.army) {
                if (!usableArmy(id)) continue;
                ArmyRecord& a = g.Army[id];
                // Bit 3 is the embarked mark, as the battle, the turn start
                // and the stranded check read it: set on boarding, cleared
                // on landing, with the points turned between the two scales.
                if (landing == 1 && a.flag(3)) {
                    a.setFlag(3, false);
                    a.setMovesLeft(rescaleMoves(a.movesLeft(), S, W));
                } else if (landing == 2 && !a.flag(3)) {
                    a.setFlag(3, true);
                    a.setMovesLeft(rescaleMoves(a.movesLeft(), W, S));
                }
                lowest = std::min(lowest, a.movesLeft());
            }
            if (lowest < 100) sel.lowestMovesLeft = int16_t(lowest);
            if (isCurrentHumanSide(side)) {
                presenter().stopSoundCue(kMoveSoundCue);
                presenter().playSoundCue(landing == 1 ? kShipSoundCue : kMoveSoundCue, sel.leader);
            }
        }
    }
    // 7: a square with an effect.
    if (MapCell* c = mapCellAt(x, y); c && c->feature() == kFeatureSite && !c->siteState())
        applySquareEffect(side, sel, *c);
    // 8: ruins and items.
    learnNearbyRuin(side, x, y, sel.viewRange);
    for (int16_t id : sel.army)
        if (usableArmy(id) && g.Army[id].isHero()) pickUpItemsAtSquare(id, x, y);
}

// Checks a received step before its side is used as an index and its square is applied. The square
// is tested only for the kinds that carry one, since the others may hold -1.
bool stepValid(const MoveStep& st) {
    if (st.kind < -1 || st.kind > 8 || st.side >= kSides) return false;
    if ((st.kind == kStepMove || st.kind == kStepBlocked || st.kind == kStepBattle) && !onMap(st.x, st.y)) return false;
    // A consumed count below 1 would not advance the path, and one above kPathSteps could not have
    // come from a walk over the path.
    if (st.kind == kStepMove && (st.consumed < 1 || st.consumed > kPathSteps)) return false;
    return true;
}

int animationFrames(int speed) {
    static constexpr int kFrames[4] = {1, 2, 4, 8};
    return kFrames[std::clamp(speed, 0, 3)];
}

void pumpOnce() {
    if (gMachine.pump) gMachine.pump();
    else xPumpMessage(0);
}

// The signed difference keeps the test right when the millisecond counter wraps. With a deadline
// of 0xFFFFFFF0 and a time of 0x10 the difference is 32, so the deadline has passed, although the
// plain number is smaller.
bool passed(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// The one-time hints after a move of a human side with hints on: a hero on
// a ruin not yet searched, a city of another side on a diagonal of the
// leader. Their shown bits: byte 1, 0x02 and 0x04.
void offerMoveHints(int side) {
    if (!g.hintFlags[0] || !isHumanSide(side)) return;
    const StackSelection& sel = gStackSelection[side];
    if (!(g.hintFlags[1] & kHintSearchBit) && usableArmy(sel.hero)) {
        const ArmyRecord& h = g.Army[sel.hero];
        const int r = findRuinAt(h.x, h.y);
        if (r >= 0 && r < kRuins && !g.Ruin[r].searched) openHintScreen(9, "T_SEARCH.TXT", 1, kHintSearchBit);
    }
    if (!(g.hintFlags[1] & kHintFightBit) && usableArmy(sel.leader)) {
        const ArmyRecord& l = g.Army[sel.leader];
        static constexpr int kDiagonals[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& d : kDiagonals) {
            const MapCell* c = mapCellAt(l.x + d[0], l.y + d[1]);
            if (c && c->feature() == kFeatureCity && c->owner() != side) {
                openHintScreen(10, "T_FIGHT.TXT", 1, kHintFightBit);
                // One matching city is enough; without the break, two cities on diagonals would
                // open the same hint twice.
                break;
            }
        }
    }
}

}  // namespace

// A computer side's move on one machine whose last step nobody saw: the next
// step is gathered as soon as the last one is applied. The move timer's
// pace (a step a tick) is for moves a player watches and for the network,
// whose machines apply each step in the time their own view takes.
namespace {
// All four conditions matter: with a second player the other machines need the timer's pace, and
// only player 0 gathers steps at all. lastUnseen is set again by each StackMove, so the hurry ends
// as soon as a step is shown.
bool hurriesUnseenSteps(int side) {
    return playerCount() <= 1 && ownPlayer() == 0 && !isHumanSide(side) && ms().lastUnseen;
}
}  // namespace

// ---- reservations --------------------------------------------------------------

void clearSquareReservations() {
    for (auto& r : ms().reservation) r = MoveState::Reservation{};
}

// Squares promised to moving stacks are held for one tick only, while reservations with another
// state live on.
void releaseTickReservations() {
    for (auto& r : ms().reservation)
        if (r.state == 1) r = MoveState::Reservation{};
}

// Gives the state of the first entry for the square, or 0 when it is free, so the result also
// serves as a yes or no.
int squareReservation(int x, int y) {
    for (const auto& r : ms().reservation)
        if (r.state != 0 && r.x == x && r.y == y) return r.state;
    return 0;
}

// Tests the whole list before it writes anything, so one taken square makes it return 0 with the
// table unchanged. An empty or null list counts as success and returns 1.
int reserveSquares(const int16_t (*squares)[2], int count, int state) {
    if (!squares || count <= 0) return 1;
    for (int i = 0; i < count; ++i)
        if (squareReservation(squares[i][0], squares[i][1])) return 0;
    auto& table = ms().reservation;
    for (int i = 0; i < count; ++i)
        for (auto& r : table)
            if (r.state == 0) {
                r.state = int16_t(state);
                r.x = squares[i][0];
                r.y = squares[i][1];
                break;
            }
    return 1;
}

int reserveSquare(int x, int y, int state) {
    const int16_t sq[1][2] = {{int16_t(x), int16_t(y)}};
    return reserveSquares(sq, 1, state);
}

// Frees each entry that matches, whatever its state, so a square listed twice in the table is
// freed completely by one call.
void releaseSquares(const int16_t (*squares)[2], int count) {
    if (!squares) return;
    for (int i = 0; i < count; ++i)
        for (auto& r : ms().reservation)
            if (r.state != 0 && r.x == squares[i][0] && r.y == squares[i][1]) r = MoveState::Reservation{};
}

void releaseSquare(int x, int y) {
    const int16_t sq[1][2] = {{int16_t(x), int16_t(y)}};
    releaseSquares(sq, 1);
}

// ---- requests and the wait -------------------------------------------------------

bool isMoveRequested(int side) { return validSide(side) && ms().requested[side] != 0; }

void setMoveRequested(int side, bool requested) {
    if (validSide(side)) ms().requested[side] = requested ? 1 : 0;
}

// Both outputs are set to -1 first, so an invalid side reads the same as a side that was not
// blocked.
void getBlockedSquare(int side, int& x, int& y) {
    x = y = -1;
    if (!validSide(side)) return;
    x = ms().blockedX[side];
    y = ms().blockedY[side];
}

// Only notes the wish. The step itself is worked out at the host's next timer tick, and the flag
// stays on from step to step until the move ends.
void msgRequestStackMove(int side) {
    if (validSide(side)) ms().requested[side] = 1;
}

void msgCancelMove(int side, int value) {
    if (!validSide(side)) return;
    endMove(side, value);
}

// Acts only for player 0 and only during a wait. The waiting loop then stops with -1, the value
// executeStackMove also returns for a move it refuses to start.
void clearOwnMoveRequest(int player) {
    MoveState& s = ms();
    if (player != 0 || !s.waiting) return;
    s.waiting = false;
    s.waitValue = -1;
    if (validSide(g.currentSide)) s.requested[g.currentSide] = 0;
}

// Runs a whole move and returns when it is over, which can take many ticks. Message handlers run
// inside the loop, so army positions, the selection and the wait can all differ after each pump.
// It returns -1 without sending anything when the side, its leader or the destination is not
// valid.
int executeStackMove(int side) {
    if (!validSide(side)) return -1;
    const StackSelection& sel = gStackSelection[side];
    if (!usableArmy(sel.leader)) return -1;
    const ArmyRecord& leader = g.Army[sel.leader];
    if (leader.destX < 0 || leader.destY < 0) return -1;
    MoveState& s = ms();
    // Taken before the request goes out, so the snapshot holds the state before the first step. It
    // is made only in a game with a single player.
    if (playerCount() <= 1) takeMoveSnapshot();
    // The wait is set up before the request is sent, because endWait drops the result of a side
    // that nobody is waiting for.
    s.waiting = true;
    s.waitSide = side;
    s.waitValue = 0;
    s.firstArmed = s.secondArmed = false;
    sendRequestStackMove(side);
    // The player who moves hears the leader's movement sound, looping,
    // until the move's wait is over.
    const bool heard = isCurrentHumanSide(side) && sidePlayedBy(side, ownPlayer());
    if (heard) presenter().playSoundCue(kMoveSoundCue, sel.leader);
    // Only a client waits on another machine for its answer, so the host runs without deadlines.
    // msgStackMove disarms both at the first step for this side, so they time the first answer and
    // not the length of the move.
    if (ownPlayer() != 0) {
        s.firstDeadline = xGetMs() + kMoveFirstDeadlineMs;
        s.firstArmed = true;
    }
    while (ms().waiting && !xQuitPending() && !gameStoppedApart()) {
        pumpOnce();
        MoveState& w = ms();
        // The pump may have applied the last step, and the deadline work below must not then open
        // a wait screen for a finished move.
        if (!w.waiting) break;
        // Gathers the next step directly without waiting for the timer. The inFlight test keeps
        // this from spinning past the pump while a list is still on its way.
        if (hurriesUnseenSteps(side) && !w.inFlight) {
            moveTimerTick();
            continue;
        }
        const uint32_t now = xGetMs();
        if (w.firstArmed && passed(now, w.firstDeadline)) {
            w.firstArmed = false;
            // Counted from now and set before the screen opens, since openMoveWaitScreen passes
            // this deadline on to the presenter.
            w.secondDeadline = now + kMoveSecondDeadlineMs;
            w.secondArmed = true;
            openMoveWaitScreen();
        } else if (w.secondArmed && passed(now, w.secondDeadline)) {
            w.secondArmed = false;
            closeMoveWaitScreen();
            // The second deadline gives the move up: the cancel is sent for the side, and the loop
            // ends here at once with the value 0 without waiting for an answer.
            sendRequestCancelMove(side, 0);
            w.waiting = false;
            w.waitValue = 0;
            presenter().abortMoveAll(0);
        }
    }
    MoveState& w = ms();
    // The loop can also end through a quit or a stopped game with the wait still on, so everything
    // is put back here for each way out.
    w.waiting = false;
    closeMoveWaitScreen();
    w.firstArmed = w.secondArmed = false;
    if (heard) presenter().stopSoundCue(kMoveSoundCue);
    if (usableArmy(sel.hero)) checkQuestEvent(5, sel.hero, g.Army[sel.hero].x, g.Army[sel.hero].y, 0, 0);
    offerMoveHints(side);
    return w.waitValue;
}

// ---- the host's timer ------------------------------------------------------------

bool isStackMoveInFlight() { return ms().inFlight; }

// Decides the side's next step without changing any game state. The path is walked from nextStep
// until a square can be entered. Squares held by a peaceful stack or too full to join are passed
// over, and if none can be entered the last such reason is returned.
MoveStep computeMoveStep(int side) {
    MoveStep st{};
    st.kind = kStepNoStack;
    st.side = uint8_t(side);
    st.x = st.y = -1;
    st.consumed = 1;
    if (!validSide(side)) return st;
    const StackSelection& sel = gStackSelection[side];
    if (!usableArmy(sel.leader)) return st;
    const ArmyRecord& leader = g.Army[sel.leader];
    // Tested before the path, because a stack that has arrived may have no entries left and would
    // otherwise be reported as out of points.
    if (leader.x == leader.destX && leader.y == leader.destY) {
        st.kind = kStepArrived;
        st.points = 255;
        return st;
    }
    const int first = sel.nextStep;
    // A negative stepValue means the points do not reach that square, so the move stops here for
    // lack of points, just as it does at the end of the path.
    if (first < 0 || first >= sel.stepCount || first >= kPathSteps || sel.stepValue[first] < 0) {
        st.kind = kStepNoPoints;
        return st;
    }
    int marked = kStepWait;
    st.consumed = 0;
    for (int j = first; j < sel.stepCount && j < kPathSteps; ++j) {
        // The points run out beyond a square that was passed over. The kind stays kStepFull or
        // kStepPeaceful, so the stack stops in front of the occupied square.
        if (j > first && sel.stepValue[j] < 0) break;
        ++st.consumed;
        const int x = sel.step[j][0], y = sel.step[j][1];
        const MapCell* c = mapCellAt(x, y);
        if (!c) break;
        // Another side's standing city ends the walk at once, whatever the relations between the
        // sides are. A razed one is treated like open ground.
        if (c->feature() == kFeatureCity && c->owner() != side && !c->cityRazed()) {
            st.kind = kStepCity;
            st.x = int16_t(x);
            st.y = int16_t(y);
            return st;
        }
        int16_t here[8];
        const int n = findArmiesAt(x, y, here);
        // The first army found stands for the square when its owner is looked up.
        if (n > 0 && usableArmy(here[0]) && g.Army[here[0]].owner() != side) {
            const int other = g.Army[here[0]].owner();
            if (other < kSidesWithNeutral && g.Diplomacy[side].state[other] == 2) {
                st.kind = kStepBlocked;
                st.x = int16_t(x);
                st.y = int16_t(y);
                return st;
            }
            marked = kStepPeaceful;
            continue;
        }
        // The stack has to fit as a whole: under a limit of 8, five armies already there and four
        // moving make 9, so the square can only be passed over.
        if (n > 0 && n + sel.count > stackLimitOf(side)) {
            marked = kStepFull;
            continue;
        }
        // A reservation on either the target or the leader's own square holds the stack back. The
        // request stays on, so the next tick tries again.
        if (squareReservation(x, y) || squareReservation(leader.x, leader.y)) {
            st.kind = kStepWait;
            return st;
        }
        st.kind = kStepMove;
        st.x = int16_t(x);
        st.y = int16_t(y);
        // stepValue is what is left on arrival, so the difference covers the squares passed over
        // as well: with 12 points now and 7 on arrival the step costs 5. The clamp fits the result
        // to the byte in the step.
        st.points = uint8_t(std::clamp(stackPoints(sel) - sel.stepValue[j], 0, 255));
        return st;
    }
    st.kind = int16_t(marked);
    if (st.consumed == 0) st.consumed = 1;
    return st;
}

// Gathers at most one step for each side and sends them as one list. It does nothing on clients,
// or while the previous list has not been applied.
void moveTimerTick() {
    MoveState& s = ms();
    if (s.inFlight || ownPlayer() != 0) return;
    releaseTickReservations();
    MoveStep steps[kSides];
    int count = 0;
    for (int side = 0; side < kSides; ++side) {
        MoveStep st{};
        if (s.requested[side]) {
            // Sides are served in rising order and each reserves its target. If sides 0 and 3 both
            // head for (10,7), side 0 gets the step, while side 3 is told to wait and is left out
            // of this list.
            st = computeMoveStep(side);
            if (st.kind == kStepWait) continue;
            if (st.kind == kStepMove) reserveSquare(st.x, st.y, 1);
        } else if (!takePendingBattleStep(side, st)) {
            continue;
        }
        steps[count++] = st;
    }
    if (count == 0) return;
    // Set before sending, because msgStackMove clears it. Set afterwards, it could stay on for
    // good if the list were applied within the send, and no further tick would gather steps.
    s.inFlight = true;
    sendStackMove(count, steps);
}

// Assigns into the existing object, so references from ms() stay valid. A running wait ends as
// well, with the value 0.
void clearMoveState() { ms() = MoveState{}; }

void startSimultaneousMoveTimer() {
    MoveState& s = ms();
    s.timerWords[0] = s.timerWords[1] = 0;
    s.inFlight = false;
    // Clients clear their own fields but install no callback, since steps are gathered only by
    // player 0.
    if (ownPlayer() != 0) return;
    xTimer.xSetCallback(kMoveTimerSlot, moveTimerTick, kMoveTimerTicks);
    clearMoveStep();
}

void msgStackMove(const GameMessage& m) {
    const int count = int16_t(tavr::getU16(m.payload));
    // The payload is a 16-bit count followed by 12 bytes for each step, so three steps need at
    // least 38 bytes. The signed reading turns counts from 0x8000 up into negative ones, which are
    // refused.
    if (count < 0 || count > 8 || m.length < 2 + 12 * count) return;
    MoveStep steps[8];
    for (int i = 0; i < count; ++i) {
        std::memcpy(&steps[i], m.payload + 2 + 12 * i, sizeof(MoveStep));
        // All steps are checked in this loop before the first is applied, so one bad step drops
        // the list and leaves the game state untouched.
        if (!stepValid(steps[i])) return;
    }
    MoveState& s = ms();
    // Where each moving stack stood, for the animation of its steps.
    for (int i = 0; i < count; ++i) {
        const int side = steps[i].side;
        const StackSelection& sel = gStackSelection[side];
        const bool known = usableArmy(sel.leader);
        // Read in a loop of its own, because applyMove overwrites the leader's square. A side
        // without a usable leader gets -1, which lastMoveStart reports as unknown.
        s.startX[side] = known ? g.Army[sel.leader].x : int16_t(-1);
        s.startY[side] = known ? g.Army[sel.leader].y : int16_t(-1);
    }
    for (int i = 0; i < count; ++i) {
        const MoveStep& st = steps[i];
        const int side = st.side;
        if (ownPlayer() != 0 && s.waiting && s.waitSide == side) {
            closeMoveWaitScreen();
            s.firstArmed = s.secondArmed = false;
        }
        // kStepMove leaves the request on, so the next tick computes the step after it. The kinds
        // that call endMove finish the move and supply the value executeStackMove returns.
        switch (st.kind) {
            case kStepNoStack: endMove(side, 1); break;
            case kStepMove: applyMove(st); break;
            case kStepArrived:
                // The destination is cleared on arrival, so a later executeStackMove for this
                // leader is refused until a new one is set.
                setStackDestination(side, -1, -1);
                endMove(side, 1);
                break;
            case kStepBlocked:
                s.blockedX[side] = st.x;
                s.blockedY[side] = st.y;
                endMove(side, 2);
                break;
            case kStepCity:
            case kStepFull:
            case kStepPeaceful: endMove(side, 5); break;
            case kStepNoPoints:
                markStackWaiting(side);
                msgDeselectStack(side);
                endMove(side, 5);
                break;
            // The stack pays for the attack without changing squares, as applyMove does not run
            // for this kind. No request is ended here, since the host takes a battle step only for
            // a side whose request is already off.
            case kStepBattle: {
                StackSelection& sel = gStackSelection[side];
                for (int16_t id : sel.army)
                    if (usableArmy(id)) g.Army[id].setMovesLeft(std::max(0, g.Army[id].movesLeft() - st.points));
                sel.lowestMovesLeft = int16_t(std::max(0, sel.lowestMovesLeft - st.points));
                fightPendingBattle(side, st.x, st.y, uint16_t(st.spare));
                break;
            }
            case kStepBattleNoSquare: fightPendingBattle(side, -1, -1, 0); break;
            default: break;
        }
    }
    // The animation pair in force: the preference speed's (the host's on a
    // network client), or a computer turn's with the computer-speed switch.
    const int frames =
        gSpeedOverride >= 0 ? animationFrames(gSpeedOverride) : std::clamp<int>(gAnimationPair.steps, 1, 8);
    // Without a hook this stays false, so steps are not hurried. The frame count lies between 1
    // and 8, so the division is defined; 4 frames go with 12.
    s.lastUnseen = gAnimationHook && !gAnimationHook(steps, count, frames, 48 / frames);
    // The panel shows the moved stack as it now stands: its armies and the
    // moves they have left.
    for (int i = 0; i < count; ++i)
        if (isCurrentHumanSide(steps[i].side)) {
            presenter().redrawStatusPanel(false);
            break;
        }
    // Cleared last, after the hook has returned, so a tick that comes during the animation gathers
    // nothing.
    if (ownPlayer() == 0) s.inFlight = false;
}

// ---- the path as squares ---------------------------------------------------------

int pathToSquares(int side, int x, int y, short (*steps)[2], short* values, int room, int* length) {
    // Finds a path for the side's stack and writes it as map squares, each with the points left on
    // arrival. The length is zeroed first, so every early return reports an empty path. At most
    // room entries are written.
    if (length) *length = 0;
    if (!validSide(side) || !steps || !values || room <= 0) return 0;
    const StackSelection& sel = gStackSelection[side];
    if (!usableArmy(sel.leader)) return 0;
    const ArmyRecord& leader = g.Army[sel.leader];
    const int mode = sel.moveMode == kPathModeFlying ? kPathModeFlying : 1;
    if (!findPath(side, leader.x, leader.y, x, y, sel.moveFlags & 3, mode)) return 0;
    const PathRecord* r = getPathRecord(side);
    uint8_t left[kPathCodes], water[kPathCodes];
    // Entries that getPathCosts does not fill keep 255 and so count as out of reach.
    std::memset(left, 255, sizeof left);
    getPathCosts(side, stackPoints(sel), left, water, kPathCodes);
    int n = 0, px = leader.x, py = leader.y;
    for (int k = 0; k < kPathCodes && r->dir[k] != kNoDirection && n < room; ++k) {
        // Moves px and py on to the next square, so each direction code is applied to the square
        // reached before it. The leader's own square is not part of the list.
        if (!stepInDirection(px, py, r->dir[k])) break;
        steps[n][0] = short(px);
        steps[n][1] = short(py);
        // Out of reach becomes -1, the negative value computeMoveStep stops at when it finds it in
        // a stack's stepValue.
        values[n] = left[k] == 255 ? short(-1) : short(left[k]);
        ++n;
    }
    if (length) *length = n;
    return n;
}

// ---- animation and hooks -----------------------------------------------------------

void setMoveAnimationHook(MoveAnimationHook hook) { gAnimationHook = hook; }
void setSquareEffectHook(SquareEffectHook hook) { gSquareEffectHook = hook; }

// Tells where the side's leader stood before the latest StackMove that named the side. The squares
// are recorded before the animation hook runs, so the hook can ask for them. An unknown start
// writes -1 and returns false, while bad arguments write nothing.
bool lastMoveStart(int side, int* x, int* y) {
    if (side < 0 || side > 7 || !x || !y) return false;
    const MoveState& s = ms();
    *x = s.startX[side];
    *y = s.startY[side];
    return s.startX[side] >= 0;
}
// Any negative speed goes back to the preference's pair, and speeds above 3 count as 3.
void setMoveAnimationSpeed(int speed) { gSpeedOverride = speed < 0 ? -1 : std::min(speed, 3); }

void openMoveWaitScreen() {
    if (gTurnCalls.log) gTurnCalls.log->push_back("openMoveWaitScreen");
    // Needs secondDeadline to be set already, as it is the time the screen is given.
    presenter().openMoveWaitScreen(ms().secondDeadline);
}
void closeMoveWaitScreen() { presenter().closeMoveWaitScreen(); }

// Ends a wait from outside the loop, with the same outcome as the second deadline. It returns
// false when nothing is being waited for.
bool giveUpWaitingMove() {
    MoveState& s = ms();
    if (!s.waiting || !validSide(s.waitSide)) return false;
    const int side = s.waitSide;
    s.firstArmed = s.secondArmed = false;
    s.waiting = false;
    s.waitValue = 0;
    sendRequestCancelMove(side, 0);
    // The wait is already off, so this only clears the side's request on this machine at once and
    // leaves the result at 0.
    msgCancelMove(side, 0);
    presenter().abortMoveAll(0);
    return true;
}

// Formats the time left in whole seconds, rounded down: 65500 ms gives 65 seconds, and 900 ms
// already gives 0. A deadline that has passed also gives 0, and the signed difference stays right
// when the counter wraps.
std::string moveWaitClock(uint32_t deadlineMs, uint32_t nowMs) {
    const int32_t left = int32_t(deadlineMs - nowMs);
    char buf[24];
    xFormatMinSec(left > 0 ? left / 1000 : 0, buf);
    return buf;
}

int stackFacing(int side) { return validSide(side) ? ms().facing[side] : 4; }
