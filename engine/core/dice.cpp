/*
 * Rolls dice from one generator state shared by the whole process. A roll takes its faces from the
 * face source when one is set; otherwise the first roll seeds from the clock and later ones
 * continue the sequence. A saved state holds the seed and the first-roll flag together, but not
 * the face source.
 */
#include <cstdlib>

#include "engine/platform/clock.h"
#include "engine/core/dice.h"

namespace {
uint32_t g_seed = 0;
bool g_firstRoll = true;
DiceFaceSource g_faceSource = nullptr;
void* g_faceContext = nullptr;
}  // namespace

uint16_t xNextRandom() {
    // Only the low 16 bits of a seed affect the draws, as the mask drops the rest: seed 0 gives
    // 13849, then 48742.
    g_seed = (g_seed * 25173u + 13849u) & 0xFFFFu;
    return uint16_t(g_seed);
}

void xSetSeed(uint32_t seed) { g_seed = seed; }
uint32_t xGetSeed() { return g_seed; }

int32_t xGetTime() { return int32_t(plat::clock().unixSeconds()); }

void xSetDiceFaceSource(DiceFaceSource source, void* context) {
    g_faceSource = source;
    g_faceContext = source ? context : nullptr;
}

bool xScriptedFace(int sides, int& face) {
    if (!g_faceSource) return false;
    face = g_faceSource(g_faceContext, sides);
    return true;
}

uint16_t xRollDice(int16_t count, int16_t sides, int16_t base) {
    if (g_faceSource) {
        int sum = 0;
        for (int16_t i = 0; i < count; ++i) sum += g_faceSource(g_faceContext, sides);
        return uint16_t(base + sum);
    }
    if (g_firstRoll) {
        g_seed = uint32_t(xGetTime());
        g_firstRoll = false;
    }
    uint16_t sum = 0;
    for (int16_t i = 0; i < count; ++i) {
        uint32_t r = xNextRandom();
        // Truncation toward zero, as the rules expect; 65535 gives sides + 1
        // before the clamp, so the top face comes up a little more often.
        int32_t v = int32_t((int64_t(sides) * int64_t(r)) / 65535) + 1;
        if (v < 1) v = 1;
        // The upper clamp comes last, so sides of 0 or less yield sides itself. With 6 sides a
        // draw of 13849 gives 83094 / 65535 + 1 = 2.
        if (v > sides) v = sides;
        sum = uint16_t(sum + v);
    }
    return uint16_t(base + sum);
}

bool xSeedFromEnvironment() {
    const char* s = std::getenv("THN3_SEED");
    if (!s || !*s) return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s, &end, 10);
    // Text after the digits, as in 12x, refuses the value before the seed or the flag changes.
    if (*end) return false;
    g_seed = uint32_t(v);
    g_firstRoll = false;
    return true;
}

void xResetDice() {
    g_seed = 0;
    g_firstRoll = true;
    g_faceSource = nullptr;
    g_faceContext = nullptr;
}

DiceState xGetDiceState() { return {g_seed, g_firstRoll}; }

void xSetDiceState(const DiceState& s) {
    g_seed = s.seed;
    g_firstRoll = s.firstRoll;
}
