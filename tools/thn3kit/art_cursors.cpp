/*
 * Draws the game's mouse cursors pixel by pixel and gathers them on one sheet. draw() starts from
 * a cell filled with the key colour, picks a shape helper by cursor type and passes the frame on
 * where the shape moves. Most shapes then get a black edge from outline(), while the pointer, the
 * hand and the number badges return early because they bring their own. cursorSheet() walks
 * kAnimCursorTypes and pastes each frame at the place the table gives. The helpers share no state
 * and write on the canvas they are handed, so within a helper later strokes cover earlier ones.
 */
#include "tools/thn3kit/art_cursors.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/state/anim_cursor_table.h"

namespace kitart {

namespace {

using Points = std::vector<std::pair<int, int>>;

// Small pictures written out by hand: one character a pixel.
Ink inkOf(char ch) {
    switch (ch) {
        case 'K': return kBlack;
        case 'W': return kWhite;
        case 'w': return kGreyLight;
        case 'Y': return kYellow;
        case 'G': return kGold;
        case 'g': return kGoldDark;
        // A space, like any letter not listed, becomes the key ink, which sprite() leaves undrawn.
        default: return kKey;
    }
}

// Rows may differ in length, since each one ends at its own terminating zero. Blanks leave
// whatever the canvas held before.
void sprite(Canvas& c, int x, int y, std::initializer_list<const char*> rows) {
    int j = 0;
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i)
            if (inkOf(row[i]) != kKey) c.set(x + i, y + j, inkOf(row[i]));
        ++j;
    }
}

// A black edge round everything drawn, so that a cursor reads on any
// background.
void outline(Canvas& c) {
    // The tests read this untouched copy. Reading c itself would take freshly set black pixels for
    // drawn ones, and the edge would creep on across the cell as the scan goes.
    Canvas before = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (before.at(x, y) != kKey) continue;
            bool edge = false;
            // Looks at all eight neighbours, so corners are closed diagonally too. The pass over
            // the pixel itself does no harm, because it is known to be key here.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // The bounds are tested before at() is called, so pixels on the rim of the
                    // cell do not read outside it.
                    edge = nx >= 0 && ny >= 0 && nx < c.width() && ny < c.height() && before.at(nx, ny) != kKey;
                }
            if (edge) c.set(x, y, kBlack);
        }
}

// Three strokes, the line itself, one a pixel to the right and one a pixel lower, so the line
// grows right and down from the points given.
void thickLine(Canvas& c, int x1, int y1, int x2, int y2, uint8_t ink) {
    c.line(x1, y1, x2, y2, ink);
    c.line(x1 + 1, y1, x2 + 1, y2, ink);
    c.line(x1, y1 + 1, x2, y2 + 1, ink);
}

// The pointer of type 1, its tip at (0, 0).
void pointer(Canvas& c) {
    sprite(c, 0, 0,
           {"K",
            "KK",
            "KWK",
            "KWWK",
            "KWWWK",
            "KWWWWK",
            "KWWWWWK",
            "KWWWWWWK",
            "KWWWWWWWK",
            "KWWWWWWWWK",
            "KWWWWWWWWWK",
            "KWWWWWWKKKKK",
            "KWWWKWWK",
            "KWWK KWWK",
            "KWK  KWWK",
            "KK    KWWK",
            "K     KWWK",
            "       KK"});
}

// A smaller pointer for the cursors that carry a figure beside it.
void smallPointer(Canvas& c) {
    sprite(c, 0, 0,
           {"K",
            "KK",
            "KWK",
            "KWWK",
            "KWWWK",
            "KWWWWK",
            "KWWWWWK",
            "KWWWKKKK",
            "KWKWK",
            "KK KWK",
            "K   KK"});
}

// Over a usable control: a gold hand, the fingertip at (3, 0).
void hand(Canvas& c) {
    sprite(c, 0, 0,
           {"  KK",
            " KYYK",
            " KYYK",
            " KYYK",
            " KYYKKK",
            " KYYKYYKKK",
            " KYYKYYKYYKK",
            " KYYKYYKYYKYK",
            "KKYYYYYYYYKYK",
            "KYKYYYYYYYYYK",
            "KYYYYYYYYYYYK",
            " KYYYYYYYYYGK",
            "  KYYYYYYYYGK",
            "  KYYYYYYYGK",
            "   KYYYYYYGK",
            "   KGGGGGGGK",
            "   KKKKKKKKK"});
}

