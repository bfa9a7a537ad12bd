/*
 * Turns effect records into text, into a yes or no on whether a hero may be offered one, and into
 * changes of an army and its hero. A constant table indexed by opcode picks the text number, the
 * offer class and the way of applying, so these paths agree on what an opcode is. An offer runs
 * through canGiveEffect to byClass, which only reads; applyEffectToArmy does the writing and does
 * not repeat the offer test. Army and hero data live in the global `g`, and army indexes are
 * checked through heroOf or armyInUse before use.
 */
#include "game/rules/treasury_messages.h"
#include "game/rules/effects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "game/state/army_table.h"
#include "game/state/data_dir.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "game/state/spell.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

using Op = EffectOperand;
using Ap = EffectApply;

// Opcode n is row n - 1.
constexpr EffectOpcodeInfo kOpcodes[kEffectOpcodes] = {
    {361, Op::kFirst, 0, Ap::kHeroSlotCapped},   // 1
    {362, Op::kFirst, 0, Ap::kHeroSlotCapped},   // 2
    {363, Op::kFirst, 0, Ap::kHeroSlotCapped},   // 3
    {364, Op::kFirst, 0, Ap::kHeroSlotCapped},   // 4
    {366, Op::kFirst, 0, Ap::kHeroSlotCapped},   // 5
    {365, Op::kFirst, 0, Ap::kHeroSlotCapped},   // 6
    {372, Op::kFirst, 1, Ap::kBaseMoves},        // 7
    {371, Op::kFirst, 2, Ap::kStrength},         // 8
    {380, Op::kNone, 3, Ap::kHeroTerrain},       // 9
    {373, Op::kFirst, 4, Ap::kGold},             // 10
    {370, Op::kFirst, 4, Ap::kHeroSlot},         // 11
    {379, Op::kFirst, 5, Ap::kHeroSlot},         // 12
    {368, Op::kNone, 6, Ap::kHeroFlies},         // 13
    {369, Op::kFirst, 7, Ap::kHits},             // 14
    {367, Op::kNone, 8, Ap::kHeroSlot},          // 15
    {382, Op::kNone, 8, Ap::kHeroSlot},          // 16
    {383, Op::kFirst, 19, Ap::kHeroSlot},        // 17
    {384, Op::kFirst, 19, Ap::kHeroSlot},        // 18
    {381, Op::kNone, 19, Ap::kHeroSlot},         // 19
    {376, Op::kSpellName, 9, Ap::kNewSlot},      // 20
    {386, Op::kFirst, 19, Ap::kHeroSlot},        // 21
    {385, Op::kName, 19, Ap::kHeroSlot},         // 22
    {374, Op::kFirst, 10, Ap::kView},            // 23
    {375, Op::kFirst, 19, Ap::kHeroSlot},        // 24
    {387, Op::kNone, 19, Ap::kHeroSlot},         // 25
    {388, Op::kFirst, 19, Ap::kHeroSlot},        // 26
    {389, Op::kFirst, 19, Ap::kHeroSlot},        // 27
    {390, Op::kFirst, 11, Ap::kHeroSlot},        // 28
    {377, Op::kBoth, 19, Ap::kHeroSlot},         // 29
    {378, Op::kFirst, 12, Ap::kHeroSlot},        // 30
    {391, Op::kFirst, 19, Ap::kHeroSlot},        // 31
    {392, Op::kFirst, 19, Ap::kHeroSlot},        // 32
    {393, Op::kFirst, 19, Ap::kHeroSlot},        // 33
    {394, Op::kFirst, 19, Ap::kHeroSlot},        // 34
    {0, Op::kNone, 19, Ap::kHeroSlot},           // 35
    {0, Op::kNone, 19, Ap::kHeroSlot},           // 36
    {395, Op::kFirst, 19, Ap::kHeroSlot},        // 37
    {396, Op::kFirst, 19, Ap::kHeroSlot},        // 38
    {397, Op::kFirst, 19, Ap::kHeroSlot},        // 39
    {398, Op::kFirst, 19, Ap::kHeroSlot},        // 40
    {399, Op::kFirst, 13, Ap::kHeroSlotCapped},  // 41
    {402, Op::kFirst, 13, Ap::kHeroSlot},        // 42
    {401, Op::kFirst, 13, Ap::kHeroSlot},        // 43
    {403, Op::kFirst, 14, Ap::kHeroSlot},        // 44
    {404, Op::kFirst, 14, Ap::kHeroSlot},        // 45
    {405, Op::kFirst, 14, Ap::kHeroSlot},        // 46
    {406, Op::kFirst, 14, Ap::kHeroSlot},        // 47
    {407, Op::kFirst, 14, Ap::kHeroSlot},        // 48
    {408, Op::kFirst, 14, Ap::kHeroSlot},        // 49
    {409, Op::kFirst, 14, Ap::kHeroSlot},        // 50
    {410, Op::kFirst, 14, Ap::kHeroSlot},        // 51
    {400, Op::kFirst, 15, Ap::kHeroSlotCapped},  // 52
    {411, Op::kFirst, 16, Ap::kHeroSlotCap10},   // 53
    {412, Op::kFirst, 19, Ap::kHeroSlot},        // 54
    {413, Op::kFirst, 17, Ap::kHeroSlotCapped},  // 55
    {414, Op::kFirst, 19, Ap::kHeroSlot},        // 56
    {415, Op::kFirst, 18, Ap::kHeroSlot},        // 57
    {0, Op::kNone, 19, Ap::kNothing},            // 58: acts only when cast
    {0, Op::kNone, 19, Ap::kNothing},            // 59
    {0, Op::kNone, 19, Ap::kNothing},            // 60
};

