// The pictures of the new-game set-up page: each side's strip of control
// pictures and their changes, and the cells of the shields dialog.
#include "tools/thn3kit/art_setup.h"

#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_palette.h"

namespace kitart {

namespace {

constexpr int kCell = 40;

// What plays a side, as its picture shows it.
enum Picture { kKind0, kKind1, kKind2, kOff, kHumanHere, kHumanThere };

// The picture at radius r (1..16) centred in the cell at (x, y).
void controlPicture(Canvas& c, int x, int y, int side, Picture p, int r) {
    const int cx = x + kCell / 2, cy = y + kCell / 2;
    if (r <= 0) return;
    switch (p) {
        case kOff:
            c.disc(cx, cy, r, kGreyDark);
            c.ring(cx, cy, r, kBlack);
            for (int w = -1; w <= 1; ++w) {
                c.line(cx - r / 2 + w, cy - r / 2, cx + r / 2 + w, cy + r / 2, kBlack);
                c.line(cx + r / 2 + w, cy - r / 2, cx - r / 2 + w, cy + r / 2, kBlack);
            }
            return;
        case kHumanHere:
        case kHumanThere: {
            const uint8_t rim = p == kHumanHere ? kGold : kGreyLight;
            const int head = r * 2 / 5 + 1;
            c.polygon({{cx - r * 3 / 4, cy + r}, {cx + r * 3 / 4, cy + r}, {cx + r / 3, cy}, {cx - r / 3, cy}},
                      sideInk(side, 2));
            c.disc(cx, cy - r / 3, head, sideInk(side, 3));
            c.ring(cx, cy - r / 3, head, rim);
            c.line(cx - r * 3 / 4, cy + r, cx + r * 3 / 4, cy + r, rim);
            return;
        }
        default: {
            // A computer kind: a shield-like disc with one to three pips.
            c.disc(cx, cy, r, sideInk(side, 2));
            c.ring(cx, cy, r, sideInk(side, 0));
            const int pips = p - kKind0 + 1, pr = r / 6 + 1;
            for (int k = 0; k < pips; ++k) c.disc(cx + (k - (pips - 1) / 2.0) * (pr * 3), cy, pr, kWhite);
            return;
        }
    }
}

// Sequence n of the strip: from one picture to another.
struct Change {
    Picture from, to;
};
constexpr Change kChanges[8] = {{kKind0, kKind1}, {kKind1, kKind2}, {kKind2, kOff},       {kOff, kHumanHere},
                                {kOff, kHumanThere}, {kOff, kKind0},  {kHumanHere, kKind0}, {kHumanThere, kKind0}};

}  // namespace

Canvas sideControlStrip(int side) {
    Canvas c(8 * kCell, 8 * kCell, kKey);
    // Column = sequence, row = frame: the old picture shrinks (frames 0-3),
    // the new one grows (4-7); frame 7, the end, is the new picture whole,
    // and row 0 of the still columns is the picture of each control.
    for (int seq = 0; seq < 8; ++seq)
        for (int f = 0; f < 8; ++f) {
            const Change& ch = kChanges[seq];
            if (f < 4) controlPicture(c, seq * kCell, f * kCell, side, ch.from, 16 * (4 - f) / 4);
            else controlPicture(c, seq * kCell, f * kCell, side, ch.to, 16 * (f - 3) / 4);
        }
    return c;
}

Canvas shieldCellSheet() {
    Canvas c(3 * kShieldCellWidth, kShieldCellHeight, kKey);
    const int w = kShieldCellWidth, h = kShieldCellHeight;
    // The cell's back.
    c.fill(0, 0, w, h, kPanelDark);
    c.bevel(0, 0, w, h, kStoneDark, kStoneLight);
    // An entry without a picture: a hollow shield crossed out.
    c.outline(w + 4, 4, w - 8, h - 10, kGreyLight);
    c.line(w + 4, 4, 2 * w - 5, h - 7, kGreyLight);
    // The chosen entry: a gold rim.
    c.outline(2 * w, 0, w, h, kGold);
    c.outline(2 * w + 1, 1, w - 2, h - 2, kYellow);
    return c;
}

}  // namespace kitart
