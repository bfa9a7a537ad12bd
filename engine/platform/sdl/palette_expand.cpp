/*
 * Expands palette indices into opaque 32-bit pixels by table lookup. set() fills two forms of the
 * same palette, a table of whole pixels and three byte tables, one a colour. expand() lets the
 * AVX-512 routine take as many blocks of 64 as fit where the processor has it, then finishes the
 * row from the pixel table, so both forms must always agree.
 */
#include "engine/platform/sdl/palette_expand.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Set where the compiler accepts per-function targets, so the wide code is built without AVX-512
// flags for the whole file; wide() still asks the processor before it runs.
#define THN3_WIDE_EXPAND 1
#endif

namespace plat {

namespace {

#ifdef THN3_WIDE_EXPAND
// 64 indices a step: each colour is a 256-entry byte lookup made of two
// 128-entry permutes, the index's top bit choosing between them; the three
// colour bytes and an opaque alpha are then interleaved into 64 pixels.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t expandWide(const uint8_t* src, uint32_t* dst, size_t n,
                                                                          const uint8_t (*planes)[256]) {
    // Returning 0 leaves the whole row to the caller's loops and saves loading the tables for
    // nothing.
    if (n < 64) return 0;
    __m512i t[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q) t[c][q] = _mm512_loadu_si512(planes[c] + 64 * q);
    const __m512i opaque = _mm512_set1_epi8(char(0xFF));
    // Whole 128-bit lanes (four pixels each) gathered back into pixel order.
    const __m512i lowLanes = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i highLanes = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    const __m512i firstHalves = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
    const __m512i secondHalves = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    size_t x = 0;
    for (; x + 64 <= n; x += 64) {
        const __m512i i = _mm512_loadu_si512(src + x);
        // The permutes read the low seven bits of an index: bit 6 picks one of two tables, bits 0
        // to 5 the byte. Index 200 has its top bit set and 72 below it, so it takes byte 8 of the
        // fourth table, entry 192 + 8.
        const __mmask64 high = _mm512_movepi8_mask(i);
        __m512i colour[3];
        for (int c = 0; c < 3; ++c)
            colour[c] = _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(t[c][0], i, t[c][1]),
                                               _mm512_permutex2var_epi8(t[c][2], i, t[c][3]));
        // In each 128-bit lane k of the indices: p0 holds its pixels 0-3,
        // p1 4-7, p2 8-11 and p3 12-15.
        const __m512i bgLow = _mm512_unpacklo_epi8(colour[0], colour[1]);
        const __m512i bgHigh = _mm512_unpackhi_epi8(colour[0], colour[1]);
        const __m512i raLow = _mm512_unpacklo_epi8(colour[2], opaque);
        const __m512i raHigh = _mm512_unpackhi_epi8(colour[2], opaque);
        const __m512i p0 = _mm512_unpacklo_epi16(bgLow, raLow), p1 = _mm512_unpackhi_epi16(bgLow, raLow);
        const __m512i p2 = _mm512_unpacklo_epi16(bgHigh, raHigh), p3 = _mm512_unpackhi_epi16(bgHigh, raHigh);
        // The unpacks work inside lanes, so p0 holds pixels 0-3, 16-19, 32-35 and 48-51. q0
        // gathers 0-7 and 16-23, q1 8-15 and 24-31; the stores below join their halves into 0-15
        // and 16-31.
        const __m512i q0 = _mm512_permutex2var_epi64(p0, lowLanes, p1);
        const __m512i q1 = _mm512_permutex2var_epi64(p2, lowLanes, p3);
        const __m512i q2 = _mm512_permutex2var_epi64(p0, highLanes, p1);
        const __m512i q3 = _mm512_permutex2var_epi64(p2, highLanes, p3);
        _mm512_storeu_si512(dst + x, _mm512_permutex2var_epi64(q0, firstHalves, q1));
        _mm512_storeu_si512(dst + x + 16, _mm512_permutex2var_epi64(q0, secondHalves, q1));
        _mm512_storeu_si512(dst + x + 32, _mm512_permutex2var_epi64(q2, firstHalves, q3));
        _mm512_storeu_si512(dst + x + 48, _mm512_permutex2var_epi64(q2, secondHalves, q3));
    }
    // The count done, a multiple of 64. For 650 indices it is 640, and expand() does the last ten
    // as eight and two.
    return x;
}

bool detectWide() {
    __builtin_cpu_init();
    // These must cover every feature in expandWide's target list; a processor without one of them
    // would stop on an illegal instruction.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
#endif

}  // namespace

PaletteExpander::PaletteExpander() { set(nullptr); }

void PaletteExpander::set(const PaletteEntry palette[256]) {
    for (int i = 0; i < 256; ++i) {
        PaletteEntry e = palette ? palette[i] : PaletteEntry{0, 0, 0};
        // Red 255, green 128, blue 0 becomes 0xFFFF8000.
        table_[i] = 0xFF000000u | uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | uint32_t(e.b);
        planes_[0][i] = e.b;
        planes_[1][i] = e.g;
        planes_[2][i] = e.r;
    }
}

bool PaletteExpander::wide() {
#ifdef THN3_WIDE_EXPAND
    // The processor is asked once, on the first call, and the answer is kept.
    static const bool has = detectWide();
    return has;
#else
    return false;
#endif
}

void PaletteExpander::expand(const uint8_t* src, uint32_t* dst, size_t n) const {
    size_t x = 0;
#ifdef THN3_WIDE_EXPAND
    if (wide()) x = expandWide(src, dst, n, planes_);
#endif
    // Eight indices from one load.
    for (; x + 8 <= n; x += 8) {
        uint64_t v;
        // A copy, because src + x need not be aligned for a 64-bit read. The shifts below count on
        // little-endian order, with src[x] in the lowest byte.
        std::memcpy(&v, src + x, 8);
        dst[x] = table_[v & 255];
        dst[x + 1] = table_[(v >> 8) & 255];
        dst[x + 2] = table_[(v >> 16) & 255];
        dst[x + 3] = table_[(v >> 24) & 255];
        dst[x + 4] = table_[(v >> 32) & 255];
        dst[x + 5] = table_[(v >> 40) & 255];
        dst[x + 6] = table_[(v >> 48) & 255];
        dst[x + 7] = table_[v >> 56];
    }
    for (; x < n; ++x) dst[x] = table_[src[x]];
}

void PaletteExpander::expandPlain(const uint8_t* src, uint32_t* dst, size_t n) const {
    for (size_t x = 0; x < n; ++x) dst[x] = table_[src[x]];
}

}  // namespace plat