// The field limits are what the packed bits can hold; the give limits further down are lower and
// only stop offers. An army at strength 9 is no longer offered strength, yet applying +3 to an
// army at 8 still stores 11, which fits the four bits.
constexpr int kMaxBaseMovesField = 127;  // bits 0-6
constexpr int kMaxStrengthField = 15;    // bits 9-12
constexpr int kMaxHitsField = 7;         // bits 13-15
constexpr int kMaxView = 7;
constexpr int kBaseMovesGiveLimit = 50;
constexpr int kMaxStrength = 9;
// With these two, a sum of 9 stays 9, while 10, 11 or 40 all become 10.
constexpr int kCap10Above = 9;
constexpr int kCap10Value = 10;

// The sum is made in `long` before it is narrowed, so 32000 + 1000 ends as 32767 instead of
// wrapping to a negative value.
int16_t saturate16(long v) { return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }

// Null stands for an unused army, an army without a hero, or a hero index past the table. Callers
// rely on this one test instead of checking the army index themselves.
HeroRecord* heroOf(int army) {
    if (!armyInUse(army) || !g.Army[army].isHero()) return nullptr;
    int h = g.Army[army].heroIndex();
    return h < kHeroes ? &g.Hero[h] : nullptr;
}

// Returns the first slot holding the opcode. Opcodes merged by applyToHeroSlot keep to one slot,
// but named spells may fill several slots of the same opcode.
EffectRecord* heroSlotOf(HeroRecord& h, int opcode) {
    for (EffectRecord& e : h.effect)
        if (e.opcode == opcode) return &e;
    return nullptr;
}

// An empty slot is one whose opcode is kEffectNone, so the ordinary search finds it.
EffectRecord* firstEmptySlot(HeroRecord& h) { return heroSlotOf(h, kEffectNone); }

// Runs on the total in the slot, not on the amount added. With a bonus limit of 5, a slot of 4
// given 3 more reaches 7 and is cut to 5. Other ways of applying leave the value alone.
void capSlot(EffectRecord& e, Ap apply) {
    if (apply == Ap::kHeroSlotCapped) e.operand1 = std::min(e.operand1, g.bonusLimit);
    if (apply == Ap::kHeroSlotCap10 && e.operand1 > kCap10Above) e.operand1 = kCap10Value;
}

// A known opcode adds its first operand to the existing slot; a new one copies the whole record
// into an empty slot. kNewSlot skips the search because two spells share an opcode and differ by
// name, so adding their operands would lose the second spell.
void applyToHeroSlot(HeroRecord& h, const EffectRecord& e, Ap apply) {
    EffectRecord* slot = apply == Ap::kNewSlot ? nullptr : heroSlotOf(h, e.opcode);
    if (slot) {
        slot->operand1 = saturate16(long(slot->operand1) + e.operand1);
    } else {
        slot = firstEmptySlot(h);
        if (!slot) return;  // ten slots of other opcodes: nothing changes
        *slot = e;
    }
    // Reached by both branches, so a first record above the limit is cut just as a sum is.
    capSlot(*slot, apply);
}

// No slot of the opcode, or its value below `limit`.
bool slotBelow(const HeroRecord& h, int opcode, int limit) {
    for (const EffectRecord& e : h.effect)
        if (e.opcode == opcode) return e.operand1 < limit;
    return true;
}

bool hasSlot(const HeroRecord& h, int opcode) {
    for (const EffectRecord& e : h.effect)
        if (e.opcode == opcode) return true;
    return false;
}

// Looks for the name among the side's army types first, then in the summonables list, ignoring
// case in the latter. An empty or unterminated field is refused before it is used as a C string.
bool summonNameKnown(int side, const char (&field)[10]) {
    if (!rec::nameTerminated(field) || field[0] == 0) return false;
    if (findArmyTypeByName(side, field) >= 0) return true;
    // The count is clamped to the array size so that a bad count cannot lead the loop outside the
    // list.
    int n = std::clamp(gSummonables.count, 0, kSummonables);
    for (int i = 0; i < n; ++i)
        if (sameNameIgnoringCase(rec::nameOf(gSummonables.name[i]), field)) return true;
    return false;
}

