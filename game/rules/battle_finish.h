// The end of a fought battle, shared by the battle display and the path
// that shows nothing: which machine releases the attacker's wait, the
// choice a conqueror makes without a capture screen, and the two network
// barriers that keep the machines together around a computer side's battle.
//
// Contract: exactly one machine sends BattleDone (336) for a battle, the
// one that plays the attacking side (`battleDoneSentHere`: every side on one
// machine, the host for a computer side). Only that machine offers a human
// conqueror the capture screen. The barriers count the seated players; a
// player who leaves is not waited for; every wait also ends on a pending
// quit.
#pragma once

#include "game/rules/dispatch.h"

struct BattleRecord;
struct BattleResult;

// This machine sends BattleDone for the side's battles.
bool battleDoneSentHere(int side);

// The finish after the display (or at once when nothing is shown): on the
// sending machine, a won battle that took a city goes to the capture screen
// when the side is human and the presenter opens one (it sends BattleDone
// when it closes); otherwise a taken city is kept (quest event "city taken"
// for the side's hero) and BattleDone is sent. Other machines do nothing.
void finishBattleForSide(int side);

// Quest events of a conqueror's choice, for the hero of the side's selected
// stack when there is one: 3 the city is kept, 4 it is razed.
void reportCaptureQuestEvent(int side, int event, int city);

// Barriers: 0 BattleStartSync (429), 1 BattleEndSync (430), counted from
// the start of the computer side's turn (`resetBattleBarriers`); every
// machine comes to the same barriers in the same order, and the arrivals
// go straight from each machine to every other (not through the host's
// relay), so each machine has every other's in the order sent.
// `waitAtBattleBarrier` counts the barrier, sends this machine's arrival and
// pumps (with `pump`, else the game's pump) until every seated player has
// come to that barrier (a player that has already arrived at the turn's
// end, ComputerTurnSync2, is not waited for) or a quit is pending.
void waitAtBattleBarrier(int which, void (*pump)() = nullptr);
// Forgets the turn's barriers: called as a computer side's turn starts on
// every machine, before its first barrier (426), so no arrival of the last
// turn is counted and none of this turn comes before.
void resetBattleBarriers();
// The handlers (the sender's arrival is counted).
void msgBattleSync1(const GameMessage& m);
void msgBattleSync2(const GameMessage& m);
// A player left: later players' counts move down a slot.
void removePlayerFromBattleSync(int player);
// 429, 430 and the leaver hook.
void registerBattleSyncHandlers();
