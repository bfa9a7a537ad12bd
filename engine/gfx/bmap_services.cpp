// The bitmap services by id that screens and the game call, and the
// screenshot.
#include <cstdio>
#include <cstring>

#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"

// 1 also when the bitmap was loaded already; 0 when the id is unknown or the load fails.
int xLoadBmap(int32_t id) {
    xcBmap* b = xBmapList.xFind(id);
    return b && b->xLoad(0) == 0 ? 1 : 0;
}

void xUnloadBmap(int32_t id) {
    if (xcBmap* b = xBmapList.xFind(id)) b->xUnload();
}

// Keeps the id, keyed flag and group, and loads nothing: the new picture is read at the next load
// or lock. The unload must precede xSet, as it tests the old name to decide whether the size is
// kept.
void xSetBmapFile(int32_t id, const char* fileName, int32_t folderKind) {
    xcBmap* b = xBmapList.xFind(id);
    if (!b) return;
    b->xUnload();
    b->xSet(b->id, fileName, folderKind, b->keyed, 0, 0, b->group);
    // Needed when a blank bitmap becomes a picture: the unload kept its size, and xSet ignores the
    // zeros passed above.
    if (!b->xIsBlank()) b->width = b->height = 0;
}

// The comparison is case-sensitive. A name of 32 characters or more never matches, as it would not
// fit the field with its terminator.
bool xBmapHolds(int32_t id, const char* fileName, int32_t folderKind) {
    const xcBmap* b = xBmapList.xFind(id);
    return b && fileName && b->loaded && !b->xIsBlank() && b->folderKind == folderKind &&
           std::strncmp(b->fileName, fileName, sizeof b->fileName) == 0 && std::strlen(fileName) < sizeof b->fileName;
}

void xBlitBmap(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy) {
    xcBmap* s = xBmapList.xFind(srcId);
    xcBmap* d = xBmapList.xFind(dstId);
    if (s && d) xBlit(s, sx, sy, w, h, d, dx, dy);
}

void xBlitScrBmap(int32_t id, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    if (xcBmap* b = xBmapList.xFind(id)) xBlitScr(b, sx, sy, w, h, dx, dy);
}

void xTransBmapToBmap(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx,
                      int32_t dy) {
    xcBmap* s = xBmapList.xFind(srcId);
    xcBmap* d = xBmapList.xFind(dstId);
    if (s && d) xTransBlit(s, sx, sy, w, h, d, dx, dy);
}

void xTransBmap(int32_t id, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    if (xcBmap* b = xBmapList.xFind(id)) xTransScr(b, sx, sy, w, h, dx, dy);
}

// With x below 0, the other three numbers are ignored. A rectangle not wholly on the bitmap writes
// nothing, and the caller is not told.
void xSaveBmap(int32_t id, const char* fileName, int32_t x, int32_t y, int32_t w, int32_t h) {
    xcBmap* b = xBmapList.xFind(id);
    if (!b || b->xLoad(0) != 0) return;
    if (x < 0) {
        b->xSaveBmp(fileName, nullptr);
        return;
    }
    xRect r{x, y, x + w, y + h};
    b->xSaveBmp(fileName, &r);
}

int32_t xSaveScreenShotOf(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                          const uint8_t rgb8[256][3]) {
    // Takes the lowest free number, so a gap left by a deleted shot is filled first.
    for (int32_t n = 0; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "SCR_%04d.BMP", int(n));
        if (xFileExists(name)) continue;
        // Reached once at most: after the first free name, each path returns, so a failed write
        // does not move on to the next number.
        const std::vector<uint8_t> file = xEncodeBmp8(pixels, width, height, pitch, rgb8);
        if (file.empty() || !plat::writeFileAtomic(name, file.data(), file.size())) {
            xLog(0, "screenshot: %s could not be written\n", name);
            return -1;
        }
        return n;
    }
    xLog(0, "screenshot: SCR_0000.BMP to SCR_9999.BMP are all taken\n");
    return -1;
}

int32_t xSaveScreenShot() {
    if (!xDisplay.xIsOpen()) return -1;
    // The screen is copied into a temporary blank bitmap so that the screen mutex is held just for
    // the copy, not while encoding and writing the file. The bitmap is outside the list and has no
    // group, so loading it unloads no other.
    xcBmap shot;
    shot.xCreateBlank(xDisplay.width, xDisplay.height);
    if (shot.xLoad(0) != 0) return -1;
    shot.xGrabScreen(0, 0, xDisplay.width, xDisplay.height, 0, 0);
    int32_t pitch = 0;
    const uint8_t* px = shot.xLock(&pitch, nullptr);
    if (!px) return -1;
    uint8_t rgb[256][3];
    // Widens the 6-bit palette values to 8 bits, as xSaveBmp does.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) rgb[i][c] = uint8_t(xPalette.colours[i][c] * 4);
    const int32_t n = xSaveScreenShotOf(px, xDisplay.width, xDisplay.height, pitch, rgb);
    shot.xUnlock();
    // The bitmap has no destructor to free its surface.
    shot.xUnload();
    return n;
}
