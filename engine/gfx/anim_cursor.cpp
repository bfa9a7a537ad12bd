/*
 * Keeps the mouse cursor as a small picture beside the framebuffer. xCreateType fills records in a
 * table, xSetType selects one, and draw copies the current frame from its strip into compose,
 * which xOverlay offers for presenting. Following the pointer and advancing frames happen in
 * round, driven either by the thread or by xPoll. The thread and the callers share the selection,
 * position and hide count, so this state must be touched under the screen mutex; xSuspend and
 * xResume do not lock and rely on the caller holding it.
 */
#include "engine/gfx/anim_cursor.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "engine/core/debug_log.h"
#include "engine/platform/backend.h"
#include "engine/gfx/display.h"

xcAnimCursor* xAnimCursor = nullptr;

xcAnimCursor::xcAnimCursor(int32_t max) : maxCursors(max > 0 ? max : 1) {
    xLog(9, "xcAnimCursor::xcAnimCursor: (maxCursors=%d)\n", maxCursors);
    // One work bitmap of the largest frame size serves every type, which is why xCreateType
    // refuses bigger frames.
    compose.xCreateBlank(kCursorMaxFrame, kCursorMaxFrame);
    compose.xLoad(0);
}

xcAnimCursor::~xcAnimCursor() {
    xLog(9, "xcAnimCursor::~xcAnimCursor:\n");
    stop_ = true;
    // Join before taking the mutex: the thread's round locks it as well, so waiting for the thread
    // with the lock held could block forever.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    if (types) {
        for (int32_t i = 0; i < maxCursors; ++i)
            if (types[i].type != 0 && types[i].bitmap) types[i].bitmap->xUnload();
        std::free(types);
        types = nullptr;
        // Undoes the hiding done when the table was allocated, so it belongs inside this test.
        plat::host().showSystemCursor(true);
    }
    current = nullptr;
    compose.xUnload();
    if (xAnimCursor == this) xAnimCursor = nullptr;
    xDisplay.xChanged();
}

// Searching for type 0 finds the first free record, since calloc leaves unused ones zeroed. With
// several records of one type the first wins.
xCursorType* xcAnimCursor::findCursorRec(int32_t type) {
    xLog(10, "xcAnimCursor::findCursorRec: %d\n", type);
    if (!types) return nullptr;
    for (int32_t i = 0; i < maxCursors; ++i)
        if (types[i].type == type) return &types[i];
    return nullptr;
}

uint16_t xcAnimCursor::xCreateType(int32_t type, int32_t bitmapId, int32_t frameWidth, int32_t frameHeight,
                                   int32_t hotX, int32_t hotY, int32_t frameCount, int32_t periodTenths,
                                   int32_t originX, int32_t originY) {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    xLog(9, "xcAnimCursor::xCreateType: type=%d, bm=%d sz=%d,%d\n", type, bitmapId, frameWidth, frameHeight);
    if (!types) {
        types = static_cast<xCursorType*>(std::calloc(size_t(maxCursors), sizeof(xCursorType)));
        if (!types) return xk_ERROR_NOMEMORY;
        plat::host().showSystemCursor(false);
    }
    // Type 0 marks a free record, so it cannot name a cursor.
    xCursorType* rec = type != 0 ? findCursorRec(0) : nullptr;
    if (!rec) return xk_ERROR_NOMEMORY;
    // The work bitmap holds at most 100 x 100.
    if (frameWidth <= 0 || frameHeight <= 0 || frameWidth > kCursorMaxFrame || frameHeight > kCursorMaxFrame)
        return xk_ERROR_NOCURSORBMAP;
    xcBmap* bmap = xBmapList.xFind(bitmapId);
    if (!bmap) return xk_ERROR_NOCURSORBMAP;
    // The bitmap is loaded before the record is filled, so a failed load leaves the record free.
    if (uint16_t r = bmap->xLoad(0)) return r;
    *rec = xCursorType{type,     bitmapId, bmap,    frameWidth,
                       frameHeight, hotX,  hotY,    originX,
                       originY,  frameCount > 0 ? frameCount : 1, periodTenths * 100, kCursorMagic};
    xLog(9, "xcAnimCursor::xCreateType: end\n");
    return 0;
}

int32_t xcAnimCursor::xSetType(int32_t type) {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    xLog(9, "xcAnimCursor::xSetType: %d\n", type);
    int32_t old = current ? current->type : 0;
    xCursorType* rec = type != 0 ? findCursorRec(type) : nullptr;
    if (!rec) {
        xLog(9, "xcAnimCursor::xSetType: bad type\n");
        return old;
    }
    if (rec != current) {
        // A new picture starts at its first frame, placed by its own hot spot.
        if (hideCount == 0) erase();
        current = rec;
        frame = 0;
        // The period counts from now, so the first frame stays for its full time.
        lastTick = uint32_t(plat::clock().ms());
        int32_t px = 0, py = 0;
        plat::host().pointerPosition(px, py);
        x = px - rec->hotX;
        y = py - rec->hotY;
        if (hideCount == 0) draw();
    }
    xLog(9, "xcAnimCursor::xSetType: end\n");
    return old;
}

