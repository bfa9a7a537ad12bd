/*
 * Converts between palette structures and their file bytes: 768 of colours, then 256 of shadow and
 * 256 of dim.
 */
#include "engine/palette_file.h"

#include <cstring>

uint16_t xParsePaletteFile(const uint8_t* bytes, size_t size, xPaletteFile& out) {
    if (!bytes || size < 768) return xk_ERROR_PALETTESHORT;
    std::memcpy(out.rgb, bytes, 768);
    // Defaults for files that end before these tables. Sizes 768 and 1024 are accepted, 900 is
    // refused, and bytes past 1280 are ignored. A refusal can leave out partly filled.
    std::memset(out.shadow, 10, 256);
    std::memset(out.dim, 15, 256);
    if (size > 768) {
        if (size < 1024) return xk_ERROR_PALETTESHORT;
        std::memcpy(out.shadow, bytes + 768, 256);
    }
    if (size > 1024) {
        if (size < 1280) return xk_ERROR_PALETTESHORT;
        std::memcpy(out.dim, bytes + 1024, 256);
    }
    return 0;
}

std::vector<uint8_t> xWritePaletteFile(const xPaletteFile& in) {
    std::vector<uint8_t> out(1280);
    std::memcpy(out.data(), in.rgb, 768);
    std::memcpy(out.data() + 768, in.shadow, 256);
    std::memcpy(out.data() + 1024, in.dim, 256);
    return out;
}
