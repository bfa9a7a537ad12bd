/*
 * Keeps the running turn order and judges when sides or the whole game are finished. The record
 * holds two lists: the order being played and the one prepared for the next turn. The successor of
 * the current side is worked out ahead of time, and a wrapped flag says whether it comes from the
 * second list. Advancing then makes that successor current, after a turn change if the flag is
 * set. Whatever alters a list or the current position must therefore have the successor found
 * again. The end checks report mostly through flags in the game record, which the caller has to
 * read.
 */
#include "game/rules/turn_order.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/primitives.h"
#include "engine/platform/clock.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/production.h"
#include "game/state/turn_seed.h"
#include "game/rules/turn_calls.h"
#include "game/state/army_table.h"
#include "game/state/best_events.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/record_io.h"
#include "game/rules/stack_selection.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"


namespace {

constexpr int kNoGameText = 220;
constexpr int kGameDecidedText = 221;
constexpr int kEventGameDecided = 18;
constexpr int kEventSideOut = 17;
constexpr int kMessageGameDecided = 17;
constexpr int kMessageSideOut = 16;
constexpr int kGoalTurnsToWin = 11;
constexpr int kScenarioGoalCity = 4;
constexpr int kScenarioColourArtifacts = 5;
constexpr int kScenarioCapitals = 6;

// What the turn strip shows: a side for each slot, -1 for an empty one, and whether that slot is
// framed. It is a copy taken at drawing time, so it can lag behind the order until the next draw.
struct Strip {
    int16_t side[8];
    uint8_t current[8];
};
Strip gStrip = {{-1, -1, -1, -1, -1, -1, -1, -1}, {}};
int gPlayerMode = 0;

// The predicates below test this first, so a -1 from a list never reaches g.Side. For such a value
// both human and computer are false; one is not simply the opposite of the other.
bool validSide(int s) { return s >= 0 && s < kSides; }
bool inPlay(int s) { return validSide(s) && g.Side[s].playing; }
bool human(int s) { return validSide(s) && g.Side[s].control == kControlHuman; }
bool computer(int s) { return validSide(s) && g.Side[s].control != kControlHuman; }
// A computer side still to play this turn: not one whose player left after
// its human turn (it stands among the human sides of this turn's list).
bool computerToPlay(int s) { return computer(s) && !((gMachine.playedAsHuman >> s) & 1u); }
bool ofThisMachine(int s) { return validSide(s) && g.Side[s].netPlayer == ownPlayer(); }
bool network() { return playerCount() > 1; }
bool optionOn(int byte, uint8_t bit) { return (g.Options.byte[byte] & bit) != 0; }

int32_t nowMs() { return int32_t(uint32_t(plat::clock().ms())); }
// Clock values compare by their signed difference, so the limit holds
// across the 32-bit clock's wrap.
int32_t clockDiff(int32_t later, int32_t earlier) { return int32_t(uint32_t(later) - uint32_t(earlier)); }

// The index is held against the game's city count and the table size, so -1 for no city is simply
// not standing. Status 0 marks a city that no longer counts.
bool standing(int city) { return city >= 0 && city < g.nCity && city < kCities && g.City[city].status != 0; }

int humanSidesInPlay() {
    int n = 0;
    for (int s = 0; s < kSides; ++s)
        if (inPlay(s) && human(s)) ++n;
    return n;
}

// This machine plays a human side that is present and out of play.
bool ownHumanSideOut() {
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && !g.Side[s].playing && human(s) && ofThisMachine(s)) return true;
    return false;
}

// Gives the position in the list, not the side, or -1 when nothing matches. Empty entries are
// skipped, and a count above 8 cannot lead past the array.
template <class Pred>
int scan(const int16_t* list, int count, Pred pred) {
    for (int i = 0; i < count && i < 8; ++i) {
        int s = list[i];
        if (validSide(s) && pred(s)) return i;
    }
    return -1;
}

