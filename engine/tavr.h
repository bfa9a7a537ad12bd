// The engine's core object and the services that stand around it: opening
// the engine, the message pumps and idle step, quitting, SCREEN.INI, the
// media switch, memory and the dice.
#pragma once
#include <cstdint>
#include <mutex>

using xQuitQueryFn = int (*)();
// A data-directory resolver: the folder prefix for a kind and file name, or
// null to refuse the name.
using xDataDirFn = const char* (*)(int kind, const char* name);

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
    xDataDirFn dataDir;
    const void* icon;
    int32_t window;  // 1 while the host has a window
    int32_t dc;
    int32_t width, height, depth;
    int32_t originX, originY;
};

extern xcTavr xTavr;

// SCREEN.INI values (defaults 640, 480, 8).
extern int16_t xScreenIniWidth, xScreenIniHeight, xScreenIniDepth;
void xReadScreenIni();

// Media off for the rest of the run: the media list is never loaded.
void xDisableMedia();
bool xMediaDisabled();
// Tests: media on again.
void xResetMediaSwitch();

// Whether screens' cursor callbacks run.
void xSetCursorTracking(int on);
int xGetCursorTracking();

// The screen mutex: every screen write and the cursor thread take it.
std::recursive_mutex& xScreenMutex();

// One step of the pump; the check-events flag also hands one queued event
// to the current screen and returns that callback's result.
uint16_t xPumpMessage(int checkEvents);
// True once a quit was posted; every waiting loop ends on it.
bool xQuitPending();
// The engine's idle step: media poll, then network poll.
void xIdle();

void* xAllocMem(uint32_t bytes);
void xFreeMem(void* p);

struct xMemStatus {
    uint32_t memoryLoad;
    uint32_t totalPhys, availPhys;
    uint32_t totalPageFile, availPageFile;
    uint32_t totalVirtual, availVirtual;
};
void xGetMemStatus(xMemStatus* out);

// Dice.
uint16_t xRollDice(int16_t count, int16_t sides, int16_t base);
uint16_t xNextRandom();
void xSetSeed(uint32_t seed);
uint32_t xGetSeed();
// Seconds since 1970.
int32_t xGetTime();
// THN3_SEED=n seeds the dice at start-up and skips the clock seeding, so a
// whole game can be replayed. True when it was set.
bool xSeedFromEnvironment();
// Tests: back to the state at start (first roll seeds from the clock).
void xResetDice();
