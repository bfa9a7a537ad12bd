// The dice: the 16-bit linear congruential generator every rule draws from
// (seed = seed x 25173 + 13849, kept to 16 bits). Every machine of a network
// game must draw it in the same order, so a draw that only one machine makes
// belongs to a local generator, never to these.
#pragma once
#include <cstdint>

// The sum of `count` rolls of 1..sides, plus base. The first roll of a run
// seeds the generator from the clock, even after xSetSeed (THN3_SEED is the
// exception); the game rolls once at start-up, so the seeds it sets later hold.
uint16_t xRollDice(int16_t count, int16_t sides, int16_t base);
uint16_t xNextRandom();
void xSetSeed(uint32_t seed);
uint32_t xGetSeed();
// Seconds since 1970.
int32_t xGetTime();
// THN3_SEED=n seeds the dice at start-up and skips the clock seeding, so a
// whole game can be replayed. True when it was set.
bool xSeedFromEnvironment();
// The whole state of the dice, for a machine that keeps its own (several
// machines run in one process in tests) and for comparing machines.
struct DiceState {
    uint32_t seed;
    bool firstRoll;
};
DiceState xGetDiceState();
void xSetDiceState(const DiceState& s);
// Tests: back to the state at start (first roll seeds from the clock), and
// no face source.
void xResetDice();

// Tests only: while a face source is set, every roll of 1..sides, of the
// dice and of a machine's local generator alike, takes its face from the
// source, and neither generator moves. Null gives the rolls back to the
// generators. The game never sets one.
using DiceFaceSource = int (*)(void* context, int sides);
void xSetDiceFaceSource(DiceFaceSource source, void* context);
// True, with the face, while a source is set.
bool xScriptedFace(int sides, int& face);
