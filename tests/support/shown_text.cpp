/*
 * Renders a text by itself into an off-screen bitmap, keeps the coordinates of its glyph pixels,
 * and slides that pattern over an area of the display to find where it stands. findAll does the
 * search; findText takes its first result, and readWhole tries line breaks over it, backtracking
 * when a split leads nowhere. The second half copies the whole display into a Picture, so that two
 * moments can be compared pixel by pixel. Display reads go through pixelAt, which answers -1 off
 * the display, so areas may reach past its edges.
 */
#include "tests/support/shown_text.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"

namespace shown {

namespace {

// The text's glyph pixels, relative to its cell's top-left, with the box
// they fill.
struct Ink {
    // Coordinates can be negative, down to -kMargin, where a glyph reaches left of or above its
    // cell.
    std::vector<std::pair<int, int>> dots;
    // Both corners are inclusive, and they mean something only while dots is not empty.
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

// Blank border round the rendered text, so that glyph pixels falling outside the measured cell are
// still caught.
constexpr int kMargin = 4;

// Row by row, then left to right. The sort in findAll and the binary search in standsAt must use
// this same order.
bool byRow(const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
}

// Draws in colour 1 on a bitmap cleared to 0, then collects the 1s. The result has no dots when
// the font is not in the list, the text is empty or draws nothing, or the bitmap cannot be locked.
Ink inkOf(const std::string& text, int font) {
    Ink ink;
    const int16_t slot = xFontList.xIndexOf(font);
    if (slot < 0 || text.empty()) return ink;
    const int w = xFontList.xGetTextWidth(text.c_str(), font) + 2 * kMargin;
    const int h = xFontList.xGetTextHeight(text.c_str(), font) + 2 * kMargin;
    xcBmap picture;
    picture.xCreateBlank(w, h);
    int32_t pitch = 0;
    uint8_t* px = picture.xLock(&pitch, nullptr);
    if (!px) return ink;
    for (int y = 0; y < h; ++y) std::memset(px + size_t(y) * size_t(pitch), 0, size_t(w));
    picture.xUnlock();
    xFontList.xTextOut(slot, kMargin, kMargin, text.c_str(), 1, 0, 0, xTEXT_PLAIN, xALIGN_LEFT, &picture);
    px = picture.xLock(&pitch, nullptr);
    // Start the box inside out, so that the first dot sets all four sides.
    ink.x1 = w, ink.y1 = h;
    for (int y = 0; px && y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (px[size_t(y) * size_t(pitch) + size_t(x)] != 1) continue;
            ink.dots.emplace_back(x - kMargin, y - kMargin);
            ink.x1 = std::min(ink.x1, x - kMargin), ink.y1 = std::min(ink.y1, y - kMargin);
            ink.x2 = std::max(ink.x2, x - kMargin), ink.y2 = std::max(ink.y2, y - kMargin);
        }
    picture.xUnlock();
    picture.xUnload();
    return ink;
}

int pixelAt(int x, int y) {
    const uint8_t* px = xDisplay.xPixels();
    if (!px || x < 0 || y < 0 || x >= xDisplay.width || y >= xDisplay.height) return -1;
    return px[size_t(y) * size_t(xDisplay.pitch) + size_t(x)];
}

// Whether the ink stands with its cell's top-left at (sx, sy) as a line of
// its own: every glyph pixel in the colour; above the baseline no other
// pixel of the colour in its box (a descender may meet the next line's
// picture), nor within a space's width either side (no longer line holds
// it).
bool standsAt(const Ink& ink, int colour, int sx, int sy, int baseline, int gap) {
    // The cheap test comes first: most wrong places fail on an early glyph pixel.
    for (const auto& [dx, dy] : ink.dots)
        if (pixelAt(sx + dx, sy + dy) != colour) return false;
    // Needs ink.dots sorted by byRow, which findAll does before it calls here.
    auto isInk = [&](int x, int y) {
        return std::binary_search(ink.dots.begin(), ink.dots.end(), std::pair<int, int>(x, y), byRow);
    };
    // With a gap of 5 and ink from x 0 to 20, columns -5 to 25 are checked, so a further letter of
    // the same colour close by rejects the place.
    for (int y = ink.y1; y <= std::min(ink.y2, baseline); ++y)
        for (int x = ink.x1 - gap; x <= ink.x2 + gap; ++x)
            if (pixelAt(sx + x, sy + y) == colour && !isInk(x, y)) return false;
    return true;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string joined(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string line;
    for (size_t i = from; i < to; ++i) line += (line.empty() ? "" : " ") + words[i];
    return line;
}

// Tries the longest run of words first, at each place it stands, and recurses for the rest below
// it. lines and spots serve as a stack: an entry is pushed before the recursion and popped when
// the remaining words do not fit.
bool readFrom(const std::vector<std::string>& words, size_t from, const Spot& above, int font, int colour,
              const Area& area, int linesLeft, std::vector<std::string>& lines, std::vector<Spot>& spots) {
    // Tested before linesLeft, so that a text ending exactly on the last allowed line still
    // counts.
    if (from == words.size()) return true;
    if (linesLeft <= 0) return false;
    for (size_t to = words.size(); to > from; --to) {
        const std::string line = joined(words, from, to);
        const int step = 2 * xFontList.xGetTextHeight(line.c_str(), font);
        for (const Spot& s : findAll(line, font, colour, area)) {
            // The first line has no line above and may stand anywhere. With a text height of 10
            // and the line above at y 40, the next is accepted from y 41 to 60.
            if (above.found() && (s.y <= above.y || s.y - above.y > step)) continue;
            lines.push_back(line);
            spots.push_back(s);
            if (readFrom(words, to, s, font, colour, area, linesLeft - 1, lines, spots)) return true;
            lines.pop_back();
            spots.pop_back();
        }
    }
    return false;
}

}  // namespace

std::vector<Spot> findAll(const std::string& text, int font, int colour, const Area& area) {
    std::vector<Spot> spots;
    Ink ink = inkOf(text, font);
    if (ink.dots.empty()) return spots;
    std::sort(ink.dots.begin(), ink.dots.end(), byRow);
    // The lowest row of an H serves as the font's baseline.
    const int baseline = inkOf("H", font).y2;
    const int gap = std::max(2, int(xFontList.xGetTextWidth(" ", font)) + 1);
    // The ink, not the cell, has to fit the area. For an area at y 10 of height 12 and ink rows 2
    // to 9, sy runs from 8 to 12, which covers display rows 10 to 21.
    for (int sy = area.y - ink.y1; sy + ink.y2 < area.y + area.h; ++sy)
        for (int sx = area.x - ink.x1; sx + ink.x2 < area.x + area.w; ++sx)
            if (standsAt(ink, colour, sx, sy, baseline, gap)) spots.push_back({sx, sy});
    return spots;
}

Spot findText(const std::string& text, int font, int colour, const Area& area) {
    const std::vector<Spot> spots = findAll(text, font, colour, area);
    return spots.empty() ? Spot{} : spots.front();
}

std::vector<std::string> readWhole(const std::string& text, int font, int colour, const Area& area, int maxLines,
                                   std::vector<Spot>* at) {
    std::vector<std::string> lines;
    std::vector<Spot> spots;
    // A text without words succeeds with no lines, so its result looks the same as a text not
    // found.
    if (!readFrom(wordsOf(text), 0, Spot{}, font, colour, area, maxLines, lines, spots)) lines.clear(), spots.clear();
    if (at) *at = spots;
    return lines;
}

int inkColourAt(const std::string& text, int font, const Spot& at) {
    Ink ink = inkOf(text, font);
    if (ink.dots.empty()) return -1;
    std::sort(ink.dots.begin(), ink.dots.end(), byRow);
    return pixelAt(at.x + ink.dots.front().first, at.y + ink.dots.front().second);
}

bool anyInk(int colour, const Area& area) {
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (pixelAt(x, y) == colour) return true;
    return false;
}

}  // namespace shown

namespace shown {

Picture takePicture() {
    Picture p;
    p.width = xDisplay.width;
    p.height = xDisplay.height;
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
    // Rows are packed at the picture's width, without the display's pitch, which is how
    // Picture::at indexes them.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = uint8_t(pixelAt(x, y));
    return p;
}

int Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

bool inside(const Area& a, int x, int y) { return x >= a.x && y >= a.y && x < a.x + a.w && y < a.y + a.h; }

// An empty except contains no point and so leaves nothing out. A pixel off both pictures is equal
// (-1 twice); one off a single picture counts as different.
int differingPixels(const Picture& a, const Picture& b, const Area& in, const Area& except) {
    int n = 0;
    for (int y = in.y; y < in.y + in.h; ++y)
        for (int x = in.x; x < in.x + in.w; ++x)
            if (!inside(except, x, y) && a.at(x, y) != b.at(x, y)) ++n;
    return n;
}

Area changedBounds(const Picture& a, const Picture& b) {
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // The bounds are inclusive, hence the + 1: changes from x 3 to 7 give a width of 5.
    return x1 < 0 ? Area{} : Area{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace shown
