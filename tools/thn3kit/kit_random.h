// The kit's own seeded generator. Everything the kit makes at random is
// drawn from it, so two builds from the same sources give the same files.
#pragma once
#include <cstdint>

namespace kit {

class KitRandom {
public:
    explicit KitRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // splitmix64.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1 (0 for n below 1).
    int below(int n) { return n < 1 ? 0 : int(next() % uint64_t(n)); }
    // lo..hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    uint64_t state_;
};

}  // namespace kit
