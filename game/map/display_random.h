// The display's generator: the dice's formula with a state of its own, for
// the draws that change only what this machine shows or plays (an
// animation's phase, a text's wording, a sound or a picture chosen among
// several). Neither the shared dice nor the machine's local generator move
// for them, so a game draws the same numbers whatever the screen's size,
// speed or frame count, and a replay or another machine agrees with it.
#pragma once
#include <cstdint>

class SeededGenerator;

// From THN3_SEED when set (apart from the dice's and the local generator's),
// else the clock.
void seedDisplayRandom();
void setDisplaySeed(uint16_t seed);
uint16_t displaySeed();
// The sum of `count` rolls of 1..sides, plus base.
int displayRoll(int count, int sides, int base);
// The generator itself, for code that draws through a generator it is
// handed (the battle odds' trial battles).
SeededGenerator& displayGenerator();
