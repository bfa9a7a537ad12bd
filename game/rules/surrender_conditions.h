// The scenario's surrender conditions (g.surrender).
#pragma once

// At the start of a game: the defaults (the diplomatic rule, no cities, no
// sides, the offer and refusal texts 288 and 289). Reading RESIGN.TXT over
// them comes with surrender.
void loadSurrenderConditions();
