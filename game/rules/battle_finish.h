// The end of a fought battle, shared by the battle display and the path
// that shows nothing: which machine releases the attacker's wait, the
// choice a conqueror makes without a capture screen, and the two network
// barriers that keep the machines together around a computer side's battle.
//
// Contract: exactly one machine sends BattleDone (336) for a battle, the
// one that plays the attacking side (`battleDoneSentHere`: every side on one
// machine, the host for a computer side). Only that machine offers a human
// conqueror the capture screen. The barriers count the seated players; a
// player who leaves is dropped and the barrier checked again; every wait
// also ends on a pending quit.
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

// Barriers: 0 BattleStartSync (429), 1 BattleEndSync (430). `waitAtBattleBarrier`
// sends this machine's mark and pumps (with `pump`, else the game's pump)
// until every seated player has arrived or a quit is pending, then closes
// the barrier again for the next battle.
void waitAtBattleBarrier(int which, void (*pump)() = nullptr);
// The handlers (the sender's player is marked).
void msgBattleSync1(const GameMessage& m);
void msgBattleSync2(const GameMessage& m);
// A player left: later players move down a mark and both barriers are checked.
void removePlayerFromBattleSync(int player);
// 429, 430 and the leaver hook.
void registerBattleSyncHandlers();
