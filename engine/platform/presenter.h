// Puts the engine's 8-bit framebuffer on the screen through its palette, with
// the cursor drawn on top. The display owns the pixels; the presenter shows them.
// Each present says which rectangles of the frame were written since the one
// before, so a presenter may convert and send only those; a changed palette
// or cursor the presenter notices itself.
// The engine calls present() only while it holds the screen mutex, from the
// main thread or from the cursor thread, so an implementation that must draw
// on one thread hands the frame over to it.
#pragma once
#include <cstdint>

namespace plat {

struct PaletteEntry {
    uint8_t r, g, b;
};

struct CursorImage {
    const uint8_t* pixels = nullptr;  // palette indices, `key` transparent
    int width = 0, height = 0, pitch = 0;
    int x = 0, y = 0;                 // absolute top-left on the screen
    uint8_t key = 11;
    bool visible = false;
};

// A rectangle of the frame, right and bottom edges exclusive.
struct FrameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// What was written to the frame since the previous present.
struct FrameChanges {
    const FrameRect* rects = nullptr;  // on the frame, possibly overlapping
    int count = 0;
    bool whole = true;  // anything may have changed (the safe default)
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows a frame: width x height indices with the given pitch. Pixels
    // outside `changes` are those of the previous present.
    virtual void present(const uint8_t* pixels, int width, int height, int pitch,
                         const PaletteEntry palette[256], const CursorImage& cursor,
                         const FrameChanges& changes = FrameChanges{}) = 0;
    // Frames shown so far.
    virtual uint64_t presentCount() const = 0;
};

}  // namespace plat
