// Each side's gold and mana, the per-turn tallies recomputed from cities,
// items, sites, heroes and lasting spells at every turn start (kept beside
// g, not saved), and the side's home city. Sums saturate rather than wrap.
#pragma once
#include <cstdint>

constexpr int32_t kMaxGold = 32000;

struct SideTallies {
    int16_t cities[8];
    int16_t income[8];
    int16_t upkeep[8];
    int16_t manaIncome[8];
    int16_t spellUpkeep[8];
    int16_t power[8];
    uint8_t draining[8];   // the side drains mana from the others
    uint8_t drained[8];    // a drainer took from the side
    int16_t drainValue[8]; // the best drain the side's spells give
};
extern SideTallies gTally;

// Handler of AddGold: a side present and in play gains (or pays) the
// amount, its gold kept 0..32,000; any other side's gold becomes 0. A side
// outside 0..8 is refused.
void msgAddGold(int side, int32_t amount);
// Handler of AddMana: current mana (and with `raiseMaximum` the maximum and
// the mana base) grows by the amount; current mana kept 0..maximum. A side
// outside 0..8 is refused.
void msgAddMana(int side, int32_t amount, bool raiseMaximum);
// The amount with the scenario's gold prefix and suffix, in one buffer that
// the next call overwrites.
const char* formatGold(long amount);

void countCitiesPerSide();
void computeSideIncome();
void computeSideUpkeep();
void computeSideMana();
void computeSidePower();

// At every turn start: the home city follows the capital while the side
// holds it, else stays while it stands and is the side's, else moves to the
// side's city nearest it.
void updateHomeCity(int side);
// Handler of FocusCity: the side's home city.
void msgFocusCity(int side, int city);

// The upkeep an army pays, by itself and its square.
int armyUpkeep(int army);
