#include "game/rules/spells.h"

void applySpell(int, const SpellRecord&) {}
