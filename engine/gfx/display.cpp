/*
 * Holds the framebuffer and decides when it is shown and how much of it is sent. A writer opens an
 * xcScreenWrite, draws through a lock, and on closing adds its rectangle to the pending list; the
 * outermost one then presents if enough time has passed. What is not yet due stays marked dirty
 * until a later write or the idle step. The buffer, the pending list and the nesting depth are
 * shared between threads and rely on the screen mutex.
 */
#include "engine/gfx/display.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/anim_cursor.h"
#include "engine/platform/backend.h"
#include "engine/gfx/display.h"

xcDisplay xDisplay;

namespace {
// Depth of nested screen writes; changed only by the mutex holder.
int g_writeDepth = 0;
}  // namespace

// A refused size or failed allocation also closes a display that was open before.
bool xcDisplay::xOpen(int32_t w, int32_t h) {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
        xClose();
        return false;
    }
    constexpr size_t kLine = 64;
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100 x 3
    // is 300 bytes, which becomes 320.
    const size_t bytes = (size_t(w) * size_t(h) + kLine - 1) / kLine * kLine;
    pixels_.reset(static_cast<uint8_t*>(std::aligned_alloc(kLine, bytes)));
    if (!pixels_) {
        xClose();
        return false;
    }
    std::memset(pixels_.get(), 0, bytes);
    width = w;
    height = h;
    pitch = w;
    lockedBits = nullptr;
    dirty_ = true;
    // Lets the first present go out without waiting for the interval.
    presented_ = false;
    writtenWhole_ = true;
    writtenCount_ = 0;
    return true;
}

// Takes no mutex itself; the caller's xcScreenWrite holds it. The pointer lasts until the next
// xOpen or xClose.
uint8_t* xcDisplay::xLock(int32_t* outPitch, const xRect* rect) {
    if (!pixels_) return nullptr;
    int64_t at = xLockOffset(rect, width, height, pitch);
    if (at < 0) return nullptr;
    if (outPitch) *outPitch = pitch;
    lockedBits = pixels_.get() + at;
    return lockedBits;
}

int32_t xcDisplay::xUnlock() {
    if (lockedBits) {
        // Inside a screen write its rectangle says what changed.
        if (g_writeDepth == 0) xWrittenWhole();
        dirty_ = true;
    }
    lockedBits = nullptr;
    return 0;
}

void xcDisplay::xWrittenWhole() {
    writtenWhole_ = true;
    writtenCount_ = 0;
    dirty_ = true;
}

void xcDisplay::xWritten(int32_t x, int32_t y, int32_t w, int32_t h) {
    dirty_ = true;
    // Once the whole frame is pending, single rectangles add nothing.
    if (writtenWhole_ || w <= 0 || h <= 0) return;
    // Clipped in 64 bits: a rectangle far off the screen must not wrap onto it.
    plat::FrameRect r{int(std::clamp<int64_t>(x, 0, width)), int(std::clamp<int64_t>(y, 0, height)),
                      int(std::clamp<int64_t>(int64_t(x) + w, 0, width)),
                      int(std::clamp<int64_t>(int64_t(y) + h, 0, height))};
    if (r.left >= r.right || r.top >= r.bottom) return;
    auto holds = [](const plat::FrameRect& a, const plat::FrameRect& b) {
        return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
    };
    for (int i = 0; i < writtenCount_; ++i)
        if (holds(written_[i], r)) return;
    // A rectangle that continues a kept one (the next tile of a row, the next
    // row of tiles) joins it: the two make one rectangle with nothing more.
    auto joins = [](const plat::FrameRect& a, const plat::FrameRect& b) {
        return (a.top == b.top && a.bottom == b.bottom && a.left <= b.right && b.left <= a.right) ||
               (a.left == b.left && a.right == b.right && a.top <= b.bottom && b.top <= a.bottom);
    };
    // Each join removes a kept rectangle, so the restarts come to an end.
    for (int i = 0; i < writtenCount_; ++i)
        if (joins(written_[i], r)) {
            r = {std::min(r.left, written_[i].left), std::min(r.top, written_[i].top),
                 std::max(r.right, written_[i].right), std::max(r.bottom, written_[i].bottom)};
            std::copy(written_ + i + 1, written_ + writtenCount_, written_ + i);
            --writtenCount_;
            i = -1;  // the larger one may join another
        }
    if (r.left == 0 && r.top == 0 && r.right == width && r.bottom == height) {
        xWrittenWhole();
        return;
    }
    // Rectangles the new one covers go.
    int kept = 0;
    for (int i = 0; i < writtenCount_; ++i)
        if (!holds(r, written_[i])) written_[kept++] = written_[i];
    writtenCount_ = kept;
    // With all 32 places taken, everything shrinks to one bounding box. It may cover pixels nobody
    // wrote, which costs a larger present but loses no change, and it keeps the store below inside
    // the array.
    if (writtenCount_ == kMaxWritten) {
        for (int i = 0; i < writtenCount_; ++i) {
            r.left = std::min(r.left, written_[i].left);
            r.top = std::min(r.top, written_[i].top);
            r.right = std::max(r.right, written_[i].right);
            r.bottom = std::max(r.bottom, written_[i].bottom);
        }
        writtenCount_ = 0;
    }
    written_[writtenCount_++] = r;
}