// A number on a plate beside a small pointer: the countdown's seconds (red
// on parchment) or the travel-time class's turns (white on green).
void badge(Canvas& c, int number, uint8_t field, uint8_t rim, uint8_t ink) {
    // The plate covers columns 11 to 30 and rows 6 to 22, which keeps it inside the 32 x 25 cell
    // and to the right of the small pointer.
    const int x = 11, y = 6, w = 20, h = 17;
    // Two overlapping black fills, each a pixel short in the other's direction, leave the four
    // corner pixels out and so round the plate.
    c.fill(x + 1, y, w - 2, h, kBlack);
    c.fill(x, y + 1, w, h - 2, kBlack);
    c.fill(x + 1, y + 1, w - 2, h - 2, rim);
    c.fill(x + 2, y + 2, w - 4, h - 4, field);
    std::string text = std::to_string(number);
    // Centred by the measured width at double size, so that one-digit and two-digit numbers both
    // sit in the middle.
    c.digits(x + w / 2 - Canvas::digitsWidth(text, 2) / 2, y + 4, text, ink, 2);
    smallPointer(c);
}

void hourglass(Canvas& c, int frame) {
    const double cx = 16, cy = 12;
    // Sand falls through six frames; in the last two the glass turns over.
    double angle = frame < 6 ? 0.0 : (frame == 6 ? 60.0 : 120.0) * std::acos(-1.0) / 180.0;
    // Turns a point, given relative to the neck, by the current angle and rounds it to a pixel. As
    // y grows downwards, a positive angle turns clockwise. All shapes below go through it, so
    // glass, sand and caps turn together.
    auto at = [&](double x, double y) {
        double rx = x * std::cos(angle) - y * std::sin(angle), ry = x * std::sin(angle) + y * std::cos(angle);
        return std::pair<int, int>{int(std::lround(cx + rx)), int(std::lround(cy + ry))};
    };
    auto poly = [&](std::initializer_list<std::pair<double, double>> pts, uint8_t ink) {
        Points p;
        for (auto [x, y] : pts) p.push_back(at(x, y));
        c.polygon(p, ink);
    };
    poly({{-6, -8}, {6, -8}, {1.5, 0.5}, {-1.5, 0.5}}, kWhite);
    poly({{-1.5, -0.5}, {1.5, -0.5}, {6, 8}, {-6, 8}}, kWhite);
    // Frames 6 and 7 keep level 5, so the glass turns over with the top bulb already empty.
    int level = frame < 6 ? frame : 5;  // sand gone from the top bulb, 0..5
    double top = -7 + 1.4 * level;      // the top sand's surface
    if (level < 5) {
        // Half the width of the sand's surface, shrinking towards the neck to stay within the
        // bulb's sloping sides. In frame 2 top is -7 + 2.8 = -4.2 and half is 1 + 5 * 4.2 / 8 =
        // 3.625.
        double half = 1 + 5 * (-top) / 8;
        poly({{-half, top}, {half, top}, {1, 0.5}, {-1, 0.5}}, kYellow);
    }
    // The heap starts one step up, so frame 0 already shows some sand: 8 - 1.4 = 6.6. By frame 2
    // the surface is at 3.8.
    double heap = 8 - 1.4 * (level + 1);  // the bottom heap's surface
    double half = 1 + 5 * heap / 8;
    poly({{-half, heap}, {half, heap}, {6, 8}, {-6, 8}}, kYellow);
    // The falling stream, from the neck to the heap. It stops at frame 5, when the top bulb has
    // run out.
    if (frame < 5) {
        auto [x1, y1] = at(0, 0);
        auto [x2, y2] = at(0, heap);
        c.line(x1, y1, x2, y2, kYellow);
    }
    poly({{-8, -11}, {8, -11}, {8, -8}, {-8, -8}}, kGoldDark);
    poly({{-8, 8}, {8, 8}, {8, 11}, {-8, 11}}, kGoldDark);
    // The neck itself is the hot spot: keep it inked whatever the rotation.
    c.set(16, 12, kYellow);
}

void magnifier(Canvas& c) {
    // The handle goes down before the lens, so the discs cover anything of it that reaches under
    // them. The smaller sky disc leaves a grey rim one pixel wide.
    thickLine(c, 10, 15, 17, 22, kStoneDark);
    thickLine(c, 11, 16, 16, 21, kGoldDark);
    c.disc(6, 11, 5, kGreyLight);
    c.disc(6, 11, 4, kSky);
    c.set(4, 9, kWhite);
    c.set(5, 8, kWhite);
    c.set(6, 11, kSkyDark);
}

// An expanding ring round a mark: the ripple of a destination.
void ripple(Canvas& c, int cx, int cy, int frame, uint8_t ink) {
    // The radius grows by 2 a frame: 4, 6, 8 and 10 for frames 0 to 3.
    c.ring(cx, cy, 4 + 2 * frame, ink);
    c.fill(cx - 1, cy - 1, 3, 3, ink);
}

