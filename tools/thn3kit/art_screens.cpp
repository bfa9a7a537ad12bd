// Art of the in-game popups.
#include "game/screens/progress.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_palette.h"

namespace kitart {

namespace {

// One strip of the progress bar at (0, top): a trough with rounded ends in
// a stone rim, either empty (dark, with a shadow under its upper lip) or
// full (molten gold, lit along its top).
void barStrip(Canvas& c, int top, bool full) {
    const int w = kProgressBarWidth, h = kProgressBarHeight;
    c.fill(0, top, w, h, kKey);
    // The rim, its ends cut round so the popup shows through the corners.
    const int r = 10;
    c.fill(r, top, w - 2 * r, h, kStoneDark);
    c.fill(0, top + r, w, h - 2 * r, kStoneDark);
    for (int cx : {r, w - 1 - r})
        for (int cy : {top + r, top + h - 1 - r}) c.disc(cx, cy, r, kStoneDark);
    c.fill(r, top + 1, w - 2 * r, 2, kStoneLight);
    c.fill(1, top + r, 2, h - 2 * r, kStoneLight);
    // The channel inside the rim.
    const int x0 = 8, y0 = top + 8, cw = w - 16, ch = h - 16;
    c.fill(x0, y0, cw, ch, kBlack);
    if (!full) {
        c.fill(x0 + 1, y0 + 1, cw - 2, ch - 2, kPanelDark);
        c.fill(x0 + 1, y0 + 1, cw - 2, 6, kShade);
        for (int x = x0 + 12; x < x0 + cw - 4; x += 24) c.line(x, y0 + 10, x, y0 + ch - 4, kPanel);
        return;
    }
    // Bands of the fire ramp, darkest at the bottom, a bright line on top.
    const uint8_t bands[] = {kYellow, kGold, kFire3, kFire2, kFire1, kFire0};
    const int band = (ch - 2) / int(sizeof bands);
    for (int i = 0; i < int(sizeof bands); ++i) c.fill(x0 + 1, y0 + 1 + i * band, cw - 2, band + 1, bands[i]);
    c.fill(x0 + 1, y0 + ch - 2 - band / 2, cw - 2, band / 2 + 1, kFire0);
    c.fill(x0 + 4, y0 + 3, cw - 8, 2, kWhite);
    for (int x = x0 + 12; x < x0 + cw - 4; x += 24) c.line(x, y0 + 10, x, y0 + ch - 4, kGoldDark);
}

}  // namespace

Canvas progressBarSheet() {
    Canvas c(kProgressBarWidth, 2 * kProgressBarHeight, kKey);
    barStrip(c, 0, false);
    barStrip(c, kProgressBarHeight, true);
    return c;
}

Canvas battleSheet() {
    Canvas c(588, 480, kKey);
    // Hit flashes: a star that swells and fades.
    const uint8_t flash[5] = {kWhite, kYellow, kFire3, kFire2, kFire1};
    for (int f = 0; f < 5; ++f) {
        const int x = 48 + 48 * f, r = 4 + 3 * (f < 3 ? f : 4 - f);
        c.disc(x + 24, 24, r, flash[f]);
        c.line(x + 24 - r - 4, 24, x + 24 + r + 4, 24, flash[f]);
        c.line(x + 24, 24 - r - 4, x + 24, 24 + r + 4, flash[f]);
    }
    // The falls, one row each: what the blow looks like as it grows and
    // then leaves the slot empty.
    struct Fall {
        int row;
        uint8_t ink, second;
    };
    const Fall falls[] = {{48, kRed, kRedDark},      {102, kSky, kSkyDark},   {156, kGreyLight, kShade},
                          {210, kMagic2, kMagic0},   {264, kGreen, kGreenDark}, {318, kFire2, kFire0},
                          {426, kYellow, kGoldDark}};
    for (const Fall& fall : falls)
        for (int f = 0; f < 12; ++f) {
            const int x = 49 * f, cx = x + 24, cy = fall.row + 27;
            const int grow = f < 6 ? f : 11 - f;
            c.disc(cx, cy, 4 + 3 * grow, fall.second);
            c.disc(cx, cy, 2 + 2 * grow, fall.ink);
            for (int k = 0; k < 4; ++k) {
                const int d = 6 + 3 * f;
                const int dx = (k & 1) ? d : -d, dy = (k & 2) ? d / 2 : -d / 2;
                c.line(cx, cy, cx + dx, cy + dy, fall.ink);
            }
            if (f >= 9) c.fill(x + 4, fall.row + 40, 41, 4, kShade);
        }
    // Digits 0-9.
    for (int d = 0; d < 10; ++d) {
        c.fill(6 * d, 372, 6, 5, kBlack);
        c.digits(6 * d + 1, 372, std::to_string(d), kWhite);
    }
    // The fighting unit's mark: a gold frame, open inside.
    c.outline(64, 372, 48, 48, kGoldDark);
    c.outline(65, 373, 46, 46, kGold);
    c.outline(66, 374, 44, 44, kGold);
    return c;
}

}  // namespace kitart