void xcDisplay::xClose() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    pixels_.reset();
    width = height = pitch = 0;
    lockedBits = nullptr;
    writtenWhole_ = true;
    writtenCount_ = 0;
    dirty_ = false;
}

void xcDisplay::xPresent() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    if (!pixels_) return;
    plat::CursorImage cursor;
    if (xAnimCursor) cursor = xAnimCursor->xOverlay();
    // The pending changes point into written_, so the list is reset only after the presenter
    // returns.
    plat::presenter().present(pixels_.get(), width, height, pitch, palette, cursor, xPendingChanges());
    writtenWhole_ = false;
    writtenCount_ = 0;
    dirty_ = false;
    presented_ = true;
    lastPresent_ = plat::clock().ms();
}

void xcDisplay::xPresentIfDue() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    xPresentIfDueHeld();
}

void xcDisplay::xPresentIfDueHeld() {
    if (!dirty_ || !pixels_) return;
    // With a last present at 1000 ms, a call at 1010 returns with the frame still dirty, and one
    // at 1015 shows it.
    if (presented_ && plat::clock().ms() - lastPresent_ < kPresentIntervalMs) return;
    xPresent();
}

// lock_ is the first member, so the mutex is held before the depth is touched. Only the outermost
// rectangle suspends the cursor, so it should cover what nested writes draw.
xcScreenWrite::xcScreenWrite(int32_t x, int32_t y, int32_t w, int32_t h, bool changesScreen)
    : lock_(xScreenMutex()), x_(x), y_(y), w_(w), h_(h), changes_(changesScreen) {
    if (g_writeDepth++ == 0 && xAnimCursor) xAnimCursor->xSuspend(x, y, w, h);
}

// lock_ is released after this body, so marking, resuming and presenting all happen under the
// mutex. The cursor resumes before the present so that the frame shown includes it. A reading
// write marks nothing but can still present earlier changes.
xcScreenWrite::~xcScreenWrite() {
    if (changes_) xDisplay.xWritten(x_, y_, w_, h_);
    if (--g_writeDepth == 0) {
        if (xAnimCursor) xAnimCursor->xResume();
        xDisplay.xPresentIfDueHeld();
    }
}

void xDisplayIdle() {
    if (xAnimCursor) xAnimCursor->xPoll();
    xDisplay.xPresentIfDue();
}

// Recursive because one thread takes it again in nested writes and when the end of a write calls
// xPresent. As a local static, it is built on first use, whatever the order of global
// initialisers.
std::recursive_mutex& xScreenMutex() {
    static std::recursive_mutex m;
    return m;
}