// A new turn, game or load: no side has played yet.
void forgetSidesPlayed() {
    gMachine.humanSidesPlayed = false;
    gMachine.playedAsHuman = 0;
    gMachine.handedOverThisTurn = 0;
    gMachine.handedOverLastTurn = 0;
    gMachine.endedSides = 0;
}

void turnChange() {
    // Taken before forgetSidesPlayed clears it, so that this turn's mask can be put back as last
    // turn's.
    const uint8_t handedOver = gMachine.handedOverThisTurn;
    forgetSidesPlayed();
    gMachine.handedOverLastTurn = handedOver;
    // Adopting must come before ordering. The next side and its position were chosen from
    // nextOrder as it stands now; ordering first could shuffle that list and leave the position on
    // another side.
    TurnOrder::adoptNextOrder();
    TurnOrder::orderSidesInPlay();
    gTurnOrder.wrapped = 0;
    ++gTurnOrder.turn;
    countDownNeutralProduction();
    if (!network()) mixTurnSeedWithTurn(gTurnOrder.turn);
}

// Removes a side's entries from a list, keeping a position on its side.
void removeEntries(int16_t* list, int16_t& count, int side, int16_t* positions[], int nPositions) {
    // After a removal the index stays put, because the following entry has just moved into this
    // place and must be tested too.
    for (int i = 0; i < count && i < 8;) {
        if (list[i] != side) {
            ++i;
            continue;
        }
        for (int j = i; j < 7; ++j) list[j] = list[j + 1];
        list[7] = -1;
        --count;
        // With sides 0, 2, 5 and a position of 2 (side 5), removing side 2 at index 1 lowers the
        // position to 1, still side 5. A position on the removed entry itself steps back one, and
        // 0 stays 0.
        for (int p = 0; p < nPositions; ++p)
            if (*positions[p] >= i && *positions[p] > 0) --*positions[p];
    }
}

// The playing flag is cleared first, so inPlay is already false during the calls that follow. The
// turn lists still hold the side afterwards; eliminateSides takes it out of them.
void goOut(int side, bool noCities) {
    g.Side[side].playing = 0;
    // Walking down means a deletion cannot disturb the lower slots still to be visited. Slot 0 is
    // left out, as it is in heroArmyOf, where 0 means no army.
    for (int a = g.nArmy - 1; a >= 1; --a)
        if (armyInUse(a) && g.Army[a].owner() == side) deleteArmy(a, false);
    recordBestEvent(kEventSideOut, side, 0, "", -1, -1, 0);
    presenter().addEventMessage(kMessageSideOut, side, 0, "", -1, -1);
    rebuildMapOwnership();
    openSideEliminatedScreen(side);
    if (noCities && g.ProductionReport.side == side) g.ProductionReport.count = 0;
}

// Every side in play but the winner goes out.
bool othersGoOut(int winner) {
    // Stays false when the winner already stands alone, so that a goal met again does not count as
    // a change for eliminateSides.
    bool any = false;
    for (int s = 0; s < kSides; ++s)
        if (s != winner && inPlay(s)) {
            goOut(s, false);
            any = true;
        }
    return any;
}

// Counts the turns in a row that one side holds the goal city, so it must run once a turn. A new
// owner starts at 1: first counted in turn 5, it reaches 11 and wins in turn 15. A fallen or
// neutral city sets the count back to 0 and forgets the holder.
bool goalCityDecides() {
    int city = g.goalCity;
    if (city < 0) return false;
    if (!standing(city) || g.City[city].owner == kNeutralSide) {
        g.goalTurns = 0;
        g.goalHolder = -1;
        return false;
    }
    int owner = g.City[city].owner;
    if (owner == g.goalHolder) {
        ++g.goalTurns;
    } else {
        g.goalTurns = 1;
        g.goalHolder = int16_t(owner);
    }
    return g.goalTurns >= kGoalTurnsToWin && validSide(owner) && othersGoOut(owner);
}

// Returns the army slot that carries the hero, or 0 for none, which is free for this because the
// search starts at slot 1.
int heroArmyOf(int hero) {
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a)
        if (armyInUse(a) && g.Army[a].isHero() && g.Army[a].heroIndex() == hero) return a;
    return 0;
}

