/*
 * Draws shapes into a row-by-row array of ink numbers and encodes the result as a BMP. Lines,
 * discs, rings, polygons and pasted pictures go pixel by pixel through the bounds check in set,
 * while digits are built from small rectangles. Inks are turned into palette entries only on
 * export, so drawing never depends on a palette.
 */
#include "tools/thn3kit/art_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "engine/gfx/picture.h"

namespace kitart {

// A negative size becomes 0 and gives an empty canvas. The pixel array is sized from the clamped
// members, so they must stay declared before it.
Canvas::Canvas(int width, int height, uint8_t fillColour)
    : w_(std::max(width, 0)), h_(std::max(height, 0)), px_(size_t(w_) * size_t(h_), fillColour) {}

uint8_t Canvas::at(int x, int y) const {
    // Outside the canvas the answer is 0, which can't be told from a pixel of ink 0.
    return x >= 0 && y >= 0 && x < w_ && y < h_ ? px_[size_t(y) * size_t(w_) + size_t(x)] : 0;
}

void Canvas::set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * size_t(w_) + size_t(x)] = c;
}

void Canvas::fill(int x, int y, int w, int h, uint8_t c) {
    for (int j = std::max(y, 0); j < std::min(y + h, h_); ++j)
        for (int i = std::max(x, 0); i < std::min(x + w, w_); ++i) px_[size_t(j) * size_t(w_) + size_t(i)] = c;
}

void Canvas::outline(int x, int y, int w, int h, uint8_t c) { bevel(x, y, w, h, c, c); }

void Canvas::bevel(int x, int y, int w, int h, uint8_t light, uint8_t dark, int depth) {
    // Stops when the rectangle is used up: 5 pixels wide and high at depth 4 gives three rings.
    for (int d = 0; d < depth && w - 2 * d > 0 && h - 2 * d > 0; ++d) {
        int x0 = x + d, y0 = y + d, x1 = x + w - 1 - d, y1 = y + h - 1 - d;
        line(x0, y0, x1, y0, light);
        line(x0, y0, x0, y1, light);
        // Drawn after the light edges, so dark wins the top-right and bottom-left corners.
        line(x1, y0, x1, y1, dark);
        line(x0, y1, x1, y1, dark);
    }
}

void Canvas::line(int x1, int y1, int x2, int y2, uint8_t c) {
    // Bresenham's line, both ends included; dy is kept negative so one error term serves both
    // axes. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1), (3,1).
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    for (;;) {
        set(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Canvas::disc(int cx, int cy, int r, uint8_t c) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r + r) set(cx + x, cy + y, c);
}

void Canvas::ring(int cx, int cy, int r, uint8_t c) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            int d = x * x + y * y;
            // Exactly the pixels of disc r that disc r - 1 lacks: for r = 2, squared distances 3
            // to 6.
            if (d <= r * r + r && d > (r - 1) * (r - 1) + (r - 1)) set(cx + x, cy + y, c);
        }
}

void Canvas::polygon(const std::vector<std::pair<int, int>>& pts, uint8_t c) {
    if (pts.size() < 3) return;
    for (int y = 0; y < h_; ++y) {
        std::vector<int> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            // An edge from 10 to 20 counts for rows 10 to 19, so a shared corner isn't counted
            // twice. Level edges are skipped, which keeps the division below from dividing by
            // zero.
            if ((ay <= y) == (by <= y)) continue;
            xs.push_back(ax + (y - ay) * (bx - ax) / (by - ay));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings 3 and 7 fill columns 3 to 6; the right one is left out.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = xs[i]; x < xs[i + 1]; ++x) set(x, y, c);
    }
}

void Canvas::paste(const Canvas& src, int x, int y, bool keyed, uint8_t key) {
    for (int j = 0; j < src.h_; ++j)
        for (int i = 0; i < src.w_; ++i) {
            uint8_t p = src.px_[size_t(j) * size_t(src.w_) + size_t(i)];
            if (!keyed || p != key) set(x + i, y + j, p);
        }
}

namespace {
// 3 x 5 figures, one row a nibble (bit 2 leftmost).
const uint8_t kFigures[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
}  // namespace

int Canvas::digitsWidth(const std::string& text, int scale) {
    // The last figure has no gap after it: two at scale 2 take 14.
    return text.empty() ? 0 : int(text.size()) * 4 * scale - scale;
}

void Canvas::digits(int x, int y, const std::string& text, uint8_t c, int scale) {
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (kFigures[ch - '0'][row] & (4 >> col)) fill(x + col * scale, y + row * scale, scale, scale, c);
        }
        // Other characters draw nothing but still take a figure's width.
        x += 4 * scale;
    }
}

std::vector<uint8_t> Canvas::entries(const ArtPalette& palette) const {
    std::vector<uint8_t> indices(px_.size());
    // Values beyond the inks become the key entry, so the palette is never read past its inks.
    for (size_t i = 0; i < px_.size(); ++i) indices[i] = px_[i] < kInkCount ? palette.entry[px_[i]] : kKeyEntry;
    return indices;
}

std::vector<uint8_t> Canvas::bmp(const ArtPalette& palette) const {
    return xEncodeBmp8(entries(palette).data(), w_, h_, w_, palette.table);
}

std::vector<uint8_t> Canvas::rleBmp(const ArtPalette& palette) const {
    return xEncodeBmp8Rle(entries(palette).data(), w_, h_, w_, palette.table);
}

}  // namespace kitart
