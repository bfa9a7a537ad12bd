// A lasting spell in force: one of the 40 slots of g.ActiveSpell.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

constexpr int kActiveSpells = 40;

#pragma pack(push, 1)
struct ActiveSpellRecord {
    uint8_t inUse;
    uint8_t spare1;
    int16_t caster;            // army index of the casting hero
    int16_t upkeep;            // mana charged every turn
    char name[16];
    EffectRecord effect[4];    // operands multiplied by the power of the cast
};
#pragma pack(pop)

static_assert(sizeof(ActiveSpellRecord) == 86);
static_assert(offsetof(ActiveSpellRecord, caster) == 2);
static_assert(offsetof(ActiveSpellRecord, upkeep) == 4);
static_assert(offsetof(ActiveSpellRecord, name) == 6);
static_assert(offsetof(ActiveSpellRecord, effect) == 22);