// One side must hold, through its heroes, the coloured item of every side that is present,
// including sides already out of play. A missing item, one not carried, or a second holder ends
// the test at once.
bool colourArtifactsDecide() {
    int holder = -1;
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present) continue;
        int item = -1;
        for (int i = 0; i < g.nItem && i < kItems; ++i)
            if (getItemColourSide(i) == s + 1) {
                item = i;
                break;
            }
        if (item < 0 || g.Item[item].state() != kItemCarried) return false;
        int army = heroArmyOf(g.Item[item].holder);
        if (!army) return false;
        int owner = g.Army[army].owner();
        if (holder >= 0 && owner != holder) return false;
        holder = owner;
    }
    return validSide(holder) && othersGoOut(holder);
}

// The capitals of all present sides must have the same owner, those of defeated sides included. A
// single capital that no longer stands rules out a win, and the last test refuses an owner that is
// not one of the sides.
bool capitalsDecide() {
    int holder = -1;
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present) continue;
        int capital = g.Side[s].capital;
        if (!standing(capital)) return false;
        int owner = g.City[capital].owner;
        if (holder >= 0 && owner != holder) return false;
        holder = owner;
    }
    return validSide(holder) && othersGoOut(holder);
}

// Eight slots 13 pixels apart, each the side's emblem from the shield
// sheet (bitmap 7), the current side's framed in colour 15; on the screen
// each slot's background is restored first from the screen-size picture.
// Then the turn, right-aligned.
void drawStrip(int x, int y, int target) {
    int width = xScreenWidth();
    // Any other screen width gives 0, and then the slot's background is not restored before
    // drawing.
    int background = width == 640 ? 90 : width == 800 ? 148 : width == 1024 ? 152 : 0;
    for (int i = 0; i < 8; ++i) {
        int sx = x + 13 * i, s = gStrip.side[i];
        if (!target && background) xBlitScrBmap(background, sx, y, 13, 16, sx, y);
        if (s < 0) continue;
        // The sheet holds three emblems a row, 53 pixels apart across and 37 down. Side 5 is
        // column 2, row 1, so its emblem starts at 139, 38.
        int ex = (s % 3) * 53 + 33, ey = (s / 3) * 37 + 1;
        if (target) xBlitBmap(7, ex, ey, 11, 14, target, sx + 1, y + 1);
        else xBlitScrBmap(7, ex, ey, 11, 14, sx + 1, y + 1);
        if (gStrip.current[i]) {
            if (target) xDrawRectIn(target, sx, y, 13, 16, 15);
            else xDrawRect(sx, y, 13, 16, 15);
        }
    }
    // Twelve characters hold the longest 32-bit number, eleven with its sign, and the closing
    // zero.
    char turn[12];
    std::snprintf(turn, sizeof turn, "%d", int(gTurnOrder.turn));
    xSetFont(1, 10, 0, 0, 0);
    if (target) xDrawTextRightInBmap(target, x + 128, y + 1, turn);
    else xDrawTextRight(x + 128, y + 1, turn);
}

// Used on one machine when the current side is not human. A side with its view flag off gives 0 in
// either branch. Fog always leads to mode 3, while a hidden map does so only if the viewing side
// does not know the whole map.
void computerView(int side) {
    bool shown = validSide(side) && g.Side[side].viewFlag;
    bool hidden = hiddenMapOn() && !(validSide(g.viewingSide) && g.Side[g.viewingSide].knowsWholeMap);
    if (hidden || fogOn()) gViewMode = int16_t(shown ? 3 : 0);
    else gViewMode = int16_t(shown ? 4 : 0);
}

}  // namespace