// Four conditions must hold: the game option is on, the named spell file can be read, the hero
// holds no spell of that name (case ignored), and each creature the spell summons is known to the
// army's side.
bool mayLearnSpell(int army, const HeroRecord& h, const EffectRecord& e) {
    if (!(g.Options.byte[kOptionByteSpells] & kOptionLearnSpells)) return false;
    SpellRecord spell;
    if (!readNamedSpell(e, &spell)) return false;
    std::string name = rec::nameOf(e.name);
    for (const EffectRecord& held : h.effect)
        if (held.opcode == kEffectSpell && sameNameIgnoringCase(rec::nameOf(held.name), name.c_str())) return false;
    int side = g.Army[army].owner();
    bool known = true;
    for (const EffectRecord& s : spell.effect)  // every record is examined
        if (s.opcode == kEffectSummon && !summonNameKnown(side, s.name)) known = false;
    return known;
}

// Refuses what would be wasted: a bonus already at its limit, a flag already set, an ability
// already held. `h` must be the hero of `army`, and `army` must be in use, since neither is
// checked again here.
bool byClass(int army, const HeroRecord& h, const EffectRecord& e, int giveClass) {
    const ArmyRecord& a = g.Army[army];
    switch (giveClass) {
        // For a bonus limit of 5, a slot at 4 is still offered a record and a slot at 5 is not. A
        // record that overshoots is cut when applied, if its opcode is one of the capped kinds.
        case 0: case 5: case 11: case 12: case 13: return slotBelow(h, e.opcode, g.bonusLimit);
        case 1: return a.baseMoves() < kBaseMovesGiveLimit;
        case 2: return a.strength() < kMaxStrength;
        // Bit 1 of `second` is the flag set by kHeroTerrain and bit 0, tested in class 6, the one
        // set by kHeroFlies; a second grant would change nothing.
        case 3: return !(h.second & 2);
        case 4: return true;
        case 6: return !(h.second & 1);
        // Hits occupy bits 13-15 of the kind word, so the top bit is set exactly when hits are 4
        // or more. An army with 3 hits may still receive more, one with 4 may not.
        case 7: return !(a.kind & 0x8000);
        case 8: case 14: case 18: return !hasSlot(h, e.opcode);
        case 9: return mayLearnSpell(army, h, e);
        case 10: return a.view() < kMaxView;
        case 15: return slotBelow(h, e.opcode, 3);
        case 16: return slotBelow(h, e.opcode, 5);
        case 17: {
            int side = a.owner();
            return slotBelow(h, e.opcode, 5) && g.Side[side].goldFlag != 0 &&
                   (g.Options.byte[kOptionByteCommand] & kOptionCommandAbility);
        }
        default: return false;  // class 19: never offered
    }
}

// Cuts the text to leave room for the terminator: "abcdef" into 4 bytes gives "abc" and returns 4.
// A null or zero-sized buffer is not touched and returns 0.
int writeText(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n + 1);
}

// Looks at both effects of every item the army's hero carries. The holder is compared only once
// the state says carried, since it is matched against a hero index.
bool itemOfHeroHas(int army, int opcode) {
    const HeroRecord* h = heroOf(army);
    if (!h) return false;
    int hero = g.Army[army].heroIndex();
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemCarried || item.holder != hero) continue;
        if (item.effect[0].opcode == opcode || item.effect[1].opcode == opcode) return true;
    }
    return false;
}

}  // namespace

const EffectOpcodeInfo* effectOpcodeInfo(int opcode) {
    return opcode >= 1 && opcode <= kEffectOpcodes ? &kOpcodes[opcode - 1] : nullptr;
}

// The name is checked before it reaches the file reader, which takes it as a C string. The spell
// is read into a local, so `out` keeps its old content on failure, and it may be null when only
// the answer matters.
bool readNamedSpell(const EffectRecord& e, SpellRecord* out) {
    if (!rec::nameTerminated(e.name) || !isPlainName(e.name)) return false;
    SpellRecord spell;
    if (!readSpellFile(e.name, &spell)) return false;
    if (out) *out = spell;
    return true;
}

