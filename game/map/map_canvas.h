// Where the map view, its painter and the army figures draw: bitmaps of the
// engine's list by id, id 0 being the screen. The game draws through the
// engine (the default); tests put a canvas in place that records.
#pragma once

class MapCanvas {
public:
    virtual ~MapCanvas() = default;
    virtual bool load(int id) = 0;
    virtual void unload(int id) = 0;
    virtual bool exists(int id) = 0;
    // Opaque, keyed, through the shadow table and through the dim table.
    virtual void copy(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) = 0;
    virtual void copyKeyed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) = 0;
    virtual void copyShadowed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) = 0;
    virtual void copyDimmed(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) = 0;
    // Darkens dst under the source's non-key pixels.
    virtual void castShadow(int src, int sx, int sy, int w, int h, int dst, int dx, int dy) = 0;
    virtual void fill(int dst, int x, int y, int w, int h, int colour) = 0;
    // The height of bitmap `id` in pixels, loading it first; 0 when it does
    // not load or this canvas does not know.
    virtual int height(int id) {
        (void)id;
        return 0;
    }
    // Moves the pixels of bitmap `id` by (dx, dy) within it; what moves off
    // is lost and what is uncovered keeps its old pixels. False when this
    // canvas cannot (its owner then draws the whole bitmap again).
    virtual bool shift(int id, int dx, int dy) {
        (void)id, (void)dx, (void)dy;
        return false;
    }
    virtual void imageFrame(int frame, int x, int y) = 0;
    // Between these two calls no bitmap is added to or taken from the list,
    // so a canvas may keep what it looked up (the painter's many copies).
    virtual void beginFrame() {}
    virtual void endFrame() {}
};

// The canvas in use: the engine's unless a test put another in place.
MapCanvas& mapCanvas();
// Puts a canvas in place (null: the engine's again).
void setMapCanvas(MapCanvas* canvas);