void TurnOrder::reset() {
    resetTurnOrder();
    forgetSidesPlayed();
    TurnOrderRecord& t = gTurnOrder;
    t.inUse = 1;
    t.locked = 1;
    clearSlots();
    if (g.gameLimitValue > 0) {
        if (g.gameLimitKind == 1) {
            // The limit counts in steps of 600000 ms, or ten minutes, so a value of 3 ends the
            // game 30 minutes from now. The sum is unsigned so that it may wrap with the clock.
            t.checkTime = nowMs();
            t.endTime = int32_t(uint32_t(t.checkTime) + uint32_t(g.gameLimitValue) * 600000u);
        } else {
            t.lastTurn = g.gameLimitValue;
        }
    }
    g.currentSide = -1;
    g.eliminationTurn = 0;
    resetTurnSeed();
    // orderSidesInPlay fills only the next order. It runs once to give adoptNextOrder a list for
    // the first turn and again to prepare the second, and both must be ready before findNextSide.
    orderSidesInPlay();
    adoptNextOrder();
    orderSidesInPlay();
    findNextSide();
    // The view starts with the first human side in playing order, or with the first side listed
    // when the computer plays them all.
    int first = scan(t.order, t.count, human);
    if (first >= 0) g.viewingSide = t.order[first];
    else if (t.count > 0) g.viewingSide = t.order[0];
}

void TurnOrder::save(rec::RecordWriter& out) { out.record(gTurnOrder); }

bool TurnOrder::load(rec::RecordReader& in) {
    TurnOrderRecord r;
    if (!in.record(r)) return false;
    if (!r.indicesFit()) {
        in.fail(kReadBadCount);
        return false;
    }
    // Moves the end by the gap between the two clocks, so the time away is not charged. Saved at
    // 1000000 with the end at 1600000 and loaded at 50000, the game ends at 650000, still 600000
    // ms ahead.
    if (r.checkTime != -1 && r.endTime != -1) {
        int32_t now = nowMs();
        r.endTime = int32_t(uint32_t(r.endTime) + uint32_t(now) - uint32_t(r.checkTime));
        r.checkTime = now;
    }
    gTurnOrder = r;
    forgetSidesPlayed();
    clearSlots();
    return true;
}

// With the shuffle option each call draws a new order, so a next side taken from the old list may
// have moved. Callers that keep the current side must call findNextSide afterwards.
void TurnOrder::orderSidesInPlay() {
    TurnOrderRecord& t = gTurnOrder;
    if (network()) {
        t.nextCount = int16_t(networkTurnOrder(g.Side, t.nextOrder));
        return;
    }
    int n = 0;
    for (int i = 0; i < 8; ++i) t.nextOrder[i] = -1;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].playing) t.nextOrder[n++] = int16_t(s);
    t.nextCount = int16_t(n);
    // A swap needs two entries to choose from.
    if (optionOn(3, 0x02) && n >= 2) {
        // The -1 turns a roll into a list position. Both rolls may give the same position, and
        // that swap changes nothing.
        for (int k = 0; k < 20; ++k) {
            int a = xRollDice(1, int16_t(n), -1);
            int b = xRollDice(1, int16_t(n), -1);
            std::swap(t.nextOrder[a], t.nextOrder[b]);
        }
    }
}

int networkTurnOrder(const SideRecord* sides, int16_t out[8]) {
    // Index order, then an insertion pass that moves a human side forward
    // past every computer side before it: the humans stand first in index
    // order and the computer sides keep theirs behind them.
    int n = 0;
    for (int i = 0; i < 8; ++i) out[i] = -1;
    for (int s = 0; s < kSides; ++s)
        if (sides[s].playing) out[n++] = int16_t(s);
    auto isHuman = [&](int s) { return sides[s].control == kControlHuman; };
    // With sides 0 and 2 played by the computer and 1 and 3 by people, 0 1 2 3 first becomes 1 0 2
    // 3. Side 3 then passes 2 and 0 and stops behind 1, giving 1 3 0 2.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0; --j) {
            const int here = out[j], before = out[j - 1];
            const bool moves = isHuman(here) && (!isHuman(before) || here < before);
            if (!moves) break;
            std::swap(out[j], out[j - 1]);
        }
    return n;
}

// The next order is left as it was, so both lists are equal until orderSidesInPlay runs again.
void TurnOrder::adoptNextOrder() {
    std::memcpy(gTurnOrder.order, gTurnOrder.nextOrder, sizeof gTurnOrder.order);
    gTurnOrder.count = gTurnOrder.nextCount;
}

