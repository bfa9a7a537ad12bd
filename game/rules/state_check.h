// The comparison of the machines' state checksums that follows a turn start
// (kind 1) and the host's other checks (kind 0 the per-turn check with the
// turn timer, 2 the answer to RequestStateChecksum). Every machine sends
// StateChecksum (469) with its own checksum; every machine marks the player
// and keeps the value; the host, once every player has reported, sends
// TransferProgress (470), on which every machine runs the check's end.
//
// Until the repair of a differing machine exists, a difference is only
// logged and the host still sends 470, so the game goes on.
#pragma once
#include <cstdint>

// Handler of StateChecksum (469). A kind of -1 stands for the last kind
// received; a player of -1 marks nobody (the host's re-check after a player
// left).
void msgStateChecksum(int player, int32_t checksum, int kind);
// Handler of TransferProgress (470): the check's end on every machine.
void msgTransferProgress();
// A network player left: the marks and values of the players above it move
// down, and the host compares again.
void dropPlayerFromChecksum(int player);
// A turn start's check begins (TurnStart on every machine): its set is
// emptied, so marks of an earlier round never complete this one.
void beginTurnStartCheck();
// This machine's report for the turn start's check (StateChecksum, kind 1,
// with its state checksum). When a player below this machine leaves before
// the check ends, its index moves down and the host may have refused the
// report under the old one (or the host itself left with it):
// `resendTurnStartChecksum` (the main screen's tick) reports again under
// the new index, with the checksum of the state the leave changed. The host
// ignores a turn start's report while no such check is open on it.
void reportTurnStartChecksum();
void resendTurnStartChecksum();
// Whether a turn start's check is under way (some player has reported and
// it has not ended) without `player`'s checksum: that player missed the
// turn start.
bool turnStartCheckAwaits(int player);
// Whether a turn start's check is under way.
bool turnStartCheckUnderWay();
// Whether `player` has reported in the current kind's set (tests, screens).
bool checksumReported(int player);
// Back to no marks (a new game, tests).
void resetStateCheck();
