// Setting a popup off from what lies beneath: an 8-pixel drop shadow to the
// lower right, or everything outside it dimmed. Both follow the popup's
// outline: its rectangle, or the opaque pixels of a keyed background.
#include <algorithm>

#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/remap.h"
#include "engine/ui/screen.h"
#include "engine/gfx/screen_coords.h"

namespace {

// A remap of a rectangle given relative to the popup at (px, py), cut to
// the screen: the remap itself draws nothing unless the whole rectangle
// lies on the screen.
void remapOnScreen(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h, bool shadow) {
    int32_t ax = px + x, ay = py + y;
    int32_t l = std::max(ax, 0), t = std::max(ay, 0);
    int32_t r = std::min(ax + w, xDisplay.width), b = std::min(ay + h, xDisplay.height);
    if (r <= l || b <= t) return;
    // The remaps take local positions of the current screen.
    int32_t ox = 0, oy = 0;
    xLocalToAbs(ox, oy);
    if (shadow)
        xShadowRect(l - ox, t - oy, r - l, b - t);
    else
        xDimRect(l - ox, t - oy, r - l, b - t);
}

// The popup's background, loaded and locked, for the shaped passes.
struct Shape {
    xcBmap* b = nullptr;
    const uint8_t* px = nullptr;
    int32_t pitch = 0;
    explicit Shape(int32_t bitmapId) {
        b = bitmapId ? xBmapList.xFind(bitmapId) : nullptr;
        if (b) px = b->xLock(&pitch, nullptr);
    }
    ~Shape() {
        if (px) b->xUnlock();
    }
    // Outside the picture counts as transparent.
    bool opaque(int32_t i, int32_t j) const {
        return i >= 0 && j >= 0 && i < b->width && j < b->height &&
               px[size_t(j) * size_t(pitch) + size_t(i)] != kColourKey;
    }
};

}  // namespace

void xcScreen::xDrawShadow() {
    if (!xDisplay.xIsOpen()) return;
    // The popup's own position: the level need not be the current one.
    const int32_t X = x, Y = y;
    if (!keyed) {
        remapOnScreen(X, Y, 8, height, width, 8, true);
        remapOnScreen(X, Y, width, 8, 8, height - 8, true);
        return;
    }
    Shape shape(bitmapId);
    if (!shape.px) return;
    const int32_t W = xDisplay.width, H = xDisplay.height;
    xcScreenWrite write(X + 8, Y + 8, width, height);
    int32_t pitch = 0;
    uint8_t* screen = xDisplay.xLock(&pitch, nullptr);
    if (!screen) return;
    const uint8_t* table = xPalette.shadowTable;
    for (int32_t j = 0; j < height; ++j) {
        int32_t sy = Y + 8 + j;
        if (sy < 0 || sy >= H) continue;
        for (int32_t i = 0; i < width; ++i) {
            int32_t sx = X + 8 + i;
            if (sx < 0 || sx >= W || !shape.opaque(i, j)) continue;
            // Only where the shifted shape is not covered by the popup itself.
            if (j >= height - 8 || i >= width - 8 || !shape.opaque(i + 8, j + 8)) {
                uint8_t& p = screen[size_t(sy) * size_t(pitch) + size_t(sx)];
                p = table[p];
            }
        }
    }
    xDisplay.xUnlock();
}

void xcScreen::xDimOutside() {
    if (!xDisplay.xIsOpen()) return;
    const int32_t X = x, Y = y;
    const int32_t S = xDisplay.width, H = xDisplay.height;
    remapOnScreen(X, Y, -X, -Y, S, Y, false);
    remapOnScreen(X, Y, -X, 0, X, H - Y, false);
    remapOnScreen(X, Y, 0, height, S - X, H - Y - height, false);
    remapOnScreen(X, Y, width, 0, S - X - width, height, false);
    if (!keyed) return;
    Shape shape(bitmapId);
    if (!shape.px) return;
    xcScreenWrite write(X, Y, width, height);
    int32_t pitch = 0;
    uint8_t* screen = xDisplay.xLock(&pitch, nullptr);
    if (!screen) return;
    const uint8_t* table = xPalette.dimTable;
    for (int32_t j = 0; j < height; ++j) {
        int32_t sy = Y + j;
        if (sy < 0 || sy >= H) continue;
        for (int32_t i = 0; i < width; ++i) {
            int32_t sx = X + i;
            if (sx < 0 || sx >= S || shape.opaque(i, j)) continue;
            uint8_t& p = screen[size_t(sy) * size_t(pitch) + size_t(sx)];
            p = table[p];
        }
    }
    xDisplay.xUnlock();
}