// Only works out the successor; advance makes it current. On one machine it is the entry after the
// current position, or the first of the next order once this list is used up. A network game then
// replaces that choice according to who controls the sides. It also clears the lock, so callers
// that must keep it save it first.
void TurnOrder::findNextSide() {
    TurnOrderRecord& t = gTurnOrder;
    int pos = t.currentPosition + 1;
    const int16_t* list = t.order;
    if (pos < 0 || pos >= t.count) {
        pos = 0;
        list = t.nextOrder;
        t.wrapped = 1;
    } else {
        t.wrapped = 0;
    }
    t.nextSide = list[pos];
    t.nextPosition = int16_t(pos);
    t.locked = 0;
    if (!network()) return;

    int n = t.count;
    auto take = [&](const int16_t* l, int i) {
        t.nextSide = l[i];
        t.nextPosition = int16_t(i);
    };
    auto none = [&] {
        t.nextSide = -1;
        t.nextPosition = 0;
    };
    auto humanHere = [](int s) { return human(s) && ofThisMachine(s); };
    int cur = t.currentSide;
    if (!validSide(cur)) {
        // No side is current on this machine. From turn 2 on, the computer sides go first and the
        // machine stays locked; in turn 1 it begins with its own human side, if it has one.
        if (t.turn >= 2) {
            int i = scan(list, n, computerToPlay);
            if (i >= 0) {
                take(list, i);
            } else {
                none();
                // Set although no side is next, so that advance still runs the turn change while
                // the current side is negative.
                t.wrapped = 1;
            }
            t.locked = 1;
        } else {
            int i = scan(list, n, humanHere);
            if (i >= 0) take(list, i);
            else t.locked = 1;
        }
    } else if (human(cur)) {
        // Human sides play together, so a computer side still to play comes next, searched from
        // the start of the list. If none is left, this machine's human side opens the next turn.
        int i = scan(list, n, computerToPlay);
        if (i >= 0) {
            take(list, i);
        } else if ((i = scan(t.nextOrder, n, humanHere)) >= 0) {
            take(t.nextOrder, i);
            t.wrapped = 1;
        } else {
            bool computerLater = false;
            for (int k = 0; k < n && k < 8; ++k) {
                int s = t.nextOrder[k];
                if (s > 0 && s < kSides && computer(s) && inPlay(s)) computerLater = true;
            }
            if (!computerLater) none();
            // This machine has no human side to go on with, so it is locked whether or not a next
            // side was kept.
            t.locked = 1;
        }
    } else {
        // The human sides play together at the start of a network turn, so a
        // human side behind a computer side in this turn's list has played
        // already: it stands there because its control changed in the middle
        // of the turn (a player left, or took over a side). This turn goes on
        // with the computer sides still behind it, then the next turn starts.
        if (!t.wrapped && human(t.nextSide)) {
            int i = pos;
            while (i < t.count && i < 8 && !computer(t.order[i])) ++i;
            if (i < t.count && i < 8) {
                take(t.order, i);
            } else {
                list = t.nextOrder;
                t.wrapped = 1;
                take(list, 0);
            }
        }
        if (human(t.nextSide)) {
            // Each machine replaces a human side with its own, so the next side can differ between
            // machines here. A machine without one gets -1.
            int i = scan(list, n, humanHere);
            if (i >= 0) take(list, i);
            else none();
        }
    }
}

void TurnOrder::clearSlots() {
    for (int i = 0; i < 8; ++i) {
        gStrip.side[i] = -1;
        gStrip.current[i] = 0;
    }
}

void TurnOrder::setCurrentSide(int side) {
    TurnOrderRecord& t = gTurnOrder;
    if (validSide(side)) {
        t.currentSide = int16_t(side);
        // A side missing from this turn's list leaves the position unchanged. The position has to
        // be right before findNextSide, which starts from the entry after it.
        for (int i = 0; i < t.count && i < 8; ++i)
            if (t.order[i] == side) t.currentPosition = int16_t(i);
        g.currentSide = int16_t(side);
        g.viewingSide = int16_t(side);
    }
    orderSidesInPlay();
    findNextSide();
    computeViewMode();
}

