/*
 * Draws pixels, lines, outlines and filled rectangles in one palette index. Each write opens an
 * xcDrawTarget on the bounding rectangle of what it draws and stores bytes only when its `pixels`
 * is set. Outlines and bevels go through xDrawLineIn, fills through xFillRectIn, and the screen
 * variants pass id 0. The Default variants and xFillRectCorners use the draw colour last set, 0 at
 * first.
 */
#include "engine/gfx/primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/display.h"
#include "engine/gfx/draw_target.h"
#include "engine/gfx/screen_coords.h"

namespace {
int32_t g_drawColour = 0;
}  // namespace

// Kept as a signed 16-bit value, so 40000 reads back as -25536; the drawing itself uses only the
// low byte.
void xSetDrawColour(int32_t colour) { g_drawColour = int16_t(colour); }
int32_t xGetDrawColour() { return g_drawColour; }

void xPutPixelIn(int32_t bmapId, int32_t x, int32_t y, int32_t colour) {
    xcDrawTarget t(bmapId, x, y, 1, 1);
    if (t.pixels) *t.pixels = uint8_t(colour);
}

void xPutPixel(int32_t x, int32_t y, int32_t colour) { xPutPixelIn(0, x, y, colour); }

int32_t xGetPixel(int32_t bmapId, int32_t x, int32_t y) {
    if (bmapId != 0) {
        xcBmap* b = xBmapList.xFind(bmapId);
        if (!b || b->xLoad() != 0 || !b->surface) return 0;
        if (x < 0 || y < 0 || x >= b->width || y >= b->height) return 0;
        return b->surface[size_t(y) * size_t(b->pitch) + size_t(x)];
    }
    // The bounds are tested after this shift: with the origin at x = 20, a local x of -5 reads
    // column 15.
    xLocalToAbs(x, y);
    // A read, not a write: the screen mutex keeps the frame still, and
    // nothing is marked changed.
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    const uint8_t* px = xDisplay.xPixels();
    if (!px || x < 0 || y < 0 || x >= xDisplay.width || y >= xDisplay.height) return 0;
    return px[size_t(y) * size_t(xDisplay.pitch) + size_t(x)];
}

void xDrawLineIn(int32_t bmapId, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // Ordered left to right, so a line and its reverse plot the same pixels.
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t left = x1, top = std::min(y1, y2);
    // Both ends count, so 3 to 7 is 5 wide. The sums are 64-bit because ends far apart would
    // overflow int32_t.
    int64_t wide = int64_t(x2) - x1 + 1, tall = int64_t(std::max(y1, y2)) - top + 1;
    if (wide > 65536 || tall > 65536) return;  // no surface is that large
    xcDrawTarget t(bmapId, left, top, int32_t(wide), int32_t(tall));
    if (!t.pixels) return;
    // `pixels` is the top left of the box, so the box's origin comes off each coordinate.
    auto plot = [&](int32_t x, int32_t y) { t.pixels[size_t(y - top) * size_t(t.pitch) + size_t(x - left)] = uint8_t(colour); };
    uint8_t c = uint8_t(colour);
    if (x1 == x2) {
        for (int32_t y = top; y < top + tall; ++y) plot(x1, y);
        return;
    }
    if (y1 == y2) {
        std::memset(t.pixels, c, size_t(wide));
        return;
    }
    int32_t dx = x2 - x1, dy = std::abs(y2 - y1), ystep = y2 > y1 ? 1 : -1;
    int32_t x = x1, y = y1;
    plot(x, y);
    // Each step along the longer axis adds the shorter span plus one; reaching the longer span
    // plus one moves the other axis. From (0, 0) to (4, 2) acc goes 3, 6 less 5 = 1, 4, 7 less 5 =
    // 2, so y rises at x = 2 and x = 4 and the line ends on its end point.
    int32_t acc = 0;
    if (dx >= dy) {
        while (x != x2) {
            ++x;
            acc += dy + 1;
            if (acc >= dx + 1) {
                acc -= dx + 1;
                y += ystep;
            }
            plot(x, y);
        }
    } else {
        // x needs no sign here, as the ends were ordered left to right; only y can run either way.
        while (y != y2) {
            y += ystep;
            acc += dx + 1;
            if (acc >= dy + 1) {
                acc -= dy + 1;
                ++x;
            }
            plot(x, y);
        }
    }
}

void xDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) { xDrawLineIn(0, x1, y1, x2, y2, colour); }

void xDrawLineDefault(int32_t bmapId, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    xDrawLineIn(bmapId, x1, y1, x2, y2, g_drawColour);
}

void xDrawBevelIn(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t b) {
    // An empty size must stop here: with w = 0 the top line would run from x to x - 1, which
    // xDrawLineIn would reorder and draw.
    if (w <= 0 || h <= 0) return;
    xDrawLineIn(bmapId, x, y, x + w - 1, y, a);                  // top
    xDrawLineIn(bmapId, x, y, x, y + h - 1, a);                  // left
    // The b lines come last, so the corners they share with the a lines end in b.
    xDrawLineIn(bmapId, x + w - 1, y, x + w - 1, y + h - 1, b);  // right
    xDrawLineIn(bmapId, x, y + h - 1, x + w - 1, y + h - 1, b);  // bottom
}

void xDrawBevel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t b) { xDrawBevelIn(0, x, y, w, h, a, b); }

void xDrawRectIn(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    xDrawBevelIn(bmapId, x, y, w, h, colour, colour);
}

void xDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) { xDrawRectIn(0, x, y, w, h, colour); }

void xFillRectIn(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    xcDrawTarget t(bmapId, x, y, w, h);
    if (!t.pixels) return;
    for (int32_t j = 0; j < h; ++j) std::memset(t.pixels + size_t(j) * size_t(t.pitch), uint8_t(colour), size_t(w));
}

void xFillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) { xFillRectIn(0, x, y, w, h, colour); }

void xFillRectDefault(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h) {
    xFillRectIn(bmapId, x, y, w, h, g_drawColour);
}

void xFillRectXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // Corners 10 and 19 make a width of 10. Unlike a line's ends they are not put in order, so x2
    // below x1 gives a width of 0 or less.
    xFillRectIn(0, x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour);
}

void xFillRectCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { xFillRectXY(x1, y1, x2, y2, g_drawColour); }
