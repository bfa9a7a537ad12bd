#include "engine/gfx/blit_rows.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define THN3_WIDE_ROWS 1
#endif

namespace {

// N pixels as one value the compiler keeps in a vector register where the
// target has one that wide (GCC and Clang); elsewhere it splits the value.
// Every load and store goes through memcpy, and no vector is passed by value.
template <int N>
struct Step {
    typedef uint8_t Pixels __attribute__((vector_size(N)));

    // What a step leaves at d. Keyed: where the source holds the key the
    // mask is all ones and the destination's pixel stays; elsewhere the
    // source's is taken.
    template <bool Keyed>
    static inline __attribute__((always_inline)) void result(const uint8_t* s, const uint8_t* d, uint8_t key,
                                                             Pixels& out) {
        std::memcpy(&out, s, N);
        if constexpr (Keyed) {
            Pixels dv;
            std::memcpy(&dv, d, N);
            const Pixels mask = (Pixels)(out == (Pixels{} + key));
            out = (out & ~mask) | (dv & mask);
        }
    }
    template <bool Keyed>
    static inline __attribute__((always_inline)) void take(const uint8_t* s, uint8_t* d, uint8_t key) {
        Pixels v;
        result<Keyed>(s, d, key, v);
        std::memcpy(d, &v, N);
    }
};

// One row in steps of N pixels, the last step ending at the row's end and
// overlapping the one before it (taking a pixel twice gives what taking it
// once gave, keyed or not); a row narrower than a step takes two steps of
// half the width, and so down to eight pixels, below which a pixel at a time.
// The last step is worked out before the others store: a keyed step that read
// the destination just after an overlapping store would wait for that store
// to reach the cache. The row's shape is the same for every row of a blit,
// so its branches are taken the same way each time.
template <int N, bool Keyed>
inline __attribute__((always_inline)) void row(const uint8_t* s, uint8_t* d, int32_t w, uint8_t key) {
    if constexpr (N >= 8) {
        if (w < N) {
            row<N / 2, Keyed>(s, d, w, key);
            return;
        }
        const bool overlapping = w % N != 0;
        typename Step<N>::Pixels last{};
        if (overlapping) Step<N>::template result<Keyed>(s + w - N, d + w - N, key, last);
        for (int32_t i = 0; i + N <= w; i += N) Step<N>::template take<Keyed>(s + i, d + i, key);
        if (overlapping) std::memcpy(d + w - N, &last, N);
    } else {
        for (int32_t i = 0; i < w; ++i)
            if (!Keyed || s[i] != key) d[i] = s[i];
    }
}

template <int N, bool Keyed>
inline __attribute__((always_inline)) void rows(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch,
                                                int32_t w, int32_t h, uint8_t key) {
    for (int32_t j = 0; j < h; ++j) row<N, Keyed>(src + ptrdiff_t(j) * spitch, dst + ptrdiff_t(j) * dpitch, w, key);
}

using RowsFn = void (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t, uint8_t);

// The forms of one step width: opaque and keyed.
struct Forms {
    RowsFn copy, keyed;
};

void copy16(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp, int32_t w, int32_t h, uint8_t key) {
    rows<16, false>(s, sp, d, dp, w, h, key);
}
void keyed16(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp, int32_t w, int32_t h, uint8_t key) {
    rows<16, true>(s, sp, d, dp, w, h, key);
}

#ifdef THN3_WIDE_ROWS
// The same code compiled for wider registers: every store of a step is one
// instruction, which is what the short rows of tiles are bound by.
__attribute__((target("avx2"))) void copy32(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp, int32_t w,
                                            int32_t h, uint8_t key) {
    rows<32, false>(s, sp, d, dp, w, h, key);
}
__attribute__((target("avx2"))) void keyed32(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp, int32_t w,
                                             int32_t h, uint8_t key) {
    rows<32, true>(s, sp, d, dp, w, h, key);
}
__attribute__((target("avx512f,avx512bw"))) void copy64(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp,
                                                        int32_t w, int32_t h, uint8_t key) {
    rows<64, false>(s, sp, d, dp, w, h, key);
}
__attribute__((target("avx512f,avx512bw"))) void keyed64(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp,
                                                         int32_t w, int32_t h, uint8_t key) {
    rows<64, true>(s, sp, d, dp, w, h, key);
}
#endif

// Every form this processor runs, narrowest first.
struct FormList {
    Forms forms[3];
    int steps[3];
    int count = 0;
    FormList() {
        add(16, {copy16, keyed16});
#ifdef THN3_WIDE_ROWS
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) add(32, {copy32, keyed32});
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) add(64, {copy64, keyed64});
#endif
    }
    void add(int step, Forms f) {
        steps[count] = step;
        forms[count++] = f;
    }
};

const FormList& formList() {
    static const FormList list;
    return list;
}

const Forms& widest() {
    static const Forms& f = formList().forms[formList().count - 1];
    return f;
}

bool overlaps(const uint8_t* src, int32_t spitch, const uint8_t* dst, int32_t dpitch, int32_t w, int32_t h) {
    const uint8_t* srcEnd = src + ptrdiff_t(h - 1) * spitch + w;
    const uint8_t* dstEnd = dst + ptrdiff_t(h - 1) * dpitch + w;
    return src < dstEnd && dst < srcEnd;
}

void copyRowsWith(const Forms& f, const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w,
                  int32_t h) {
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
    f.copy(src, spitch, dst, dpitch, w, h, 0);
}

void copyRowsKeyedWith(const Forms& f, const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w,
                       int32_t h, uint8_t key) {
    if (w <= 0 || h <= 0) return;
    f.keyed(src, spitch, dst, dpitch, w, h, key);
}

}  // namespace

void xCopyRows(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h) {
    copyRowsWith(widest(), src, spitch, dst, dpitch, w, h);
}

void xCopyRowsKeyed(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h,
                    uint8_t key) {
    copyRowsKeyedWith(widest(), src, spitch, dst, dpitch, w, h, key);
}

int xRowStepCount() { return formList().count; }

int xRowStep(int form) { return form >= 0 && form < formList().count ? formList().steps[form] : 0; }

void xCopyRowsStep(int form, const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w,
                   int32_t h) {
    if (form < 0 || form >= formList().count) return;
    copyRowsWith(formList().forms[form], src, spitch, dst, dpitch, w, h);
}

void xCopyRowsKeyedStep(int form, const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w,
                        int32_t h, uint8_t key) {
    if (form < 0 || form >= formList().count) return;
    copyRowsKeyedWith(formList().forms[form], src, spitch, dst, dpitch, w, h, key);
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
