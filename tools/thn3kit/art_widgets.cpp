#include "tools/thn3kit/art_widgets.h"

#include <string>

#include "tools/thn3kit/art_palette.h"

namespace kitart {

namespace {

// One button face in a state: a black rim, a two-pixel bevel, the face.
void buttonFace(Canvas& c, int x, int y, int w, int h, int state, bool isDefault) {
    uint8_t face = kStone, light = kStoneLight, dark = kStoneDark, bright = kStoneBright;
    if (state == 1) {
        face = kStonePressed;
        std::swap(light, dark);
        bright = kStoneLight;
    } else if (state == 2) {
        face = kGreyDark;
        light = kGreyLight;
        dark = kShade;
        bright = kGreyLight;
    } else if (state == 3) {
        face = kStoneHover;
        bright = kWhite;
    }
    c.fill(x, y, w, h, face);
    c.outline(x, y, w, h, isDefault ? kGold : kBlack);
    c.bevel(x + 1, y + 1, w - 2, h - 2, light, dark, 2);
    // A little carved line under the top edge gives the face some depth.
    if (w > 8 && h > 8) c.line(x + 4, y + 3, x + w - 5, y + 3, bright);
    if (isDefault) c.outline(x + 1, y + 1, w - 2, h - 2, kGoldDark);
}

}  // namespace

Canvas buttonStrip(int w, int h) {
    Canvas c(w, 5 * h, kBlack);
    for (int state = 0; state < 4; ++state) buttonFace(c, 0, state * h, w, h, state, false);
    buttonFace(c, 0, 4 * h, w, h, 0, true);
    return c;
}

namespace {

void boxFace(Canvas& c, int y, int s, int state, bool round) {
    uint8_t face = state == 2 ? kGreyLight : state == 1 ? kParchmentDark : state == 3 ? kWhite : kParchment;
    uint8_t light = state == 1 ? kStoneDark : kStoneBright;
    uint8_t dark = state == 1 ? kStoneBright : kStoneDark;
    c.fill(0, y, s, s, kKey);
    if (round) {
        int r = s / 2 - 1;
        c.disc(s / 2, y + s / 2, r, dark);
        c.disc(s / 2 - 1, y + s / 2 - 1, r - 1, light);
        c.disc(s / 2, y + s / 2, r - 2, face);
    } else {
        c.fill(0, y, s, s, face);
        c.outline(0, y, s, s, kBlack);
        c.bevel(1, y + 1, s - 2, s - 2, light, dark);
    }
}

}  // namespace

Canvas checkStrip(int s) {
    Canvas c(s, 8 * s, kKey);
    for (int i = 0; i < 8; ++i) {
        int y = i * s, state = i % 4;
        boxFace(c, y, s, state, false);
        if (i >= 4) {
            uint8_t ink = state == 2 ? kGreyDark : kGreen;
            // A tick: down from the left third, then up to the top right.
            for (int t = 0; t < 2; ++t) {
                c.line(3, y + s / 2 + t, s / 2 - 1, y + s - 4 + t, ink);
                c.line(s / 2 - 1, y + s - 4 + t, s - 4, y + 3 + t, ink);
            }
        }
    }
    return c;
}

Canvas radioStrip(int s) {
    Canvas c(s, 8 * s, kKey);
    for (int i = 0; i < 8; ++i) {
        int y = i * s, state = i % 4;
        boxFace(c, y, s, state, true);
        if (i >= 4) c.disc(s / 2, y + s / 2, s / 5, state == 2 ? kGreyDark : kBlack);
    }
    return c;
}

namespace {

// An arrow cell: dir 0 up, 1 down, 2 left, 3 right; state 0 normal, 1 pressed, 2 disabled.
void arrowCell(Canvas& c, int x, int y, int dir, int state) {
    const int s = kSliderCell;
    buttonFace(c, x, y, s, s, state == 1 ? 1 : state == 2 ? 2 : 0, false);
    uint8_t ink = state == 2 ? kGreyLight : kBlack;
    int o = state == 1 ? 1 : 0, m = s / 2 + o;
    std::vector<std::pair<int, int>> tri;
    switch (dir) {
        case 0: tri = {{x + m, y + 4 + o}, {x + 12 + o, y + 11 + o}, {x + 4 + o, y + 11 + o}}; break;
        case 1: tri = {{x + 4 + o, y + 5 + o}, {x + 12 + o, y + 5 + o}, {x + m, y + 12 + o}}; break;
        case 2: tri = {{x + 4 + o, y + m}, {x + 11 + o, y + 4 + o}, {x + 11 + o, y + 12 + o}}; break;
        default: tri = {{x + 5 + o, y + 4 + o}, {x + 12 + o, y + m}, {x + 5 + o, y + 12 + o}}; break;
    }
    c.polygon(tri, ink);
}

}  // namespace

Canvas sliderSheet() {
    const int s = kSliderCell;
    Canvas c(6 * s, 3 * s, kKey);
    for (int state = 0; state < 3; ++state) {
        arrowCell(c, state * s, 0, 0, state);
        arrowCell(c, (3 + state) * s, 0, 1, state);
        arrowCell(c, state * s, s, 2, state);
        arrowCell(c, (3 + state) * s, s, 3, state);
    }
    // Thumb: a raised stud.
    buttonFace(c, 0, 2 * s, s, s, 0, false);
    c.disc(s / 2, 2 * s + s / 2, 3, kStoneBright);
    c.disc(s / 2 + 1, 2 * s + s / 2 + 1, 2, kStoneDark);
    c.disc(s / 2, 2 * s + s / 2, 2, kStoneLight);
    // Track pieces: a sunken groove, across and along.
    c.fill(s, 2 * s, s, s, kShade);
    c.line(s, 2 * s + 2, 2 * s - 1, 2 * s + 2, kBlack);
    c.line(s, 3 * s - 3, 2 * s - 1, 3 * s - 3, kGreyDark);
    c.fill(2 * s, 2 * s, s, s, kShade);
    c.line(2 * s + 2, 2 * s, 2 * s + 2, 3 * s - 1, kBlack);
    c.line(3 * s - 3, 2 * s, 3 * s - 3, 3 * s - 1, kGreyDark);
    return c;
}

Canvas popupFrame(int w, int h, int border) {
    Canvas c(w, h, kKey);
    c.fill(0, 0, w, h, kStone);
    c.fill(border, border, w - 2 * border, h - 2 * border, kKey);
    c.outline(0, 0, w, h, kBlack);
    c.bevel(1, 1, w - 2, h - 2, kStoneLight, kStoneDark, 2);
    // The inner edge is sunk: dark above and left, light below and right.
    c.bevel(border - 2, border - 2, w - 2 * border + 4, h - 2 * border + 4, kStoneDark, kStoneLight, 2);
    for (auto [x, y] : {std::pair{border / 2, border / 2}, std::pair{w - 1 - border / 2, border / 2},
                        std::pair{border / 2, h - 1 - border / 2}, std::pair{w - 1 - border / 2, h - 1 - border / 2}}) {
        c.disc(x, y, border / 3, kGoldDark);
        c.set(x - 1, y - 1, kGold);
    }
    return c;
}

Canvas pageBackground(int w, int h) {
    Canvas c(w, h, kPanel);
    // A woven pattern from a fixed hash: the same picture on every build.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned v = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            v ^= v >> 15;
            int weave = ((x / 8) + (y / 8)) % 2;
            if ((v & 15) == 0)
                c.set(x, y, weave ? kPanelLight : kPanelDark);
            else if (weave && (v & 7) == 1)
                c.set(x, y, kPanelDark);
        }
    c.outline(0, 0, w, h, kBlack);
    c.bevel(1, 1, w - 2, h - 2, kStoneLight, kStoneDark, 3);
    c.outline(4, 4, w - 8, h - 8, kBlack);
    return c;
}

