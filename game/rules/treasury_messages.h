// The treasury's messages and the requests the start of a turn sends: gold,
// mana and the home city.
#pragma once
#include <cstdint>

// Handler of AddGold: a side present and in play gains (or pays) the
// amount, its gold kept 0..32,000; any other side's gold becomes 0. A side
// outside 0..8 is refused.
void msgAddGold(int side, int32_t amount);

// Handler of AddMana: current mana (and with `raiseMaximum` the maximum and
// the mana base) grows by the amount; current mana kept 0..maximum. A side
// outside 0..8 is refused.
void msgAddMana(int side, int32_t amount, bool raiseMaximum);

// At every turn start: the home city follows the capital while the side
// holds it, else stays while it stands and is the side's, else moves to the
// side's city nearest it.
void updateHomeCity(int side);

// Handler of FocusCity: the side's home city.
void msgFocusCity(int side, int city);
