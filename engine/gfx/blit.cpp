// Blits between bitmaps and onto the screen, opaque or leaving out the
// source's colour key.
#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/gfx/blit_rows.h"
#include "engine/core/debug_log.h"
#include "engine/gfx/screen_coords.h"

namespace {

// The opaque path copes with source and destination overlapping in one surface; the keyed path has
// no such handling.
void copyRect(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h, bool keyed,
              uint8_t key) {
    if (keyed)
        xCopyRowsKeyed(src, spitch, dst, dpitch, w, h, key);
    else
        xCopyRows(src, spitch, dst, dpitch, w, h);
}

// Loads the bitmap on demand, then replaces a negative w or h by the bitmap's full size. That is
// not the rest from sx: with sx 10 and w -1 the rectangle runs past the right edge, and onBitmap
// refuses it unless clipping shortens it.
bool prepare(xcBmap* b, int32_t& w, int32_t& h) {
    if (!b) return false;
    if (!b->loaded && b->xLoad(0) != 0) return false;
    if (w < 0) w = b->width;
    if (h < 0) h = b->height;
    return true;
}

// Subtracting w instead of adding it to x avoids overflow for a large x. On a bitmap 100 wide, w
// 30 allows x from 0 to 70.
bool onBitmap(const xcBmap* b, int32_t x, int32_t y, int32_t w, int32_t h) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && x <= b->width - w && y <= b->height - h;
}

int32_t toScreen(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, bool keyed) {
    if (!prepare(b, w, h) || !xDisplay.xIsOpen()) return 1;
    const int32_t W = xDisplay.width, H = xDisplay.height;
    if (!keyed && (dx >= W || dx + w <= 0 || dy >= H || dy + h <= 0)) {
        xLog(10, "xBlitScrAbs: completely offscreen\n");
        return 1;
    }
    // Clip to the screen, moving the source edge with the destination's.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > W) w = W - dx;
    if (dy + h > H) h = H - dy;
    if (keyed) xLog(10, "xTransScrAbs: after clipping (%d,%d,%d,%d)=>(%d,%d)\n", sx, sy, w, h, dx, dy);
    // Checked after clipping, so only the visible part must lie on the bitmap. It also stops keyed
    // blits that are wholly offscreen: at dx 650 on a 640 wide screen w has become -10.
    if (!onBitmap(b, sx, sy, w, h)) return 1;
    // Holds the cursor suspended until the function returns, so it must be made before the lock
    // and outlive the unlock.
    xcScreenWrite write(dx, dy, w, h);
    int32_t dpitch = 0;
    xRect r{dx, dy, dx + w, dy + h};
    uint8_t* dst = xDisplay.xLock(&dpitch, &r);
    if (!dst) return 1;
    copyRect(b->surface + size_t(sy) * size_t(b->pitch) + size_t(sx), b->pitch, dst, dpitch, w, h, keyed,
             b->colourKey);
    xDisplay.xUnlock();
    return 0;
}

// Unlike toScreen this does not clip: a rectangle that leaves either bitmap copies nothing and
// returns 1.
int32_t toBitmap(xcBmap* src, int32_t sx, int32_t sy, int32_t w, int32_t h, xcBmap* dst, int32_t dx, int32_t dy,
                 bool keyed) {
    if (!prepare(src, w, h) || !dst) return 1;
    if (!dst->loaded && dst->xLoad(0) != 0) return 1;
    if (!onBitmap(src, sx, sy, w, h) || !onBitmap(dst, dx, dy, w, h)) return 1;
    copyRect(src->surface + size_t(sy) * size_t(src->pitch) + size_t(sx), src->pitch,
             dst->surface + size_t(dy) * size_t(dst->pitch) + size_t(dx), dst->pitch, w, h, keyed, src->colourKey);
    return 0;
}

}  // namespace

int32_t xBlitScrAbs(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    return toScreen(b, sx, sy, w, h, dx, dy, false);
}

int32_t xTransScrAbs(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    return toScreen(b, sx, sy, w, h, dx, dy, true);
}

int32_t xBlitScr(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    xLog(9, "xBlitScr: (%d,%d,%d,%d)=>(%d,%d)\n", sx, sy, w, h, dx, dy);
    // Changes dx and dy in place, so the log line above shows local coordinates and the blit gets
    // absolute ones.
    xLocalToAbs(dx, dy);
    return xBlitScrAbs(b, sx, sy, w, h, dx, dy);
}

int32_t xTransScr(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    xLog(9, "xTransScr: (%d,%d,%d,%d)=>(%d,%d)\n", sx, sy, w, h, dx, dy);
    xLocalToAbs(dx, dy);
    return xTransScrAbs(b, sx, sy, w, h, dx, dy);
}

int32_t xBlit(xcBmap* src, int32_t sx, int32_t sy, int32_t w, int32_t h, xcBmap* dst, int32_t dx, int32_t dy) {
    return toBitmap(src, sx, sy, w, h, dst, dx, dy, false);
}

// Pixels equal to the source's colour key leave the destination as it was; the destination's own
// key plays no part.
int32_t xTransBlit(xcBmap* src, int32_t sx, int32_t sy, int32_t w, int32_t h, xcBmap* dst, int32_t dx, int32_t dy) {
    return toBitmap(src, sx, sy, w, h, dst, dx, dy, true);
}
