/*
 * Checks spell requests against the shared record before anything changes. castRequestRefusal
 * resolves the named spell through the caster's hero and hands back the record read from its file,
 * so the cost and effects do not come from the message. msgFreeEffectSlot applies the same rule of
 * who plays the side before it frees a slot.
 */
#include "game/rules/spell_requests.h"

#include <cstring>
#include <strings.h>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "game/rules/effects.h"
#include "game/state/active_spell.h"
#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"
#include "game/state/spell.h"

namespace {

// Two names of fixed fields, compared up to `n` characters, case ignored.
bool sameSpellName(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n) == 0; }

}  // namespace

bool spellInForceFor(int army, const char* name) {
    for (const ActiveSpellRecord& s : g.ActiveSpell)
        if (s.inUse && s.caster == army && sameSpellName(s.name, name, sizeof s.name)) return true;
    return false;
}

const char* castRequestRefusal(const uint8_t* payload, int player, SpellRecord& spell) {
    // The caster is read as a signed 16-bit number, so a value such as 0xFFFF becomes -1 and fails
    // the range test before it can index the army table.
    const int caster = int16_t(tavr::getU16(payload));
    if (caster < 1 || caster >= kArmySlots || !armyInUse(caster) || !g.Army[caster].isHero() ||
        g.Army[caster].heroIndex() >= kHeroes)
        return "a spell of an army that is not a hero";
    const int side = g.Army[caster].owner();
    if (!sidePlayedBy(side, player)) return "a spell for a side another player plays";
    // Sixteen name bytes follow the caster; the seventeenth stays zero and ends the string.
    char asked[17] = {};
    std::memcpy(asked, payload + 2, 16);
    const HeroRecord& hero = g.Hero[g.Army[caster].heroIndex()];
    bool known = false;
    for (const EffectRecord& e : hero.effect) {
        if (e.opcode != kOpKnowsSpell) continue;
        SpellRecord read{};
        // An effect whose file cannot be read is passed over, and the search goes on with the
        // hero's next one.
        if (!readNamedSpell(e, &read)) continue;
        if (sameSpellName(e.name, asked, sizeof e.name) || sameSpellName(read.name, asked, sizeof read.name)) {
            spell = read;
            spell.name[sizeof spell.name - 1] = 0;
            known = true;
            break;
        }
    }
    if (!known) return "a spell the hero does not know, or one whose file cannot be read";
    if (spellInForceFor(caster, spell.name)) return "a spell already in force for the hero";
    // A negative cost is refused too, because msgCastSpell adds the negated cost and would raise
    // the side's mana.
    if (spell.manaCost < 0 || spell.manaCost > g.Side[side].mana) return "a spell the side's mana does not cover";
    return nullptr;
}

void msgFreeEffectSlot(int slot, int sender) {
    if (slot < 0 || slot >= kActiveSpells || !g.ActiveSpell[slot].inUse) {
        xLog(0, "game: a free of spell slot %d that is not in use refused\n", slot);
        return;
    }
    const int caster = g.ActiveSpell[slot].caster;
    // A caster outside the table gives side -1, so no army record is read for it.
    const int side = caster >= 1 && caster < kArmySlots ? g.Army[caster].owner() : -1;
    if (!sidePlayedBy(side, sender)) {
        xLog(0, "game: a free of spell slot %d of a side player %d does not play refused\n", slot, sender);
        return;
    }
    freeEffectSlot(slot);
}
