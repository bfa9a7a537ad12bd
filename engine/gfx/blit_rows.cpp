#include "engine/gfx/blit_rows.h"

#include <cstddef>
#include <cstring>

namespace {

// Sixteen pixels as one value the compiler keeps in a vector register where
// the target has them (GCC and Clang); elsewhere it splits the operations.
typedef uint8_t Pixels16 __attribute__((vector_size(16)));
typedef uint8_t Pixels8 __attribute__((vector_size(8)));

Pixels16 load16(const uint8_t* p) {
    Pixels16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store16(uint8_t* p, Pixels16 v) { std::memcpy(p, &v, sizeof v); }

// One row, 16 pixels a step: where the source holds the key the mask is all
// ones and the destination's pixel stays; elsewhere the source's is taken.
// Taking a pixel twice gives what taking it once gave, so a row's last step
// ends at its end and overlaps the step before it.
void keyedStep(const uint8_t* s, uint8_t* d, Pixels16 keys) {
    Pixels16 sv = load16(s), dv = load16(d);
    Pixels16 mask = (Pixels16)(sv == keys);
    store16(d, (sv & ~mask) | (dv & mask));
}

// The same, eight pixels: the narrow pieces of figures and cities.
void keyedStep8(const uint8_t* s, uint8_t* d, Pixels8 keys) {
    Pixels8 sv, dv;
    std::memcpy(&sv, s, sizeof sv);
    std::memcpy(&dv, d, sizeof dv);
    Pixels8 mask = (Pixels8)(sv == keys);
    dv = (sv & ~mask) | (dv & mask);
    std::memcpy(d, &dv, sizeof dv);
}

void keyedRow(const uint8_t* s, uint8_t* d, int32_t w, uint8_t key) {
    if (w >= 16) {
        const Pixels16 keys = Pixels16{} + key;
        int32_t i = 0;
        for (; i + 16 <= w; i += 16) keyedStep(s + i, d + i, keys);
        if (i < w) keyedStep(s + w - 16, d + w - 16, keys);
        return;
    }
    if (w >= 8) {
        const Pixels8 keys = Pixels8{} + key;
        keyedStep8(s, d, keys);
        if (w > 8) keyedStep8(s + w - 8, d + w - 8, keys);
        return;
    }
    for (int32_t i = 0; i < w; ++i)
        if (s[i] != key) d[i] = s[i];
}

// Short rows lie far apart (a tile's rows are a sheet's width apart), where
// the processor's own prefetch falls behind: both ends of the row some rows
// ahead are asked for while this one is copied.
constexpr int32_t kAhead = 4;

void prefetchRow(const uint8_t* s, uint8_t* d, int32_t w) {
    __builtin_prefetch(s);
    __builtin_prefetch(s + w - 1);
    __builtin_prefetch(d, 1);
    __builtin_prefetch(d + w - 1, 1);
}

bool overlaps(const uint8_t* src, int32_t spitch, const uint8_t* dst, int32_t dpitch, int32_t w, int32_t h) {
    const uint8_t* srcEnd = src + ptrdiff_t(h - 1) * spitch + w;
    const uint8_t* dstEnd = dst + ptrdiff_t(h - 1) * dpitch + w;
    return src < dstEnd && dst < srcEnd;
}

}  // namespace

void xCopyRows(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    if (overlaps(src, spitch, dst, dpitch, w, h)) {
        // Within one surface: each row moved whole, top to bottom.
        xCopyRowsPlain(src, spitch, dst, dpitch, w, h);
        return;
    }
    if (w > 256) {
        for (int32_t j = 0; j < h; ++j)
            std::memcpy(dst + ptrdiff_t(j) * dpitch, src + ptrdiff_t(j) * spitch, size_t(w));
        return;
    }
    // Short rows (tiles, figures): copies of fixed size that the compiler
    // writes out in place, the last one ending at the row's end.
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* s = src + ptrdiff_t(j) * spitch;
        uint8_t* d = dst + ptrdiff_t(j) * dpitch;
        if (j + kAhead < h) prefetchRow(s + kAhead * ptrdiff_t(spitch), d + kAhead * ptrdiff_t(dpitch), w);
        if (w >= 16) {
            int32_t i = 0;
            for (; i + 16 <= w; i += 16) store16(d + i, load16(s + i));
            if (i < w) store16(d + w - 16, load16(s + w - 16));
        } else if (w >= 8) {
            uint64_t a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + w - 8, 8);
            std::memcpy(d, &a, 8);
            std::memcpy(d + w - 8, &b, 8);
        } else {
            for (int32_t i = 0; i < w; ++i) d[i] = s[i];
        }
    }
}

void xCopyRowsKeyed(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h,
                    uint8_t key) {
    for (int32_t j = 0; j < h; ++j) keyedRow(src + ptrdiff_t(j) * spitch, dst + ptrdiff_t(j) * dpitch, w, key);
}

void xCopyRowsPlain(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h) {
    for (int32_t j = 0; j < h; ++j)
        std::memmove(dst + ptrdiff_t(j) * dpitch, src + ptrdiff_t(j) * spitch, size_t(w > 0 ? w : 0));
}

void xCopyRowsKeyedPlain(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h,
                         uint8_t key) {
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            uint8_t p = src[ptrdiff_t(j) * spitch + i];
            if (p != key) dst[ptrdiff_t(j) * dpitch + i] = p;
        }
}