// The result is a byte count only when text was written; an opcode without text returns its own
// number and leaves the buffer as it was. Callers must therefore not take any positive result as a
// filled buffer.
int getEffectText(const EffectRecord& e, bool longForm, char* buffer, size_t size) {
    if (e.opcode == kEffectNone) return writeText("", buffer, size);
    if (e.opcode < 0) return 0;
    const EffectOpcodeInfo* info = effectOpcodeInfo(e.opcode);
    if (!info || info->text == 0) return e.opcode;
    const char* text = xTextTable.xGetText(info->text, longForm ? 0 : 1);
    std::string out;
    switch (info->operand) {
        case Op::kNone: out = text; break;
        // The short variant is used as it stands, without passing through the number formatter.
        case Op::kFirst: out = longForm ? formatTextNumber(text, e.operand1) : text; break;
        case Op::kBoth: out = longForm ? formatTextNumbers(text, {e.operand1, e.operand2}) : text; break;
        case Op::kName: out = formatTextName(text, rec::nameOf(e.name).c_str()); break;
        case Op::kSpellName: {
            SpellRecord spell;
            // A spell that cannot be read gives an empty name, and the surrounding text is still
            // written.
            std::string name = readNamedSpell(e, &spell) ? rec::nameOf(spell.name) : std::string();
            out = formatTextName(text, name.c_str());
            break;
        }
    }
    return writeText(out, buffer, size);
}

// Tests the hero's level first, then leaves the rest to the opcode's class. Answers no for an army
// without a hero, even for opcodes that change only the army.
bool canGiveEffect(int army, const EffectRecord& e, int level) {
    if (e.opcode == kEffectNone) return false;
    const HeroRecord* h = heroOf(army);
    if (!h || h->levelValue < level) return false;
    // This range test must stay ahead of the lookup below, whose pointer is used without a null
    // test.
    if (e.opcode < 1 || e.opcode > kEffectLastWithText) return false;
    return byClass(army, *h, e, effectOpcodeInfo(e.opcode)->giveClass);
}

// The hero may be null here: moves, strength, hits, view and gold work for any army in use, while
// the hero cases then do nothing. Opcodes outside the table, the empty one included, are ignored.
void applyEffectToArmy(int army, const EffectRecord& e) {
    const EffectOpcodeInfo* info = effectOpcodeInfo(e.opcode);
    if (!info || !armyInUse(army)) return;
    ArmyRecord& a = g.Army[army];
    HeroRecord* h = heroOf(army);
    switch (info->apply) {
        case Ap::kNothing: break;
        // Operands may be negative, so the clamp works at both ends: 5 moves with -8 become 0, and
        // 120 with +20 become 127. Without it the value could exceed the bits reserved for it.
        case Ap::kBaseMoves: a.setBaseMoves(std::clamp(a.baseMoves() + e.operand1, 0, kMaxBaseMovesField)); break;
        case Ap::kStrength: a.setStrength(std::clamp(a.strength() + e.operand1, 0, kMaxStrengthField)); break;
        case Ap::kHits: a.setHits(std::clamp(a.hits() + e.operand1, 0, kMaxHitsField)); break;
        // View has a floor of 1, unlike the fields above, which may drop to 0.
        case Ap::kView: a.setView(std::clamp(a.view() + e.operand1, 1, kMaxView)); break;
        // Gold goes through msgAddGold instead of being written into the side here.
        case Ap::kGold: msgAddGold(a.owner(), e.operand1); break;
        case Ap::kHeroFlies:
            if (h) h->second |= 1;
            break;
        case Ap::kHeroTerrain:
            if (h) h->second |= 2;
            break;
        case Ap::kHeroSlot:
        case Ap::kHeroSlotCapped:
        case Ap::kHeroSlotCap10:
        case Ap::kNewSlot:
            if (h) applyToHeroSlot(*h, e, info->apply);
            break;
    }
}

// The hero's own sources are tried first, because they outrank the movement of the hero's type.
// heroOf has already checked the army, so armyInUse matters only when there is no hero.
int getArmyEffect13Level(int army) {
    const HeroRecord* h = heroOf(army);
    if (h && ((h->second & 1) || itemOfHeroHas(army, 13) || hasArmySpellEffect(army, 13))) return 2;
    if (!armyInUse(army)) return 0;
    const ArmyRecord& a = g.Army[army];
    if (h) {
        // Hero types lie in one array, side after side, so the index is the owner times the sets
        // per side plus the hero's set. It is used only if the owner is a real side; the && below
        // keeps a bad index from being read.
        int set = a.owner() * kHeroSetsPerSide + h->heroSet();
        bool inSets = a.owner() < kSides;
        return inSets && g.HeroSet[set].moveKind == kMoveFlies ? 1 : 0;
    }
    const ArmyTypeRecord* t = armyTypeOf(a);
    return t && t->moveKind == kMoveFlies ? 1 : 0;
}

// Unlike opcode 13 there is no fallback to the army's type: without a hero the answer is 0.
int getArmyEffect9Level(int army) {
    const HeroRecord* h = heroOf(army);
    if (!h) return 0;
    return (h->second & 2) || itemOfHeroHas(army, 9) || hasArmySpellEffect(army, 9) ? 1 : 0;
}
