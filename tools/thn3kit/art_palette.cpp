/*
 * Matches inks to palette entries on the 6-bit scale, the key excepted, then widens the whole
 * palette for the pictures.
 */
#include "tools/thn3kit/art_palette.h"

namespace kitart {

ArtPalette resolveInks(const xPaletteFile& palette) {
    ArtPalette out{};
    for (const auto& ink : kInks) {
        if (ink.ink == kKey) {
            out.entry[ink.ink] = kKeyEntry;
            continue;
        }
        // 8-bit to the palette's 6-bit scale, rounded.
        auto six = [](uint8_t v) { return (v * 63 + 127) / 255; };
        out.entry[ink.ink] =
            xNearestColour(palette.rgb, six(ink.r), six(ink.g), six(ink.b), 0, kFirstInkEntry, kLastInkEntry);
    }
    // Values must stay within 0..63: 63 gives 252, but 64 would wrap to 0 in the byte.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out.table[i][c] = uint8_t(palette.rgb[i][c] * 4);
    return out;
}

}  // namespace kitart