void wings(Canvas& c, int cx, int cy, int frame) {
    // Height of the wing's joint against the body, where a negative value is higher. The frame
    // indexes this without a check, so it must be 0 to 3.
    static const int lift[4] = {-4, -2, 1, -2};
    int tip = cy + lift[frame];
    for (int side : {-1, 1}) {
        c.line(cx + side, cy, cx + side * 5, tip, kWhite);
        c.line(cx + side * 5, tip, cx + side * 9, tip + 2, kWhite);
        c.line(cx + side, cy + 1, cx + side * 5, tip + 1, kSkyDark);
    }
}

void swords(Canvas& c, int cx, int cy) {
    for (int side : {-1, 1}) {
        // A blade from a top corner down through the centre; at its hilt a
        // guard across it, then the grip and the pommel.
        int tx = cx - side * 8, ty = cy - 8, hx = cx + side * 5, hy = cy + 5;
        // With the centre at (12, 11) and side 1, the blade runs from (4, 3) to (17, 16), the
        // guard from (14, 19) to (20, 13), square across it, and the pommel lands on (21, 20).
        thickLine(c, tx, ty, hx, hy, kGreyLight);
        // Goes over the first of thickLine's three strokes, so the other two stay grey as the
        // blade's shaded side.
        c.line(tx, ty, hx, hy, kWhite);
        thickLine(c, hx - 3, hy + 3 * side, hx + 3, hy - 3 * side, kGold);
        thickLine(c, hx + side, hy + 1, hx + 3 * side, hy + 3, kStoneDark);
        c.set(hx + 4 * side, hy + 4, kGoldDark);
    }
    c.set(cx, cy, kWhite);
}

// The hook reaches one column left of x, so the sign covers columns x - 1 to x + 6 and rows y to y
// + 11, with two empty rows above the dot.
void question(Canvas& c, int x, int y, uint8_t ink) {
    c.fill(x, y, 6, 2, ink);
    c.fill(x + 5, y, 2, 5, ink);
    c.fill(x + 3, y + 4, 3, 2, ink);
    c.fill(x + 2, y + 5, 2, 3, ink);
    c.fill(x + 2, y + 10, 2, 2, ink);
    c.fill(x - 1, y + 1, 2, 2, ink);
}

void scales(Canvas& c) {
    const int cx = 12;
    c.fill(cx - 1, 3, 3, 17, kGold);    // post
    c.fill(cx - 5, 20, 11, 3, kGoldDark);  // foot
    c.fill(3, 5, 19, 2, kGold);          // beam
    c.disc(cx, 3, 2, kGold);
    for (int px : {5, 19}) {
        c.line(px, 7, px - 3, 13, kGoldDark);
        c.line(px, 7, px + 3, 13, kGoldDark);
        c.polygon({{px - 5, 13}, {px + 6, 13}, {px + 3, 16}, {px - 2, 16}}, kGold);
    }
    c.set(cx, 11, kYellow);
}

void crosshair(Canvas& c) {
    const int cx = 9, cy = 9;
    c.ring(cx, cy, 6, kWhite);
    // Each arm ends four pixels from the centre, which leaves three clear pixels on every side of
    // the red dot.
    c.fill(cx, 0, 1, 6, kWhite);
    c.fill(cx, 13, 1, 6, kWhite);
    c.fill(0, cy, 6, 1, kWhite);
    c.fill(13, cy, 6, 1, kWhite);
    c.set(cx, cy, kRed);
}

void tower(Canvas& c, int frame) {
    const int cx = 9;
    c.fill(cx - 6, 9, 13, 14, kStone);      // body
    c.fill(cx - 7, 6, 15, 4, kStoneLight);  // parapet
    // Four merlons, three wide with a gap of one, fill the parapet's 15 columns exactly: 2 to 4, 6
    // to 8, 10 to 12 and 14 to 16.
    for (int k = 0; k < 4; ++k) c.fill(cx - 7 + 4 * k, 4, 3, 2, kStoneLight);  // merlons
    c.fill(cx - 2, 16, 5, 7, kStoneDark);   // door
    c.fill(cx - 1, 11, 3, 3, kBlack);       // window
    c.line(cx - 6, 9, cx + 6, 9, kStoneDark);
    c.fill(cx, 12, 1, 1, kStoneLight);      // the hot spot, on the wall below the window
    // The pole, and a pennant that waves.
    c.fill(cx, 0, 1, 4, kGreyLight);
    // Row offsets of the pennant's three pieces in each frame. There are four rows, so the frame
    // must be 0 to 3.
    static const int wave[4][3] = {{0, 0, 0}, {0, -1, 0}, {1, 0, -1}, {0, 1, 0}};
    for (int k = 0; k < 3; ++k) c.fill(cx + 1 + 3 * k, 0 + wave[frame][k], 3, 3 - k, k == 0 ? kRed : kRedDark);
}

