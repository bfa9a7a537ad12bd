/*
 * Supplies the empty body of the new-game diplomacy hook.
 */
#include "game/ai/diplomacy_hook.h"

void onDiplomacyLoaded() {}
