/*
 * Carries out the map code's drawing through the engine's bitmap list and holds the canvas that
 * mapCanvas() hands out. The four copy calls use the engine's screen functions when dst is 0 and
 * its bitmap functions otherwise. From beginFrame to endFrame, opaque and keyed copies between
 * bitmaps work on pointers kept in found_ instead of passing ids. setMapCanvas changes the shared
 * gCanvas pointer, which starts at the engine's canvas and returns there on null.
 */
#include "game/map/map_canvas.h"

#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/remap.h"

namespace {

class EngineCanvas final : public MapCanvas {
public:
    void beginFrame() override {
        // Pointers from the last frame are dropped, as bitmaps may have left the list since.
        for (xcBmap*& b : found_) b = nullptr;
        framing_ = true;
    }
    void endFrame() override { framing_ = false; }
    bool load(int id) override { return xLoadBmap(id) != 0; }
    void unload(int id) override { xUnloadBmap(id); }
    bool exists(int id) override { return xBmapList.xFind(id) != nullptr; }
    void copy(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        if (dst == 0) {
            xBlitScrBmap(src, sx, sy, w, h, dx, dy);
        } else if (framing_) {
            xcBmap* s = find(src);
            xcBmap* d = find(dst);
            // An id that is not in the list skips the copy.
            if (s && d) xBlit(s, sx, sy, w, h, d, dx, dy);
        } else {
            xBlitBmap(src, sx, sy, w, h, dst, dx, dy);
        }
    }
    void copyKeyed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        if (dst == 0) {
            xTransBmap(src, sx, sy, w, h, dx, dy);
        } else if (framing_) {
            xcBmap* s = find(src);
            xcBmap* d = find(dst);
            if (s && d) xTransBlit(s, sx, sy, w, h, d, dx, dy);
        } else {
            xTransBmapToBmap(src, sx, sy, w, h, dst, dx, dy);
        }
    }
    void copyShadowed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        if (dst == 0)
            xShadowBlitScr(src, sx, sy, w, h, dx, dy);
        else
            xShadowBlit(src, sx, sy, w, h, dst, dx, dy);
    }
    void copyDimmed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        if (dst == 0)
            xDimBlitScr(src, sx, sy, w, h, dx, dy);
        else
            xDimBlit(src, sx, sy, w, h, dst, dx, dy);
    }
    void castShadow(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) override {
        xCastShadow(src, sx, sy, w, h, dst, dx, dy);
    }
    void fill(int dst, int x, int y, int w, int h, int colour) override { xFillRectIn(dst, x, y, w, h, colour); }
    int height(int id) override {
        xcBmap* b = find(id);
        return b && b->xLoad(0) == 0 ? b->height : 0;
    }
    bool shift(int id, int dx, int dy) override {
        xcBmap* b = xBmapList.xFind(id);
        if (!b || !b->loaded || !b->surface) return false;
        // What remains inside after the move: a 100 by 80 bitmap moved by (-30, 10) keeps 70 by 70
        // pixels, read from (30, 0) and written at (0, 10).
        const int w = b->width - (dx < 0 ? -dx : dx), h = b->height - (dy < 0 ? -dy : dy);
        // Everything moves off, so there is nothing to copy and the shift counts as done.
        if (w <= 0 || h <= 0) return true;
        const int sx = dx < 0 ? -dx : 0, sy = dy < 0 ? -dy : 0, tx = dx < 0 ? 0 : dx, ty = dy < 0 ? 0 : dy;
        // Rows in the order that reads each before it is written over.
        for (int k = 0; k < h; ++k) {
            // Moving down starts with the last row; memmove takes care of overlap within a row.
            int row = dy > 0 ? h - 1 - k : k;
            std::memmove(b->surface + size_t(ty + row) * size_t(b->pitch) + size_t(tx),
                         b->surface + size_t(sy + row) * size_t(b->pitch) + size_t(sx), size_t(w));
        }
        return true;
    }
    void imageFrame(int frame, int x, int y) override { xDrawImageFrame(frame, x, y); }

private:
    // Bitmaps looked up during a frame, by id (ids beyond the table are
    // looked up each time).
    xcBmap* find(int id) {
        if (id < 0 || id >= kFound) return xBmapList.xFind(id);
        // A failed lookup leaves null, so the id is looked up again next time.
        if (!found_[id]) found_[id] = xBmapList.xFind(id);
        return found_[id];
    }
    static constexpr int kFound = 256;
    xcBmap* found_[kFound] = {};
    bool framing_ = false;
};

EngineCanvas gEngine;
MapCanvas* gCanvas = &gEngine;

}  // namespace

MapCanvas& mapCanvas() { return *gCanvas; }
// The pointer is kept as it is, so the canvas must live for as long as it is in place.
void setMapCanvas(MapCanvas* canvas) { gCanvas = canvas ? canvas : &gEngine; }
