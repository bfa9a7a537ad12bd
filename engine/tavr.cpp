#include "engine/tavr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/core/debug_log.h"
#include "engine/core/icon_resources.h"
#include "engine/core/long_step.h"
#include "engine/gfx/display.h"
#include "engine/core/event.h"
#include "engine/core/file.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/image_frame.h"
#include "engine/media/media.h"
#include "engine/net/net_session.h"
#include "engine/gfx/palette.h"
#include "engine/platform/backend.h"
#include "engine/core/res_file.h"
#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/script_probes.h"
#include "engine/startup_error.h"
#include "engine/ui/screen_stack.h"

xcTavr xTavr;

xcTavr::xcTavr() {
    std::memcpy(version, "TAVR 4.1", 9);
    instance = nullptr;
    quitQuery = nullptr;
    std::memset(title, 0, sizeof title);
    icon = nullptr;
    window = 0;
    dc = 0;
    originX = originY = 0;
    width = xScreenIniWidth;
    height = xScreenIniHeight;
    depth = xScreenIniDepth;
}

xcTavr::~xcTavr() {
    dc = 0;
    icon = nullptr;
}

uint16_t xcTavr::xOpen(void*, xQuitQueryFn quit, const char* titleText, int, void*, void* iconHandle,
                       const char* paletteFile, xDataDirFn resolver) {
    // A network game's machines open their engines after the waiting room:
    // each step (and each font and preloaded sound) serves the session
    // through the long-step hook, so a slow open is not taken for silence.
    // Step 1: the screen mutex (a function-local static: it always exists).
    xLog(9, "xcTavr:xOpen:\n");
    (void)xScreenMutex();

    // Step 2: callbacks, title and icon; the main window.
    quitQuery = quit;
    if (titleText) {
        std::strncpy(title, titleText, sizeof title - 1);
        title[sizeof title - 1] = 0;
    }
    xSetDataDirResolver(resolver);
    icon = iconHandle;
    if (!plat::host().hasWindow()) return 2;
    window = 1;
    plat::host().setScreenProbe([] { return int(xScreenStack.xGetScreenId()); });
    plat::host().setControlProbe(xScriptControlCentre);
    plat::host().setCloseProbe(xScriptCloseStep);

    // Step 3: the window's drawing context.
    dc = 1;

    // Step 4: the display objects and the animated cursor.
    if (!xOpenGraphics()) return 4;
    xLongStep();

    // Step 5: the display mode, then the palette (black when none is named).
    width = xScreenIniWidth;
    height = xScreenIniHeight;
    depth = xScreenIniDepth;
    originX = originY = 0;
    if (!paletteFile)
        xPalette.xSetBlack();
    else if (xPalette.xLoad(paletteFile, 0) != 0)
        return 5;
    xLongStep();

    // Step 6: the engine timer.
    xTimerStartEngine();

    // Step 7: the resource file.
    if (xResFile.xOpen() != 0) return 7;
    xLongStep();
    // Step 8: the fonts.
    if (xFontList.xInit() != 0) return xk_OPEN_FONTS;
    xLongStep();
    // Step 9: the bitmap list.
    if (xBmapList.xInit() != 0) return 9;
    xLongStep();
    // Step 10: the media list, unless media are off.
    if (!xMediaDisabled() && xMediaList.xLoad() != 0) return 10;
    xLongStep();
    // Step 11: the image frames.
    if (xFrameTable.xInit() != 0) return 11;
    xLongStep();

    xLog(10, "xcTavr:xOpen: exit\n");
    return 0;
}

uint16_t xcTavr::xOpenDefault() {
    return xOpen(nullptr, nullptr, "TAVR4 Application", 5, nullptr, nullptr, nullptr, nullptr);
}

uint8_t xcTavr::xQuit(int ask) {
    uint8_t allowed = 1;
    if (ask && quitQuery) allowed = quitQuery() ? 1 : 0;
    if (allowed) xShellPostQuit(0);
    return allowed;
}

void xcTavr::xSetIcon(const void* iconHandle, int) {
    icon = iconHandle;
    // The handle is an icon resource of the program (xLoadIcon).
    if (const auto* r = static_cast<const xIconResource*>(iconHandle))
        plat::host().setIcon(r->width, r->height, r->pixels.data());
}

void xcTavr::xSetTitle(const char* text) {
    std::strncpy(title, text ? text : "", sizeof title - 1);
    title[sizeof title - 1] = 0;
    plat::host().setTitle(title);
}

void xcTavr::xMinimize() { plat::host().minimize(); }

const char* xcTavr::xGetDataDir(int kind, const char* name) const {
    xDataDirFn dataDir = xGetDataDirResolver();
    if (!dataDir) return "";
    return dataDir(kind, name);
}