void information(Canvas& c) {
    c.disc(7, 12, 7, kSkyDark);
    c.disc(7, 12, 6, kSky);
    c.fill(6, 7, 3, 2, kWhite);
    c.fill(6, 10, 3, 7, kWhite);
    c.fill(5, 16, 5, 1, kWhite);
}

void brackets(Canvas& c, int frame) {
    // The corners close in by a pixel a frame: at frame 0 they stand at 3 and 23, at frame 3 at 6
    // and 20.
    const int cx = 13, cy = 13, s = 10 - frame;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            int x = cx + sx * s, y = cy + sy * s;
            // fill() is given a left end, so min() finds it whichever way the arm points. The
            // right corner at x = 23 starts its arm at 19, the left one at x = 3 starts at 3.
            c.fill(std::min(x, x - sx * 4), y, 5, 1, kYellow);
            c.fill(x, std::min(y, y - sy * 4), 1, 5, kYellow);
            c.fill(std::min(x, x - sx * 4), y - sy, 5, 1, kGold);
        }
    c.fill(cx - 1, cy - 1, 3, 3, kYellow);
}

void scroll(Canvas& c) {
    c.fill(5, 4, 17, 13, kParchment);
    c.fill(4, 2, 19, 3, kParchmentDark);   // rolled top
    c.fill(4, 16, 19, 3, kParchmentDark);  // rolled foot
    for (int y : {7, 10, 13}) c.line(8, y, 18, y, kStoneDark);
    c.disc(17, 17, 3, kRed);  // the seal
    c.set(17, 17, kRedDark);
    c.set(13, 10, kStoneDark);
}

void fourWay(Canvas& c) {
    const int cx = 10, cy = 11;
    c.fill(cx - 1, cy - 7, 3, 15, kWhite);
    c.fill(cx - 7, cy - 1, 15, 3, kWhite);
    c.polygon({{cx - 4, cy - 6}, {cx + 5, cy - 6}, {cx, cy - 11}}, kWhite);   // up
    c.polygon({{cx - 4, cy + 7}, {cx + 5, cy + 7}, {cx, cy + 12}}, kWhite);   // down
    c.polygon({{cx - 6, cy - 4}, {cx - 6, cy + 5}, {cx - 11, cy}}, kWhite);   // left
    c.polygon({{cx + 7, cy - 4}, {cx + 7, cy + 5}, {cx + 12, cy}}, kWhite);   // right
    c.set(cx, cy, kGreyLight);
}

Canvas draw(int type, int frame) {
    Canvas c(kCursorCellWidth, kCursorCellHeight, kKey);
    if (type == kCursorPointer) {
        pointer(c);
        return c;
    }
    if (type == kCursorOverControl) {
        hand(c);
        return c;
    }
    // The number shown is the distance from the base type, 1 to 20; the base itself carries no
    // number and falls through to the switch.
    if (type > kCursorCountdown && type <= kCursorCountdown + 20) {
        badge(c, type - kCursorCountdown, kParchment, kRed, kRedDark);
        return c;
    }
    if (type > kCursorTravel && type <= kCursorTravel + 5) {
        badge(c, type - kCursorTravel, kGreenDark, kGreen, kWhite);
        return c;
    }
    switch (type) {
        case kCursorBusy: hourglass(c, frame); break;
        case kCursorSearchRuin: magnifier(c); break;
        case kCursorMoveTo: ripple(c, 13, 11, frame, kGreen); break;
        case kCursorFlyTo:
            ripple(c, 13, 11, frame, kSky);
            wings(c, 13, 11, frame);
            break;
        case kCursorAttack: swords(c, 12, 11); break;
        case kCursorBattleOdds: scales(c); break;
        case kCursorCentreMap: crosshair(c); break;
        case kCursorOpenCity: tower(c, frame); break;
        case kCursorInformation: information(c); break;
        case kCursorSelectStack: brackets(c, frame); break;
        case kCursorDiplomacy: scroll(c); break;
        case kCursorDragMap: fourWay(c); break;
        case kCursorAttackAtPeace:
            // The swords stand two columns further left than in the plain attack cursor, which
            // makes room for the question mark.
            swords(c, 10, 11);
            question(c, 23, 3, kYellow);
            break;
        case kCursorAttackAsk:
            swords(c, 10, 11);
            question(c, 23, 3, kRed);
            break;
        // A type without a picture gives an empty cell, as outline() finds nothing to put an edge
        // round.
        default: break;
    }
    outline(c);
    return c;
}

}  // namespace

Canvas cursorFrame(int type, int frame) { return draw(type, frame); }

Canvas cursorSheet() {
    Canvas sheet(kCursorSheetWidth, kCursorSheetHeight, kKey);
    for (const auto& t : kAnimCursorTypes)
        for (int f = 0; f < t.frames; ++f) sheet.paste(cursorFrame(t.type, f), t.x + f * kCursorCellWidth, t.y);
    return sheet;
}

}  // namespace kitart
