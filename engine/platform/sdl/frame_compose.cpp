#include "engine/platform/sdl/frame_compose.h"

#include <algorithm>

namespace plat {

void composeFrame(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                  const CursorImage& cursor, std::vector<uint32_t>& out) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) {
        out.clear();
        return;
    }
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) {
        PaletteEntry e = palette ? palette[i] : PaletteEntry{0, 0, 0};
        lut[i] = 0xFF000000u | uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | uint32_t(e.b);
    }
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(y) * size_t(pitch);
        uint32_t* dst = out.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) dst[x] = lut[src[x]];
    }
    if (!cursor.visible || !cursor.pixels || cursor.width <= 0 || cursor.height <= 0 || cursor.pitch < cursor.width)
        return;
    // The picture may hang over any edge (its hot spot is at the pointer).
    int x0 = std::max(0, -cursor.x), x1 = std::min(cursor.width, width - cursor.x);
    int y0 = std::max(0, -cursor.y), y1 = std::min(cursor.height, height - cursor.y);
    for (int cy = y0; cy < y1; ++cy) {
        const uint8_t* src = cursor.pixels + size_t(cy) * size_t(cursor.pitch);
        uint32_t* dst = out.data() + size_t(cursor.y + cy) * size_t(width) + cursor.x;
        for (int cx = x0; cx < x1; ++cx)
            if (src[cx] != cursor.key) dst[cx] = lut[src[cx]];
    }
}

}  // namespace plat
