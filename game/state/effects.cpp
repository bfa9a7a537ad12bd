/*
 * Answers what an effect opcode is worth to an army, from its hero's own effects, the items that
 * hero carries and the lasting spells in g.ActiveSpell. Ordinary opcodes look only at the army
 * itself; a few count for the whole stack, and then heroes or casters of the same side on the same
 * square contribute too. The best-value lookups take a maximum starting from 0, so a negative
 * operand never shows. Freeing a slot rebuilds the caster marks from the slots still in use.
 */
#include "game/state/effects.h"

#include <algorithm>

#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/treasury.h"

namespace {

bool stackWideItemOpcode(int op) { return op == 18 || op == 24 || op == 31 || op == 42 || op == 43; }
bool stackWideSpellOpcode(int op) { return op == 18 || op == 24; }

// The stored count is clamped to the table size, so the item loops cannot run past g.Item.
int itemCount() { return std::clamp<int>(g.nItem, 0, kItems); }

bool isHeroArmy(int army) {
    return armyInUse(army) && g.Army[army].isHero() && g.Army[army].heroIndex() < kHeroes;
}

bool carriedBy(const ItemRecord& item, int heroIndex) {
    return item.state() == kItemCarried && item.holder == heroIndex;
}

// The army itself counts even when its record holds another square than (x, y), which lets a
// caller ask about a square the army is not on.
bool atOrIs(int other, int army, int x, int y) {
    return other == army || (g.Army[other].x == x && g.Army[other].y == y);
}

// Starts from the best so far, so calls chain over several items or slots. e must hold at least n
// entries: 2 for an item, 4 for a spell slot.
int bestOf(const EffectRecord* e, int n, int opcode, int best) {
    for (int i = 0; i < n; ++i)
        if (e[i].opcode == opcode) best = std::max<int>(best, e[i].operand1);
    return best;
}

}  // namespace

bool findHeroEffect(int army, int opcode, EffectRecord* out) {
    if (!isHeroArmy(army)) return false;
    for (const EffectRecord& e : g.Hero[g.Army[army].heroIndex()].effect)
        if (e.opcode == opcode) {
            if (out) *out = e;
            return true;
        }
    return false;
}

int bestItemEffect(int army, int x, int y, int opcode) {
    if (!armyInUse(army)) return 0;
    int best = 0;
    // In this branch the army need not be a hero: a plain army standing with a hero of its side
    // gets the effect of that hero's items.
    if (stackWideItemOpcode(opcode)) {
        int side = g.Army[army].owner();
        for (int i = 1; i < std::min<int>(g.nArmy, kArmySlots); ++i) {
            const ArmyRecord& h = g.Army[i];
            if (!isHeroArmy(i) || h.owner() != side || !atOrIs(i, army, x, y)) continue;
            for (int k = 0; k < itemCount(); ++k)
                if (carriedBy(g.Item[k], h.heroIndex())) best = bestOf(g.Item[k].effect, 2, opcode, best);
        }
        return best;
    }
    if (!isHeroArmy(army)) return 0;
    // Presence is kept apart from the value because an item may hold the opcode with operand 0.
    // For opcode 44 that gives 2, while an operand of 3 stays 3.
    bool present = false;
    for (int k = 0; k < itemCount(); ++k) {
        const ItemRecord& item = g.Item[k];
        if (!carriedBy(item, g.Army[army].heroIndex())) continue;
        for (const EffectRecord& e : item.effect)
            if (e.opcode == opcode) present = true;
        best = bestOf(item.effect, 2, opcode, best);
    }
    if (present && opcode >= 44 && opcode <= 51) best = std::max(best, 2);
    if (present && opcode == 57) best = std::max(best, 1);
    return best;
}

int sumItemEffect(int army, int opcode) {
    if (!isHeroArmy(army)) return 0;
    long sum = 0;
    for (int k = 0; k < itemCount(); ++k) {
        const ItemRecord& item = g.Item[k];
        if (!carriedBy(item, g.Army[army].heroIndex())) continue;
        for (const EffectRecord& e : item.effect)
            if (e.opcode == opcode) sum += e.operand1;
    }
    // Negative operands do count in this sum. It is held to the 16-bit range: 30000 plus 10000
    // gives 32767, not 40000.
    return int(std::clamp<long>(sum, INT16_MIN, INT16_MAX));
}

int bestActiveEffect(int army, int x, int y, int opcode) {
    if (!armyInUse(army)) return 0;
    int best = 0;
    int side = g.Army[army].owner();
    for (const ActiveSpellRecord& slot : g.ActiveSpell) {
        if (!slot.inUse) continue;
        int caster = slot.caster;
        // The caster is checked to be an army in use before its owner is read. For other opcodes
        // only the army's own spells count, and it need not be a hero, unlike in
        // bestArmySpellEffect.
        bool counts = stackWideSpellOpcode(opcode)
                          ? armyInUse(caster) && g.Army[caster].owner() == side && atOrIs(caster, army, x, y)
                          : caster == army;
        if (counts) best = bestOf(slot.effect, 4, opcode, best);
    }
    return best;
}

int bestArmySpellEffect(int army, int opcode) {
    if (!isHeroArmy(army)) return 0;
    int best = 0;
    for (const ActiveSpellRecord& slot : g.ActiveSpell)
        if (slot.inUse && slot.caster == army) best = bestOf(slot.effect, 4, opcode, best);
    return best;
}

bool hasArmySpellEffect(int army, int opcode) {
    if (!isHeroArmy(army)) return false;
    for (const ActiveSpellRecord& slot : g.ActiveSpell)
        if (slot.inUse && slot.caster == army)
            for (const EffectRecord& e : slot.effect)
                if (e.opcode == opcode) return true;
    return false;
}

void markSpellCasters() {
    // Clearing every mark first is what takes it from an army whose last slot was freed.
    for (ArmyRecord& a : g.Army) a.setCaster(false);
    for (const ActiveSpellRecord& slot : g.ActiveSpell)
        if (slot.inUse && slot.caster > 0 && slot.caster < kArmySlots) g.Army[slot.caster].setCaster(true);
}

void freeEffectSlot(int slot) {
    if (slot < 0 || slot >= kActiveSpells) return;
    // The rest of the slot's data stays. The marks are rebuilt, not just cleared for this caster,
    // because it may still hold another slot.
    g.ActiveSpell[slot].inUse = 0;
    markSpellCasters();
}

void freeArmySpellSlots(int army) {
    for (int s = 0; s < kActiveSpells; ++s)
        if (g.ActiveSpell[s].inUse && g.ActiveSpell[s].caster == army) freeEffectSlot(s);
}
