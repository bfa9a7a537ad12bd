// Casting: what a spell does to the world when a hero casts it.
#pragma once
#include "game/state/spell.h"

// Applies a spell cast by a hero army. Does nothing yet.
void applySpell(int army, const SpellRecord& spell);
