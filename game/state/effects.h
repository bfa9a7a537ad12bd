// Effect lookups and the lasting-spell slots of g.ActiveSpell: which effect
// opcodes a hero, the items it carries and the spells in force give an army,
// and the freeing, cancelling and casting of lasting spells. An army index
// that is not a slot in use answers 0 / false.
#pragma once
#include "game/state/effect.h"
#include "game/state/spell.h"

// The first of the army's hero's ten effects with the opcode, copied into
// `out` when given; false for an army that is not a hero in use.
bool findHeroEffect(int army, int opcode, EffectRecord* out);
// The best operand of the opcode among items: for the stack-wide opcodes
// (18, 24, 31, 42, 43) the items of the side's heroes that are the army or
// stand at (x, y); otherwise those of the army's own hero, where opcodes
// 44-51 give at least 2 and 57 at least 1 when present. 0 when none.
int bestItemEffect(int army, int x, int y, int opcode);
// The sum of the opcode's operands over the items of the army's hero.
int sumItemEffect(int army, int opcode);
// The best operand of the opcode among the lasting spells: for opcodes 18
// and 24 those cast by armies of the side that are the army or stand at
// (x, y); otherwise those the army cast. 0 when none.
int bestActiveEffect(int army, int x, int y, int opcode);
// The best operand / presence of the opcode among the spells a hero army
// cast.
int bestArmySpellEffect(int army, int opcode);
bool hasArmySpellEffect(int army, int opcode);

// Marks as casters (word 16 bit 15) exactly the armies with a slot in use.
void markSpellCasters();
// Frees a slot and marks the casters again.
void freeEffectSlot(int slot);
// Frees every slot the army cast.
void freeArmySpellSlots(int army);
