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

// The first 16-bit value (little-endian); a negative one counts 0.
int extraMoveDeduction();
