/*
 * Turns an effect record into its line of display text. The opcode picks an entry of kLines, which
 * gives a text number and says which of the record's fields fill it; the long or short variant of
 * that text then goes through the checked formatter. Opcodes without a text leave the caller's
 * string alone.
 */
#include "editor/effect_text.h"

#include "engine/core/text_table.h"
#include "game/rules/effects.h"
#include "game/state/record_io.h"
#include "game/state/spell.h"
#include "game/state/text_format.h"

namespace editor {
namespace {

constexpr int kLastDescribed = 57;

// What an opcode's text takes.
enum class Operands : uint8_t {
    kNone,
    kFirst,
    kBothInLongForm,  // both amounts in the long form, none in the short
    kName,            // the record's name
    kSpellName,       // the name of the spell the record names
    kLeave,           // no text: the caller's stays
};

// The table is indexed by opcode, so an entry's position is its meaning and one put in the middle
// would shift all that follow. Text numbers do not run in step with it: opcode 5 uses text 40 and
// opcode 6 uses text 39.
struct EffectLine {
    int16_t text;
    Operands operands;
};

using O = Operands;
// By opcode, 0 to 57.
constexpr EffectLine kLines[kLastDescribed + 1] = {
    {0, O::kNone},                                                         // 0: "-"
    {35, O::kFirst},      {36, O::kFirst}, {37, O::kFirst}, {38, O::kFirst},  // 1-4
    {40, O::kFirst},      {39, O::kFirst}, {46, O::kFirst}, {45, O::kFirst},  // 5-8
    {54, O::kNone},       {47, O::kFirst}, {44, O::kFirst}, {53, O::kFirst},  // 9-12
    {42, O::kNone},       {43, O::kFirst}, {41, O::kNone},  {56, O::kNone},   // 13-16
    {57, O::kFirst},      {58, O::kFirst}, {55, O::kNone},                    // 17-19
    {50, O::kSpellName},  {60, O::kFirst}, {59, O::kName},                    // 20-22
    {48, O::kFirst},      {49, O::kFirst}, {61, O::kNone},  {62, O::kFirst},  // 23-26
    {63, O::kFirst},      {64, O::kFirst}, {51, O::kBothInLongForm},          // 27-29
    {52, O::kFirst},      {65, O::kFirst}, {66, O::kFirst}, {67, O::kFirst},  // 30-33
    {68, O::kFirst},      {0, O::kLeave},  {0, O::kLeave},                    // 34-36
    {69, O::kFirst},      {70, O::kFirst}, {71, O::kFirst}, {72, O::kFirst},  // 37-40
    {73, O::kFirst},      {76, O::kFirst}, {75, O::kFirst},                   // 41-43
    {77, O::kNone},       {78, O::kNone},  {79, O::kNone},  {80, O::kNone},   // 44-47
    {81, O::kNone},       {82, O::kNone},  {83, O::kNone},  {84, O::kNone},   // 48-51
    {74, O::kFirst},      {85, O::kFirst}, {86, O::kFirst}, {87, O::kFirst},  // 52-55
    {88, O::kFirst},      {89, O::kFirst},                                    // 56-57
};

// Falls back to the name held in the effect record when the spell cannot be read, so the line
// still names something.
std::string spellNameOf(const EffectRecord& e) {
    SpellRecord spell;
    if (readNamedSpell(e, &spell)) return rec::nameOf(spell.name);
    return rec::nameOf(e.name);
}

}  // namespace

void describeEffect(const EffectRecord& effect, bool longForm, std::string& out) {
    if (effect.opcode == 0) {
        out.assign(1, '-');
        return;
    }
    // This range check guards the table lookup below; 57 is the last valid index.
    if (effect.opcode < 0 || effect.opcode > kLastDescribed) return;
    const EffectLine& line = kLines[effect.opcode];
    const char* text = xTextTable.xGetText(line.text, longForm ? 0 : 1);
    switch (line.operands) {
        case O::kLeave: return;
        case O::kNone: out = formatTextFields(text, {}); return;
        case O::kFirst: out = formatTextFields(text, {long(effect.operand1)}); return;
        // Opcode 29 is the one entry of this kind: its long text takes operand1 and then operand2,
        // while its short text is formatted with no values.
        case O::kBothInLongForm:
            out = longForm ? formatTextFields(text, {long(effect.operand1), long(effect.operand2)})
                           : formatTextFields(text, {});
            return;
        case O::kName: out = formatTextFields(text, {rec::nameOf(effect.name)}); return;
        case O::kSpellName: out = formatTextFields(text, {spellNameOf(effect)}); return;
    }
}

}  // namespace editor
