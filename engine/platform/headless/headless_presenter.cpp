/*
 * Keeps a private copy of what was last presented and turns it into a picture on request.
 * present() clips the reported rectangles, copies them from the caller's buffer into frame_, then
 * takes over the palette and the cursor. composited() lays the kept cursor over a copy of that
 * frame, and writeBmp() encodes the result. frame_ holds width_ x height_ bytes with no row
 * padding.
 */
#include "engine/platform/headless/headless_presenter.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/picture.h"
#include "engine/platform/files.h"

namespace plat {

void HeadlessPresenter::present(const uint8_t* pixels, int width, int height, int pitch,
                                const PaletteEntry palette[256], const CursorImage& cursor,
                                const FrameChanges& changes) {
    ++count_;
    taken_.clear();
    // An unusable buffer still counts as a present and empties the frame. The size of 0 x 0 makes
    // the next usable present differ in size, so that one is taken whole.
    if (!pixels || width <= 0 || height <= 0 || pitch < width) {
        width_ = height_ = 0;
        frame_.clear();
    } else {
        if (changes.whole || width != width_ || height != height_) {
            width_ = width;
            height_ = height;
            frame_.resize(size_t(width) * size_t(height));
            taken_.push_back({0, 0, width, height});
        } else {
            for (int i = 0; i < changes.count && changes.rects; ++i) {
                const FrameRect& w = changes.rects[i];
                // With a width of 640, a rectangle from -5 to 10 becomes 0 to 10. One from 650 to
                // 700 becomes 650 to 640, and the test below drops it before its negative width
                // could reach memcpy.
                FrameRect r{std::max(w.left, 0), std::max(w.top, 0), std::min(w.right, width),
                            std::min(w.bottom, height)};
                if (r.left < r.right && r.top < r.bottom) taken_.push_back(r);
            }
        }
        for (const FrameRect& r : taken_)
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(frame_.data() + size_t(y) * size_t(width) + size_t(r.left),
                            pixels + size_t(y) * size_t(pitch) + size_t(r.left), size_t(r.right - r.left));
    }
    if (palette) std::memcpy(palette_, palette, sizeof palette_);
    // This also copies the caller's pixel pointer; the branches below replace it with our own copy
    // or null, as the caller's buffer need not outlive the call.
    cursor_ = cursor;
    cursorPixels_.clear();
    if (cursor.visible && cursor.pixels && cursor.width > 0 && cursor.height > 0 && cursor.pitch >= cursor.width) {
        cursorPixels_.resize(size_t(cursor.width) * size_t(cursor.height));
        for (int y = 0; y < cursor.height; ++y)
            std::memcpy(cursorPixels_.data() + size_t(y) * size_t(cursor.width),
                        cursor.pixels + size_t(y) * size_t(cursor.pitch), size_t(cursor.width));
        cursor_.pixels = cursorPixels_.data();
        cursor_.pitch = cursor.width;
    } else {
        cursor_.pixels = nullptr;
        cursor_.visible = false;
    }
}

std::vector<uint8_t> HeadlessPresenter::composited() const {
    std::vector<uint8_t> out = frame_;
    if (!cursor_.visible || !cursor_.pixels) return out;
    for (int j = 0; j < cursor_.height; ++j) {
        int y = cursor_.y + j;
        if (y < 0 || y >= height_) continue;
        for (int i = 0; i < cursor_.width; ++i) {
            int x = cursor_.x + i;
            if (x < 0 || x >= width_) continue;
            uint8_t p = cursor_.pixels[size_t(j) * size_t(cursor_.pitch) + size_t(i)];
            // Pixels equal to the key are transparent and leave the frame showing.
            if (p != cursor_.key) out[size_t(y) * size_t(width_) + size_t(x)] = p;
        }
    }
    return out;
}

bool HeadlessPresenter::writeBmp(const std::string& winPath) const {
    if (width_ <= 0 || height_ <= 0) return false;
    std::vector<uint8_t> pixels = composited();
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i) {
        rgb[i][0] = palette_[i].r;
        rgb[i][1] = palette_[i].g;
        rgb[i][2] = palette_[i].b;
    }
    std::vector<uint8_t> file = xEncodeBmp8(pixels.data(), width_, height_, width_, rgb);
    return writeFileAtomic(winPath, file.data(), file.size());
}

}  // namespace plat
