// A side's relations: one 56-byte record per side 0-7 in g.Diplomacy, with
// one entry toward each of the nine sides (8 the neutral side).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DiplomacyRecord {
    uint8_t state[9];        // 0 peace .. 2 war
    uint8_t proposal[9];
    int16_t firstValue[9];   // computer player's counters
    int16_t secondValue[9];
    uint8_t changed;         // another side changed its proposal or state toward this one
    uint8_t aiByte;          // computer player's
};
#pragma pack(pop)

static_assert(sizeof(DiplomacyRecord) == 56);
static_assert(offsetof(DiplomacyRecord, proposal) == 9);
static_assert(offsetof(DiplomacyRecord, firstValue) == 18);
static_assert(offsetof(DiplomacyRecord, secondValue) == 36);
static_assert(offsetof(DiplomacyRecord, changed) == 54);
