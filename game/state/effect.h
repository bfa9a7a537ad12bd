// The effect record: one lasting property of a hero, an item or a spell, the
// same 16 bytes in memory, in the hero and item tables, in spell files and in
// the active-spell table.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int16_t {
    kEffectNone = 0,
    kEffectLastWithText = 57,  // 1..57 have a text; 58..60 act only when cast
    kEffectSiteMark = 19,      // a site whose type has it is marked on the map
    kEffectSpell = 20,         // name: a spell file
    kEffectSummon = 22,        // name: an army type
};

#pragma pack(push, 1)
struct EffectRecord {
    int16_t opcode;    // 0 = empty slot
    int16_t operand1;  // the amount
    int16_t operand2;  // a second amount (29), the top of a dice range (22)
    char name[10];     // spell (20) or army type (22), zero-terminated
};
#pragma pack(pop)

static_assert(sizeof(EffectRecord) == 16);
static_assert(offsetof(EffectRecord, operand1) == 2);
static_assert(offsetof(EffectRecord, operand2) == 4);
static_assert(offsetof(EffectRecord, name) == 6);
