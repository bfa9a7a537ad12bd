// The spell screens: the hero spells screen (layout 57, screen 62), where a
// hero casts one of the spells it knows on itself or its whole stack, and
// the spells-in-force report (layout 58, a whole-screen popup), which lists
// the current side's lasting spells with their casters and upkeep and
// cancels the ones the player unmarks. The screens only read the state and
// send requests: a cast goes to the host (352), a cancel to everyone (400).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/effect.h"

constexpr int kSpellInForceRows = 32;
constexpr int kHeroSpellsLayout = 57;
constexpr int kHeroSpellsScreen = 62;
constexpr int kHeroEffectsLayout = 58;
constexpr int kHeroEffectsScreen = 58;
constexpr int kHeroSpellRows = 8;
constexpr int kSpellInForceShown = 5;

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

// The hero spells screen for a hero army; false when the army is no hero
// or the popup could not open. With the spells option off it shows no rows.
bool openHeroSpellsScreen(int army);
// A battle was fought on (x, y): the screen closes when its hero stands
// there (at once when on top, else when it is uncovered).
void closeHeroSpellsScreenAt(int x, int y);
// The rows the hero spells screen shows (0 while it is closed).
int heroSpellsRowCount();

// The spells-in-force report of the current side; false when it could not
// open.
bool openHeroEffectsScreen();
// The report's first visible row and its selected row (-1 none).
int spellsInForceFirstRow();
int spellsInForceSelected();
// Whether the report keeps row `row`'s spell (false: marked for cancel).
bool spellInForceKept(int row);

// A row's effects in words: "Effects: a,  b" or "No special ability".
std::string describeSpellEffects(int row);
