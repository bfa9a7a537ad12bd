// Effect records as rules: the text each opcode shows, whether a hero army
// may still receive a record (an advance or a reward offer), and writing a
// record into an army and its hero. One constant table over opcodes 1..60
// drives all three.
//
// Applying never spills into a neighbouring field: the army's packed fields
// (base moves, strength, hits, view) stay within their bits, and hero-slot
// sums saturate at 16 bits. An army index that is not a slot in use answers
// no and changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"
#include "game/state/spell.h"

// What a text of an opcode takes: nothing, the first operand (long form
// only), both operands (long form only), the record's name (both forms) or
// the name of the spell read from the named file (both forms).
enum class EffectOperand : uint8_t { kNone, kFirst, kBoth, kName, kSpellName };

// What applying does.
enum class EffectApply : uint8_t {
    kNothing,        // acts only when cast
    kHeroSlot,       // merged into the hero's slot of the opcode, else the first empty slot
    kHeroSlotCapped, // the same, the value kept to the bonus limit
    kHeroSlotCap10,  // the same, values above 9 become 10
    kNewSlot,        // always the first empty slot (a named spell)
    kBaseMoves,      // army use word bits 0-6
    kStrength,       // army kind word bits 9-12
    kHits,           // army kind word bits 13-15
    kView,           // army moves word bits 1-3, 1..7
    kGold,           // the side's gold
    kHeroFlies,      // hero flag bit 0
    kHeroTerrain,    // hero flag bit 1
};

struct EffectOpcodeInfo {
    int16_t text;            // text-table number, 0 none
    EffectOperand operand;
    uint8_t giveClass;       // may-give class 0..19
    EffectApply apply;
};

constexpr int kEffectOpcodes = 60;
// Game option bits the may-give rule reads.
constexpr int kOptionByteSpells = 7;
constexpr uint8_t kOptionLearnSpells = 0x80;
constexpr int kOptionByteCommand = 8;
constexpr uint8_t kOptionCommandAbility = 0x02;

// The table row of an opcode 1..60; null for any other.
const EffectOpcodeInfo* effectOpcodeInfo(int opcode);

// Writes the record's text into the buffer (cut to `size`, always
// terminated) and returns the bytes written with the terminator. `longForm`
// takes variant 0 with the operands, otherwise variant 1. Opcode 0 writes
// the empty string; opcodes 35, 36 and 58 and above write nothing and return
// the opcode; a negative opcode writes nothing and returns 0.
int getEffectText(const EffectRecord& e, bool longForm, char* buffer, size_t size);

// True when the army's hero may receive the record where an offer requires
// `level` (compared with the hero's level word).
bool canGiveEffect(int army, const EffectRecord& e, int level);

// Writes the record into the army and its hero.
void applyEffectToArmy(int army, const EffectRecord& e);

// The spell a record of opcode 20 names, when its name is terminated within
// its field, is a plain file name and the file holds a whole spell.
bool readNamedSpell(const EffectRecord& e, SpellRecord* out);

// 2 when the army's hero flies by its flag, an item it carries or a lasting
// spell it cast (opcode 13); otherwise 1 when the army's type flies; else 0.
int getArmyEffect13Level(int army);
// 1 when the army's hero crosses both special terrains by its flag, an item
// it carries or a lasting spell it cast (opcode 9); else 0.
int getArmyEffect9Level(int army);
