/*
 * Turns a frame of palette indices plus a cursor into 32-bit pixels, either in one pass or by
 * redrawing just the parts that changed. The incremental way keeps the last size, palette and
 * cursor between presents. plan() compares a present with that state, updates it and appends the
 * rectangles to redraw; draw() then fills a rectangle from the frame and the stored cursor. So
 * plan() has to come before draw(), with the same frame given to both; update() runs the pair into
 * the composer's own picture.
 */
#include "engine/platform/sdl/frame_compose.h"

#include <algorithm>
#include <cstring>

namespace plat {

void composeFrame(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                  const CursorImage& cursor, std::vector<uint32_t>& out) {
    // A frame that cannot be shown empties the output, so the old picture is not left in it. A
    // pitch below the width would make the rows overlap.
    if (!pixels || width <= 0 || height <= 0 || pitch < width) {
        out.clear();
        return;
    }
    PaletteExpander colours;
    colours.set(palette);
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        colours.expand(pixels + size_t(y) * size_t(pitch), out.data() + size_t(y) * size_t(width), size_t(width));
    if (!cursor.visible || !cursor.pixels || cursor.width <= 0 || cursor.height <= 0 || cursor.pitch < cursor.width)
        return;
    // The picture may hang over any edge (its hot spot is at the pointer).
    int x0 = std::max(0, -cursor.x), x1 = std::min(cursor.width, width - cursor.x);
    // Rows of the cursor picture, not of the frame: with cursor.y = 470, height 32 and a frame 480
    // high, y1 is 10 and rows 0 to 9 are drawn. With cursor.y = -5, y0 is 5.
    int y0 = std::max(0, -cursor.y), y1 = std::min(cursor.height, height - cursor.y);
    for (int cy = y0; cy < y1; ++cy) {
        const uint8_t* src = cursor.pixels + size_t(cy) * size_t(cursor.pitch);
        uint32_t* dst = out.data() + size_t(cursor.y + cy) * size_t(width) + cursor.x;
        for (int cx = x0; cx < x1; ++cx)
            if (src[cx] != cursor.key) dst[cx] = colours.pixel(src[cx]);
    }
}

}  // namespace plat

