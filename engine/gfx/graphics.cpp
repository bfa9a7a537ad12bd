#include "engine/gfx/graphics.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/palette.h"
#include "engine/platform/backend.h"
#include "engine/core/file.h"
#include "engine/gfx/display.h"

bool xOpenGraphics() {
    if (!xDisplay.xIsOpen() && !xDisplay.xOpen(xScreenIniWidth, xScreenIniHeight)) return false;
    xPalette.xAttach(&xDisplay);
    xBmapList.display = &xDisplay;
    if (!xAnimCursor) {
        xAnimCursor = new (std::nothrow) xcAnimCursor(64);
        if (!xAnimCursor) return false;
        // On a virtual clock a real-time thread means nothing: the idle step
        // steps the cursor instead, in virtual time.
        if (!dynamic_cast<plat::VirtualClock*>(&plat::clock())) xAnimCursor->xStartThread();
        // The thread must stop before the objects it draws with are destroyed.
        static bool registered = false;
        if (!registered) registered = std::atexit(xCloseGraphics) == 0;
    }
    return true;
}

void xCloseGraphics() {
    delete xAnimCursor;  // stops its thread first
    xAnimCursor = nullptr;
    xFrameTable.xClear();
    xFontList.xReset();
    xBmapList.xReset();
    xBmapList.display = nullptr;
    xDisplay.xClose();
    xPalette = xcPalette{};
}

int16_t xScreenIniWidth = 640, xScreenIniHeight = 480, xScreenIniDepth = 8;

void xReadScreenIni() {
    xScreenIniWidth = 640;
    xScreenIniHeight = 480;
    xScreenIniDepth = 8;
    xcFile f;
    if (!f.xOpen("SCREEN.INI", 1, 0)) return;
    char buf[81] = {};
    f.xRead(buf, 80);
    f.xClose();
    int w = 0, h = 0, d = 0;
    int n = std::sscanf(buf, "%d %d %d", &w, &h, &d);
    // Values that are missing or cannot be a display keep their defaults.
    if (n >= 1 && w > 0 && w <= 4096) xScreenIniWidth = int16_t(w);
    if (n >= 2 && h > 0 && h <= 4096) xScreenIniHeight = int16_t(h);
    if (n >= 3 && d > 0 && d <= 32) xScreenIniDepth = int16_t(d);
}

int32_t xScreenWidth() { return xDisplay.xIsOpen() ? xDisplay.width : xScreenIniWidth; }
int32_t xScreenHeight() { return xDisplay.xIsOpen() ? xDisplay.height : xScreenIniHeight; }
