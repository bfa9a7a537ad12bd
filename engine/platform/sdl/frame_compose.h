// The 8-bit frame through its palette into 32-bit pixels (0xAARRGGBB), with
// the engine's cursor laid on top: what the desktop window shows.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/presenter.h"
#include "engine/platform/sdl/palette_expand.h"

namespace plat {

// `out` becomes width x height pixels, rows packed. The cursor is clipped to
// the frame and its key colour is left out.
void composeFrame(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                  const CursorImage& cursor, std::vector<uint32_t>& out);

// What the window must redraw from one present to the next, and the drawing
// of it: only the rectangles written since the last present and the cursor's
// old and new places; a new palette or a new size redraws the whole frame
// once; an unchanged frame redraws nothing. The desktop presenter plans and
// draws into its texture; update() keeps a picture of its own.
class FrameComposer {
public:
    // Brings the picture up to date with a present and appends the
    // rectangles of the picture that changed to `changed` (nothing when
    // nothing did). A frame that cannot be shown leaves no picture.
    void update(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                const CursorImage& cursor, const FrameChanges& changes, std::vector<FrameRect>& changed);
    // update() in two steps, for a caller that draws elsewhere than into
    // picture(): plan() takes the present's palette, size and cursor and
    // appends the rectangles to draw; draw() draws one of them (the frame
    // through the palette, the cursor on top) at `dst`, the rectangle's
    // top-left in a surface of `dstPitch` pixels a row. The picture itself
    // is then left as it was.
    void plan(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
              const CursorImage& cursor, const FrameChanges& changes, std::vector<FrameRect>& changed);
    void draw(const uint8_t* pixels, int pitch, const FrameRect& r, uint32_t* dst, int dstPitch) const;
    // The next update converts the whole frame.
    void invalidate() { valid_ = false; }

    // The picture update() keeps: width() x height() pixels, rows packed;
    // null when there is none. Its memory is taken on first use (the
    // non-const form), so a caller that only plans and draws holds none.
    const uint32_t* picture() const { return picture_.get(); }
    uint32_t* picture();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Cursor {
        bool shown = false;
        int x = 0, y = 0, width = 0, height = 0;
        uint8_t key = 0;
        std::vector<uint8_t> pixels;  // width x height, packed
        FrameRect onFrame;            // the part that lies on the frame
        bool same(const Cursor& o) const;
    };
    Cursor cursorOf(const CursorImage& c) const;

    std::unique_ptr<uint32_t[]> picture_;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    PaletteEntry palette_[256] = {};
    PaletteExpander colours_;  // made from palette_ (all black at first, as palette_)
    Cursor cursor_;
};

}  // namespace plat