void xcAnimCursor::xHide() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    // Hides nest: only the first one erases, and only the matching last show draws again.
    if (hideCount++ == 0) erase();
}

void xcAnimCursor::xShow() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    // A show without a hide would leave the count below 0 and the cursor
    // hidden until some later hide; ignore it.
    if (hideCount <= 0) return;
    if (--hideCount == 0 && current) draw();
}

void xcAnimCursor::xSuspend(int32_t sx, int32_t sy, int32_t w, int32_t h) {
    // With the cursor hidden or absent busy stays 0, so there is nothing for xResume to bring
    // back.
    if (!current || drawing_ || hideCount != 0 || busy) return;
    busy = 1;
    // Edges that merely touch count as overlapping: a write at x 60 of width 40 erases a cursor at
    // x 100.
    if (sx + w >= x && x + current->frameWidth >= sx && sy + h >= y && y + current->frameHeight >= sy) {
        erase();
        erasedBySuspend = 1;
    } else {
        erasedBySuspend = 0;
    }
}

void xcAnimCursor::xResume() {
    if (!current || drawing_) return;
    busy = 0;
    // Redraws only what xSuspend erased, and not if the cursor has been hidden in the meantime.
    if (erasedBySuspend && hideCount == 0) draw();
    erasedBySuspend = 0;
}

void xcAnimCursor::draw() {
    if (!current) return;
    xLog(10, "xcAnimCursor::draw: frameNum=%d\n", frame);
    drawing_ = true;
    // Frames run left to right, then down. On a strip 320 wide with frames of 32 there are 10 per
    // row, so frame 12 is column 2 of row 1, moved by the origin.
    int32_t perRow = current->bitmap->width / current->frameWidth;
    if (perRow < 1) perRow = 1;
    int32_t fx = current->frameWidth * (frame % perRow) + current->originX;
    int32_t fy = (frame / perRow) * current->frameHeight + current->originY;
    // A frame that does not lie on its strip shows nothing rather than stale pixels.
    composed_ = xBlit(current->bitmap, fx, fy, current->frameWidth, current->frameHeight, &compose, 0, 0) == 0;
    drawn = 1;
    drawing_ = false;
    xDisplay.xChanged();
}

void xcAnimCursor::redrawFrame() { draw(); }

// No pixels are restored, since the framebuffer never held the cursor. Clearing drawn makes
// xOverlay return an invisible image.
void xcAnimCursor::erase() {
    if (!drawn) return;
    xLog(10, "xcAnimCursor::erase:\n");
    drawn = 0;
    xDisplay.xChanged();
}

void xcAnimCursor::xMoveTo(int32_t px, int32_t py) {
    if (!current) return;
    int32_t nx = px - current->hotX, ny = py - current->hotY;
    // An unmoved pointer stops here, so it does not mark the display as changed on each round.
    if (nx == x && ny == y) return;
    if (hideCount == 0) erase();
    x = nx;
    y = ny;
    if (hideCount == 0) draw();
}

void xcAnimCursor::xStep() {
    if (!current || current->magic != kCursorMagic) return;
    int32_t px = 0, py = 0;
    plat::host().pointerPosition(px, py);
    xMoveTo(px, py);
    uint32_t now = uint32_t(plat::clock().ms());
    // The signed difference keeps this right when the 32-bit clock wraps. The test is strict: with
    // a period of 200 and lastTick 1000 the frame changes at 1201, not 1200. A late step advances
    // one frame only, because lastTick becomes now.
    if (int32_t(now - (lastTick + uint32_t(current->period))) > 0) {
        if (++frame >= current->frameCount) frame = 0;
        lastTick = now;
        if (hideCount == 0) redrawFrame();
    }
}

plat::CursorImage xcAnimCursor::xOverlay() const {
    plat::CursorImage c;
    // A frame that could not be composed is left out here, although drawn is set.
    if (!current || !drawn || hideCount != 0 || !composed_ || !compose.surface) return c;
    c.pixels = compose.surface;
    c.width = current->frameWidth;
    c.height = current->frameHeight;
    c.pitch = compose.pitch;
    c.x = x;
    c.y = y;
    c.key = kColourKey;
    c.visible = true;
    return c;
}

void xcAnimCursor::round() {
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    // A round that falls between xSuspend and xResume is skipped whole, so it neither moves the
    // cursor nor presents a half-finished write.
    if (!current || busy) return;
    xStep();
    xDisplay.xPresentIfDue();
}

void xcAnimCursor::xStartThread() {
    // A joinable thread counts as running, so a second call does nothing.
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (paused) continue;
            round();
        }
    });
}

void xcAnimCursor::xPoll() {
    // Does nothing once the thread exists, so the two never both step the cursor.
    if (thread_.joinable() || paused) return;
    uint64_t now = plat::clock().ms();
    if (now - lastRound_ < 10) return;
    lastRound_ = now;
    round();
}
