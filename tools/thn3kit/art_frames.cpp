// The main screen's pictures: the backdrops of the three layouts, the frame
// pieces laid over the map view, the lit command cells, the number badge's
// glyphs, the report map's frame, the turn indicator and the diplomacy
// marks.
#include <string>

#include "game/map/sheet_geometry.h"
#include "tools/thn3kit/art_map.h"

namespace kitart {

namespace {

// The command grid's origin per layout (cells 36 x 35, pictures 33 x 32).
const int kGridX[3] = {531, 635, 867}, kGridY[3] = {173, 314, 315};
// The strategic map's place per layout.
const sheet::Rect kStrat[3] = {{534, 4, 100, 125}, {584, 20, 200, 250}, {816, 20, 200, 250}};

// A symbol for command cell n: six simple marks.
void commandSymbol(Canvas& c, int x, int y, int n, uint8_t ink) {
    int cx = x + 16, cy = y + 16;
    switch (n) {
        case 0: c.ring(cx, cy, 9, ink); c.line(cx, cy - 9, cx, cy + 9, ink); break;              // map
        case 1: c.fill(cx - 8, cy - 6, 16, 12, ink); break;                                        // reports
        case 2: c.line(cx - 8, cy + 8, cx + 8, cy - 8, ink); c.line(cx - 8, cy - 8, cx + 8, cy + 8, ink); break;  // battle
        case 3: c.disc(cx, cy, 7, ink); break;                                                     // gold
        case 4: c.polygon({{cx - 9, cy + 8}, {cx, cy - 9}, {cx + 9, cy + 8}}, ink); break;        // magic
        default: c.fill(cx - 2, cy - 9, 4, 18, ink); c.fill(cx - 9, cy - 2, 18, 4, ink); break;   // options
    }
}

// The status panel's figures, 5 x 7 (one row a number, bit 4 leftmost): the
// whole of a digit frame.
const uint8_t kPanelFigures[10][7] = {
    {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},   {14, 17, 1, 2, 4, 8, 31},
    {14, 17, 1, 6, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2},  {31, 16, 30, 1, 1, 17, 14},
    {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},    {14, 17, 17, 14, 17, 17, 14},
    {14, 17, 17, 15, 1, 2, 12},
};

// A sunken plate: a face with its edge lit from below and right.
void plate(Canvas& c, int x, int y, int w, int h, uint8_t face) {
    c.fill(x, y, w, h, face);
    c.bevel(x - 1, y - 1, w + 2, h + 2, kStoneDark, kStoneLight);
}

}  // namespace

Canvas backdrop(int layout) {
    const auto& L = sheet::kMainLayouts[layout];
    Canvas c(L.width, L.height, kPanelDark);
    // A gentle stone texture on the panel.
    for (int y = 0; y < L.height; y += 4)
        for (int x = (y / 4) % 2 * 2; x < L.width; x += 4) c.set(x, y, kPanel);
    // The map's place stays black; the panel's boxes are bevelled.
    c.fill(0, 0, L.mapView.w, L.mapView.h, kBlack);
    sheet::Rect s = kStrat[layout];
    c.bevel(s.x - 3, s.y - 3, s.w + 6, s.h + 6, kStoneDark, kStoneLight, 2);
    c.fill(s.x, s.y, s.w, s.h, kBlack);
    for (int n = 0; n < 6; ++n) {
        int x = kGridX[layout] + (n % 3) * 36, y = kGridY[layout] + (n / 3) * 35;
        c.fill(x, y, 33, 32, kStone);
        c.bevel(x, y, 33, 32, kStoneLight, kStoneDark);
        commandSymbol(c, x, y, n, kStoneBright);
    }
    return c;
}

Canvas framePiece(int layout, int piece) {
    const auto& L = sheet::kMainLayouts[layout];
    sheet::Size s = piece == 0 ? L.topPiece : piece == 3 ? L.bottomPiece : L.sidePiece;
    Canvas c(s.w, s.h, kKey);
    switch (piece) {
        case 0: {  // top: a bar holding the turn-order strip, the turn indicator and the info line
            const int bar = 36;
            c.fill(0, 0, s.w, bar, kStone);
            c.bevel(0, 0, s.w, bar, kStoneLight, kStoneDark, 2);
            for (int x = 0; x < s.w; x += 24) c.polygon({{x, bar}, {x + 12, bar + 8}, {x + 24, bar}}, kStoneDark);
            // The strip: its slots on a dark face (the current side's frame
            // is near-white), the turn number (black) on parchment.
            const int slots = sheet::kStripSlots * sheet::kStripSlot.w;
            plate(c, L.stripX - 1, L.stripY - 1, slots + 2, sheet::kStripSlot.h + 2, kStonePressed);
            plate(c, L.stripX + slots + 3, L.stripY - 1, sheet::kStripNumberRight - slots - 1,
                  sheet::kStripSlot.h + 2, kParchment);
            // The turn indicator's seat.
            const int cx = L.indicatorX + 13, cy = sheet::kTurnIndicatorY + 13;
            c.disc(cx, cy, 20, kStoneDark);
            c.disc(cx, cy, 18, kStone);
            // The info line: the side's name on black (the sides' text
            // colours run from a dark brown to near-white, all of them
            // lighter than black), the clock (black) on parchment, which
            // runs on past the restored 140 pixels so the time of day with
            // seconds fits at the wider layouts.
            const int clockW = sheet::kInfoLine.w - sheet::kInfoClockX + 20;
            const int nameX = L.infoX - sheet::kInfoNameLead;
            plate(c, nameX, L.infoY, sheet::kInfoNameLead + sheet::kInfoClockX - 1, sheet::kInfoLine.h, kBlack);
            c.fill(L.infoX + sheet::kInfoClockX - 1, L.infoY, clockW + 1, sheet::kInfoLine.h, kParchment);
            c.bevel(nameX - 1, L.infoY - 1, sheet::kInfoNameLead + sheet::kInfoClockX + clockW + 2, sheet::kInfoLine.h + 2,
                    kStoneDark,
                    kStoneLight);
            break;
        }
        case 3: {  // bottom: a bar with the end marks' row and a seat for the diplomacy mark
            c.fill(0, s.h - 12, s.w, 12, kStone);
            c.bevel(0, s.h - 12, s.w, 12, kStoneLight, kStoneDark, 2);
            for (int x = 0; x < s.w; x += 24) c.polygon({{x, s.h - 12}, {x + 12, s.h - 20}, {x + 24, s.h - 12}}, kStoneDark);
            const int marksY = L.endMarksY - L.bottomY;
            plate(c, sheet::kEndMarksX - 1, marksY - 1, 8 * sheet::kEndMarkStep + 1, sheet::kEndMark.h + 2,
                  kStonePressed);
            const int cx = L.diplomacyX + 8, cy = L.diplomacyY - L.bottomY + 8;
            c.disc(cx, cy, 12, kStoneDark);
            c.disc(cx, cy, 10, kStone);
            break;
        }
        default: {  // the sides: a narrow column with studs
            const int w = sheet::kFrameColumn;
            int x0 = piece == 1 ? 0 : s.w - w;
            c.fill(x0, 0, w, s.h, kStone);
            c.bevel(x0, 0, w, s.h, kStoneLight, kStoneDark);
            for (int y = 12; y < s.h; y += 48) c.disc(x0 + 4, y, 2, kGold);
            break;
        }
    }
    return c;
}

Canvas mainPictures() {
    Canvas c(sheet::kMainPicturesSheet.w, sheet::kMainPicturesSheet.h, kKey);
    for (int n = 0; n < 6; ++n) {
        sheet::Rect r = sheet::commandCellLit(n);
        c.fill(r.x, r.y, r.w, r.h, kStoneHover);
        c.bevel(r.x, r.y, r.w, r.h, kYellow, kGoldDark);
        commandSymbol(c, r.x, r.y, n, kYellow);
    }
    return c;
}

Canvas editorMarks() {
    Canvas c(sheet::kEditorMarksSheet.w, sheet::kEditorMarksSheet.h, kKey);
    for (int valid = 0; valid < 2; ++valid) {
        sheet::Rect r = sheet::footprintMark(valid);
        const uint8_t ink = valid ? kGreen : kRed, dark = valid ? kGreenDark : kRedDark;
        c.outline(r.x, r.y, r.w, r.h, dark);
        c.outline(r.x + 1, r.y + 1, r.w - 2, r.h - 2, ink);
        c.outline(r.x + 2, r.y + 2, r.w - 4, r.h - 4, dark);
        // A refused square is crossed; a free one gets a corner tick each way.
        if (!valid) {
            c.line(r.x + 6, r.y + 6, r.x + r.w - 7, r.y + r.h - 7, ink);
            c.line(r.x + r.w - 7, r.y + 6, r.x + 6, r.y + r.h - 7, ink);
        } else {
            for (int k = 0; k < 8; ++k) {
                c.set(r.x + 6 + k, r.y + 6, ink), c.set(r.x + 6, r.y + 6 + k, ink);
                c.set(r.x + r.w - 7 - k, r.y + r.h - 7, ink), c.set(r.x + r.w - 7, r.y + r.h - 7 - k, ink);
            }
        }
    }
    return c;
}

Canvas badgeGlyphSheet() {
    Canvas c(sheet::kBadgeGlyphSheet.w, sheet::kBadgeGlyphSheet.h, kKey);
    for (int hl = 0; hl < 2; ++hl) {
        sheet::Rect b = sheet::badgeBackground(hl);
        c.fill(b.x, b.y, b.w, b.h, kBlack);
        c.fill(b.x + 1, b.y + 1, b.w - 2, b.h - 2, hl ? kGold : kStone);
        uint8_t ink = hl ? kBlack : kWhite;
        for (int g = 0; g < 12; ++g) {
            sheet::Rect r = sheet::badgeGlyph(g, hl);
            int x = r.x + (r.w - 6) / 2;
            if (g < 10) {
                c.digits(x, r.y, std::to_string(g), ink, 2);
            } else {
                c.fill(x, r.y + 4, 6, 2, ink);
                if (g == sheet::kGlyphPlus) c.fill(x + 2, r.y + 2, 2, 6, ink);
            }
        }
    }
    return c;
}

Canvas reportFrame() {
    sheet::Size s = sheet::kReportFrameSize;
    sheet::Rect in = sheet::kReportFrameInner;
    Canvas c(s.w, s.h, kStone);
    c.bevel(0, 0, s.w, s.h, kStoneLight, kStoneDark, 2);
    c.fill(in.x - 1, 4, in.w + 2, 13, kStonePressed);
    c.fill(in.x, in.y, in.w, in.h, kKey);
    c.outline(in.x - 1, in.y - 1, in.w + 2, in.h + 2, kBlack);
    return c;
}

Canvas turnIndicatorSheet() {
    Canvas c(sheet::kTurnIndicatorSheet.w, sheet::kTurnIndicatorSheet.h, kKey);
    for (int side = 0; side < 8; ++side)
        for (int col = 0; col <= sheet::kTurnEmptyColumn; ++col) {
            sheet::Rect r = sheet::turnIndicator(side, col);
            bool empty = col == sheet::kTurnEmptyColumn;
            c.fill(r.x, r.y, r.w, r.h, kBlack);
            c.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, empty ? uint8_t(kShade) : sideInk(side, 2));
            if (empty) continue;
            // Frames 1-3 wave a report scroll; frame 0 is the plain icon.
            if (col > 0) {
                c.fill(r.x + 7, r.y + 8 + col, 13, 10, kParchment);
                c.outline(r.x + 7, r.y + 8 + col, 13, 10, kStoneDark);
            }
        }
    return c;
}