const CursorCell kCursorCells[] = {
    {1, 0, 1, 1, 1, 0},    // pointer: an arrow, hot spot at its tip
    {3, 1, 1, 9, 1, 0},    // over a usable control: an arrow with a gold ring
    {2, 32, 8, 15, 12, 1}, // waiting: a turning hourglass, eight frames in row 4
    // Countdown seconds 20 .. 1 for types 17 .. 36: cells 8 .. 27.
    {17, 8, 1, 15, 12, 0},
    // Travel-time classes 1 .. 5 for types 37 .. 41: cells 2 .. 6.
    {37, 2, 1, 1, 1, 0},
};
const int kCursorCellCount = int(sizeof kCursorCells / sizeof kCursorCells[0]);

namespace {

void arrow(Canvas& c, int x, int y, uint8_t fill) {
    std::vector<std::pair<int, int>> shape = {{x + 1, y + 1},   {x + 1, y + 18}, {x + 5, y + 14}, {x + 8, y + 21},
                                              {x + 11, y + 20}, {x + 8, y + 13}, {x + 14, y + 13}};
    c.polygon(shape, kBlack);
    std::vector<std::pair<int, int>> inner = {{x + 2, y + 3},  {x + 2, y + 15}, {x + 5, y + 12}, {x + 8, y + 19},
                                              {x + 9, y + 19}, {x + 7, y + 12}, {x + 11, y + 12}};
    c.polygon(inner, fill);
}

}  // namespace

