/*
 * Keeps two optional hooks in globals and tests each for null before use, so passing null to a
 * setter switches that hook off again.
 */
#include "engine/gfx/screen_coords.h"

namespace {
xScreenOriginFn g_origin = nullptr;
xScreenDrawHookFn g_draw = nullptr;
}  // namespace

void xSetScreenOriginHook(xScreenOriginFn fn) { g_origin = fn; }
void xSetScreenDrawHook(xScreenDrawHookFn fn) { g_draw = fn; }

void xLocalToAbs(int32_t& x, int32_t& y) {
    if (!g_origin) return;
    int32_t ox = 0, oy = 0;
    g_origin(&ox, &oy);
    x += ox;
    y += oy;
}

void xCallScreenDraw(int32_t id, int32_t x, int32_t y, int32_t extra) {
    if (g_draw) g_draw(id, x, y, extra);
}
