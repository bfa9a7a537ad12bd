// The comparison of the machines' state checksums that follows a turn start
// (kind 1) and the host's other checks (kind 0 the per-turn check with the
// turn timer, 2 the answer to RequestStateChecksum). Every machine sends
// StateChecksum (469) with its own value (`stateCheckValue`, of its state
// digest); every machine marks the player
// and keeps the value; the host, once every player has reported, sends
// TransferProgress (470), on which every machine runs the check's end.
//
// The host waits for every player's report, a player whose sides are out
// of play too, and a report that comes after its round ended is ignored. A
// difference the turn's check (kind 0) or one on request (kind 2) finds is
// repaired (the turn start's own check only logs it, but for the first check
// of a machine that took over, and so does a check a player's leave
// straddled): the host sends TransferBlock (471) naming the
// players whose value differs from its own, then its nine shared tables
// in pieces of at most 256 bytes (TransferData, 473: armies, cities,
// heroes, quests, sites, ruins, sides, items, lasting spells), then the
// rest of its game record that every machine shares (kind 9), the next
// turn's order (kind 10), the squares of its cities, ruins and sites and what
// each side explored (kinds 12 and 13, repair_map_cells.h), where this turn
// stands and the digest of the state sent (kind 11, repair_turn_place.h),
// then TransferEnd (472). A
// named machine stages the pieces; at 472 it checks the staged tables as a
// load checks a saved game (every count and table whole, the counts and
// cross-indices fitting) and only then puts them in place at once, rebuilds
// the map's ownership, takes the host's squares and compares its digest with
// the host's. A transfer that does not hold changes nothing (the next check
// finds the difference again). A machine still apart after a repair put in
// place, a machine that refuses the host's place in the turn (this turn's
// order or the next turn's one its game cannot have: no host that plays by
// its own sends it, and this machine's own has it wait for sides the host
// does not play), or one the host has repaired at kRepairRunsToStop checks
// running, stops the game on every machine (game_stop.h).
#pragma once
#include <cstdint>

// Handler of StateChecksum (469). A kind of -1 stands for the last kind
// received; a player of -1 marks nobody (the host's re-check after a player
// left).
void msgStateChecksum(int player, int32_t checksum, int kind);
// The check's end on every machine.
void msgTransferProgress();
// Handler of TransferProgress (470): the check's end where a check is under
// way (a round open, or this machine's report out and no end since) or the
// host ends its own round; another (a repeat of an end that a new host sent
// for a machine that missed the first) is ignored.
void msgTransferProgressReceived();
// This machine's report for a check of `kind` (StateChecksum, with its
// state checksum): it then waits for the check's end.
void reportOwnChecksum(int kind);
// Handler of TransferBlock (471): the targets of the repair; the host then
// sends its tables. Only while the main game screen is open.
void msgTransferBlock(int count, const int16_t* players);
// Handler of TransferData (473): one piece of a table, on a target only.
void msgTransferData(int kind, int length, int count, const uint8_t* data);
// Handler of TransferEnd (472): the check's end, and on a target the staged
// tables put in place when they hold.
void msgTransferEnd();
// Whether this machine is named in the repair under way, and whether the
// last repair it received was put in place (tests, the play harness).
bool isTransferTarget();
bool lastTransferApplied();
// The players the repair under way names, at most `room` of them into
// `out`; their number.
int transferTargets(int* out, int room);
// Registers 471, 472 and 473.
void registerStateRepairHandlers();
// A network player left: the marks and values of the players above it move
// down, and the host compares again. When the host left and this machine
// takes over with a check under way, it decides once the leave is applied
// whole (`stateCheckAfterLeave`): a turn start's check that a player has not
// reported here stays open for that report (TurnStart goes again to a
// player that asks to end the turn), and its end repairs every other
// machine; any other check it ends at once (its reports straddle the
// leave), as it does a turn start's check whose report did not come within
// a minute (`resendTurnStartChecksum`). A machine whose check is under way
// reports again (`resendTurnStartChecksum`), and a host that has ended that
// round sends its end again, which only a machine still waiting for it
// takes.
void dropPlayerFromChecksum(int player);
// The last step of a player's leave, after every other change it makes.
void stateCheckAfterLeave();
// A turn start's check begins (TurnStart on every machine): its set is
// emptied, so marks of an earlier round never complete this one.
void beginTurnStartCheck();
// TurnStart is taken: a turn's check this client still awaits the end of
// ends first (its end went with a host that left).
void endCheckBeforeTurnStart();
// This machine's report for the turn start's check (StateChecksum, kind 1,
// with its state checksum). When a player at or below this machine leaves
// before a check ends, its index moves down and the host may have refused
// the report under the old one (or the host itself left with it):
// `resendTurnStartChecksum` (the main screen's tick) reports again, for the
// check under way, under the new index and with the checksum of the state
// the leave changed. The host ignores a report while no round of its kind
// is open on it.
void reportTurnStartChecksum();
void resendTurnStartChecksum();
// Whether a turn start's check is under way (some player has reported and
// it has not ended) without `player`'s checksum: that player missed the
// turn start.
bool turnStartCheckAwaits(int player);
// Whether a turn start's check is under way.
bool turnStartCheckUnderWay();
// Whether this machine's check of a turn start is open: from TurnStart to
// the check's end.
bool turnStartCheckOpen();
// Whether the host had `player`'s report when it ended the last turn
// start's check (false for a player that never had that TurnStart: a host
// that left sent it to others only).
bool turnStartReported(int player);
// The host's check of a turn that has no TurnStart (no human side in play
// on any machine), once a turn, after the first barrier of its first
// computer side: RequestStateChecksum (474, which every machine answers
// with a kind 2 report), then a wait, pumping, until the check ends (470,
// or 472 after a repair), a player leaves or a quit is pending. Every
// machine so reports and ends the check at one point of the message order,
// in one state. Nothing on a client, on one machine or in a turn that has
// a human side in play.
void checkTurnWithoutTurnStart();
// The checks ended on this machine since its start (470 and 472).
int stateCheckEnds();
// What a machine reports in a check (StateChecksum's value): the low 32
// bits of its state digest, the value the play harness prints, so that a
// check passes only where the machines' states agree in all the digest
// sees, the map's marks, the turn's order and the dice too.
uint32_t stateCheckValue();
// Whether the last repair put in place here left a state whose digest is
// not the one the host sent (logged, and the game stops).
bool stateApartAfterRepair();
// Called at each check's end on this machine (470, or 472 once a repaired
// machine's tables are in place), before the end's continuation, with the
// check's kind and whether a repair (TransferBlock, 471) came in it; null
// for none, and the turn and state digest of this machine's report of it
// (where every machine took its report; after a repair here, the repaired
// state). The play harness reports each check by it.
using StateCheckEndHook = void (*)(int kind, bool repaired, int turn, uint64_t digest);
void setStateCheckEndHook(StateCheckEndHook hook);
// Whether `player` has reported in the current kind's set (tests, screens).
bool checksumReported(int player);
// Back to no marks (a new game, tests).
void resetStateCheck();
