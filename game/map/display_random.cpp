/*
 * Keeps one generator for the whole program, at seed 1 until another is set, which all the
 * functions here share.
 */
#include "game/map/display_random.h"

#include <cstdlib>

#include "engine/platform/clock.h"
#include "game/state/turn_seed.h"

namespace {

SeededGenerator gDisplay(1);

}  // namespace

void setDisplaySeed(uint16_t seed) { gDisplay = SeededGenerator(seed); }

uint16_t displaySeed() { return gDisplay.seed(); }

void seedDisplayRandom() {
    const char* s = std::getenv("THN3_SEED");
    if (s && *s) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(s, &end, 10);
        if (!*end) {
            // Only wholly decimal text gets here; "12x" falls through to the clock. The low 16
            // bits are kept, so 65536 seeds like 0.
            setDisplaySeed(uint16_t(v ^ 0xD15Bu));
            return;
        }
    }
    setDisplaySeed(uint16_t(plat::clock().unixSeconds() * 7u));
}

int displayRoll(int count, int sides, int base) { return gDisplay.roll(count, sides, base); }

SeededGenerator& displayGenerator() { return gDisplay; }