Canvas diplomacySheet() {
    Canvas c(sheet::kDiplomacySheet.w, sheet::kDiplomacySheet.h, kKey);
    const uint8_t tone[sheet::kDiplomacyMarks] = {kGreen, kYellow, kGold, kRed, kRedDark, kSky, kMagic2, kGreyLight};
    for (int n = 0; n < sheet::kDiplomacyMarks; ++n) {
        sheet::Rect r = sheet::diplomacyMark(n);
        c.disc(r.x + 8, r.y + 8, 8, kBlack);
        c.disc(r.x + 8, r.y + 8, 7, tone[n]);
        c.digits(r.x + 7, r.y + 6, std::to_string(n), kBlack);
    }
    return c;
}

}  // namespace kitart

namespace kitart {

namespace {

// The glyph of icon column n (0-24) in a 24 x 24 cell at (x, y).
void iconGlyph(Canvas& c, int x, int y, int n, uint8_t ink) {
    const int cx = x + 12, cy = y + 12;
    auto arrow = [&](int dx, int dy, int off) {  // a point towards (dx, dy)
        const int px = cx + dx * (6 - off), py = cy + dy * (6 - off);
        const int bx = cx - dx * (2 + off), by = cy - dy * (2 + off);
        c.polygon({{px, py}, {bx + dy * 6, by + dx * 6}, {bx - dy * 6, by - dx * 6}}, ink);
    };
    switch (n) {
        case 0: arrow(0, -1, 0); break;
        case 1: arrow(0, 1, 0); break;
        case 2: arrow(-1, 0, 0); break;
        case 3: arrow(1, 0, 0); break;
        case 4: c.fill(cx - 6, cy - 1, 13, 3, ink), c.fill(cx - 1, cy - 6, 3, 13, ink); break;
        case 5: c.fill(cx - 6, cy - 1, 13, 3, ink); break;
        case 6:
            for (int d = -1; d <= 1; ++d) c.line(cx - 6 + d, cy - 6, cx + 6 + d, cy + 6, ink), c.line(cx - 6 + d, cy + 6, cx + 6 + d, cy - 6, ink);
            break;
        case 7:
            for (int d = 0; d < 3; ++d) c.line(cx - 6, cy + d - 1, cx - 2, cy + d + 3, ink), c.line(cx - 2, cy + d + 3, cx + 6, cy + d - 6, ink);
            break;
        case 8: c.ring(cx, cy, 7, ink), c.ring(cx, cy, 6, ink); break;
        case 9: c.disc(cx, cy, 6, ink); break;
        case 10: c.fill(cx - 6, cy - 6, 13, 13, ink); break;
        case 11: c.polygon({{cx, cy - 8}, {cx + 8, cy}, {cx, cy + 8}, {cx - 8, cy}}, ink); break;
        case 12: arrow(0, -1, 2), c.fill(cx - 6, cy + 5, 13, 2, ink); break;
        case 13: arrow(0, 1, 2), c.fill(cx - 6, cy - 6, 13, 2, ink); break;
        case 14:  // a keep
            c.fill(cx - 6, cy - 2, 13, 9, ink);
            for (int k = 0; k < 4; ++k) c.fill(cx - 6 + 4 * k, cy - 5, 2, 3, ink);
            break;
        case 15:  // a flag
            c.fill(cx - 5, cy - 8, 2, 16, ink);
            c.polygon({{cx - 3, cy - 8}, {cx + 7, cy - 4}, {cx - 3, cy}}, ink);
            break;
        case 16:  // an eye
            c.polygon({{cx - 8, cy}, {cx, cy - 5}, {cx + 8, cy}, {cx, cy + 5}}, ink);
            c.disc(cx, cy, 2, kKey);
            break;
        case 17:  // a shield
            c.polygon({{cx - 6, cy - 7}, {cx + 6, cy - 7}, {cx + 6, cy + 1}, {cx, cy + 8}, {cx - 6, cy + 1}}, ink);
            break;
        case 18:  // a sword
            c.line(cx - 6, cy + 6, cx + 6, cy - 6, ink), c.line(cx - 5, cy + 6, cx + 6, cy - 5, ink);
            c.line(cx - 6, cy + 1, cx - 1, cy + 6, ink);
            break;
        case 19:  // a star
            c.polygon({{cx, cy - 8}, {cx + 2, cy - 2}, {cx + 8, cy - 2}, {cx + 3, cy + 2}, {cx + 5, cy + 8},
                       {cx, cy + 4}, {cx - 5, cy + 8}, {cx - 3, cy + 2}, {cx - 8, cy - 2}, {cx - 2, cy - 2}},
                      ink);
            break;
        case 20:  // bars
            for (int k = 0; k < 3; ++k) c.fill(cx - 6 + 5 * k, cy + 6 - 4 * (k + 1), 3, 4 * (k + 1), ink);
            break;
        case 21: c.ring(cx, cy - 2, 5, ink), c.fill(cx - 1, cy + 5, 3, 3, ink); break;
        case 22: c.disc(cx, cy, 7, ink), c.digits(cx - 1, cy - 2, "1", kKey); break;
        case 23:  // a scroll
            c.fill(cx - 6, cy - 5, 13, 11, ink);
            for (int k = 0; k < 3; ++k) c.fill(cx - 4, cy - 3 + 3 * k, 9, 1, kKey);
            break;
        default:  // an hourglass
            c.polygon({{cx - 6, cy - 7}, {cx + 6, cy - 7}, {cx, cy}}, ink);
            c.polygon({{cx, cy}, {cx + 6, cy + 7}, {cx - 6, cy + 7}}, ink);
            break;
    }
}

}  // namespace

Canvas smallFrame() {
    sheet::Size s = sheet::kSmallFrameSize;
    sheet::Rect in = sheet::kSmallFrameInner;
    Canvas c(s.w, s.h, kStone);
    c.bevel(0, 0, s.w, s.h, kStoneLight, kStoneDark, 2);
    c.fill(in.x, in.y, in.w, in.h, kKey);
    c.outline(in.x - 1, in.y - 1, in.w + 2, in.h + 2, kBlack);
    // Gold studs on the corners of the window; the outer corners are cut.
    for (int k = 0; k < 4; ++k) {
        const int x = k & 1 ? in.x + in.w - 1 : in.x, y = k & 2 ? in.y + in.h - 1 : in.y;
        c.disc(x, y, 3, kGold);
        c.set(x, y, kGoldDark);
        const int ox = k & 1 ? s.w - 2 : 0, oy = k & 2 ? s.h - 2 : 0;
        c.fill(ox, oy, 2, 2, kKey);
    }
    return c;
}

Canvas iconButtonSheet() {
    Canvas c(sheet::kIconButtonSheet.w, sheet::kIconButtonSheet.h, kKey);
    for (int col = 0; col < sheet::kIconButtonColumns; ++col)
        for (int row = 0; row < sheet::kIconButtonRows; ++row) {
            sheet::Rect r = sheet::iconButton(col, row);
            const bool pressed = row == 1;
            const uint8_t face[4] = {kStone, kStonePressed, kStone, kStoneHover};
            const uint8_t ink[4] = {kBlack, kBlack, kGreyLight, kYellow};
            c.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, face[row]);
            c.bevel(r.x + 1, r.y + 1, r.w - 2, r.h - 2, pressed ? kStoneDark : kStoneLight,
                    pressed ? kStoneLight : kStoneDark);
            c.outline(r.x, r.y, r.w, r.h, kBlack);
            for (int k = 0; k < 4; ++k) c.set(r.x + (k & 1) * (r.w - 1), r.y + (k >> 1) * (r.h - 1), kKey);
            iconGlyph(c, r.x + (pressed ? 1 : 0), r.y + (pressed ? 1 : 0), col, ink[row]);
        }
    return c;
}

