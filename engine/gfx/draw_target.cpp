/*
 * Locks a rectangle of a bitmap or the screen at construction and releases it at destruction, so a
 * caller checks pixels once and draws while the object lives.
 */
#include "engine/gfx/draw_target.h"

#include "engine/gfx/screen_coords.h"

xcDrawTarget::xcDrawTarget(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    if (bmapId == 0) {
        if (!xDisplay.xIsOpen()) return;
        xLocalToAbs(x, y);
        write_.emplace(x, y, w, h);
        xRect r{x, y, x + w, y + h};
        pixels = xDisplay.xLock(&pitch, &r);
        return;
    }
    bmap_ = xBmapList.xFind(bmapId);
    if (!bmap_) return;
    xRect r{x, y, x + w, y + h};
    pixels = bmap_->xLock(&pitch, &r);
}

xcDrawTarget::~xcDrawTarget() {
    // Null pixels is taken to mean that no lock is held.
    if (!pixels) return;
    if (bmap_)
        bmap_->xUnlock();
    else
        xDisplay.xUnlock();
}
