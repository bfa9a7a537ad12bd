#include "engine/tavr.h"

#include "engine/core/icon_resources.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/core/debug_log.h"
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

xcTavr xTavr;

int16_t xScreenIniWidth = 640, xScreenIniHeight = 480, xScreenIniDepth = 8;

namespace {
bool g_mediaOff = false;
int g_cursorTracking = 1;
}  // namespace

std::recursive_mutex& xScreenMutex() {
    static std::recursive_mutex m;
    return m;
}

xcTavr::xcTavr() {
    std::memcpy(version, "TAVR 4.1", 9);
    instance = nullptr;
    quitQuery = nullptr;
    std::memset(title, 0, sizeof title);
    dataDir = nullptr;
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
    // Step 1: the screen mutex (a function-local static: it always exists).
    xLog(9, "xcTavr:xOpen:\n");
    (void)xScreenMutex();

    // Step 2: callbacks, title and icon; the main window.
    quitQuery = quit;
    if (titleText) {
        std::strncpy(title, titleText, sizeof title - 1);
        title[sizeof title - 1] = 0;
    }
    dataDir = resolver;
    icon = iconHandle;
    if (!plat::host().hasWindow()) return 2;
    window = 1;

    // Step 3: the window's drawing context.
    dc = 1;

    // Step 4: the display objects and the animated cursor.
    if (!xOpenGraphics()) return 4;

    // Step 5: the display mode, then the palette (black when none is named).
    width = xScreenIniWidth;
    height = xScreenIniHeight;
    depth = xScreenIniDepth;
    originX = originY = 0;
    if (!paletteFile)
        xPalette.xSetBlack();
    else if (xPalette.xLoad(paletteFile, 0) != 0)
        return 5;

    // Step 6: the engine timer.
    xTimerStartEngine();

    // Step 7: the resource file.
    if (xResFile.xOpen() != 0) return 7;
    // Step 8: the fonts.
    if (xFontList.xInit() != 0) return 8;
    // Step 9: the bitmap list.
    if (xBmapList.xInit() != 0) return 9;
    // Step 10: the media list, unless media are off.
    if (!xMediaDisabled() && xMediaList.xLoad() != 0) return 10;
    // Step 11: the image frames.
    if (xFrameTable.xInit() != 0) return 11;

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
    if (!dataDir) return "";
    return dataDir(kind, name);
}

uint16_t xcTavr::xMessageLoop() {
    for (;;) {
        xShellMsg m;
        if (xShellPeek(m)) {
            if (m.msg == xMSG_QUIT) return 0;
            xShellDispatch(m);
        } else {
            xIdle();
            uint16_t r = xCheckEvent();
            if (r) return r;
            plat::clock().waitStep();
        }
    }
}

uint16_t xPumpMessage(int checkEvents) {
    xShellMsg m;
    if (xShellPeek(m)) {
        if (m.msg != xMSG_QUIT) xShellDispatch(m);
        return 0;
    }
    xIdle();
    if (checkEvents) {
        uint16_t r = xCheckEvent();
        if (r) return r;
    }
    plat::clock().waitStep();
    return 0;
}

bool xQuitPending() { return xShellQuitPending(); }

void xIdle() {
    // Media poll first (the media manager), then the network; then the
    // screen, so that it is right inside nested waits too.
    xMediaList.xPoll();
    xNetPoll();
    xDisplayIdle();
}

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

void xDisableMedia() { g_mediaOff = true; }
bool xMediaDisabled() { return g_mediaOff; }
void xResetMediaSwitch() { g_mediaOff = false; }

void xSetCursorTracking(int on) { g_cursorTracking = on; }
int xGetCursorTracking() { return g_cursorTracking; }

void* xAllocMem(uint32_t bytes) { return std::malloc(bytes ? bytes : 1); }
void xFreeMem(void* p) { std::free(p); }

void xGetMemStatus(xMemStatus* out) {
    if (!out) return;
    struct sysinfo si {};
    std::memset(out, 0, sizeof *out);
    if (sysinfo(&si) != 0) return;
    auto clamp = [](unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v); };
    unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    unsigned long long total = si.totalram * unit, avail = (si.freeram + si.bufferram) * unit;
    out->memoryLoad = total ? uint32_t(100 - (avail * 100) / total) : 0;
    out->totalPhys = clamp(total);
    out->availPhys = clamp(avail);
    out->totalPageFile = clamp(si.totalswap * unit);
    out->availPageFile = clamp(si.freeswap * unit);
    out->totalVirtual = clamp(total + si.totalswap * unit);
    out->availVirtual = clamp(avail + si.freeswap * unit);
}
