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

}  // namespace kitart
