// The last piece of a repair (TransferData kind 11): where the turn stands
// on the host, and what its state comes to. This turn's order and its count,
// the dice, then the digest of the host's state as it sends the repair
// (state_digest.h). A repaired machine takes the order and the dice with the
// tables, so that it holds the host's whole state, and compares its digest
// with the host's: a repair that leaves it apart stops the game, never
// passed over.
#pragma once
#include <cstddef>
#include <cstdint>

struct GameRecord;

// The piece's length in bytes.
constexpr size_t kTurnPlaceBytes = 31;

// The host's piece, of the state as it is now.
void writeTurnPlace(uint8_t* piece);
// Null when the piece is one this machine can take with the record `r` (the
// host's tables as they will stand); else what does not hold: an order entry
// that is not a side or -1, a side twice, a count past 8 or entries past it,
// a side in play left out or one out of play listed (a side left out would
// not play this turn here, a turn of none would end at once), or an order no
// network turn can have (see `networkTurnOrder`: the humans first, each
// group in index order, but for a side whose player left since the turn's
// change, which keeps its place among the humans). `humansThen` holds, a bit
// a side, the sides of the computer in `r` that this machine knows may have
// been human at the host's turn change (human here still, or handed over
// here in this turn or the last); any other side of the computer among the
// humans would have this machine play the computer's sides in an order the
// host does not.
const char* turnPlaceRefusal(const uint8_t* piece, const GameRecord& r, unsigned humansThen);
// The host's order and dice put in place (after the tables): this machine's
// place in the order follows its current side.
void applyTurnPlace(const uint8_t* piece);
// The host's digest in the piece.
uint64_t turnPlaceDigest(const uint8_t* piece);
