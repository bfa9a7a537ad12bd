/*
 * Fills the frame table from the resource file and draws frames by id, either by blitting a
 * rectangle of a bitmap to the screen or by passing the draw to a callback. A frame or bitmap id
 * that is not found draws nothing.
 */
#include "engine/gfx/image_frame.h"

#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/core/frame_record.h"
#include "engine/core/le.h"
#include "engine/core/res_file.h"
#include "engine/gfx/screen_coords.h"

xcFrameTable xFrameTable;

void xcImageFrame::xGetRect(int32_t* ox, int32_t* oy, int32_t* w, int32_t* h) const {
    if (ox) *ox = x;
    if (oy) *oy = y;
    if (w) *w = width;
    if (h) *h = height;
}

void xcImageFrame::xGetSize(int32_t* w, int32_t* h) const {
    if (w) *w = width;
    if (h) *h = height;
}

// drawId matters only to a callback, which also receives the frame's own id; a blit ignores it.
// The callback test comes first, so such a frame needs no bitmap.
void xcImageFrame::xDraw(int32_t px, int32_t py, int32_t drawId) const {
    if (drawId < 0) drawId = id;
    if (callback) {
        xCallScreenDraw(drawId, px, py, id);
        return;
    }
    xcBmap* b = xBmapList.xFind(bitmapId);
    if (!b) return;
    if (keyed)
        xTransScr(b, x, y, width, height, px, py);
    else
        xBlitScr(b, x, y, width, height, px, py);
}

uint16_t xcFrameTable::xInit() {
    xResChunkHeader header{};
    if (!xResFile.xFindChunk(xRES_FRAMES, 0, &header)) return xk_ERROR_NOFRAMETABLE;
    std::vector<uint8_t> body = xResFile.xReadChunk(xRES_FRAMES, 0, &header);
    // Record 0 is skipped. An error part-way returns at once and does not remove the frames
    // already added.
    for (int32_t i = 1; i < header.count; ++i) {
        xFrameRecord r{};
        size_t at = size_t(i) * size_t(header.recordSize);
        // The offset is tested before the subtraction, which would otherwise wrap.
        if (size_t(header.recordSize) < sizeof r || at > body.size() ||
            !tavr::loadRecord(r, body.data() + at, body.size() - at))
            return xk_ERROR_FRAMERECORD;
        xcImageFrame f;
        f.id = r.id;
        f.bitmapId = r.bitmapId;
        f.keyed = r.keyed;
        f.callback = r.callback;
        f.x = r.x;
        f.y = r.y;
        f.width = r.width;
        f.height = r.height;
        if (!xAdd(&f)) return xk_ERROR_FRAMERECORD;
    }
    return 0;
}

xcImageFrame* xcFrameTable::xFind(int32_t id) {
    for (auto* f = static_cast<xcImageFrame*>(xFirst(0)); f; f = static_cast<xcImageFrame*>(xNext(1)))
        if (f->id == id) return f;
    return nullptr;
}

void xDrawImageFrame(int32_t id, int32_t x, int32_t y) {
    if (const xcImageFrame* f = xFrameTable.xFind(id)) f->xDraw(x, y, -1);
}
