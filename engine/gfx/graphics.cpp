#include "engine/gfx/graphics.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/screen_ini.h"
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
    const tavr::ScreenIni mode = tavr::readScreenIni("SCREEN.INI");
    xScreenIniWidth = mode.width;
    xScreenIniHeight = mode.height;
    xScreenIniDepth = mode.depth;
}

int32_t xScreenWidth() { return xDisplay.xIsOpen() ? xDisplay.width : xScreenIniWidth; }
int32_t xScreenHeight() { return xDisplay.xIsOpen() ? xDisplay.height : xScreenIniHeight; }
