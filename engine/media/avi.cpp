/*
 * Plays an AVI clip straight onto the one-byte-per-pixel display, one clip at a time. xPlayAt
 * opens the decoder, saves the pixels the picture will cover, puts a colour cube into the palette
 * and starts the clock. After that xService has to be called repeatedly: it takes the frames that
 * have fallen due from the decoder and passes the newest to show, which dithers it to the cube.
 * xStop undoes all this in turn, so the saved area, the palette and the sound come back together.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/gfx/display.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/media/mci_media.h"
#include "engine/gfx/palette.h"
#include "engine/platform/audio.h"
#include "engine/platform/files.h"
#include "engine/platform/video_decoder.h"
#include "engine/gfx/screen_coords.h"
#include "engine/gfx/graphics.h"
#include "engine/media/media.h"

namespace {

// 4 x 4 ordered-dither thresholds.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The area under the video, put back when it stops (the video stood over
// the display as a window of its own).
struct SavedArea {
    int32_t left = 0, top = 0, width = 0, height = 0;
    // Rows are packed without the display's pitch; an empty vector means there is nothing to put
    // back.
    std::vector<uint8_t> pixels;
} g_under;

// Right and bottom lie just outside the area, so a width is right - left.
struct Clip {
    int32_t left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

// On a 640-wide display a 320-wide picture at x = -20 gives left 0 and right 300; at x = 700 it
// gives left 700 and right 640, which counts as empty.
Clip clipToScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {std::max(x, 0), std::max(y, 0), std::min(x + w, xDisplay.width), std::min(y + h, xDisplay.height)};
}

void saveUnder(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Cleared first, so that a save that gives up below leaves nothing stale for restoreUnder.
    g_under = SavedArea{};
    if (!xDisplay.xIsOpen()) return;
    Clip c = clipToScreen(x, y, w, h);
    if (c.empty()) return;
    xcScreenWrite read(c.left, c.top, c.right - c.left, c.bottom - c.top, false);
    const uint8_t* px = xDisplay.xPixels();
    g_under = {c.left, c.top, c.right - c.left, c.bottom - c.top, {}};
    g_under.pixels.resize(size_t(g_under.width) * size_t(g_under.height));
    for (int32_t row = 0; row < g_under.height; ++row)
        std::memcpy(g_under.pixels.data() + size_t(row) * size_t(g_under.width),
                    px + size_t(c.top + row) * size_t(xDisplay.pitch) + size_t(c.left), size_t(g_under.width));
}

void restoreUnder() {
    if (g_under.pixels.empty() || !xDisplay.xIsOpen()) return;
    Clip c = clipToScreen(g_under.left, g_under.top, g_under.width, g_under.height);
    // The area goes back only if it still lies wholly on the display; after a change to a smaller
    // mode the row offsets would no longer match, and the pixels are dropped.
    if (!c.empty() && c.right - c.left == g_under.width && c.bottom - c.top == g_under.height) {
        xcScreenWrite write(c.left, c.top, g_under.width, g_under.height);
        int32_t pitch = 0;
        if (uint8_t* bits = xDisplay.xLock(&pitch, nullptr)) {
            for (int32_t row = 0; row < g_under.height; ++row)
                std::memcpy(bits + size_t(c.top + row) * size_t(pitch) + size_t(c.left),
                            g_under.pixels.data() + size_t(row) * size_t(g_under.width), size_t(g_under.width));
            xDisplay.xUnlock();
        }
    }
    g_under = SavedArea{};
}

}  // namespace

void xShowVideoColours() {
    if (!xDisplay.xIsOpen()) return;
    // Held over the whole cube, so another thread that takes this mutex does not meet a
    // half-written palette.
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                xDisplay.palette[kVideoCubeFirst + r * 36 + g * 6 + b] = {uint8_t(r * 51), uint8_t(g * 51),
                                                                           uint8_t(b * 51)};
    xDisplay.xChanged();
}

// The threshold depends only on the screen position, so a still part of the picture keeps the same
// pattern from frame to frame.
uint8_t xVideoColour(uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y) {
    // level = floor(c * 5 / 255 + (2t + 1) / 32): exact cube colours stay
    // exact, the others spread between their two neighbours.
    int t = kBayer[y & 3][x & 3];
    // For c = 128 (2.51 steps of 51) thresholds 0-7 give level 2 and 8-15 give level 3, an even
    // mix; 255 with threshold 15 comes to 5.97 and stays at 5.
    auto level = [t](int c) { return std::min(5, (c * 5 * 32 + (2 * t + 1) * 255) / (255 * 32)); };
    return uint8_t(kVideoCubeFirst + level(r) * 36 + level(g) * 6 + level(b));
}

xcAvi::xcAvi() { kind = xMEDIA_AVI; }
xcAvi::~xcAvi() = default;

// Finds the file and notes its path and size; no picture is decoded here. A short header or an
// impossible size is not an error: width and height keep their values, and xPlayAt replaces them
// with the decoder's.
uint16_t xcAvi::xLoad() {
    if (xMediaDisabled()) return xk_ERROR_MEDIAFILE;
    char name[48];
    std::snprintf(name, sizeof name, "%s.AVI", fileName);
    xcFile f;
    if (!f.xOpen(name, xFILE_READ, folderKind)) return xk_ERROR_MEDIAFILE;
    // The main AVI header follows the first 32 bytes; its size fields are at
    // +32 and +36 of it.
    uint8_t head[56];
    if (f.xSeek(32, 0) == 32 && f.xRead(head, sizeof head) == sizeof head) {
        uint32_t w = tavr::getU32(head + 32), h = tavr::getU32(head + 36);
        if (w > 0 && h > 0 && w <= uint32_t(plat::VideoDecoder::kMaxSide) && h <= uint32_t(plat::VideoDecoder::kMaxSide)) {
            width = int32_t(w);
            height = int32_t(h);
        }
    }
    std::snprintf(fullPath, sizeof fullPath, "%s", f.xGetPath());
    f.xClose();
    loaded = 1;
    return 0;
}

void xcAvi::xUnload() {
    if (xMediaDisabled()) return;
    // xStop calls xUnload in its turn, but clears `playing` first, so the two do not call each
    // other endlessly.
    if (playing) xStop();
    loaded = 0;
}

void xcAvi::xPlayAt(int32_t px, int32_t py) {
    if (xMediaDisabled()) return;
    // One video at a time.
    if (xMediaList.watchAvi.mediaId && xMediaList.watchAvi.mediaId != id)
        if (xcMedia* other = xMediaList.xFind(xMediaList.watchAvi.mediaId)) other->xStop();
    if (playing) return;
    // Every way out from here on has to be matched by xSoundOn: the two failures below do it
    // themselves, a started clip does it in xStop.
    xMediaList.xSoundOff();
    if (xLoad() != 0) {
        xMediaList.xSoundOn();
        return;
    }
    auto d = std::make_unique<plat::VideoDecoder>();
    std::string error;
    if (!d->open(plat::nativePath(fullPath), &error, "avi")) {
        xMediaList.xSoundOn();
        return;
    }
    width = d->width();
    height = d->height();
    int32_t screenW = xScreenWidth();
    int32_t screenH = xScreenHeight();
    // A negative argument falls back to the clip's own position, and a negative one of those to
    // the centre: 320 wide on a 640 screen gives 160. The result is stored in x and y below, so a
    // later call with negative arguments uses this place again unless it is itself negative.
    int32_t lx = px >= 0 ? px : (x >= 0 ? x : (screenW - width) / 2);
    int32_t ly = py >= 0 ? py : (y >= 0 ? y : (screenH - height) / 2);
    int32_t sx = lx, sy = ly;
    xLocalToAbs(sx, sy);
    screenX = sx;
    screenY = sy;
    plat::Audio& a = plat::audio();
    a.clearVideoSound();
    d->setSoundSink([&a](const int16_t* frames, size_t count) { a.queueVideoSound(frames, count); }, a.outputRate());
    decoder = std::move(d);
    // Must come before the first frame is drawn, and after any other clip has stopped, because
    // there is only one saved area.
    saveUnder(screenX, screenY, width, height);
    xShowVideoColours();
    x = lx;
    y = ly;
    ended = false;
    havePending = false;
    framesShown = 0;
    lastShownMs = 0;
    // Stands in for the time between frames until two have been seen, so a clip of a single frame
    // at 0 ms ends after 100 ms.
    gapMs = 100;
    haveShown = false;
    startMs = xMediaNow();
    xMediaList.watchAvi = {id, xMEDIA_DEVICE_AVI, 0};
    // xService does nothing unless `playing` is set; the call puts the first frame up without
    // waiting for the next poll.
    playing = 1;
    xService();
}

void xcAvi::xStop() {
    if (xMediaDisabled() || !playing) return;
    // The decoder goes before the sound queue is emptied, since its sink could otherwise queue
    // more.
    decoder.reset();
    pending.clear();
    havePending = false;
    plat::audio().clearVideoSound();
    if (xMediaList.watchAvi.mediaId == id) xMediaList.watchAvi = xMediaWatch{};
    playing = 0;
    xUnload();
    restoreUnder();
    xPalette.xReapply();
    xMediaList.xSoundOn();
}

// Catches up with the clock by dropping late frames: with frames at 0, 40, 80 and 120 ms and the
// first one shown, a poll at 100 ms decodes the next three, shows only 80 and keeps 120 pending.
// At the end of the data `ended` merely halts the servicing; `playing` and the last picture stay
// until xStop.
void xcAvi::xService() {
    if (!playing || !decoder || ended) return;
    uint32_t elapsed = xMediaNow() - startMs;
    std::vector<uint8_t> due;
    bool got = false;
    for (;;) {
        if (!havePending) {
            uint32_t ms = 0;
            if (!decoder->next(pending, &ms)) {
                // Over once the last picture has had its time on screen.
                if (elapsed >= lastShownMs + gapMs) ended = true;
                break;
            }
            pendingMs = ms;
            havePending = true;
        }
        if (pendingMs > elapsed) break;
        if (haveShown && pendingMs > lastShownMs) gapMs = pendingMs - lastShownMs;
        lastShownMs = pendingMs;
        haveShown = true;
        // Swapped, not copied; a skipped frame's memory is reused for the next decode.
        due.swap(pending);
        havePending = false;
        got = true;
    }
    if (got) {
        show(due);
        ++framesShown;
    }
}

void xcAvi::show(const std::vector<uint8_t>& rgb) {
    if (!xDisplay.xIsOpen() || !decoder) return;
    int32_t w = decoder->width(), h = decoder->height();
    // The loops below trust this size, so a buffer of any other length is not drawn.
    if (rgb.size() != size_t(w) * size_t(h) * 3) return;
    Clip c = clipToScreen(screenX, screenY, w, h);
    if (c.empty()) return;
    xcScreenWrite write(c.left, c.top, c.right - c.left, c.bottom - c.top);
    int32_t pitch = 0;
    uint8_t* bits = xDisplay.xLock(&pitch, nullptr);
    if (!bits) return;
    for (int32_t row = c.top; row < c.bottom; ++row) {
        // Skips the source pixels cut off at the top and left: with screenX = -20 each row starts
        // at its pixel 20.
        const uint8_t* src = rgb.data() + (size_t(row - screenY) * size_t(w) + size_t(c.left - screenX)) * 3;
        uint8_t* dst = bits + size_t(row) * size_t(pitch);
        for (int32_t col = c.left; col < c.right; ++col, src += 3) dst[col] = xVideoColour(src[0], src[1], src[2], col, row);
    }
    xDisplay.xUnlock();
}