namespace plat {

namespace {

bool overlaps(const FrameRect& a, const FrameRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Copies the cursor and clips its place to the frame. It reads width_ and height_, so plan() must
// have stored the present's size first. A cursor wholly off the frame comes back as not shown.
FrameComposer::Cursor FrameComposer::cursorOf(const CursorImage& c) const {
    Cursor out;
    if (!c.visible || !c.pixels || c.width <= 0 || c.height <= 0 || c.pitch < c.width) return out;
    // The far edges are summed in 64 bits, so a position near the top of the int range cannot
    // overflow before it is clipped.
    FrameRect on{std::max(c.x, 0), std::max(c.y, 0), int(std::min<int64_t>(int64_t(c.x) + c.width, width_)),
                 int(std::min<int64_t>(int64_t(c.y) + c.height, height_))};
    if (on.left >= on.right || on.top >= on.bottom) return out;
    out.shown = true;
    out.x = c.x;
    out.y = c.y;
    out.width = c.width;
    out.height = c.height;
    out.key = c.key;
    out.onFrame = on;
    // The pixels are copied without the pitch's padding, so same() can compare them whole and
    // draw() needs nothing from the caller's cursor.
    out.pixels.resize(size_t(c.width) * size_t(c.height));
    for (int y = 0; y < c.height; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * size_t(c.width), c.pixels + size_t(y) * size_t(c.pitch),
                    size_t(c.width));
    return out;
}

bool FrameComposer::Cursor::same(const Cursor& o) const {
    if (shown != o.shown) return false;
    // Two hidden cursors are equal whatever else they hold, so nothing is redrawn for them.
    if (!shown) return true;
    return x == o.x && y == o.y && width == o.width && height == o.height && key == o.key && pixels == o.pixels;
}

// The rectangle must lie inside the frame, as those from plan() do: nothing is clipped here but
// the cursor. Rows go to dst counted from r.top.
void FrameComposer::draw(const uint8_t* pixels, int pitch, const FrameRect& r, uint32_t* dst, int dstPitch) const {
    const size_t n = size_t(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y)
        colours_.expand(pixels + size_t(y) * size_t(pitch) + size_t(r.left), dst + size_t(y - r.top) * size_t(dstPitch),
                        n);
    const Cursor& c = cursor_;
    if (!c.shown || !overlaps(r, c.onFrame)) return;
    int left = std::max(r.left, c.onFrame.left), right = std::min(r.right, c.onFrame.right);
    int top = std::max(r.top, c.onFrame.top), bottom = std::min(r.bottom, c.onFrame.bottom);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* src = c.pixels.data() + size_t(y - c.y) * size_t(c.width);
        // Shifted back by r.left so that out can be indexed with the frame's own x, like src
        // below.
        uint32_t* out = dst + size_t(y - r.top) * size_t(dstPitch) - r.left;
        for (int x = left; x < right; ++x) {
            uint8_t p = src[x - c.x];
            if (p != c.key) out[x] = colours_.pixel(p);
        }
    }
}

uint32_t* FrameComposer::picture() {
    // The new memory is not cleared. A change of size drops the picture and also plans the whole
    // frame, which fills it.
    if (!picture_ && width_ > 0 && height_ > 0) picture_.reset(new uint32_t[size_t(width_) * size_t(height_)]);
    return picture_.get();
}

void FrameComposer::update(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                           const CursorImage& cursor, const FrameChanges& changes, std::vector<FrameRect>& changed) {
    // The caller's list may already hold rectangles; those before this index are not drawn.
    size_t first = changed.size();
    plan(pixels, width, height, pitch, palette, cursor, changes, changed);
    // After a frame that cannot be shown, plan() may have appended the old area while width_ is 0;
    // there is then no picture to draw into.
    for (size_t i = first; i < changed.size() && width_ > 0; ++i) {
        const FrameRect& r = changed[i];
        draw(pixels, pitch, r, picture() + size_t(r.top) * size_t(width_) + size_t(r.left), width_);
    }
}

void FrameComposer::plan(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                         const CursorImage& cursor, const FrameChanges& changes, std::vector<FrameRect>& changed) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) {
        // The lost area is reported once: the size is zeroed below, so a second bad frame in a row
        // appends nothing.
        if (width_ || height_) changed.push_back({0, 0, width_, height_});
        picture_.reset();
        width_ = height_ = 0;
        valid_ = false;
        cursor_ = Cursor{};
        return;
    }
    // A null palette counts as all black, as it does in PaletteExpander.
    PaletteEntry colours[256] = {};
    if (palette) std::memcpy(colours, palette, sizeof colours);
    const bool newColours = std::memcmp(colours, palette_, sizeof colours) != 0;
    if (!valid_ || changes.whole || width != width_ || height != height_ || newColours) {
        // The tables are made again only when the colours changed.
        if (newColours) {
            // palette_ and colours_ change together; the comparison above stands for the tables
            // only while they match.
            std::memcpy(palette_, colours, sizeof palette_);
            colours_.set(colours);
        }
        if (width != width_ || height != height_) picture_.reset();
        width_ = width;
        height_ = height;
        valid_ = true;
        // Taken after the new size is stored, since the clipping uses it. The whole-frame
        // rectangle covers the old and new cursor places alike.
        cursor_ = cursorOf(cursor);
        changed.push_back({0, 0, width, height});
        return;
    }
    for (int i = 0; i < changes.count && changes.rects; ++i) {
        const FrameRect& w = changes.rects[i];
        // Clipped to the frame, and dropped below if nothing is left, because draw() trusts its
        // rectangle.
        FrameRect r{std::max(w.left, 0), std::max(w.top, 0), std::min(w.right, width), std::min(w.bottom, height)};
        if (r.left < r.right && r.top < r.bottom) changed.push_back(r);
    }
    Cursor now = cursorOf(cursor);
    if (!now.same(cursor_)) {
        // The old place shows the frame again, the new one the cursor.
        if (cursor_.shown) changed.push_back(cursor_.onFrame);
        if (now.shown) changed.push_back(now.onFrame);
        // Replaced before any drawing, so the old place is redrawn without the old cursor. A
        // 16-pixel cursor moving from x 10 to 14 gives two overlapping rectangles; both draw the
        // new cursor, so their order does not matter.
        cursor_ = std::move(now);
    }
}

}  // namespace plat
