/*
 * Plays one video in a loop that holds the caller until it ends, is stopped or a quit is pending.
 * The checks run from cheap to costly and the first picture is decoded before the display is
 * touched, so each false answer leaves screen and colours as they were. Each pass takes input
 * first, then draws at most one frame by the clock, while the decoder hands sound to the audio
 * queue. Afterwards the flags decide what is cleared, restored and repainted. The outcome is kept
 * for lastVideoPlayback.
 */
#include "game/screens/video.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/event.h"
#include "engine/core/file.h"
#include "engine/core/timer.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/media/media.h"
#include "engine/platform/audio.h"
#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "engine/platform/video_decoder.h"
#include "engine/pump.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/video_header.h"
#include "game/state/machine_context.h"
#include "game/state/preferences.h"

namespace {

VideoPlayback gLast;

// right and bottom lie one past the last pixel. An area wholly off the display comes out of
// clipping with right <= left, which counts as empty.
struct Area {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

Area onDisplay(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {std::max(x, 0), std::max(y, 0), std::min(x + w, xDisplay.width), std::min(y + h, xDisplay.height)};
}

void fillArea(const Area& a, uint8_t colour) {
    if (!xDisplay.xIsOpen() || a.empty()) return;
    xcScreenWrite write(a.left, a.top, a.right - a.left, a.bottom - a.top);
    int32_t pitch = 0;
    uint8_t* bits = xDisplay.xLock(&pitch, nullptr);
    // The lock can fail; the fill is then left out, and no unlock may follow.
    if (!bits) return;
    for (int32_t row = a.top; row < a.bottom; ++row)
        std::memset(bits + size_t(row) * size_t(pitch) + size_t(a.left), colour, size_t(a.right - a.left));
    xDisplay.xUnlock();
}

// A frame at (x, y) of the display, clipped to it.
void drawFrame(const std::vector<uint8_t>& px, int32_t w, int32_t h, int32_t x, int32_t y) {
    Area a = onDisplay(x, y, w, h);
    // The size test guards the copy below, which trusts w and h for its offsets into px.
    if (!xDisplay.xIsOpen() || a.empty() || px.size() != size_t(w) * size_t(h)) return;
    xcScreenWrite write(a.left, a.top, a.right - a.left, a.bottom - a.top);
    int32_t pitch = 0;
    uint8_t* bits = xDisplay.xLock(&pitch, nullptr);
    if (!bits) return;  // this frame is skipped
    // Rows and columns cut off are skipped in the source too: a picture 840 wide centred on an
    // 800-wide display has x = -20, so each row is read from its pixel 20 on.
    for (int32_t row = a.top; row < a.bottom; ++row)
        std::memcpy(bits + size_t(row) * size_t(pitch) + size_t(a.left),
                    px.data() + size_t(row - y) * size_t(w) + size_t(a.left - x), size_t(a.right - a.left));
    xDisplay.xUnlock();
}

// The frame's colours become the engine's in the programs' entries (so a
// screenshot shows them too); the system's stay.
void showColours(const uint8_t rgb[256][3]) {
    // The engine's palette takes six bits a colour part, so the two lowest bits go: 255 becomes
    // 63, 128 becomes 32.
    uint8_t six[kProgramColourCount][3];
    for (int i = 0; i < kProgramColourCount; ++i)
        for (int k = 0; k < 3; ++k) six[i][k] = uint8_t(rgb[kFirstProgramColour + i][k] >> 2);
    xPalette.xSetEntries(kFirstProgramColour, kProgramColourCount, &six[0][0]);
}

// Escape stops (flag 1): the key itself, or the key taken by a control of
// the screen under the video whose hot key it is.
bool isEscape(const xcEvent& ev) {
    if (ev.type == xEV_KEY) return ev.id == 27;
    // An activation at (-1, -1) is taken as coming from a key; one with a real position is a click
    // and does not count as Escape.
    if (ev.type != xEV_ACTIVATED || ev.x != -1 || ev.y != -1) return false;
    const auto* c = dynamic_cast<const xcControl*>(xScreenStack.xFindCtrl(ev.id));
    return c && c->hotKey == 27;
}

bool stops(const xcEvent& ev, int flags) {
    if ((flags & kVideoEscapeStops) && isEscape(ev)) return true;
    // A press of either button (a press outside every control carries id 1,
    // its release 0); a press on a hot area is one too.
    if (flags & kVideoClickStops) {
        if (ev.type == xEV_HOT_PRESSED) return true;
        if ((ev.type == xEV_LEFT_OUTSIDE || ev.type == xEV_RIGHT_OUTSIDE) && ev.id != 0) return true;
    }
    return false;
}

// Used for the first start and again for each loop, where opening anew takes the decoder back to
// the first frame. Pictures without a palette are refused because drawFrame copies palette indices
// straight to the display.
bool openDecoder(plat::VideoDecoder& d, const std::string& native) {
    std::string error;
    if (!d.open(native, &error, "smk")) {
        xLog(1, "video: %s\n", error.c_str());
        return false;
    }
    if (!d.isIndexed()) {
        xLog(1, "video: %s holds no palette pictures\n", native.c_str());
        d.close();
        return false;
    }
    plat::Audio& a = plat::audio();
    d.setSoundSink([&a](const int16_t* frames, size_t count) { a.queueVideoSound(frames, count); }, a.outputRate());
    return true;
}

}  // namespace

const VideoPlayback& lastVideoPlayback() { return gLast; }

bool playVideo(const std::string& name, int32_t folderKind, int flags, int32_t x, int32_t y) {
    // Emptied first, so a refused call does not leave the previous video's record behind.
    gLast = VideoPlayback{};
    // 1-2. Whether and which file plays.
    if (xMediaDisabled() || playerCount() > 1) return false;
    const int mode = readVideoMode();
    if (mode == kVideoNone) return false;
    const std::string file = mode == kVideoLow ? "lo_" + name : name;
    // 3. The file and its header.
    xcFile f;
    if (!f.xOpen(file.c_str(), xFILE_READ, folderKind)) {
        xLog(1, "video: %s is missing\n", file.c_str());
        return false;
    }
    // The engine's file object is opened just to find the real path behind the folder kind; the
    // decoder then opens that path itself.
    const std::string native = plat::nativePath(f.xGetPath());
    f.xClose();
    VideoInfo info;
    if (readVideoHeader(file.c_str(), folderKind, info) != 1) {
        xLog(1, "video: %s is not a video we play\n", file.c_str());
        return false;
    }
    plat::VideoDecoder decoder;
    if (!openDecoder(decoder, native)) return false;
    const int32_t w = decoder.width(), h = decoder.height();
    // A video without one picture we can show changes nothing.
    std::vector<uint8_t> pixels;
    uint8_t colours[256][3], shown[256][3];
    uint32_t due = 0;
    bool pending = decoder.nextIndexed(pixels, colours, &due);
    if (!pending) {
        xLog(1, "video: %s has no picture we can show\n", file.c_str());
        return false;
    }

    // 4. Placed on the display, centred where asked.
    const int32_t px = (x == -1 || (x & 0x8000)) ? (xDisplay.width - w) / 2 : x;
    const int32_t py = (y == -1 || (y & 0x8000)) ? (xDisplay.height - h) / 2 : y;
    const Area area = (flags & kVideoWholeDisplay) ? Area{0, 0, xDisplay.width, xDisplay.height} : onDisplay(px, py, w, h);
    uint8_t saved[256][3];
    // Must come before the first showColours, which overwrites these entries.
    if (flags & kVideoKeepPalette) std::memcpy(saved, xPalette.colours, sizeof saved);
    if (flags & kVideoWholeDisplay) fillArea(area, 0);
    if (xAnimCursor) xAnimCursor->xHide();
    plat::audio().clearVideoSound();
    xLog(0, "video: %s plays (%dx%d, %u frames, flags %d)\n", file.c_str(), int(w), int(h), unsigned(info.frames), flags);
    gLast.file = file;

    // The loop: input first, then the frame that is due.
    bool haveColours = false, stopped = false;
    // gap is how long the last frame stays. The 100 ms hold for a video of one picture, which has
    // no second due time to measure from.
    uint32_t gap = 100, lastMs = 0;
    uint32_t start = xGetMs();
    while (!stopped && !xQuitPending()) {
        xPumpMessage(0);
        // The queue is emptied even after a stop, so input waiting behind the stopping event in
        // this pass does not reach the screen below.
        while (xcEvent* ev = xGetEvent()) {
            if (commonScreenEvent(*ev, kScreenshotStep)) continue;
            if (stops(*ev, flags)) {
                stopped = true;
                gLast.stoppedByInput = true;
            }
        }
        if (stopped) break;
        const uint32_t now = xGetMs() - start;
        // One frame a pass: when playback is late, the frames are drawn one after another, not
        // dropped.
        if (pending && due <= now) {
            // The palette is set just when it changes. haveColours is tested first because shown
            // holds nothing before the first frame.
            if (!haveColours || std::memcmp(shown, colours, sizeof shown) != 0) {
                showColours(colours);
                std::memcpy(shown, colours, sizeof shown);
                haveColours = true;
            }
            drawFrame(pixels, w, h, px, py);
            ++gLast.framesShown;
            // With the last two frames due at 800 and 900 the gap is 100, so the video ends at
            // 1000.
            if (due > lastMs) gap = due - lastMs;
            lastMs = due;
            pending = decoder.nextIndexed(pixels, colours, &due);
        } else if (!pending && now >= lastMs + gap) {
            // The last frame has had its time: the end, or the first again.
            if (!(flags & kVideoLoop) || !openDecoder(decoder, native)) break;
            pending = decoder.nextIndexed(pixels, colours, &due);
            if (!pending) break;
            // Due times begin again with the reopened file, so the clock must too; otherwise the
            // whole second round would be due at once.
            start = xGetMs();
            lastMs = 0;
        }
        plat::clock().waitStep();
    }

    // 5. Closed; the area and colours put back as the flags say.
    decoder.close();
    plat::audio().clearVideoSound();
    // When the screen is to be redrawn, a whole-display video is blanked first, so its last
    // picture is not seen in the restored colours.
    if ((flags & kVideoClearAfter) || ((flags & kVideoWholeDisplay) && (flags & kVideoRedrawAfter))) fillArea(area, 0);
    if (flags & kVideoKeepPalette) xPalette.xSetEntries(kFirstProgramColour, kProgramColourCount, &saved[kFirstProgramColour][0]);
    if (xAnimCursor) xAnimCursor->xShow();
    // Comes after the palette is back, so the screen is repainted in its own colours.
    if (flags & kVideoRedrawAfter) xScreenStack.xRepaint();
    xLog(0, "video: %s ended after %d frames%s\n", file.c_str(), gLast.framesShown,
         gLast.stoppedByInput ? " (stopped)" : "");
    return true;
}
