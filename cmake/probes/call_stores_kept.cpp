// Built and run at configure time: an out-of-line member call that fills an
// object's int table and its byte tables, then a read of the int table. GCC
// 12.2 at -O1 and -O2 drops the call (its mod/ref summaries say the read
// cannot see the call's stores), so the read finds what the constructor left.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct Colour {
    uint8_t r, g, b;
};

class Tables {
public:
    Tables();
    void set(const Colour* colours);
    void expand(const uint8_t* src, uint32_t* dst, size_t n) const;

private:
    uint32_t words_[256];
    uint8_t bytes_[3][256];
};

Tables::Tables() { set(nullptr); }

void Tables::set(const Colour* colours) {
    for (int i = 0; i < 256; ++i) {
        Colour c = colours ? colours[i] : Colour{0, 0, 0};
        words_[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
        bytes_[0][i] = c.b;
        bytes_[1][i] = c.g;
        bytes_[2][i] = c.r;
    }
}

void Tables::expand(const uint8_t* src, uint32_t* dst, size_t n) const {
    for (size_t x = 0; x < n; ++x) dst[x] = words_[src[x]];
}

__attribute__((noinline)) void fill(const uint8_t* src, const Colour* colours, uint32_t* out) {
    Tables t;
    t.set(colours);
    t.expand(src, out, 6);
}

int main() {
    Colour colours[256] = {};
    colours[1] = {10, 20, 30};
    uint8_t src[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t out[8] = {};
    fill(src, colours, out);
    return out[0] == 0xFF0A141Eu ? 0 : 1;
}