Canvas slotSheet() {
    Canvas c(sheet::kSlotSheet.w, sheet::kSlotSheet.h, kKey);
    for (int n = 0; n < sheet::kSlotBackdrops; ++n) {
        sheet::Rect r = sheet::slotBackdrop(n);
        const bool chosen = n >= 9;
        const int side = chosen ? n - 9 : n;  // 8: no side
        if (side == 8 && !chosen) {  // an empty slot
            c.fill(r.x, r.y, r.w, r.h, kShade);
            c.bevel(r.x, r.y, r.w, r.h, kStoneDark, kStoneLight);
            continue;
        }
        c.fill(r.x, r.y, r.w, r.h, sideInk(side, chosen ? 2 : 1));
        c.bevel(r.x, r.y, r.w, r.h, sideInk(side, 3), sideInk(side, 0));
        if (chosen) {
            c.outline(r.x, r.y, r.w, r.h, kGold);
            c.outline(r.x + 1, r.y + 1, r.w - 2, r.h - 2, kYellow);
        }
    }
    for (int kind = 1; kind <= sheet::kKindIcons; ++kind) {
        sheet::Rect r = sheet::kindIcon(kind);
        const int cx = r.x + 8, cy = r.y + 8;
        switch (kind) {
            case 1:  // on foot: a boot
                c.fill(cx - 3, cy - 6, 5, 9, kEarth1), c.fill(cx - 3, cy + 3, 9, 3, kEarth1);
                c.outline(cx - 3, cy - 6, 5, 12, kBlack);
                break;
            case 2:  // in the air: a wing
                c.polygon({{cx - 7, cy + 4}, {cx + 7, cy - 6}, {cx + 3, cy + 6}}, kSky);
                c.line(cx - 7, cy + 4, cx + 7, cy - 6, kSkyDark);
                break;
            case 3:  // on water: waves
                for (int k = 0; k < 3; ++k)
                    for (int i = 0; i < 14; ++i) c.set(cx - 7 + i, cy - 4 + 4 * k + ((i / 2) & 1), kSky);
                break;
            default:  // a hero: a crown
                c.polygon({{cx - 7, cy + 5}, {cx - 7, cy - 5}, {cx - 3, cy}, {cx, cy - 6}, {cx + 3, cy}, {cx + 7, cy - 5},
                           {cx + 7, cy + 5}},
                          kGold);
                c.fill(cx - 7, cy + 4, 15, 2, kGoldDark);
                break;
        }
    }
    // The city screen's value icons: a sword, a heart, a boot, a coin.
    {
        sheet::Rect r = sheet::valueIcon(0);
        c.fill(r.x + 7, r.y + 1, 2, 10, kStoneLight), c.fill(r.x + 4, r.y + 10, 8, 2, kGoldDark);
        c.fill(r.x + 7, r.y + 12, 2, 3, kEarth1);
        r = sheet::valueIcon(1);
        c.polygon({{r.x + 1, r.y + 5}, {r.x + 4, r.y + 2}, {r.x + 8, r.y + 5}, {r.x + 12, r.y + 2}, {r.x + 15, r.y + 5},
                   {r.x + 8, r.y + 14}},
                  kRed);
        r = sheet::valueIcon(2);
        c.fill(r.x + 5, r.y + 2, 5, 9, kEarth1), c.fill(r.x + 5, r.y + 10, 9, 3, kEarth1);
        c.outline(r.x + 5, r.y + 2, 5, 11, kBlack);
        r = sheet::valueIcon(3);
        c.fill(r.x + 3, r.y + 3, 10, 10, kGold), c.outline(r.x + 3, r.y + 3, 10, 10, kGoldDark);
        c.fill(r.x + 7, r.y + 5, 2, 6, kGoldDark);
    }
    // The status panel's pieces.
    const sheet::Rect beyond = sheet::kBeyondSlotsBackdrop;
    c.fill(beyond.x, beyond.y, beyond.w, beyond.h, kStoneDark);
    c.bevel(beyond.x, beyond.y, beyond.w, beyond.h, kShade, kStoneLight);
    for (int k = 4; k < beyond.w - 4; k += 6) c.line(beyond.x + k, beyond.y + 4, beyond.x + 4, beyond.y + k, kShade);
    // Standing still: a post in the ground.
    const sheet::Rect stand = sheet::kStandingIcon;
    c.fill(stand.x + 6, stand.y + 2, 4, 11, kEarth1);
    c.outline(stand.x + 6, stand.y + 2, 4, 11, kBlack);
    c.fill(stand.x + 2, stand.y + 12, 12, 2, kGoldDark);
    // Needs a carrier: a small anchor-like hook.
    const sheet::Rect mark = sheet::kCarrierMark;
    c.fill(mark.x, mark.y, mark.w, mark.h, kSky);
    c.outline(mark.x, mark.y, mark.w, mark.h, kSkyDark);
    c.fill(mark.x + 3, mark.y + 1, 2, 6, kBlack);
    c.fill(mark.x + 1, mark.y + 5, 6, 1, kBlack);
    // Dark plates with a gold edge, so that the light figures read on them as
    // they do on the panel's dark ground.
    for (const sheet::Rect r : {sheet::kStackMovesPlate, sheet::kStrengthBadge, sheet::kMovesBadge}) {
        c.fill(r.x, r.y, r.w, r.h, kBlack);
        c.outline(r.x, r.y, r.w, r.h, kGoldDark);
        c.set(r.x, r.y, kKey), c.set(r.x + r.w - 1, r.y, kKey);
        c.set(r.x, r.y + r.h - 1, kKey), c.set(r.x + r.w - 1, r.y + r.h - 1, kKey);
    }
    // A boot on the plate of the stack's movement points, before the number.
    const sheet::Rect plate = sheet::kStackMovesPlate;
    c.fill(plate.x + 4, plate.y + 2, 3, 6, kParchmentDark), c.fill(plate.x + 4, plate.y + 7, 6, 2, kParchmentDark);
    for (int d = 0; d < 10; ++d) {
        const sheet::Rect r = sheet::panelDigit(d);
        // Light strokes on the key colour: the figure alone shows, as a
        // glyph of text does, on the panel's dark ground and on the dark
        // plates. (A light cell behind it made each figure a block.)
        c.fill(r.x, r.y, r.w, r.h, kKey);
        for (int row = 0; row < 7 && row < r.h; ++row)
            for (int col = 0; col < 5 && col < r.w; ++col)
                if (kPanelFigures[d][row] & (16 >> col)) c.set(r.x + col, r.y + row, kParchment);
    }
    return c;
}

}  // namespace kitart
