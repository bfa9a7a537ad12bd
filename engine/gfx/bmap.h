// Bitmaps: pictures loaded on first use from "%s.BMP", else "%s.PCX", or
// blank surfaces of a given size, most of them entries of the engine's
// bitmap list filled from the resource file. A bitmap is a plain record (the
// list keeps copies by value); its owner unloads it to free the pixels.
#pragma once
#include <cstdint>

#include "engine/core/list.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/picture.h"

enum : uint16_t {
    xk_ERROR_COLOURKEY = 41,
    xk_ERROR_NOBMAPTABLE = 28,
    xk_ERROR_BMAPNOTFOUND = 29,
};

class xcBmap {
public:
    // Width and height are stored only when above 0.
    void xSet(int32_t id, const char* fileName, int32_t folderKind, int32_t keyed, int32_t width, int32_t height,
              int32_t group);
    void xCreateBlank(int32_t width, int32_t height);
    // 0, 20 no picture file, 21 not a picture, 23 no surface, 24 no memory.
    // Nothing when loaded. The memory flag has no meaning here (kept for callers).
    uint16_t xLoad(int32_t memoryFlag = 0);
    void xUnload();
    bool xReload();
    // Pixels at the rectangle's top-left (whole bitmap when null), loading the
    // bitmap first; null when it cannot load or the rectangle is not wholly on it.
    uint8_t* xLock(int32_t* pitch, const xRect* rect);
    int32_t xUnlock();
    // The colour that keyed blits leave out; sets the keyed flag.
    uint16_t xSetColourKey(int32_t index);
    // Copies an absolute (or local) screen rectangle into the bitmap at (dx, dy).
    void xGrabScreen(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy);
    void xGrabScreenLocal(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy);
    // Writes an 8-bit BMP of the rectangle (whole bitmap when null) in the
    // engine palette; false when nothing could be written.
    bool xSaveBmp(const char* fileName, const xRect* rect);
    bool xIsBlank() const;

    int32_t id = 0;
    int32_t loaded = 0;
    int32_t keyed = 0;
    char fileName[32] = {};
    int32_t folderKind = 0;
    int32_t width = 0, height = 0;
    uint8_t* surface = nullptr;
    int32_t pitch = 0;
    int32_t group = 0;
    uint8_t* lockedBits = nullptr;
    uint8_t colourKey = kColourKey;
};

class xcBmapList : public xcList {
public:
    xcBmapList() : xcList(sizeof(xcBmap), 16) {}
    // Fills the list from the resource file: 0, 28 no table, 29 a record
    // cannot be read. Preloaded bitmaps are loaded now.
    uint16_t xInit();
    xcBmap* xFind(int32_t id);
    // The copy in the list.
    xcBmap* xAddBmap(const xcBmap& b);
    void xUnloadAll();
    // Unloads everything and empties the list (exit, tests).
    void xReset();

    xcDisplay* display = nullptr;
};

extern xcBmapList xBmapList;

// Blits; w or h below 0 takes the bitmap's width or height. The source is
// loaded first. Screen forms take local positions (the "Abs" forms absolute)
// and clip to the screen; bitmap forms need both rectangles wholly on their
// bitmaps. 0 when drawn.
int32_t xBlitScr(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
int32_t xTransScr(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
int32_t xBlitScrAbs(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
int32_t xTransScrAbs(xcBmap* b, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
int32_t xBlit(xcBmap* src, int32_t sx, int32_t sy, int32_t w, int32_t h, xcBmap* dst, int32_t dx, int32_t dy);
int32_t xTransBlit(xcBmap* src, int32_t sx, int32_t sy, int32_t w, int32_t h, xcBmap* dst, int32_t dx, int32_t dy);

// The same by bitmap id; nothing when an id is not in the list.
int xLoadBmap(int32_t id);
void xUnloadBmap(int32_t id);
void xSetBmapFile(int32_t id, const char* fileName, int32_t folderKind);
// Whether bitmap `id` is loaded from the picture file `fileName` of that
// folder kind (what xSetBmapFile and xLoadBmap would load again).
bool xBmapHolds(int32_t id, const char* fileName, int32_t folderKind);
void xBlitBmap(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy);
void xBlitScrBmap(int32_t id, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
void xTransBmapToBmap(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx,
                      int32_t dy);
void xTransBmap(int32_t id, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
// x below 0 writes the whole bitmap.
void xSaveBmap(int32_t id, const char* fileName, int32_t x, int32_t y, int32_t w, int32_t h);
// The one screenshot writer: an 8-bit picture and its colours (8-bit RGB)
// as the first free SCR_0000.BMP .. SCR_9999.BMP in the current folder,
// put in place whole or not at all; the number written, or -1 (all taken,
// or the file could not be written; the log says which).
int32_t xSaveScreenShotOf(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                          const uint8_t rgb8[256][3]);
// The screen through it; -1 also without a display.
int32_t xSaveScreenShot();
