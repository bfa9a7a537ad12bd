#include "engine/gfx/palette_file.h"

#include <cstring>

#include "engine/gfx/palette.h"

uint16_t xParsePaletteFile(const uint8_t* bytes, size_t size, xPaletteFile& out) {
    // Only the file's own sizes: the colours alone, with the shadow table, or
    // with both tables. Anything else (a palette of another program, a text
    // file) is not ours, whatever its first 768 bytes hold.
    if (!bytes || (size != 768 && size != 1024 && size != 1280)) return xk_ERROR_PALETTESHORT;
    // The colours are 6-bit: a larger value means 8-bit colours or text.
    for (size_t i = 0; i < 768; ++i)
        if (bytes[i] > 63) return xk_ERROR_PALETTESHORT;
    std::memcpy(out.rgb, bytes, 768);
    std::memset(out.shadow, kFirstProgramColour, 256);
    std::memset(out.dim, 15, 256);
    if (size >= 1024) std::memcpy(out.shadow, bytes + 768, 256);
    if (size == 1280) std::memcpy(out.dim, bytes + 1024, 256);
    return 0;
}

std::vector<uint8_t> xWritePaletteFile(const xPaletteFile& in) {
    std::vector<uint8_t> out(1280);
    std::memcpy(out.data(), in.rgb, 768);
    std::memcpy(out.data() + 768, in.shadow, 256);
    std::memcpy(out.data() + 1024, in.dim, 256);
    return out;
}

uint8_t xNearestColour(const uint8_t (*rgb)[3], int r, int g, int b, int mode, int first, int last) {
    if (r == 63 && g == 0 && b == 63) return kColourKey;
    if (first < 1) first = 1;
    if (last > 255) last = 255;
    const long target = 3L * r * r + 4L * g * g + 2L * b * b;
    long best = 10000;
    int result = first == kColourKey ? kColourKey + 1 : first;
    for (int i = first; i <= last; ++i) {
        if (i == kColourKey) continue;
        long dr = rgb[i][0] - r, dg = rgb[i][1] - g, db = rgb[i][2] - b;
        long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d >= best) continue;
        long li = 3L * rgb[i][0] * rgb[i][0] + 4L * rgb[i][1] * rgb[i][1] + 2L * rgb[i][2] * rgb[i][2];
        if (best - d <= 100 || mode == 0 || (mode < 0 && li <= target) || (mode > 0 && li >= target)) {
            result = i;
            best = d;
        }
    }
    return uint8_t(result);
}
