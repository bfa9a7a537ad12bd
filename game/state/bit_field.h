// Bit fields inside the 8-, 16- and 32-bit words of stored records. The
// records are packed, so their words are read and written by value: get
// takes a word, put returns the new word. A value wider than its field is
// cut to the field's width and never reaches the neighbouring bits.
#pragma once
#include <cstdint>
#include <type_traits>

template <unsigned Lo, unsigned Width>
struct BitField {
    static_assert(Width >= 1 && Lo + Width <= 32, "a field lies inside one 32-bit word");
    static constexpr uint32_t kMax = Width == 32 ? 0xFFFFFFFFu : (1u << Width) - 1u;
    static constexpr uint32_t kMask = kMax << Lo;

    template <class W>
    static constexpr unsigned get(W word) {
        static_assert(std::is_integral_v<W> && Lo + Width <= 8 * sizeof(W), "field beyond its word");
        return unsigned((uint32_t(std::make_unsigned_t<W>(word)) & kMask) >> Lo);
    }
    template <class W>
    static constexpr W put(W word, unsigned value) {
        static_assert(std::is_integral_v<W> && Lo + Width <= 8 * sizeof(W), "field beyond its word");
        uint32_t w = uint32_t(std::make_unsigned_t<W>(word));
        return W(std::make_unsigned_t<W>((w & ~kMask) | ((uint32_t(value) << Lo) & kMask)));
    }
};

// One bit.
template <unsigned Bit>
using BitFlag = BitField<Bit, 1>;
