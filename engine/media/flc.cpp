/*
 * Plays an FLC animation onto the display. xPlayAt opens the file, has the decoder build frame 1
 * in palette colours and draws it; each later xAdvance decodes and draws at most one more frame.
 * The decoder reads through source_ from file_, so the file stays open for as long as the
 * animation plays.
 */
#include "engine/media/flc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/gfx/display.h"
#include "engine/core/le.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/screen_coords.h"
#include "engine/gfx/graphics.h"
#include "engine/media/media.h"

// Reads only the header, for the size and the frame time; if it is short, the former values stay
// and the load still succeeds.
uint16_t xcFlc::xLoad() {
    char name[48];
    std::snprintf(name, sizeof name, "%s.FLC", fileName);
    xcFile f;
    if (!f.xOpen(name, xFILE_READ, folderKind)) return xk_ERROR_MEDIAFILE;
    uint8_t raw[sizeof(xFlcHeader)];
    xFlcHeader h{};
    if (f.xRead(raw, sizeof raw) == sizeof raw && tavr::loadRecord(h, raw, sizeof raw)) {
        width = h.width;
        height = h.height;
        period = int32_t(std::min<uint32_t>(h.speed, 0x7FFFFFFF));
    }
    std::snprintf(fullPath, sizeof fullPath, "%s", f.xGetPath());
    f.xClose();
    loaded = 1;
    return 0;
}

void xcFlc::xUnload() {
    if (playing) xStop();
    loaded = 0;
}

void xcFlc::xPlayAt(int32_t x, int32_t y) {
    // One animation at a time, this one too.
    if (xMediaList.currentFlc)
        if (xcMedia* current = xMediaList.xFind(xMediaList.currentFlc)) current->xStop();
    requestX = x;
    requestY = y;
    if (xLoad() != 0) return;
    int32_t screenW = xScreenWidth();
    int32_t screenH = xScreenHeight();
    // Only -1 centres; any other negative value is a real position partly off the screen.
    int32_t sx = x == -1 ? (screenW - width) / 2 : x;
    int32_t sy = y == -1 ? (screenH - height) / 2 : y;
    xLocalToAbs(sx, sy);
    screenX = sx;
    screenY = sy;
    if (!file_.xOpen(fullPath, xFILE_READ, 0)) return;
    auto nearest = [](uint8_t r, uint8_t g, uint8_t b) { return xPalette.xNearest(r, g, b, 0); };
    if (!decoder_.xOpen(&source_, nearest)) {
        decoder_.xClose();
        file_.xClose();
        return;
    }
    draw();
    xMediaList.currentFlc = id;
    if (decoder_.xFinished() && decoder_.lastFrame > 0 && decoder_.xRewind()) draw();
    playing = 1;
    lastFrameTime = xMediaNow();
}

void xcFlc::xStop() {
    if (!playing) return;
    if (!paused) decoder_.started = 0;
    decoder_.xClose();
    file_.xClose();
    if (xMediaList.currentFlc == id) xMediaList.currentFlc = 0;
    playing = 0;
    // `playing` is already 0, so xUnload does not come back here.
    xUnload();
    xPalette.xReapply();
}

void xcFlc::xAdvance() {
    if (!playing) return;
    uint32_t now = xMediaNow();
    // The unsigned difference stays right when the millisecond counter wraps round.
    if (int32_t(now - lastFrameTime) < period) return;
    // Counted from now, not from when the frame was due: a late poll slows the animation instead
    // of skipping frames. With a period of 50, a frame drawn at 120 ms puts the next at 170.
    lastFrameTime = now;
    if (!decoder_.xNextFrame()) {
        // A frame that cannot be read ends the animation; it is not restarted.
        xStop();
        return;
    }
    draw();
    if (decoder_.xFinished()) {
        xStop();
        // Starts again from the position first asked for, so -1 is centred afresh.
        if (loop) xPlayAt(requestX, requestY);
    }
}

void xcFlc::draw() {
    if (!xDisplay.xIsOpen() || !decoder_.pixels()) return;
    int32_t w = decoder_.width(), h = decoder_.height();
    // Only what lies on the screen is drawn: an animation larger than the
    // display, or placed partly off it, is clipped.
    int32_t left = std::max(screenX, 0), top = std::max(screenY, 0);
    int32_t right = std::min(screenX + w, xDisplay.width), bottom = std::min(screenY + h, xDisplay.height);
    if (right <= left || bottom <= top) return;
    xcScreenWrite write(left, top, right - left, bottom - top);
    int32_t pitch = 0;
    uint8_t* bits = xDisplay.xLock(&pitch, nullptr);
    if (!bits) return;
    for (int32_t row = top; row < bottom; ++row) {
        // With screenX = -10 the copy starts at column 10 of the frame.
        const uint8_t* src = decoder_.pixels() + size_t(row - screenY) * size_t(w) + size_t(left - screenX);
        std::memcpy(bits + size_t(row) * size_t(pitch) + size_t(left), src, size_t(right - left));
    }
    xDisplay.xUnlock();
}
