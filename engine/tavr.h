// The engine's core object: opening the engine in eleven steps, quitting,
// the title and the program's callbacks. The services that stand around it
// live with their owners; this header still brings them in for callers.
#pragma once
#include <cstdint>
#include <mutex>

#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/core/memory.h"
#include "engine/gfx/display.h"
#include "engine/gfx/graphics.h"
#include "engine/media/media.h"
#include "engine/pump.h"
#include "engine/ui/screen_stack.h"

using xQuitQueryFn = int (*)();

// A modal screen's results as a uint16_t: accept (-2) and cancel (-3).
constexpr uint16_t xMODAL_ACCEPT = uint16_t(-2);
constexpr uint16_t xMODAL_CLOSED = uint16_t(-3);

class xcTavr {
public:
    xcTavr();
    ~xcTavr();

    // Brings the engine up in eleven steps; 0, or the number of the step that
    // failed (the steps after it are left undone).
    uint16_t xOpen(void* unused1, xQuitQueryFn quitQuery, const char* title, int showMode, void* unused5,
                   void* icon, const char* paletteFile, xDataDirFn dataDir);
    uint16_t xOpenDefault();
    // Non-zero posts the quit; with `ask` the registered quit query decides.
    uint8_t xQuit(int ask);
    // The modal wait: pumps until the top screen's Event callback returns
    // non-zero, and returns that. A quit ends it with 0. When a popup was on
    // top as it began and that popup is closed by anyone else (the turn
    // clock closing every popup, a page opened, a popup closed under it),
    // the wait ends with xMODAL_CLOSED, the result of a cancel.
    uint16_t xMessageLoop();
    // `icon` is an icon resource of the program (xLoadIcon), or null.
    void xSetIcon(const void* icon, int big);
    void xSetTitle(const char* text);
    void xMinimize();
    // The resolver's folder prefix for a kind, or "" when none is registered;
    // null when the resolver refuses the name (the open must then fail).
    const char* xGetDataDir(int kind, const char* name) const;

    char version[9];
    void* instance;
    xQuitQueryFn quitQuery;
    char title[37];
    const void* icon;
    int32_t window;  // 1 while the host has a window
    int32_t dc;
    int32_t width, height, depth;
    int32_t originX, originY;
};

extern xcTavr xTavr;

