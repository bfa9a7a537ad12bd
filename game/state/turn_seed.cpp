/*
 * Keeps one seed in g.turnSeed, drawn from the dice, set outright or mixed with a turn number, and
 * derives from it separate small generators whose rolls change neither that seed nor the shared
 * dice.
 */
#include "game/state/turn_seed.h"

#include "engine/core/dice.h"
#include "game/state/game_record.h"

namespace {

// A 32-bit finaliser: every input bit reaches every output bit.
uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

}  // namespace

int SeededGenerator::roll(int count, int sides, int base) {
    int sum = 0;
    for (int i = 0; i < count && sides > 0; ++i) {
        int v = int((int64_t(sides) * next()) / 65535) + 1;
        // When next() gives 65535 the line above yields sides + 1: with 6 sides that is 7, held to
        // 6 here.
        sum += v > sides ? sides : v;
    }
    return base + sum;
}

void resetTurnSeed() {
    // Separate statements fix which draw becomes the high half; one expression would leave the
    // order open.
    uint32_t hi = xNextRandom();
    uint32_t lo = xNextRandom();
    g.turnSeed = int32_t((hi << 16) | lo);
}

void setTurnSeed(int32_t value) { g.turnSeed = value; }

void mixTurnSeedWithTurn(int turn) { g.turnSeed = int32_t(mix(uint32_t(g.turnSeed) ^ (uint32_t(turn) * 0x9e3779b9u))); }

SeededGenerator deriveTurnSeed(int kind, int index) {
    uint32_t v = mix(uint32_t(g.turnSeed) + uint32_t(kind) * 0x85ebca6bu);
    v = mix(v ^ (uint32_t(index) * 0xc2b2ae35u + 1u));
    return SeededGenerator(uint16_t(v ^ (v >> 16)));
}
