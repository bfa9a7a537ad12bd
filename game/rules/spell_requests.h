// The checks of the spell requests: a cast the host answers and the
// cancelling of a lasting spell.
#pragma once
#include <cstdint>

struct SpellRecord;

// The opcode of a hero's effect record that teaches a spell.
constexpr int kOpKnowsSpell = 20;

// The host's check of RequestCastSpell (caster, spell name, cost, effects,
// seed, whole-stack flag) from `player`: the caster's side the player's; a
// spell the caster's hero knows (an effect record of opcode 20 naming the
// spell's file, or a spell of that name); the spell read from its file, not
// in force for the caster, its cost within the side's mana. Null with the
// file's record in `spell`; else why not.
const char* castRequestRefusal(const uint8_t* payload, int player, SpellRecord& spell);

// Whether a lasting spell of that name (case ignored) is in force for the
// army.
bool spellInForceFor(int army, const char* name);

// Handler of FreeEffectSlot (400), every machine: a slot in use whose
// caster's side the sender plays; anything else is logged and changes
// nothing.
void msgFreeEffectSlot(int slot, int sender);
