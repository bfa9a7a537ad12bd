// Rows of 8-bit palette indices expanded into 32-bit pixels (0xFFRRGGBB) for
// the desktop window. The table is made once per palette; a row then costs
// one pass that reads the indices and writes the pixels. Where the processor
// has byte permutes over 64 lanes (x86-64 with AVX-512 VBMI) a row goes 64
// pixels a step through three byte tables, one a colour; elsewhere through
// the 256-entry table a pixel at a time. Both give the same pixels; the plain
// form stands as the reference of the fast one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/platform/presenter.h"

namespace plat {

class PaletteExpander {
public:
    // Every index shows black until set() is called.
    PaletteExpander();
    // Takes the palette's 256 colours (null: all black).
    void set(const PaletteEntry palette[256]);
    // The pixel of one index.
    uint32_t pixel(uint8_t index) const { return table_[index]; }
    // `n` indices from `src` into `n` pixels at `dst`.
    void expand(const uint8_t* src, uint32_t* dst, size_t n) const;
    void expandPlain(const uint8_t* src, uint32_t* dst, size_t n) const;
    // Whether expand() takes the 64-pixel steps on this processor.
    static bool wide();

private:
    uint32_t table_[256];
    // Blue, green and red of each index: the wide steps' tables.
    alignas(64) uint8_t planes_[3][256];
};

}  // namespace plat