void TurnOrder::rebuild(bool adopt) {
    TurnOrderRecord& t = gTurnOrder;
    // A machine that has ended its turn stays locked until the next side
    // becomes current: a change of control does not give its turn back.
    const bool wasLocked = t.locked != 0;
    orderSidesInPlay();
    if (adopt) {
        std::memcpy(t.order, t.nextOrder, sizeof t.order);
        // Positions are looked up again by side because the entries may have moved. If side 0
        // passes from a player to the computer, 0 2 1 3 becomes 2 0 1 3, and a current side 2 goes
        // from position 1 to 0.
        for (int i = 0; i < 8; ++i) {
            if (t.order[i] < 0) continue;
            if (t.order[i] == t.currentSide) t.currentPosition = int16_t(i);
            if (t.order[i] == t.nextSide) t.nextPosition = int16_t(i);
        }
    }
    findNextSide();
    if (wasLocked) t.locked = 1;
}

uint8_t TurnOrder::sidesPlayedAsHuman() { return gMachine.playedAsHuman; }

void TurnOrder::setSidesPlayedAsHuman(uint8_t mask) {
    if (mask == sidesPlayedAsHuman()) return;
    // Must be stored before findNextSide, which reads the mask through computerToPlay.
    gMachine.playedAsHuman = mask;
    const bool wasLocked = gTurnOrder.locked != 0;
    findNextSide();
    if (wasLocked) gTurnOrder.locked = 1;
}

// A wrapped next side belongs to the next order, so turnChange has to adopt that list before the
// side and its position are taken over. History is written before the turn number rises, and not
// at all when no side was current.
void TurnOrder::advance() {
    TurnOrderRecord& t = gTurnOrder;
    if (t.currentSide < 0) {
        if (t.wrapped) turnChange();
    } else if (t.wrapped) {
        appendTurnHistory();
        turnChange();
    }
    t.previousSide = t.currentSide;
    t.currentSide = t.nextSide;
    t.currentPosition = t.nextPosition;
    findNextSide();
}

// Compares the stored check time and does not read the clock, so checkGameEnd refreshes it first.
// A last turn of 20 is played in full and counts as passed in turn 21. The game is declared over
// here only when no human side is in play; otherwise the caller gets just the result.
int TurnOrder::checkLimit() {
    const TurnOrderRecord& t = gTurnOrder;
    int result = kNoLimitReached;
    if (t.checkTime != -1 && t.endTime != -1 && clockDiff(t.endTime, t.checkTime) < 0) result = kTimeLimitPassed;
    else if (t.lastTurn != -1 && t.lastTurn < t.turn) result = kLastTurnPassed;
    if (result != kNoLimitReached && humanSidesInPlay() == 0) {
        g.gameOver = 1;
        if (validSide(t.currentSide)) clearStackSelection(t.currentSide);
    }
    return result;
}

// Whole minutes, rounded down: 119999 ms gives 1. A result of 0 can mean no time limit, a limit
// already passed or less than a minute left.
int TurnOrder::getMinutesLeft() {
    const TurnOrderRecord& t = gTurnOrder;
    if (t.checkTime == -1 || t.endTime == -1) return 0;
    int32_t left = clockDiff(t.endTime, t.checkTime);
    return left > 0 ? left / 60000 : 0;
}

