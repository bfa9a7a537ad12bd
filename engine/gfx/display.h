// The display: one 8-bit framebuffer of the logical screen size with the
// palette it is shown through. The platform presenter puts it on the screen;
// every write to it follows one protocol (xcScreenWrite) so the cursor thread
// never steps in the middle of a write. The display keeps the rectangles
// written since the last present and hands them to the presenter, so a
// present costs what changed, not the whole screen.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/platform/presenter.h"

// A rectangle with exclusive right and bottom edges.
struct xRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The byte offset of a lock's first pixel in a surface of width x height
// with `pitch`: the whole surface when rect is null; -1 when the rectangle is
// empty or does not lie wholly on the surface.
inline int64_t xLockOffset(const xRect* rect, int32_t width, int32_t height, int32_t pitch) {
    if (!rect) return 0;
    if (rect->left < 0 || rect->top < 0 || rect->right > width || rect->bottom > height ||
        rect->left >= rect->right || rect->top >= rect->bottom)
        return -1;
    return int64_t(rect->top) * pitch + rect->left;
}

// The screen mutex: every screen write and the cursor thread take it.
std::recursive_mutex& xScreenMutex();

class xcDisplay {
public:
    // Creates the framebuffer, cleared to index 0. False when the size cannot
    // be a display (each side 1..4096); the display then stays closed.
    bool xOpen(int32_t width, int32_t height);
    bool xIsOpen() const { return pixels_ != nullptr; }
    // The pixel at the rectangle's top-left (the whole screen when null) and
    // the pitch; null when the display is closed or the rectangle does not lie
    // wholly on the screen.
    uint8_t* xLock(int32_t* pitch, const xRect* rect);
    // Ends a lock; the frame is marked changed (outside a screen write, all
    // of it, as the lock does not say what was written). 0, also when it was
    // not locked.
    int32_t xUnlock();
    void xClose();

    int32_t width = 0, height = 0, pitch = 0;
    uint8_t* lockedBits = nullptr;
    // The colours the screen shows now (the palette object keeps the 6-bit
    // values; this is what it handed to the screen).
    plat::PaletteEntry palette[256] = {};

    // The frame, the palette or the cursor changed: the next due present
    // shows it.
    void xChanged() { dirty_ = true; }
    bool xDirty() const { return dirty_; }
    // The absolute rectangle was written (clipped to the screen here): the
    // next present sends it. Marks the frame changed.
    void xWritten(int32_t x, int32_t y, int32_t w, int32_t h);
    // Everything must be sent again at the next present.
    void xWrittenWhole();
    // What the next present will send.
    plat::FrameChanges xPendingChanges() const { return {written_, writtenCount_, writtenWhole_}; }
    // At most this many rectangles are kept apart; more merge into the one
    // rectangle that holds them all.
    static constexpr int kMaxWritten = 32;
    // Shows the frame now (with the screen mutex).
    void xPresent();
    // Shows it when it changed and the last present is at least
    // kPresentIntervalMs ago, so bursts of small writes cost one present.
    void xPresentIfDue();
    static constexpr uint32_t kPresentIntervalMs = 15;

    // Pixels of the whole frame (tests, screenshots).
    const uint8_t* xPixels() const { return pixels_.get(); }

    // The end of the outermost screen write, with the screen mutex held.
    void xPresentIfDueHeld();

private:
    struct FreePixels {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    // The frame starts on a cache line, so that rows and tiles of the
    // line's width that lie on its multiples take one line each.
    std::unique_ptr<uint8_t[], FreePixels> pixels_;
    plat::FrameRect written_[kMaxWritten];
    int writtenCount_ = 0;
    bool writtenWhole_ = true;
    bool dirty_ = false;
    bool presented_ = false;
    uint64_t lastPresent_ = 0;
};

extern xcDisplay xDisplay;

// One write to the screen, from construction to destruction: the screen
// mutex is held and the animated cursor is suspended over the absolute
// rectangle written; at the end the rectangle is marked written (so the
// writer must not write outside it), the cursor resumes and the frame is
// shown when a present is due. Writes may nest; only the outermost suspends the
// cursor and presents. A reader of the screen (a grab) passes
// changesScreen = false.
class xcScreenWrite {
public:
    xcScreenWrite(int32_t x, int32_t y, int32_t w, int32_t h, bool changesScreen = true);
    ~xcScreenWrite();
    xcScreenWrite(const xcScreenWrite&) = delete;
    xcScreenWrite& operator=(const xcScreenWrite&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    int32_t x_, y_, w_, h_;
    bool changes_;
};

// Feeds the presenter from the idle step: shows the frame when a present is due.
void xDisplayIdle();
