#include "engine/gfx/display.h"

#include <cstring>

#include "engine/gfx/anim_cursor.h"
#include "engine/platform/backend.h"
#include "engine/gfx/display.h"

xcDisplay xDisplay;

namespace {
// Depth of nested screen writes; changed only by the mutex holder.
int g_writeDepth = 0;
}  // namespace

bool xcDisplay::xOpen(int32_t w, int32_t h) {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
        xClose();
        return false;
    }
    width = w;
    height = h;
    pitch = w;
    pixels_.assign(size_t(w) * size_t(h), 0);
    lockedBits = nullptr;
    dirty_ = true;
    presented_ = false;
    return true;
}

uint8_t* xcDisplay::xLock(int32_t* outPitch, const xRect* rect) {
    if (pixels_.empty()) return nullptr;
    int64_t at = xLockOffset(rect, width, height, pitch);
    if (at < 0) return nullptr;
    if (outPitch) *outPitch = pitch;
    lockedBits = pixels_.data() + at;
    return lockedBits;
}

int32_t xcDisplay::xUnlock() {
    if (lockedBits) dirty_ = true;
    lockedBits = nullptr;
    return 0;
}

void xcDisplay::xClose() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    pixels_.clear();
    pixels_.shrink_to_fit();
    width = height = pitch = 0;
    lockedBits = nullptr;
    dirty_ = false;
}

void xcDisplay::xPresent() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    if (pixels_.empty()) return;
    plat::CursorImage cursor;
    if (xAnimCursor) cursor = xAnimCursor->xOverlay();
    plat::presenter().present(pixels_.data(), width, height, pitch, palette, cursor);
    dirty_ = false;
    presented_ = true;
    lastPresent_ = plat::clock().ms();
}

void xcDisplay::xPresentIfDue() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    if (!dirty_ || pixels_.empty()) return;
    if (presented_ && plat::clock().ms() - lastPresent_ < kPresentIntervalMs) return;
    xPresent();
}

xcScreenWrite::xcScreenWrite(int32_t x, int32_t y, int32_t w, int32_t h, bool changesScreen)
    : lock_(xScreenMutex()), changes_(changesScreen) {
    if (g_writeDepth++ == 0 && xAnimCursor) xAnimCursor->xSuspend(x, y, w, h);
}

xcScreenWrite::~xcScreenWrite() {
    if (changes_) xDisplay.xChanged();
    if (--g_writeDepth == 0) {
        if (xAnimCursor) xAnimCursor->xResume();
        xDisplay.xPresentIfDue();
    }
}

void xDisplayIdle() {
    if (xAnimCursor) xAnimCursor->xPoll();
    xDisplay.xPresentIfDue();
}

std::recursive_mutex& xScreenMutex() {
    static std::recursive_mutex m;
    return m;
}
