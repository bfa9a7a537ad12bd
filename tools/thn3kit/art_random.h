// The art's own seeded generator: every picture the kit draws takes its
// variety from here, seeded by what it draws, so two builds write the same
// bytes and one picture never depends on the order others were drawn in.
#pragma once
#include <cstdint>
#include <string_view>

namespace kitart {

class Random {
public:
    explicit Random(uint64_t seed) : s_(seed ^ 0x9E3779B97F4A7C15ull) {}
    // A seed from a name and up to two numbers.
    static uint64_t seedOf(std::string_view name, uint64_t a = 0, uint64_t b = 0) {
        uint64_t h = 1469598103934665603ull;
        for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
        return h ^ (a * 0x100000001B3ull) ^ (b << 32);
    }
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (n > 0).
    int below(int n) { return int(next() % uint64_t(n)); }
    // lo .. hi inclusive.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t s_;
};

}  // namespace kitart
