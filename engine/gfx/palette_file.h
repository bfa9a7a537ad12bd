// The palette file: 256 colours as 6-bit red, green, blue, then an optional
// shadow table and an optional dim table (palette index -> index). The kit
// tool writes it with the same definitions the engine reads it with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct xPaletteFile {
    uint8_t rgb[256][3];   // 0..63 each
    uint8_t shadow[256];
    uint8_t dim[256];
};

enum : uint16_t { xk_ERROR_PALETTESHORT = 19 };

// 0, or 19 when the bytes are not a palette file: sizes other than 768
// (colours only), 1,024 (with the shadow table) and 1,280 (with both
// tables), or a colour value above 63. Without tables the shadow table is
// all 10 and the dim table all 15; without the dim table it is all 15.
uint16_t xParsePaletteFile(const uint8_t* bytes, size_t size, xPaletteFile& out);
// The full 1,280-byte file.
std::vector<uint8_t> xWritePaletteFile(const xPaletteFile& in);

// The nearest-colour rule on 6-bit values: distance 3 dr^2 + 4 dg^2 + 2 db^2,
// entries tried from `first` to `last` (entry 0 never); mode 0 the plain
// nearest, a negative mode takes an entry that improves on the best so far
// by more than 100 only when it is not brighter than the target, a positive
// one only when it is not darker. Magenta (63, 0, 63) is 11 at once, and 11
// is never the answer for any other colour, so a remapped pixel never turns
// transparent. With no entry within distance 10000 the answer is `first`
// (1 for the whole palette).
uint8_t xNearestColour(const uint8_t (*rgb)[3], int r, int g, int b, int mode, int first = 1, int last = 255);
