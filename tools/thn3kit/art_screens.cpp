// Art of the in-game popups.
#include <utility>
#include <vector>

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

Canvas creditsHeading() {
    const int w = kCreditsHeadingWidth, h = kCreditsHeadingHeight;
    Canvas c(w, h, kBlack);
    // A plate with cut corners, a gold rim and a stone face.
    const std::vector<std::pair<int, int>> plate = {{12, 2}, {w - 13, 2}, {w - 3, h / 2}, {w - 13, h - 3},
                                                    {12, h - 3}, {2, h / 2}};
    c.polygon(plate, kGoldDark);
    const std::vector<std::pair<int, int>> face = {{15, 5}, {w - 16, 5}, {w - 7, h / 2}, {w - 16, h - 6},
                                                   {15, h - 6}, {6, h / 2}};
    c.polygon(face, kStoneDark);
    c.line(15, 5, w - 16, 5, kGold);
    c.line(6, h / 2, 15, 5, kGold);
    c.line(w - 16, 5, w - 7, h / 2, kGold);
    c.line(15, h - 6, w - 16, h - 6, kShade);
    // Two studs at the ends.
    for (int x : {22, w - 23}) {
        c.disc(x, h / 2, 4, kGoldDark);
        c.disc(x, h / 2, 2, kGold);
    }
    return c;
}

Canvas hourglassSheet() {
    const int rows = kHourglassFrames / kHourglassColumns;
    Canvas c(kHourglassCell * kHourglassColumns, kHourglassCell * rows, kKey);
    for (int f = 0; f < kHourglassFrames; ++f) {
        const int x = (f % kHourglassColumns) * kHourglassCell, y = (f / kHourglassColumns) * kHourglassCell;
        // The last four frames turn the glass over: drawn leaning.
        const int lean = f < 20 ? 0 : (f - 19) * 3;
        const int cx = x + 25;
        // Top and bottom boards.
        c.fill(x + 11 + lean, y + 5, 28, 4, kGoldDark);
        c.fill(x + 11 - lean, y + 41, 28, 4, kGoldDark);
        // The glass: two bulbs meeting at the neck.
        c.polygon({{x + 15 + lean, y + 9}, {x + 35 + lean, y + 9}, {cx + 2, y + 25}, {cx - 2, y + 25}}, kSkyDark);
        c.polygon({{cx - 2, y + 25}, {cx + 2, y + 25}, {x + 35 - lean, y + 41}, {x + 15 - lean, y + 41}}, kSkyDark);
        // The sand: the top empties as the bottom fills (frames 0-19).
        const int run = f < 20 ? f : 19;
        const int top = 14 * (19 - run) / 19, bottom = 14 * run / 19;
        if (top > 0)
            c.polygon({{cx - top / 2 - 1 + lean, y + 24 - top}, {cx + top / 2 + 1 + lean, y + 24 - top}, {cx + 1, y + 24},
                       {cx - 1, y + 24}},
                      kSand2);
        if (bottom > 0) c.fill(x + 25 - 9 - lean / 2, y + 41 - bottom, 18, bottom, kSand3);
        if (f < 20 && run < 19) c.line(cx, y + 25, cx, y + 40 - bottom, kSand1);
        c.line(x + 15 + lean, y + 9, cx - 2, y + 25, kWhite);
        c.line(x + 35 - lean, y + 41, cx + 2, y + 25, kGreyLight);
    }
    return c;
}

Canvas campaignPicture() {
    Canvas c(128, 160, kSky);
    // Sky fading into dusk at the top.
    c.fill(0, 0, 128, 40, kSkyDark);
    // Far hills, near hills.
    c.polygon({{0, 100}, {30, 70}, {60, 95}, {95, 64}, {127, 92}, {127, 159}, {0, 159}}, kGrass1);
    c.polygon({{0, 130}, {40, 108}, {80, 126}, {127, 112}, {127, 159}, {0, 159}}, kGrass2);
    // A keep on the far hill: walls, towers and a gate.
    c.fill(80, 70, 30, 28, kStone);
    c.fill(76, 58, 10, 40, kStoneLight);
    c.fill(104, 58, 10, 40, kStoneLight);
    for (int x = 76; x < 114; x += 4) c.fill(x, 54, 2, 4, kStoneLight);
    c.fill(92, 84, 6, 14, kStoneDark);
    // A banner on a pole in front.
    c.line(30, 60, 30, 140, kStoneDark);
    c.polygon({{31, 62}, {58, 66}, {50, 76}, {58, 86}, {31, 82}}, kRed);
    c.line(31, 62, 58, 66, kRedDark);
    c.disc(30, 59, 2, kGold);
    // A road winding from the gate to the front.
    c.polygon({{92, 98}, {98, 98}, {70, 159}, {52, 159}}, kSand2);
    c.outline(0, 0, 128, 160, kStoneDark);
    return c;
}

}  // namespace kitart