// Returns true only when a limit has passed or no side is left playing. A victory or general peace
// returns false and is announced through gameEndDue instead.
bool TurnOrder::checkGameEnd() {
    if (g.gameOver && !(network() && ownHumanSideOut())) return false;
    gTurnOrder.checkTime = nowMs();
    if (checkLimit() != kNoLimitReached) {
        g.gameEndDue = 1;
        return true;
    }
    countCitiesPerSide();
    int present = 0, humans = 0, listed = 0;
    int list[8];
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present) continue;
        ++present;
        if (!g.Side[s].playing) continue;
        list[listed++] = s;
        if (human(s)) ++humans;
    }
    if (listed == 0) {
        presenter().openNoticeScreen("", xTextTable.xGetText(kNoGameText, 0));
        g.surrenderShown = 1;
        g.gameOver = 1;
        // Only the machine with index 0 sends this, so the message does not go out once for each
        // machine.
        if (ownPlayer() == 0) sendEnterMainMenu();
        return true;
    }
    if (!network() || humans > 0) {
        if (listed == 1) {
            int s = list[0];
            // Half is rounded down, so 40 of 81 cities are enough. A lone side with fewer goes on
            // to the peace test, which has no pair to fail and ends the game as well, unless it is
            // the only side present.
            if (gTally.cities[s] >= g.nCity / 2) {
                g.gameEndDue = 1;
                const char* text = xTextTable.xGetText(kGameDecidedText, 0);
                recordBestEvent(kEventGameDecided, s, 0, text, -1, -1, 0);
                presenter().addEventMessage(kMessageGameDecided, s, 0, text, -1, -1);
                return false;
            }
            if (present <= 1) return false;
        }
        // Every pair of sides in play must be at peace, not only the first
        // side with the others: two sides still at war keep the game going.
        for (int i = 0; i < listed; ++i)
            for (int j = i + 1; j < listed; ++j)
                if (g.Diplomacy[list[i]].state[list[j]] != 0) return false;
        g.gameEndDue = 1;
        const char* text = xTextTable.xGetText(kGameDecidedText, listed > 1 ? 1 : 0);
        for (int i = 0; i < listed; ++i) {
            recordBestEvent(kEventGameDecided, list[i], 0, text, -1, -1, 0);
            presenter().addEventMessage(kMessageGameDecided, list[i], 0, text, -1, -1);
        }
        return false;
    }
    // Reached in a network game when only computer sides still play. The flag is not raised again
    // while the game over screen is on top.
    if (presenter().topScreenNumber() != kGameOverScreen) g.gameEndDue = 1;
    return false;
}

bool TurnOrder::eliminateSides() {
    if (g.gameOver && !(network() && ownHumanSideOut())) return false;
    bool any = false;
    // This runs at every change of side, but scenario goals are judged once for each turn number.
    // Without the guard the goal city's count would rise several times a turn.
    if (g.eliminationTurn != gTurnOrder.turn) {
        g.eliminationTurn = gTurnOrder.turn;
        if (g.scenarioKind == kScenarioGoalCity) any = goalCityDecides();
        else if (g.scenarioKind == kScenarioColourArtifacts) any = colourArtifactsDecide();
        else if (g.scenarioKind == kScenarioCapitals) any = capitalsDecide();
    }
    for (int s = 0; s < kSides; ++s)
        if (inPlay(s) && ownsNoCity(s)) {
            goOut(s, true);
            any = true;
        }
    if (!any) return false;
    TurnOrderRecord& t = gTurnOrder;
    for (int s = 0; s < kSides; ++s) {
        if (g.Side[s].playing) continue;
        int16_t* inOrder[2] = {&t.currentPosition, &t.nextPosition};
        // The next position refers to the next order when wrapped and to this turn's order
        // otherwise. It is therefore corrected together with the list it points into, and the
        // current position always with this turn's.
        removeEntries(t.order, t.count, s, inOrder, t.wrapped ? 1 : 2);
        int16_t* inNext[1] = {&t.nextPosition};
        removeEntries(t.nextOrder, t.nextCount, s, inNext, t.wrapped ? 1 : 0);
    }
    findNextSide();
    return true;
}

int TurnOrder::slotSide(int slot) { return slot >= 0 && slot < 8 ? gStrip.side[slot] : -1; }
bool TurnOrder::slotIsCurrent(int slot) { return slot >= 0 && slot < 8 && gStrip.current[slot]; }

