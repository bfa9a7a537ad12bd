// A spell: the whole content of "%s.SPL" in the spell folder, 210 bytes,
// named by the spell's name as an effect of opcode 20 writes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

constexpr int kSpellEffects = 4;

#pragma pack(push, 1)
struct SpellRecord {
    char name[16];
    int16_t manaCost;  // paid when cast; the upkeep of a lasting spell
    EffectRecord effect[kSpellEffects];
    char description[128];  // the editor's text, shown by the spell screens
};
#pragma pack(pop)

static_assert(sizeof(SpellRecord) == 210);
static_assert(offsetof(SpellRecord, manaCost) == 16);
static_assert(offsetof(SpellRecord, effect) == 18);
static_assert(offsetof(SpellRecord, description) == 82);

// The four effects of a spell as a CastSpell message carries them.
#pragma pack(push, 1)
struct SpellEffects {
    EffectRecord effect[kSpellEffects];
};
#pragma pack(pop)
static_assert(sizeof(SpellEffects) == 64);

// Every effect's name ends within its field.
bool spellEffectsFit(const SpellEffects& e);

// Reads "<name>.SPL" into the record (when one is given): 1 when the file
// holds a whole record; 0 when it is missing or shorter, the record then as
// it was. Sets no error text: callers do nothing with a missing spell.
int readSpellFile(const char* name, SpellRecord* record);
// Writes "<name>.SPL"; false when the name is refused.
bool writeSpellFile(const char* name, const SpellRecord& record);
