// The engine's own mouse cursor: animated pictures cut from bitmap strips,
// drawn by the presenter on top of the frame (the framebuffer never holds
// the cursor). A thread advances it every 10 ms under the screen mutex;
// every screen write suspends it around itself.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/gfx/bmap.h"
#include "engine/platform/presenter.h"

enum : uint16_t { xk_ERROR_NOCURSORBMAP = 12 };

inline constexpr int32_t kCursorMagic = 0x4242;
inline constexpr int32_t kCursorMaxFrame = 100;  // frames are at most 100 x 100

struct xCursorType {
    int32_t type;  // 0 = free record
    int32_t bitmapId;
    xcBmap* bitmap;
    int32_t frameWidth, frameHeight;
    int32_t hotX, hotY;
    int32_t originX, originY;  // top-left of frame 0 in the bitmap
    int32_t frameCount;
    int32_t period;  // milliseconds
    int32_t magic;
};

class xcAnimCursor {
public:
    explicit xcAnimCursor(int32_t maxCursors);
    ~xcAnimCursor();
    xcAnimCursor(const xcAnimCursor&) = delete;
    xcAnimCursor& operator=(const xcAnimCursor&) = delete;

    // 0, 24 (no free record or memory), 12 (no such bitmap, or a frame larger
    // than 100 x 100) or the bitmap's load error. The period is in tenths of
    // a second.
    uint16_t xCreateType(int32_t type, int32_t bitmapId, int32_t frameWidth, int32_t frameHeight, int32_t hotX,
                         int32_t hotY, int32_t frameCount, int32_t periodTenths, int32_t originX, int32_t originY);
    // Selects a type; the previous one (0 when none). A type never created
    // keeps the selection.
    int32_t xSetType(int32_t type);
    int32_t xGetType() const { return current ? current->type : 0; }
    void xHide();
    void xShow();
    // Stops or resumes the animation while the application is inactive.
    void xPause(int flag) { paused = flag ? 1 : 0; }
    // Around every screen write, with the screen mutex held (xcScreenWrite).
    void xSuspend(int32_t x, int32_t y, int32_t w, int32_t h);
    void xResume();
    // One animation step: follow the pointer, advance the frame when due.
    void xStep();
    void xMoveTo(int32_t px, int32_t py);

    // Starts the thread that steps the cursor every 10 ms of real time.
    void xStartThread();
    bool xThreadRunning() const { return thread_.joinable(); }
    // Without a thread (virtual time): one round of the thread's loop when
    // 10 ms have passed since the last. The idle step calls it.
    void xPoll();
    // What the presenter draws on top of the frame.
    plat::CursorImage xOverlay() const;

    xCursorType* current = nullptr;
    uint8_t busy = 0;
    int32_t maxCursors;
    int8_t hideCount = 0;
    int32_t x = 0, y = 0;
    xCursorType* types = nullptr;
    uint32_t lastTick = 0;
    int32_t frame = 0;
    uint8_t drawn = 0;
    xcBmap compose;  // the current frame, keyed pixels included
    uint8_t erasedBySuspend = 0;
    std::atomic<uint8_t> paused{0};

private:
    xCursorType* findCursorRec(int32_t type);
    void draw();
    void erase();
    void redrawFrame();
    void round();  // one round of the thread: under the mutex, step and present

    bool drawing_ = false;
    bool composed_ = false;
    uint64_t lastRound_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Created when the engine opens; null before.
extern xcAnimCursor* xAnimCursor;
