/*
 * Draws screen parts and pictures into new canvases of one-byte colours, using fills, lines,
 * bevels, discs and polygons. Nothing is loaded or kept between calls, so a picture depends only
 * on the arguments and constants. Small painters in the unnamed namespaces put one frame at a
 * given place, and the strip and sheet functions call them to set frames side by side or one under
 * the other. Later strokes cover earlier ones, so the order of calls is part of each picture.
 */
#include "tools/thn3kit/art_widgets.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/thn3kit/art_palette.h"

namespace kitart {

namespace {

// One button face in a state: a black rim, a two-pixel bevel, the face.
void buttonFace(Canvas& c, int x, int y, int w, int h, int state, bool isDefault) {
    // These are the colours of state 0, and of a state outside 1 to 3; the branches change only
    // what differs.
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
    // The fill covers the whole cell, so it comes before the rim on pixel 0 and the bevel on
    // pixels 1 and 2.
    c.fill(x, y, w, h, face);
    c.outline(x, y, w, h, isDefault ? kGold : kBlack);
    c.bevel(x + 1, y + 1, w - 2, h - 2, light, dark, 2);
    // A little carved line under the top edge gives the face some depth.
    if (w > 8 && h > 8) c.line(x + 4, y + 3, x + w - 5, y + 3, bright);
    // Drawn after the bevel, this ring replaces its outer pixel, so a default button has two gold
    // rings and one pixel of bevel left.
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

// Paints one s x s frame at row y for checkStrip and radioStrip, which add the mark on top
// afterwards.
void boxFace(Canvas& c, int y, int s, int state, bool round) {
    uint8_t face = state == 2 ? kGreyLight : state == 1 ? kParchmentDark : state == 3 ? kWhite : kParchment;
    uint8_t light = state == 1 ? kStoneDark : kStoneBright;
    uint8_t dark = state == 1 ? kStoneBright : kStoneDark;
    c.fill(0, y, s, s, kKey);
    if (round) {
        int r = s / 2 - 1;
        // Three discs make a round bevel. With s = 16 the dark one has radius 7 about 8, the light
        // one 6 about 7 and the face 5 about 8, so light stays visible at the upper left and dark
        // at the lower right.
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
                // With s = 16 the strokes run (3, 8) to (7, 12) to (12, 3) within the frame; the
                // second pass, one pixel lower, makes them two pixels thick.
                c.line(3, y + s / 2 + t, s / 2 - 1, y + s - 4 + t, ink);
                c.line(s / 2 - 1, y + s - 4 + t, s - 4, y + 3 + t, ink);
            }
        }
    }
    return c;
}

Canvas gameCheckStrip(int s) {
    Canvas c(s, 8 * s, kBlack);
    for (int i = 0; i < 8; ++i) {
        const int y = i * s, state = i % 4;
        const bool pressed = state == 1, disabled = state == 2;
        // Pressed reverses the gold and dark edges. Disabled gets the dark colour on both, which
        // leaves its rim flat.
        const uint8_t light = pressed || disabled ? kStoneDark : kGold;
        const uint8_t dark = pressed ? kGold : kStoneDark;
        const uint8_t inner = state == 0 ? kStone : disabled ? kBlack : kStonePressed;
        c.fill(0, y, s, s, inner);
        c.bevel(0, y, s, s, light, dark);
        c.outline(1, y + 1, s - 2, s - 2, kBlack);
        if (i >= 4) {
            // A disabled box is black inside, so a black cross would not show on it.
            const uint8_t ink = disabled ? kGoldDark : kBlack;
            c.line(2, y + 2, s - 3, y + s - 3, ink);
            c.line(2, y + s - 3, s - 3, y + 2, ink);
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
    // A pressed arrow moves one pixel right and down. m already holds that shift, so the points
    // below add o to the other coordinates only: the up arrow's tip goes from (8, 4) to (9, 5).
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
    // The lines span the full cell, x 16 to 31, so pieces laid end to end make an unbroken groove.
    // The vertical piece does the same from top to foot.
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
    // This bevel takes pixels 1 and 2 and the inner one the last two before the opening, so a
    // border below 5 would make them overlap.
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
            // The position is the only input, and unsigned arithmetic wraps on overflow by
            // definition.
            unsigned v = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            v ^= v >> 15;
            // Splits the page into a chequerboard of 8 x 8 squares: (8, 0) gives 1, (8, 8) gives
            // 0. Squares of 1 get light and dark specks, the others dark ones only; remaining
            // pixels stay kPanel.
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

Canvas emblem(int s) {
    Canvas c(s, s, kKey);
    const int cx = s / 2;
    // A heater shield: straight sides down to the middle, then curving in
    // to a point at the foot.
    auto shield = [&](int inset) {
        std::vector<std::pair<int, int>> pts;
        // For s = 96 and inset 0 the sides are at 2 and 94, the foot at 95, and the curve starts
        // at 48. bottom has to stay greater than mid, because the curve divides by their
        // difference.
        int l = 2 + inset, r = s - 2 - inset, top = 2 + inset, bottom = s - 1 - inset, mid = s / 2;
        const double quarter = std::acos(-1.0) / 2;
        // The cosine falls from 1 at mid to 0 at the foot, and the half-width with it. For s = 96
        // and inset 0 this side stops at y 94; the tip, (48, 95), is the left side's first point.
        for (int y = mid; y <= bottom; y += 2)  // right side down
            pts.push_back({cx + int(std::lround((r - cx) * std::cos(quarter * (y - mid) / (bottom - mid)))), y});
        for (int y = bottom; y >= mid; y -= 2)  // left side up
            pts.push_back({cx - int(std::lround((cx - l) * std::cos(quarter * (y - mid) / (bottom - mid)))), y});
        pts.push_back({l, top});
        pts.push_back({r, top});
        return pts;
    };
    c.polygon(shield(0), kBlack);
    c.polygon(shield(2), kGold);
    c.polygon(shield(4), kPanel);
    // A lighter quarter at the top left, then a gold cross over the field.
    const int bar = s * 2 / 5;
    // For s = 96 this covers x 6 to 45 and y 6 to 35, ending where the cross begins: its bars take
    // x 46 to 49 and y 36 to 39.
    c.fill(6, 6, cx - 8, bar - 8, kPanelLight);
    c.fill(cx - 2, 6, 4, s - 14, kGold);
    c.fill(6, bar - 2, s - 12, 4, kGold);
    return c;
}

Canvas endgameSheet() {
    Canvas c(kEndgameSheetWidth, kEndgamePictureHeight, kKey);
    const int w = kEndgamePictureWidth, h = kEndgamePictureHeight;
    // Victory: a gold crown above a raised shield, rays behind it.
    const int vx = w / 2, vy = h / 2 + 10;
    for (int a = 0; a < 16; ++a) {
        const double t = a * std::acos(-1.0) / 8;
        c.line(vx, vy, vx + int(std::lround(95 * std::cos(t))), vy + int(std::lround(90 * std::sin(t))),
               a % 2 ? kYellow : kGoldDark);
    }
    c.paste(emblem(96), vx - 48, vy - 40, true);
    c.fill(vx - 36, 20, 72, 18, kGold);
    // Points 17 apart put the last at vx + 32 to vx + 35, flush with the band's right end.
    for (int k = 0; k < 5; ++k) c.fill(vx - 36 + k * 17, 8, 4, 14, kGold);
    c.outline(vx - 36, 20, 72, 18, kGoldDark);
    for (int k = 0; k < 3; ++k) c.disc(vx - 20 + k * 20, 29, 3, kRed);
    // Defeat: a dark, cracked shield lying at an angle, a broken blade.
    const int dx = w + w / 2, dy = h / 2 + 20;
    Canvas fallen = emblem(96);
    // Pixels other than the key colour and black turn to one grey, so the outline stays while the
    // gold cross and the field merge.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            if (fallen.at(x, y) != kKey) fallen.set(x, y, fallen.at(x, y) == kBlack ? kBlack : kGreyDark);
    c.paste(fallen, dx - 48, dy - 48, true);
    c.line(dx - 10, dy - 44, dx + 4, dy - 10, kBlack);
    c.line(dx + 4, dy - 10, dx - 6, dy + 14, kBlack);
    c.line(dx - 6, dy + 14, dx + 8, dy + 44, kBlack);
    c.fill(dx - 80, dy + 56, 70, 5, kStone);
    c.fill(dx - 4, dy + 52, 60, 5, kStone);
    c.fill(dx - 90, dy + 50, 8, 16, kGoldDark);
    // The mark of a side slot no realm fills: a hollow grey shield.
    Canvas empty(kEmptySideWidth, kEmptySideHeight, kKey);
    empty.outline(2, 2, kEmptySideWidth - 4, kEmptySideHeight - 6, kGreyLight);
    empty.line(2, 2, kEmptySideWidth - 3, kEmptySideHeight - 5, kGreyDark);
    c.paste(empty, 2 * w, 0, true);
    return c;
}

Canvas noticeSheet() {
    const int w = kNoticePictureWidth, h = kNoticePictureHeight;
    Canvas c(kNoticeSheetWidth, h, kPanelDark);
    // The map revealed: an unrolled chart of land and water under a sky,
    // its rolled ends at the top and the foot.
    c.fill(0, 0, w, h, kSkyDark);
    c.fill(14, 22, w - 28, h - 44, kParchment);
    c.fill(22, 34, 40, 30, kGrass2);
    c.fill(58, 48, 38, 44, kGrass1);
    c.fill(30, 86, 46, 34, kEarth2);
    c.fill(70, 100, 26, 20, kSand1);
    c.disc(84, 62, 12, kSky);
    c.line(26, 70, 90, 112, kRedDark);
    // The marks step 12 across and 8 down, close to the red line's slope, so they follow it to
    // (84, 108).
    for (int k = 0; k < 5; ++k) c.disc(36 + k * 12, 76 + k * 8, 2, kRed);
    // The rolls start at y 16 and 134 and come after the chart, to cover its ends at 22 and 137.
    for (int edge : {16, h - 26}) {
        c.fill(8, edge, w - 16, 10, kParchmentDark);
        c.outline(8, edge, w - 16, 10, kBlack);
    }
    c.outline(14, 22, w - 28, h - 44, kGoldDark);
    // Armies lost: an empty camp at dusk, a fallen banner and a broken blade.
    const int lx = w;
    c.fill(lx, 0, w, h, kRedDark);
    c.fill(lx, 110, w, 50, kEarth1);
    c.disc(lx + 92, 46, 18, kYellow);
    c.polygon({{lx + 18, 110}, {lx + 46, 70}, {lx + 74, 110}}, kGreyDark);
    c.line(lx + 46, 70, lx + 46, 110, kBlack);
    c.line(lx + 86, 132, lx + 116, 100, kGreyLight);
    c.line(lx + 87, 133, lx + 117, 101, kGreyLight);
    c.line(lx + 70, 146, lx + 82, 136, kGreyLight);
    c.fill(lx + 82, 128, 6, 10, kGoldDark);
    c.line(lx + 12, 150, lx + 60, 124, kStoneDark);
    c.fill(lx + 40, 118, 22, 14, kRed);
    c.outline(lx + 40, 118, 22, 14, kBlack);
    // Gold received: an open chest running over with coins.
    const int gx = 2 * w;
    c.fill(gx, 0, w, h, kPanel);
    c.fill(gx + 20, 88, 88, 52, kStone);
    c.outline(gx + 20, 88, 88, 52, kBlack);
    c.fill(gx + 20, 104, 88, 6, kGoldDark);
    c.fill(gx + 58, 100, 12, 16, kGold);
    c.polygon({{gx + 20, 88}, {gx + 30, 52}, {gx + 98, 52}, {gx + 108, 88}}, kStoneDark);
    // Rows of 6, 5, 4 and 3 coins, built from the bottom. Each starts six pixels further in, so a
    // coin sits between two below: row 0 starts at gx + 34, row 3 at gx + 52.
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 6 - row; ++k) {
            const int cx = gx + 34 + k * 12 + row * 6, cy = 84 - row * 7;
            c.disc(cx, cy, 6, kGold);
            c.ring(cx, cy, 6, kGoldDark);
        }
    for (int k = 0; k < 4; ++k) c.disc(gx + 24 + k * 26, 148, 5, kYellow);
    return c;
}

Canvas manaKindSheet() {
    // Kinds count down from left to right, so kind k starts at x = (3 - k) * 31: kind 3 at 0, kind
    // 1 at 62.
    Canvas c(kManaKindSheetWidth, kManaKindHeight, kKey);
    const int w = kManaKindWidth, cx = w / 2;
    // Kind 3: a flame, three tongues over an ember.
    c.polygon({{cx, 3}, {cx + 9, 18}, {cx + 11, 27}, {cx + 6, 33}, {cx - 6, 33}, {cx - 11, 27}, {cx - 9, 18}}, kBlack);
    c.polygon({{cx, 6}, {cx + 7, 19}, {cx + 9, 27}, {cx + 5, 31}, {cx - 5, 31}, {cx - 9, 27}, {cx - 7, 19}}, kRed);
    c.polygon({{cx, 14}, {cx + 5, 23}, {cx + 4, 30}, {cx - 4, 30}, {cx - 5, 23}}, kFire2);
    c.disc(cx, 27, 2, kYellow);
    // Kind 2: a drop of water.
    const int dx = w + cx;
    c.polygon({{dx, 2}, {dx + 10, 20}, {dx + 11, 26}, {dx + 6, 33}, {dx - 6, 33}, {dx - 11, 26}, {dx - 10, 20}}, kBlack);
    c.polygon({{dx, 5}, {dx + 8, 20}, {dx + 9, 26}, {dx + 5, 31}, {dx - 5, 31}, {dx - 9, 26}, {dx - 8, 20}}, kSky);
    c.line(dx - 5, 20, dx - 5, 27, kWhite);
    c.line(dx - 4, 17, dx - 4, 19, kWhite);
    // Kind 1: an orb with a glint.
    const int ox = 2 * w + cx;
    c.disc(ox, 19, 12, kBlack);
    // Radii 12, 11 and 8 about one centre leave a black rim of one pixel and a kMagic3 ring of
    // three.
    c.disc(ox, 19, 11, kMagic3);
    c.disc(ox, 19, 8, kMagic2);
    c.disc(ox - 4, 15, 2, kWhite);
    return c;
}

}  // namespace kitart
