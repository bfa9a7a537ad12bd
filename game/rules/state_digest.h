// Two measures of a machine's game state. `computeStateChecksum` is the
// 32-bit value machines exchange (StateChecksum, 469) to find one that has
// drifted: an XOR of the shared tables' little-endian words, so it misses
// records that trade places. `computeStateDigest` is the finer 64-bit
// measure tests and the play harness compare: a position-sensitive hash of
// g without its machine-local members and the host's computer-player bytes
// of each army (bytes 20-24, marks bits 0-1 and 10-13) and of the relations
// (each side's hatred values, g.Diplomacy's firstValue), the map without its
// view bits, the turn order and the dice. `describeStateDifference` names the first member
// in which two snapshots differ.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"

uint32_t computeStateChecksum();

// A run of bytes of a game record.
struct RecordBytes {
    size_t offset;
    size_t size;
};
// The members of g that only this machine holds (its view, its own reports
// and notices, its computer player's working state, its e-mail tallies):
// the digest leaves them out, and a repair keeps them.
const std::vector<RecordBytes>& machineLocalMembers();

// The shared state of this machine, its local members and each army's
// computer-player bytes zeroed.
struct StateSnapshot {
    GameRecord g;
    MapHeader mapHeader;
    MapCell mapCells[kMapCellArea];
    int16_t order[8];
    int16_t count;
    int16_t nextOrder[8];
    int16_t nextCount;
    int16_t turn;
    int16_t lastTurn;
    uint32_t diceSeed;
    uint8_t diceFirstRoll;
};

std::unique_ptr<StateSnapshot> takeStateSnapshot();
uint64_t stateDigestOf(const StateSnapshot& s);
uint64_t computeStateDigest();
// The digest as the harness prints it: its low 32 bits in 8 upper-case hex digits.
std::string formatStateDigest(uint64_t digest);
// Empty when the two agree; otherwise the first differing member, such as
// "g.City[3]", "map cell (4, 7)", "turn order" or "dice".
std::string describeStateDifference(const StateSnapshot& a, const StateSnapshot& b);
