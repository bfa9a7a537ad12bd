/*
 * Shows one frame of the frame table as a screen element and swaps it on request. The frame alone
 * decides the size, so takeSize must run whenever the frame id or the first corner changes.
 */
#include "engine/ui/screen_image.h"

#include "engine/core/control_records.h"
#include "engine/gfx/image_frame.h"
#include "engine/core/le.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"

void xcImage::takeSize() {
    const xcImageFrame* f = xFrameTable.xFind(frameId);
    if (!f) {
        frameId = 0;
        width = height = 0;
    } else {
        width = xRecordCoord(f->width);
        height = xRecordCoord(f->height);
    }
    // A missing frame has width 0, which puts x2 one pixel left of x1.
    x2 = x1 + width - 1;
    y2 = y1 + height - 1;
}

bool xcImage::load(const uint8_t* record, size_t size) {
    xImageRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    id = r.id;
    x1 = xRecordCoord(r.x);
    y1 = xRecordCoord(r.y);
    active = r.active ? 1 : 0;
    frameId = r.frameId;
    typeCode = xCTRL_IMAGE;
    // The frame gives the size, so only the place can be overridden.
    if (!xPlaceFirstCorner(id, &x1, &y1)) return false;
    takeSize();
    return true;
}

void xcImage::draw() {
    if (active) {
        if (const xcImageFrame* f = xFrameTable.xFind(frameId)) {
            // A keyed frame leaves its transparent pixels undrawn, so what was there before would
            // show through unless restored.
            if (f->keyed) {
                xLocalRect r = xGetRect();
                xScreenStack.xRestoreRect(&r);
            }
            f->xDraw(x1, y1, id);
        }
    }
    redraw = 0;
}

void xcImage::xSetFrame(int32_t frame) {
    if (frame == frameId) return;
    const xcImageFrame* old = frameId ? xFrameTable.xFind(frameId) : nullptr;
    // Restored before takeSize, while the corners still describe the old frame; a smaller new
    // frame would otherwise leave its edges behind.
    if ((old && old->keyed) || frame == 0) {
        if (width > 0 && height > 0) {
            xLocalRect r = xGetRect();
            xScreenStack.xRestoreRect(&r);
        }
    }
    frameId = frame;
    takeSize();
    draw();
}
