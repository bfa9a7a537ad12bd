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
    int16_t drainedTotal[8]; // what the drainers took from the side
};
extern SideTallies gTally;

// The amount with the scenario's gold prefix and suffix, in one buffer that
// the next call overwrites.
const char* formatGold(long amount);

void countCitiesPerSide();
void computeSideIncome();
void computeSideUpkeep();
void computeSideMana();
void computeSidePower();

// The upkeep an army pays, by itself and its square.
int armyUpkeep(int army);
