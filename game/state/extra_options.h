// The extra options record (24 bytes, outside g): set up by the options
// screens and by SetOpt101Options, saved with a game. The movement rules
// read its first 16-bit value, a deduction from rescaled movement points.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct ExtraOptions {
    uint8_t bytes[24];
};
#pragma pack(pop)
static_assert(sizeof(ExtraOptions) == 24);

extern ExtraOptions gExtraOptions;

// The fields of the record, read and set only here: offset 0 the move
// deduction (16-bit, little-endian), 8 city vectoring by distance on, 18
// human sides choose no vector target from the map.
int moveDeductionOf(const ExtraOptions& extra);
void setMoveDeduction(ExtraOptions& extra, int value);
bool vectoringOn(const ExtraOptions& extra);
void setVectoringOn(ExtraOptions& extra, bool on);
bool noVectorTargetOn(const ExtraOptions& extra);
void setNoVectorTargetOn(ExtraOptions& extra, bool on);

// The running game's move deduction; a negative one counts 0.
int extraMoveDeduction();