Canvas cursorSheet() {
    const int cw = kCursorCellW, ch = kCursorCellH;
    Canvas c(kCursorColumns * cw, kCursorRows * ch, kKey);
    auto cellX = [&](int cell) { return (cell % kCursorColumns) * cw; };
    auto cellY = [&](int cell) { return (cell / kCursorColumns) * ch; };
    // Cell 0: the pointer.
    arrow(c, cellX(0), cellY(0), kWhite);
    // Cell 1: over a usable control: a gold arrow.
    arrow(c, cellX(1), cellY(1), kGold);
    // Cells 2-6: travel-time classes, an arrow with 1 to 5 pips.
    for (int k = 1; k <= 5; ++k) {
        int cell = 1 + k;
        arrow(c, cellX(cell), cellY(cell), kWhite);
        for (int p = 0; p < k; ++p) c.fill(cellX(cell) + 16 + (p % 3) * 5, cellY(cell) + 15 + (p / 3) * 5, 4, 4, kRed);
    }
    // Cells 8-27: countdown 20 .. 1, a figure on a disc.
    for (int n = 20; n >= 1; --n) {
        int cell = 8 + (20 - n);
        int x = cellX(cell), y = cellY(cell);
        c.disc(x + 15, y + 12, 11, kBlack);
        c.disc(x + 15, y + 12, 10, kParchment);
        std::string text = std::to_string(n);
        c.digits(x + 15 - Canvas::digitsWidth(text, 2) / 2, y + 7, text, kRed, 2);
    }
    // Cells 32-39: the hourglass turning over eight frames.
    for (int f = 0; f < 8; ++f) {
        int x = cellX(32 + f), y = cellY(32 + f);
        int sand = f < 6 ? f : 6;  // sand falls for six frames, then the glass turns
        bool turning = f >= 6;
        int top = y + 2, bottom = y + 22;
        if (turning) {
            // Lying on its side half way through the turn.
            c.fill(x + 4, y + 9, 23, 2, kStoneDark);
            c.polygon({{x + 5, y + 11}, {x + 15, y + 12}, {x + 5, y + 14}}, kYellow);
            c.polygon({{x + 25, y + 11}, {x + 15, y + 12}, {x + 25, y + 14}}, kYellow);
            c.fill(x + 4, y + 15, 23, 2, kStoneDark);
            continue;
        }
        c.fill(x + 8, top, 15, 2, kStoneDark);
        c.fill(x + 8, bottom - 1, 15, 2, kStoneDark);
        c.polygon({{x + 9, top + 2}, {x + 22, top + 2}, {x + 16, y + 12}, {x + 15, y + 12}}, kWhite);
        c.polygon({{x + 15, y + 12}, {x + 16, y + 12}, {x + 22, bottom - 1}, {x + 9, bottom - 1}}, kWhite);
        // Sand: the top empties as the bottom fills.
        c.polygon({{x + 10 + sand, top + 3 + sand}, {x + 21 - sand, top + 3 + sand}, {x + 16, y + 12}, {x + 15, y + 12}},
                  kYellow);
        c.fill(x + 10, bottom - 2 - sand, 12, sand + 1, kYellow);
        c.line(x + 15, y + 12, x + 15, bottom - 2, kYellow);
    }
    return c;
}

}  // namespace kitart
