/*
 * Rewrites pixels through a lookup table, either in place or from a source bitmap onto a target.
 * The blits first lock the source through Source, then open an xcDrawTarget, and give up without
 * drawing if either has no pixels. Any byte can be an index, so a table needs 256 entries. The
 * shadow and dim functions only choose a table from xPalette.
 */
#include "engine/gfx/remap.h"

#include "engine/gfx/draw_target.h"
#include "engine/gfx/palette.h"

namespace {

// The source rectangle of a remap blit, loaded and locked; null when it
// does not lie on the bitmap.
struct Source {
    xcBmap* b = nullptr;
    const uint8_t* px = nullptr;
    int32_t pitch = 0;
    Source(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        b = xBmapList.xFind(id);
        if (!b || w <= 0 || h <= 0) return;
        // The right and bottom edges are one past the last pixel: x = 10 with w = 5 gives 10 and
        // 15.
        xRect r{x, y, x + w, y + h};
        px = b->xLock(&pitch, &r);
    }
    // Unlocks only what was locked, as b can be set while px is null. A Source must not be copied,
    // or each copy would unlock again.
    ~Source() {
        if (px) b->xUnlock();
    }
};

}  // namespace

void xRemapRect(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* table) {
    if (!table) return;
    xcDrawTarget t(bmapId, x, y, w, h);
    if (!t.pixels) return;
    for (int32_t j = 0; j < h; ++j) {
        uint8_t* row = t.pixels + size_t(j) * size_t(t.pitch);
        // The old pixel is the index, so remapping the same area twice gives table[table[p]].
        for (int32_t i = 0; i < w; ++i) row[i] = table[row[i]];
    }
}

void xShadowRect(int32_t x, int32_t y, int32_t w, int32_t h) { xRemapRect(0, x, y, w, h, xPalette.shadowTable); }
void xDimRect(int32_t x, int32_t y, int32_t w, int32_t h) { xRemapRect(0, x, y, w, h, xPalette.dimTable); }

void xRemapBlit(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy,
                int skipKey, const uint8_t* table) {
    if (!table) return;
    Source s(srcId, sx, sy, w, h);
    if (!s.px) return;
    xcDrawTarget t(dstId, dx, dy, w, h);
    if (!t.pixels) return;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* src = s.px + size_t(j) * size_t(s.pitch);
        uint8_t* dst = t.pixels + size_t(j) * size_t(t.pitch);
        // The key is tested on the source index before the remap, so a pixel whose table entry
        // happens to be 11 is still written.
        for (int32_t i = 0; i < w; ++i)
            if (!skipKey || src[i] != kColourKey) dst[i] = table[src[i]];
    }
}

void xShadowBlit(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy) {
    xRemapBlit(srcId, sx, sy, w, h, dstId, dx, dy, 1, xPalette.shadowTable);
}
void xShadowBlitScr(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    xRemapBlit(srcId, sx, sy, w, h, 0, dx, dy, 1, xPalette.shadowTable);
}
void xDimBlit(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy) {
    xRemapBlit(srcId, sx, sy, w, h, dstId, dx, dy, 1, xPalette.dimTable);
}
void xDimBlitScr(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    xRemapBlit(srcId, sx, sy, w, h, 0, dx, dy, 1, xPalette.dimTable);
}

void xRemapUnder(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy,
                 const uint8_t* table) {
    if (!table) return;
    Source s(srcId, sx, sy, w, h);
    if (!s.px) return;
    xcDrawTarget t(dstId, dx, dy, w, h);
    if (!t.pixels) return;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* src = s.px + size_t(j) * size_t(s.pitch);
        uint8_t* dst = t.pixels + size_t(j) * size_t(t.pitch);
        // The source is only a mask here. Over a destination pixel of 40, a source pixel of 7
        // writes table[40], while one of 11 leaves 40.
        for (int32_t i = 0; i < w; ++i)
            if (src[i] != kColourKey) dst[i] = table[dst[i]];
    }
}

void xCastShadow(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy) {
    xRemapUnder(srcId, sx, sy, w, h, dstId, dx, dy, xPalette.shadowTable);
}
