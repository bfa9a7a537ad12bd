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
            plate(c, L.infoX, L.infoY, sheet::kInfoClockX - 1, sheet::kInfoLine.h, kBlack);
            c.fill(L.infoX + sheet::kInfoClockX - 1, L.infoY, clockW + 1, sheet::kInfoLine.h, kParchment);
            c.bevel(L.infoX - 1, L.infoY - 1, sheet::kInfoClockX + clockW + 2, sheet::kInfoLine.h + 2, kStoneDark,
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
            int x0 = piece == 1 ? 0 : s.w - 8;
            c.fill(x0, 0, 8, s.h, kStone);
            c.bevel(x0, 0, 8, s.h, kStoneLight, kStoneDark);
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
