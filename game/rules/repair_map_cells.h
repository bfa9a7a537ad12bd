// A piece of a repair (TransferData kind 12): the host's squares of every
// city (its four squares), ruin and site, in the order of its tables. What a
// turn received in part leaves on those squares (a city taken or razed, a
// ruin searched or learnt of, a site's state, what a side explored there) is
// not in the tables alone, and a machine that marked each change as it came
// may hold marks a rebuild from the tables would not make: the target takes
// the host's squares as they are, with its own view bits, and the host's
// map is left as it stands (so are the machines a repair does not name).
//
// Each square travels as ten bytes: ground, marks (without the view bits),
// explored, a spare byte, overlay and feature data, little-endian.
//
// Then (kind 13) what each side explored of the whole map and the marks of
// who stands where (the ground's owner, site mark and occupied bits), which a
// step received in part leaves apart on any square, and which the host may
// hold otherwise than a rebuild from the tables makes them (an army deleted
// outside a battle leaves its square's marks to the next rebuild): the
// squares row by row, as runs of four bytes each (a 16-bit length of 1 or
// more, the explored byte, then the ground's top six bits).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/game_record.h"
#include "game/state/map_cell.h"

constexpr size_t kRepairCellBytes = sizeof(MapCell);
// The most squares a piece can list: four for each city, one each ruin and
// site.
int repairCellRoom();

// The squares a record's tables list (its counts cut to the tables' room).
int repairCellCount(const GameRecord& r);
// The host's squares of g's features, as they stand on its map.
std::vector<uint8_t> writeRepairCells();
// Null when `bytes` are squares this machine can take for the record `r`
// (the host's tables as they will stand): `cells` of them, each one where a
// feature of r lies a square of that feature with an owner that is a side
// or none and a terrain type of the terrain table; else what does not hold.
const char* repairCellsRefusal(const GameRecord& r, const uint8_t* bytes, int cells);
// The squares put on the map (after the tables), each keeping this
// machine's view bits; squares off the map are passed over.
void applyRepairCells(const GameRecord& r, const uint8_t* bytes);

constexpr size_t kExploredRunBytes = 4;
// The most runs a map can need: one a square.
int exploredRunRoom();
// The host's explored bytes and marks, as runs.
std::vector<uint8_t> writeExploredRuns();
// Null when `runs` runs cover this machine's map exactly, each owner a side
// or none; else what does not hold.
const char* exploredRunsRefusal(const uint8_t* bytes, int runs);
// The runs put on the map.
void applyExploredRuns(const uint8_t* bytes, int runs);