void TurnOrder::draw(int x, int y, int target) {
    // Under any other screen the slots keep what was last drawn.
    if (presenter().topScreenNumber() != kMainGameScreen) return;
    for (int i = 0; i < 8; ++i) {
        int s = gTurnOrder.order[i];
        gStrip.side[i] = int16_t(validSide(s) ? s : -1);
        gStrip.current[i] = validSide(s) && s == gTurnOrder.currentSide;
    }
    drawStrip(x, y, target);
}

void checkSurrenderConditions() {
    if (g.surrenderPending || g.surrenderShown || g.gameEndDue || g.gameOver) return;
    if (network()) return;
    if (g.scenarioKind == kScenarioGoalCity || g.scenarioKind == kScenarioColourArtifacts ||
        g.scenarioKind == kScenarioCapitals)
        return;
    int option = g.surrender.rule;
    if (humanSidesInPlay() != 1 || option == 0) return;
    int me = -1;
    for (int s = 0; s < kSides; ++s)
        if (inPlay(s) && human(s)) me = s;
    int cities = 0;
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].status != 0) ++cities;
    // The share is the number of cities the human side needs, and a rival blocks the offer when it
    // has more than the share less the margin. With 80 cities, rule 2 asks for 53 and a rival with
    // 45 or more blocks it. Other rules that are not listed below ask for every standing city.
    int share = cities, margin = 10;
    if (option == 1 || option == 4) share = cities / 2;
    else if (option == 2) share = cities * 2 / 3, margin = 9;
    else if (option == 3) share = cities * 3 / 4, margin = 8;
    countCitiesPerSide();
    if (gTally.cities[me] < share) return;
    for (int s = 0; s < kSides; ++s) {
        if (s == me || !inPlay(s)) continue;
        // A rival at peace with the human side does not block the offer, except under rule 4,
        // which counts every rival.
        if (gTally.cities[s] > share - margin && (option == 4 || g.Diplomacy[me].state[s] != 0)) return;
    }
    // Listed cities must belong to the human side, but one that no longer stands is passed over.
    // Listed sides, checked next, must be out of play.
    for (int i = 0; i < g.surrender.cityCount && i < 8; ++i) {
        int c = g.surrender.city[i];
        if (standing(c) && g.City[c].owner != me) return;
    }
    for (int i = 0; i < g.surrender.sideCount && i < 8; ++i) {
        int s = g.surrender.side[i];
        if (validSide(s) && s != me && g.Side[s].playing) return;
    }
    // Only marks the offer as due; the test at the top then keeps it from being raised a second
    // time.
    g.surrenderPending = 1;
    g.surrenderSide = int16_t(me);
}

void computeViewMode() {
    int humans = humanSidesInPlay();
    int cur = g.currentSide;
    if (network()) {
        gPlayerMode = 0;
        // A machine whose own human side is out sees no moves, even while another human side is
        // current.
        if (ownHumanSideOut()) gViewMode = 0;
        else if (human(cur)) gViewMode = 2;
        else if (hiddenMapOn() && !(validSide(g.viewingSide) && g.Side[g.viewingSide].knowsWholeMap)) gViewMode = 3;
        else gViewMode = int16_t(fogOn() ? 3 : 4);
        return;
    }
    gPlayerMode = humans == 1 ? 0 : humans > 1 ? 1 : 2;
    // With several human sides and fog or a hidden map, computer moves stay unseen until a human
    // side has started. Outside that case computerView decides for a side that is not human.
    if (humans == 0) gViewMode = 1;
    else if (human(cur)) gViewMode = 2;
    else if (humans > 1 && (fogOn() || hiddenMapOn()) && !gTurnOrder.humanHasStarted) gViewMode = 0;
    else computerView(cur);
}

int playerMode() { return gPlayerMode; }
int viewMode() { return gViewMode; }

// The one view mode: the map view reads it where it shows an action
// (showActionOnMap); 1 (everything shown) until a side's turn sets it.
int16_t gViewMode = 1;

bool ownsNoCity(int side) {
    // A city with status 0 is skipped even if it still names an owner, so it cannot keep a side in
    // the game.
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].status != 0 && g.City[c].owner == side) return false;
    return true;
}
