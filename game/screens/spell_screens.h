// The spell screens. For now the rows of the spells-in-force report: the
// current side's lasting spells, which the report lists and the report map
// marks (modes 10 and 11).
#pragma once
#include <cstdint>
#include <vector>

#include "game/state/effect.h"

constexpr int kSpellInForceRows = 32;

// One lasting spell of the side: its caster, the caster's square, the slot
// of g.ActiveSpell it holds, the hero's and the spell's names, the spell's
// effects and its upkeep a turn.
struct SpellInForceRow {
    int16_t caster = 0;
    int16_t x = -1, y = -1;
    int16_t slot = -1;
    char heroName[17] = {};
    char spellName[17] = {};
    EffectRecord effect[4] = {};
    int16_t upkeep = 0;
};

// Recomputes the side tallies, then rebuilds the rows from the current
// side's slots in slot order (at most kSpellInForceRows) and hands their
// squares to the report map. Returns the number of rows.
int listSpellsInForce();
// The rows the last listSpellsInForce built.
const std::vector<SpellInForceRow>& spellsInForceRows();
