// Army and hero pictures, the marked-army ring, the sides' count badges and
// tags, the small marks and strategic-map icons, ground items, path
// markers, the shade shapes, the side sheet and the shield pictures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/map/sheet_geometry.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_names.h"
#include "tools/thn3kit/art_random.h"

namespace kitart {

uint8_t sideInk(int side, int shade) {
    // Shades run from 0, the darkest, to 3, and values outside are pulled in. A side outside 0 to
    // 7 gets neutral greys, which sideSheet() uses for its ninth emblem.
    shade = std::clamp(shade, 0, 3);
    if (side < 0 || side > 7) {
        const uint8_t grey[4] = {kShade, kGreyDark, kGreyLight, kWhite};
        return grey[shade];
    }
    // Relies on the palette keeping four inks in a row for each side: side 3, shade 2 is kSide00 +
    // 14.
    return uint8_t(kSide00 + 4 * side + shade);
}

namespace {

constexpr int S = sheet::kSquare;

// A black edge round everything drawn on the key colour.
void edge(Canvas& c) {
    // Tests run against this copy, so an edge pixel just set does not count as drawn and start an
    // edge of its own.
    Canvas before = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (before.at(x, y) != kKey) continue;
            bool near = false;
            // Steps right, left, down and up in turn. Diagonal neighbours do not count, so the
            // edge is thinner at the corners than the cursors' outline.
            for (int d = 0; d < 4 && !near; ++d) {
                int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                near = nx >= 0 && ny >= 0 && nx < c.width() && ny < c.height() && before.at(nx, ny) != kKey;
            }
            if (near) c.set(x, y, kBlack);
        }
}

Canvas mirrored(const Canvas& c) {
    Canvas out(c.width(), c.height(), kKey);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) out.set(c.width() - 1 - x, y, c.at(x, y));
    return out;
}

enum class Body { kFoot, kArcher, kRider, kBeast, kFlyer, kGiant, kSiege, kDragon };

// Inks by role, whose use depends on the body. For a person, light is a stripe down the torso and
// skin is the face; beast() does not read skin, and a dragon uses it for two bright pixels at its
// head. The weapon matters just for bodies drawn by person().
struct Look {
    Body body;
    uint8_t main, dark, light, skin;
    int weapon;  // 0 none, 1 spear, 2 pike, 3 bow, 4 sling, 5 sword, 6 staff
    uint8_t hair = 0;  // long hair of this ink down the back (0: none)
};

Look lookOf(const std::string& name, bool hero) {
    // Seeded from the name, so a name missing from the table below gets the same colours on each
    // run.
    Random rnd(Random::seedOf(name));
    if (hero) {
        // Each picture its own cloak and trim; a set's man and woman share
        // the weapon, the woman wears her hair long.
        struct HeroLook {
            uint8_t cloak, trim, hair;
            int weapon;
        };
        // Row i belongs to names::kHeroPictures[i], so the two lists must keep the same order and
        // length.
        static const HeroLook looks[16] = {
            {kRed, kYellow, 0, 5},           {kPanelLight, kGold, kGoldDark, 5},
            {kMagic2, kYellow, 0, 6},        {kMagic1, kMagic3, kShade, 6},
            {kGreyLight, kGold, 0, 5},       {kParchmentDark, kWhite, kSkin1, 5},
            {kGreen, kSkin2, 0, 3},          {kForest1, kYellow, kGreyLight, 3},
            {kRedDark, kGreyLight, 0, 2},    {kSky, kWhite, kYellow, 1},
            {kGold, kRed, 0, 5},             {kPanel, kGold, kSkin0, 5},
            {kWhite, kGold, 0, 6},           {kParchment, kSky, kSkin0, 6},
            {kMagic0, kMagic3, 0, 6},        {kShade, kMagic2, kRedDark, 6},
        };
        // A hero name not found in the list keeps row 0, the red cloak with yellow trim and a
        // sword.
        int n = 0;
        for (int i = 0; i < 16; ++i)
            if (name == names::kHeroPictures[i]) n = i;
        const HeroLook& h = looks[n];
        // Heroes are all drawn on foot with the same dark ink and skin, so the cloak, trim, hair
        // and weapon are what tells them apart.
        Look k{Body::kFoot, h.cloak, kStoneDark, h.trim, kSkin3, h.weapon};
        k.hair = h.hair;
        return k;
    }
    struct Entry {
        const char* name;
        Look look;
    };
    static const Entry table[] = {
        {"SPEAR", {Body::kFoot, kRed, kRedDark, kGreyLight, kSkin3, 1}},
        {"BOW", {Body::kArcher, kGreen, kGreenDark, kSkin2, kSkin3, 3}},
        {"HORSE", {Body::kRider, kSkin1, kSkin0, kGreyLight, kSkin3, 1}},
        {"PIKE", {Body::kFoot, kPanelLight, kPanel, kGreyLight, kSkin3, 2}},
        {"KNIGHT", {Body::kRider, kGreyLight, kGreyDark, kWhite, kSkin3, 5}},
        {"SLING", {Body::kFoot, kSkin1, kSkin0, kParchment, kSkin3, 4}},
        {"CATAPULT", {Body::kSiege, kSkin1, kSkin0, kSkin2, kSkin3, 0}},
        {"GRIFFON", {Body::kFlyer, kGold, kGoldDark, kYellow, kWhite, 0}},
        {"WOLF", {Body::kBeast, kGreyDark, kShade, kGreyLight, kWhite, 0}},
        {"BEAR", {Body::kBeast, kSkin0, kStoneDark, kSkin1, kBlack, 0}},
        {"ENT", {Body::kGiant, kForest1, kSkin0, kForest3, kSkin1, 0}},
        {"EAGLE", {Body::kFlyer, kSkin0, kStoneDark, kWhite, kYellow, 0}},
        {"GIANT", {Body::kGiant, kSkin1, kSkin0, kParchment, kSkin3, 6}},
        {"MINOTAUR", {Body::kGiant, kSkin0, kStoneDark, kRedDark, kSkin1, 5}},
        {"DRAKE", {Body::kDragon, kGreen, kGreenDark, kYellow, kRed, 0}},
        {"WYRM", {Body::kDragon, kRed, kRedDark, kGold, kYellow, 0}},
        {"SKELETON", {Body::kFoot, kParchment, kGreyDark, kWhite, kParchment, 5}},
        {"WIGHTS", {Body::kFoot, kGreyLight, kGreyDark, kSky, kGreyLight, 1}},
        {"WRAITHS", {Body::kFlyer, kShade, kBlack, kMagic3, kGreyLight, 0}},
        {"UNDEAD_B", {Body::kGiant, kParchmentDark, kGreyDark, kParchment, kParchment, 6}},
        {"UNDDRAGN", {Body::kDragon, kParchmentDark, kGreyDark, kParchment, kMagic3, 0}},
        {"SCOUTS", {Body::kFoot, kGreen, kForest1, kSkin2, kSkin3, 3}},
        {"LIGHTINF", {Body::kFoot, kSky, kPanel, kWhite, kSkin3, 1}},
        {"HEAVYINF", {Body::kFoot, kGreyDark, kStoneDark, kGreyLight, kSkin3, 5}},
        {"LIGHTCAV", {Body::kRider, kSky, kPanel, kWhite, kSkin3, 1}},
        {"HEAVYCAV", {Body::kRider, kGreyDark, kStoneDark, kGold, kSkin3, 2}},
        {"GRIFFONS", {Body::kFlyer, kGoldDark, kSkin0, kGold, kRed, 0}},
        {"ELEPHANT", {Body::kBeast, kGreyLight, kGreyDark, kWhite, kParchment, 0}},
        {"PEGASI", {Body::kFlyer, kWhite, kGreyLight, kSky, kGold, 0}},
        {"ELEM_AIR", {Body::kFlyer, kSky, kMagic1, kWhite, kMagic3, 0}},
        {"FDEMON", {Body::kGiant, kRed, kRedDark, kYellow, kGold, 5}},
        {"DRAGON", {Body::kDragon, kGold, kGoldDark, kRed, kRed, 0}},
        {"DWARFINF", {Body::kFoot, kRedDark, kStoneDark, kGold, kSkin1, 5}},
        {"CENTAUR", {Body::kRider, kSkin0, kStoneDark, kSkin2, kSkin3, 3}},
        {"OGRES", {Body::kGiant, kGreen, kGreenDark, kSkin2, kSkin1, 6}},
        // The ship, drawn on the siege engine's frame in sea colours.
        {"GREATSHP", {Body::kSiege, kSkin0, kStoneDark, kWhite, kSky, 0}},
    };
    // The names must match exactly, capitals included; otherwise the search falls through to the
    // spearman below.
    for (const auto& e : table)
        if (name == e.name) return e.look;
    // A spearman in the shade 2 ink of a side drawn by chance. A draw of 5, for example, gives
    // kSide00 + 22.
    return {Body::kFoot, uint8_t(kSide00 + 4 * rnd.below(8) + 2), kBlack, kWhite, kSkin3, 1};
}

void person(Canvas& c, int x, int y, const Look& k, int step, int scale) {
    // x, y: the feet's middle; scale in tenths.
    auto p = [&](int v) { return v * scale / 10; };
    // p() scales in whole numbers and drops the fraction: at scale 8, p(26) is 20, at scale 13 it
    // is 33. The step is not scaled; at scale 10 a step of 1 puts the feet 5 pixels either side of
    // x, a step of -1 only 3.
    c.line(x - p(2), y - p(12), x - p(4) - step, y, k.dark);
    c.line(x + p(2), y - p(12), x + p(4) + step, y, k.dark);
    c.line(x - p(1), y - p(12), x - p(3) - step, y, k.dark);
    c.fill(x - p(5), y - p(26), p(10), p(15), k.main);
    c.fill(x - p(5), y - p(26), p(3), p(15), k.light);
    // Drawn after the torso and before the head, so it falls over the back while the face and cap
    // cover its upper part. Zero means no hair, so ink 0 cannot be used as a hair colour.
    if (k.hair) c.fill(x - p(5), y - p(35), p(4), p(12), k.hair);
    c.disc(x, y - p(31), p(4), k.skin);
    c.fill(x - p(4), y - p(36), p(9), p(3), k.dark);
    switch (k.weapon) {
        case 1: c.line(x + p(8), y - p(40), x + p(8), y - p(2), kSkin0); c.polygon({{x + p(6), y - p(40)}, {x + p(8), y - p(45)}, {x + p(10), y - p(40)}}, kGreyLight); break;
        case 2: c.line(x + p(8), y - p(46), x + p(8), y, kSkin0); c.line(x + p(9), y - p(46), x + p(9), y, kSkin0); break;
        case 3:
            // The bow's curve: the bulge (36 - a * a) / 8 is 0 at both tips and 4 in the middle.
            // At full size the tips lie 34 and 10 pixels above the feet, where the string is tied.
            for (int a = -6; a <= 6; ++a) c.set(x + p(9) + (36 - a * a) / 8, y - p(22) + p(a * 2), kSkin0);
            c.line(x + p(9), y - p(34), x + p(9), y - p(10), kWhite);
            break;
        case 4: c.line(x + p(6), y - p(22), x + p(11), y - p(30), kSkin0); c.disc(x + p(11), y - p(31), 1, kGreyDark); break;
        case 5: c.line(x + p(8), y - p(36), x + p(8), y - p(16), kWhite); c.line(x + p(5), y - p(18), x + p(11), y - p(18), kGold); break;
        case 6: c.line(x + p(8), y - p(42), x + p(8), y, kSkin1); c.disc(x + p(8), y - p(42), p(2), kMagic3); break;
        default: break;
    }
    // A round shield on the near arm.
    if (k.weapon == 1 || k.weapon == 5) c.disc(x - p(7), y - p(18), p(4), k.dark);
}

void beast(Canvas& c, int x, int y, const Look& k, int step, int len) {
    // x, y: under the middle of the body.
    c.line(x - len + 3, y - 10, x - len + 1 - step, y, k.dark);
    // The legs of each pair move opposite ways. With a step of 1 both pairs spread, with -1 they
    // close.
    c.line(x - len + 7, y - 10, x - len + 8 + step, y, k.dark);
    c.line(x + len - 7, y - 10, x + len - 8 - step, y, k.dark);
    c.line(x + len - 3, y - 10, x + len - 1 + step, y, k.dark);
    // len is half the length of the body. The largest one used is 14, which at x = 22 takes the
    // head to column 46 and the tail to column 2 of the 48, so the black edge still finds room.
    c.polygon({{x - len, y - 18}, {x + len, y - 18}, {x + len, y - 9}, {x - len, y - 9}}, k.main);
    c.line(x - len, y - 18, x + len, y - 18, k.light);
    c.polygon({{x + len - 2, y - 18}, {x + len + 6, y - 24}, {x + len + 10, y - 19}, {x + len + 3, y - 13}}, k.main);
    c.set(x + len + 6, y - 21, kBlack);
    c.line(x - len, y - 16, x - len - 6, y - 10 + step, k.dark);
}

void wings(Canvas& c, int x, int y, const Look& k, int step, int span) {
    // Odd steps raise the wing tips and even steps lower them: against the shoulder the tip stands
    // 14 pixels higher or 2 pixels higher.
    int lift = (step % 2) ? -8 : 4;
    c.polygon({{x - 2, y}, {x - span, y - 6 + lift}, {x - span / 2, y + 4}}, k.light);
    c.polygon({{x + 2, y}, {x + span, y - 6 + lift}, {x + span / 2, y + 4}}, k.light);
    c.line(x - 2, y, x - span, y - 6 + lift, k.dark);
    c.line(x + 2, y, x + span, y - 6 + lift, k.dark);
}

// One 48 x 48 figure facing east, drawn at (0, 0) of its own canvas.
Canvas figure(const Look& k, int step) {
    Canvas c(S, S, kKey);
    // Odd steps lift the body by one pixel. The expression (step % 2) * 2 - 1 used below turns
    // even and odd steps into -1 and 1, the two strides of the legs.
    int bob = step % 2;
    switch (k.body) {
        case Body::kFoot:
        case Body::kArcher: person(c, 22, 45 - bob, k, (step % 2) * 2 - 1, 10); break;
        case Body::kRider: {
            // The mount is brown unless the rider's main ink is light grey, in which case it
            // becomes grey too.
            Look horse = {Body::kBeast, kSkin1, kSkin0, kSkin2, kSkin3, 0};
            if (k.main == kGreyLight) horse = {Body::kBeast, kGreyLight, kGreyDark, kWhite, kWhite, 0};
            beast(c, 22, 45, horse, (step % 2) * 2 - 1, 12);
            Look rider = k;
            // A rider whose main ink is the brown of the horse is dressed in red, as he would
            // otherwise merge with it.
            rider.main = k.main == kSkin1 ? uint8_t(kRed) : k.main;
            // At eight tenths of full size and with his feet at row 30, three rows below the
            // horse's back at 27, so that the legs overlap its flank. He keeps step 0, and just
            // the horse's legs walk.
            person(c, 22, 30 - bob, rider, 0, 8);
            break;
        }
        case Body::kBeast: beast(c, 22, 44 - bob, k, (step % 2) * 2 - 1, 13); break;
        case Body::kFlyer:
            beast(c, 22, 40 - 2 * bob, k, 0, 9);
            // The wings come after the body and so lie over it. With span 18 their tips swing
            // between row 22 on even steps and row 8 on odd ones, the lift of the body included.
            wings(c, 22, 24 - 2 * bob, k, step, 18);
            break;
        case Body::kGiant: person(c, 22, 46 - bob, k, (step % 2) * 2 - 1, 13); break;
        case Body::kSiege:
            c.ring(12, 40, 5, k.dark);
            c.ring(32, 40, 5, k.dark);
            c.fill(8, 32, 30, 5, k.main);
            // The throwing arm dips on odd steps: its end moves from (34, 10) to (32, 13), and the
            // ball goes with it.
            c.line(14, 32, 34 - 2 * (step % 2), 10 + 3 * (step % 2), k.light);
            c.disc(34 - 2 * (step % 2), 9 + 3 * (step % 2), 3, kGreyDark);
            break;
        case Body::kDragon:
            beast(c, 22, 44 - bob, k, (step % 2) * 2 - 1, 14);
            wings(c, 20, 26 - bob, k, step, 20);
            c.set(38, 20 - bob, k.skin);
            c.set(39, 20 - bob, k.skin);
            break;
    }
    // Must come last, so that the edge runs round the finished figure and not round its separate
    // parts.
    edge(c);
    return c;
}

// The portrait: the standing figure at twice its size on a sky over grass.
void portrait(Canvas& c, const Look& k) {
    const sheet::Rect r = sheet::kFigurePortrait;
    // The grass below takes the rest of the height by subtraction, so rounding leaves no gap: a
    // height of 100 would split into 62 and 38.
    c.fill(r.x, r.y, r.w, r.h * 5 / 8, kSky);
    c.fill(r.x, r.y + r.h * 5 / 8, r.w, r.h - r.h * 5 / 8, kGrass1);
    c.fill(r.x, r.y + r.h * 5 / 8, r.w, 2, kGrass2);
    const Canvas f = figure(k, 0);
    // Centres the doubled figure, 96 pixels wide, and keeps its canvas 8 pixels above the lower
    // border.
    const int ox = r.x + (r.w - 2 * S) / 2, oy = r.y + r.h - 2 * S - 8;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const uint8_t ink = f.at(x, y);
            // Key pixels are skipped, otherwise they would cut a keyed square out of the sky and
            // grass.
            if (ink == kKey) continue;
            c.fill(ox + 2 * x, oy + 2 * y, 2, 2, ink);
        }
    c.outline(r.x, r.y, r.w, r.h, kBlack);
}

}  // namespace

Canvas figureFile(const std::string& name, bool hero) {
    Look k = lookOf(name, hero);
    Canvas c(sheet::kFigureFile.w, sheet::kFigureFile.h, kKey);
    portrait(c, k);
    sheet::Rect r = sheet::kStandingFigure;
    c.paste(figure(k, 0), r.x, r.y);
    for (int d = 0; d < sheet::kMoverDirections; ++d) {
        // The figure is drawn facing east alone. Directions 0 to 4 use it as it is, and those from
        // 5 up use its mirror image.
        bool west = d >= 5;
        for (int step = 0; step < sheet::kMoverSteps; ++step) {
            Canvas f = figure(k, step);
            sheet::Rect m = sheet::moverCell(d, step);
            c.paste(west ? mirrored(f) : f, m.x, m.y);
        }
        // The waiting blink: the figure with its edge lit white.
        Canvas lit = west ? mirrored(figure(k, 0)) : figure(k, 0);
        // Turns all black pixels white, not the edge alone, so black parts within the figure, such
        // as a beast's eye, light up as well.
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
                if (lit.at(x, y) == kBlack) lit.set(x, y, kWhite);
        sheet::Rect b = sheet::blinkCell(d, true);
        c.paste(lit, b.x, b.y);
    }
    return c;
}

Canvas ringSheet() {
    Canvas c(sheet::kRingSheet.w, sheet::kRingSheet.h, kKey);
    for (int f = 0; f < 8; ++f) {
        sheet::Rect r = sheet::ringFrame(f);
        for (int a = 0; a < 48; ++a) {
            // Forty-eight points lie 7.5 degrees apart, and each frame moves them on by one and a
            // half points, 11.25 degrees, so the ring seems to turn.
            double t = (a + f * 1.5) * 2 * 3.14159265 / 48;
            int x = r.x + 15 + int(std::lround(13 * std::cos(t))), y = r.y + 15 + int(std::lround(13 * std::sin(t)));
            // Points change colour in groups of four, which gives six gold and six yellow dashes.
            // The darker pixel set under each point gives the ring some thickness.
            c.set(x, y, (a / 4) % 2 ? kYellow : kGold);
            c.set(x, y + 1, kGoldDark);
        }
    }
    return c;
}

Canvas sideBadgeSheet(int side) {
    Canvas c(sheet::kSideBadgeSheet.w, sheet::kSideBadgeSheet.h, kKey);
    for (int n = 1; n <= sheet::kMaxBadgeCount; ++n)
        for (int row = 0; row < 4; ++row) {
            // The row number is read as two flags: bit 0 for a hero, bit 1 for the blink. Row 3 is
            // thus a hero's badge in its blinking state.
            bool hero = row & 1, blink = row & 2;
            sheet::Rect r = sheet::countBadge(n, hero, blink);
            c.fill(r.x, r.y, r.w, r.h, kBlack);
            c.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, sideInk(side, blink ? 3 : 2));
            // The gold line lies just inside the black edge, so a hero's badge keeps the same
            // outer size as a plain one.
            if (hero) c.outline(r.x + 1, r.y + 1, r.w - 2, r.h - 2, kGold);
            std::string digits = std::to_string(n);
            uint8_t ink = side == 0 || side == 1 || side == 6 ? kBlack : kWhite;
            c.digits(r.x + (r.w - Canvas::digitsWidth(digits)) / 2, r.y + 6, digits, ink);
        }
    // The tag rests in the darker shade 1 and blinks in shade 3, while the badges above go from 2
    // to 3.
    for (int blink = 0; blink < 2; ++blink) {
        sheet::Rect t = sheet::stackTag(blink);
        c.fill(t.x, t.y, t.w, t.h, sideInk(side, blink ? 3 : 1));
        c.set(t.x + t.w - 1, t.y + t.h - 1, kBlack);
    }
    return c;
}

Canvas iconSheet() {
    using namespace sheet;
    Canvas c(kIconSheet.w, kIconSheet.h, kKey);
    // The set pictures' places hold our own set's pictures.
    for (int i = 0; i < 3; ++i) {
        // The six bonus pictures are split over two groups of places: numbers 0 to 2 go to the
        // special places, 3 to 5 to the ordinary ones.
        Rect p = bonusSpecialPlace(i);
        c.paste(bonusPicture(i), p.x, p.y);
        Rect q = bonusPicturePlace(i);
        c.paste(bonusPicture(3 + i), q.x, q.y);
    }
    // Medal pip and badges.
    c.disc(kMedalPip.x + 3, kMedalPip.y + 3, 3, kGold);
    c.set(kMedalPip.x + 2, kMedalPip.y + 2, kYellow);
    const uint8_t badge[5] = {kRed, kGreen, kSky, kMagic2, kWhite};
    for (int n = 0; n < 5; ++n) {
        Rect b = armyBadge(n);
        c.fill(b.x, b.y, 7, 7, kBlack);
        c.fill(b.x + 1, b.y + 1, 5, 5, badge[n]);
        c.digits(b.x + 2, b.y + 1, std::to_string(n + 1), kBlack);
    }
    // Quest mark: a scroll; standard mark: a flag waving in four frames.
    c.fill(kQuestMark.x + 1, kQuestMark.y, 6, 9, kParchment);
    c.outline(kQuestMark.x + 1, kQuestMark.y, 6, 9, kStoneDark);
    c.line(kQuestMark.x + 4, kQuestMark.y + 2, kQuestMark.x + 4, kQuestMark.y + 5, kRed);
    c.set(kQuestMark.x + 4, kQuestMark.y + 7, kRed);
    for (int f = 0; f < 4; ++f) {
        Rect m = standardMark(f);
        c.line(m.x, m.y, m.x, m.y + 8, kBlack);
        // Neighbouring columns sit one pixel apart in height, and the frame number swaps which of
        // them are low. Frames 0 and 2 are therefore alike, as are 1 and 3.
        for (int x = 1; x < 8; ++x) c.line(m.x + x, m.y + (x + f) % 2, m.x + x, m.y + 4 + (x + f) % 2, x < 4 ? kYellow : kGold);
    }
    // Razed city, goal city, start ring, place marker.
    c.fill(kRazedCity.x, kRazedCity.y, 8, 8, kBlack);
    c.line(kRazedCity.x + 1, kRazedCity.y + 1, kRazedCity.x + 6, kRazedCity.y + 6, kGreyLight);
    c.line(kRazedCity.x + 6, kRazedCity.y + 1, kRazedCity.x + 1, kRazedCity.y + 6, kGreyLight);
    // The five tips are listed every second one, left, right, lower left, top, lower right, so
    // that the sides cross like those of a star drawn in one stroke.
    c.polygon({{kGoalCity.x, kGoalCity.y + 5}, {kGoalCity.x + 14, kGoalCity.y + 5}, {kGoalCity.x + 2, kGoalCity.y + 15},
               {kGoalCity.x + 7, kGoalCity.y}, {kGoalCity.x + 12, kGoalCity.y + 15}},
              kYellow);
    c.ring(kStartRing.x + 9, kStartRing.y + 9, 9, kWhite);
    c.ring(kStartRing.x + 9, kStartRing.y + 9, 8, kBlack);
    c.polygon({{kPlaceMarker.x + 7, kPlaceMarker.y}, {kPlaceMarker.x + 14, kPlaceMarker.y + 7},
               {kPlaceMarker.x + 7, kPlaceMarker.y + 14}, {kPlaceMarker.x, kPlaceMarker.y + 7}},
              kRed);
    c.disc(kPlaceMarker.x + 7, kPlaceMarker.y + 7, 2, kWhite);
    // Hero markers and the hero-in-city mark.
    for (int hl = 0; hl < 2; ++hl) {
        Rect h = heroMarker(hl);
        uint8_t ink = hl ? kYellow : kWhite;
        c.disc(h.x + 6, h.y + 3, 2, ink);
        c.fill(h.x + 4, h.y + 6, 5, 6, ink);
        c.line(h.x + 4, h.y + 12, h.x + 3, h.y + 14, ink);
        c.line(h.x + 8, h.y + 12, h.x + 9, h.y + 14, ink);
        c.fill(h.x + 4, h.y, 5, 1, kGold);
    }
    c.fill(kHeroInCity.x, kHeroInCity.y + 4, 11, 11, kRock1);
    c.fill(kHeroInCity.x + 4, kHeroInCity.y + 8, 3, 7, kBlack);
    c.polygon({{kHeroInCity.x, kHeroInCity.y + 4}, {kHeroInCity.x + 5, kHeroInCity.y}, {kHeroInCity.x + 11, kHeroInCity.y + 4}},
              kYellow);
    // Ruin icons by state (0 searched, 1 unsearched, 2 special) and site
    // icons by colour kind, each plain and highlighted.
    const uint8_t ruinInk[3] = {kGreyDark, kRock3, kMagic3};
    const uint8_t siteInk[3] = {kGold, kGreen, kSky};
    for (int hl = 0; hl < 2; ++hl) {
        for (int s = 0; s < 3; ++s) {
            Rect r = ruinIcon(s, hl);
            // Here and in the site icons the highlight changes just the frame, from black to
            // yellow, and the inside stays as it was.
            c.fill(r.x, r.y, 10, 10, hl ? kYellow : kBlack);
            c.fill(r.x + 1, r.y + 1, 8, 8, ruinInk[s]);
            c.fill(r.x + 3, r.y + 4, 4, 5, kBlack);
        }
        for (int k = 0; k < 3; ++k) {
            Rect r = siteIcon(k, hl);
            c.fill(r.x, r.y, 10, 10, hl ? kYellow : kBlack);
            c.disc(r.x + 5, r.y + 5, 3, siteInk[k]);
        }
    }
    // Own-city markers: producing (green) or idle (grey), the chosen city
    // outlined in yellow; row 42 points at a vector target, +36 is named as
    // one.
    for (int named = 0; named < 2; ++named)
        for (int vec = 0; vec < 2; ++vec)
            for (int col = 0; col < 4; ++col) {
                Rect r = ownCityMarker(col, named, vec);
                // The column carries both facts: 0 producing, 1 idle, 2 producing and chosen, 3
                // idle and chosen.
                bool producing = col == 0 || col == 2, chosen = col >= 2;
                c.fill(r.x, r.y, 10, 10, chosen ? kYellow : kBlack);
                c.fill(r.x + 1, r.y + 1, 8, 8, producing ? kGreen : kGreyLight);
                if (vec) c.polygon({{r.x + 3, r.y + 3}, {r.x + 8, r.y + 5}, {r.x + 3, r.y + 7}}, kBlack);
                // Set after the arrow, because the two overlap at (3, 3) and the red mark has to
                // stay whole.
                if (named) c.fill(r.x + 2, r.y + 2, 2, 2, kRed);
            }
    // Ruin dots, painted the same inside the own-city marker they overlap.
    c.fill(ruinDot(false).x, ruinDot(false).y, 3, 3, kRock3);
    // Both dots come after the city markers, which would otherwise paint over them. Their inks are
    // those of the unsearched and the searched ruin icon above.
    c.fill(ruinDot(true).x, ruinDot(true).y, 3, 3, kGreyDark);
    // List entries: spells in force (row 32) and battles (row 12).
    for (int battle = 0; battle < 2; ++battle)
        for (int hl = 0; hl < 2; ++hl) {
            Rect r = listEntry(hl, battle);
            uint8_t ink = battle ? kRed : kMagic3;
            // A highlighted entry has just its ring in yellow; the cross or the disc inside keeps
            // the ink that tells a battle from a spell.
            c.ring(r.x + r.w / 2, r.y + r.h / 2, r.w / 2 - 1, hl ? uint8_t(kYellow) : ink);
            if (battle) {
                c.line(r.x + 3, r.y + 3, r.x + r.w - 4, r.y + r.h - 4, ink);
                c.line(r.x + r.w - 4, r.y + 3, r.x + 3, r.y + r.h - 4, ink);
            } else {
                c.disc(r.x + r.w / 2, r.y + r.h / 2, r.w / 5, ink);
            }
        }
    // Mana city boxes by size and colour kind.
    const uint8_t mana[3] = {kMagic2, kSky, kRed};
    for (int ck = 0; ck < 3; ++ck)
        for (int s = 0; s < 4; ++s) {
            // Everything is measured from the box itself, so one drawing serves all four sizes.
            // The white bar is two wide and stops two rows short of the top and bottom.
            Rect r = manaBox(s, ck);
            c.fill(r.x, r.y, r.w, r.h, kBlack);
            c.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, mana[ck]);
            c.fill(r.x + r.w / 2 - 1, r.y + 2, 2, r.h - 4, kWhite);
        }
    return c;
}

Canvas itemSheet() {
    Canvas c(sheet::kItemSheet.w, sheet::kItemSheet.h, kKey);
    const uint8_t tone[8][2] = {{kGreyLight, kWhite}, {kGold, kYellow},  {kRed, kRedDark},     {kGreen, kGreenDark},
                                {kSky, kSkyDark},     {kMagic2, kMagic3}, {kSkin1, kSkin3},    {kFire2, kFire3}};
    for (int p = 0; p < 64; ++p) {
        sheet::Rect r = sheet::itemCell(p);
        int x = r.x, y = r.y;
        // Sixty-four items come from eight shapes in eight pairs of inks. The remainder picks the
        // shape and the quotient the inks: item 19 is shape 3 in pair 2, a red potion.
        uint8_t a = tone[p / 8][0], b = tone[p / 8][1];
        switch (p % 8) {
            case 0:  // sword
                c.line(x + 6, y + 26, x + 24, y + 6, b);
                c.line(x + 7, y + 26, x + 25, y + 6, a);
                c.line(x + 8, y + 18, x + 14, y + 24, kGoldDark);
                break;
            case 1:  // ring
                c.ring(x + 16, y + 18, 7, a);
                c.ring(x + 16, y + 18, 6, b);
                c.disc(x + 16, y + 10, 3, kRed);
                break;
            case 2:  // amulet
                c.line(x + 8, y + 4, x + 16, y + 16, kGoldDark);
                c.line(x + 24, y + 4, x + 16, y + 16, kGoldDark);
                c.disc(x + 16, y + 20, 6, a);
                c.disc(x + 15, y + 19, 2, b);
                break;
            case 3:  // potion
                c.disc(x + 16, y + 20, 8, a);
                c.fill(x + 13, y + 6, 6, 8, kGreyLight);
                c.fill(x + 13, y + 4, 6, 2, kSkin0);
                break;
            case 4:  // crown
                c.polygon({{x + 6, y + 24}, {x + 6, y + 10}, {x + 11, y + 16}, {x + 16, y + 8}, {x + 21, y + 16},
                           {x + 26, y + 10}, {x + 26, y + 24}},
                          a);
                c.line(x + 6, y + 22, x + 26, y + 22, b);
                break;
            case 5:  // staff
                c.line(x + 8, y + 28, x + 22, y + 6, kSkin0);
                c.line(x + 9, y + 28, x + 23, y + 6, kSkin1);
                c.disc(x + 23, y + 6, 4, a);
                break;
            case 6:  // shield
                c.polygon({{x + 6, y + 6}, {x + 26, y + 6}, {x + 26, y + 16}, {x + 16, y + 28}, {x + 6, y + 16}}, a);
                c.line(x + 16, y + 6, x + 16, y + 26, b);
                break;
            default:  // book
                c.fill(x + 7, y + 7, 18, 20, a);
                c.fill(x + 9, y + 9, 14, 16, kParchment);
                c.line(x + 11, y + 13, x + 20, y + 13, b);
                c.line(x + 11, y + 17, x + 20, y + 17, b);
                break;
        }
    }
    Canvas out = c;
    // One pass over the whole sheet. A shape has to stay a pixel inside its cell, or its edge
    // would fall into the neighbour's.
    edge(out);
    return out;
}

Canvas historyMarker() {
    // The turn marker of the history graphs (24 x 16 at (128, 96)): a gold
    // tab pointing up at its turn, dark-edged, for a number in black.
    Canvas c(sheet::kHistoryMarkerSheet.w, sheet::kHistoryMarkerSheet.h, kKey);
    const sheet::Rect r = sheet::kHistoryMarker;
    c.polygon({{r.x + 8, r.y + 3}, {r.x + 12, r.y}, {r.x + 16, r.y + 3}}, kGoldDark);
    c.fill(r.x, r.y + 3, r.w, r.h - 3, kGoldDark);
    // Starts a pixel in from each side of the dark fill, which leaves the rim one pixel wide all
    // round.
    c.fill(r.x + 1, r.y + 4, r.w - 2, r.h - 5, kGold);
    return c;
}

Canvas pathSheet() {
    Canvas c(sheet::kPathSheet.w, sheet::kPathSheet.h, kKey);
    // Marker directions 1-8: N, NE, E, SE, S, SW, W, NW; arrow codes 0-7 the
    // step's own direction: S, SW, W, NW, N, NE, E, SE.
    const int mdx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, mdy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int adx[8] = {0, -1, -1, -1, 0, 1, 1, 1}, ady[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    for (int beyond = 0; beyond < 2; ++beyond)
        for (int m = 0; m < 8; ++m)
            for (int a = 0; a < 8; ++a) {
                // Marker directions count from 1 and the offset arrays from 0, hence m + 1. For m
                // = 1 and a = 6, a step going east that turns north-east, the tail starts at (cx -
                // 10, cy) and the head lies at (cx + 11, cy - 11).
                sheet::Rect r = sheet::pathCell(m + 1, a, beyond);
                int cx = r.x + 16, cy = r.y + 16;
                uint8_t ink = beyond ? kRed : kGreen, dark = beyond ? kRedDark : kGreenDark;
                // Where the step came from: a short tail.
                c.line(cx - adx[a] * 10, cy - ady[a] * 10, cx, cy, dark);
                // Towards the next point: an arrow.
                int ex = cx + mdx[m] * 11, ey = cy + mdy[m] * 11;
                c.line(cx, cy, ex, ey, ink);
                c.line(cx + 1, cy, ex + 1, ey, ink);
                c.disc(ex, ey, 2, ink);
                // The hub goes on last and hides the place where the tail and the arrow meet.
                c.disc(cx, cy, 3, ink);
                c.disc(cx, cy, 1, kWhite);
            }
    edge(c);
    return c;
}

Canvas shadeSheet() {
    Canvas c(sheet::kShadeSheet.w, sheet::kShadeSheet.h, kKey);
    // The dark corners of each shape (NE 1, SE 2, SW 4, NW 8).
    const int corners[sheet::kShadeShapes] = {13, 9, 11, 2, 4, 12, 10, 15, 14, 6, 5, 1, 8, 3, 7};
    const int half = S / 2;
    for (int fog = 0; fog < 2; ++fog)
        for (int shape = 0; shape < sheet::kShadeShapes; ++shape) {
            sheet::Rect r = sheet::shadeCell(shape, fog);
            int code = corners[shape];
            for (int y = 0; y < S; ++y)
                for (int x = 0; x < S; ++x) {
                    // Finds the quarter a pixel lies in, by its corner bit: (30, 10) is right of
                    // the middle and above it, so north-east, bit 1.
                    int bit = x >= half ? (y < half ? 1 : 2) : (y < half ? 8 : 4);
                    bool dark = code & bit;
                    if (!dark) {
                        // In a light quarter, u and v count the pixels from the upright and the
                        // level middle line, 0 being next to the line.
                        int u = x >= half ? x - half : half - 1 - x, v = y >= half ? y - half : half - 1 - y;
                        // hBit is the quarter beside this one and vBit the one above or below it.
                        // For north-east, bit 1, they are north-west, 8, and south-east, 2.
                        int hBit = bit == 1 ? 8 : bit == 8 ? 1 : bit == 2 ? 4 : 2;
                        int vBit = bit == 1 ? 2 : bit == 2 ? 1 : bit == 4 ? 8 : 4;
                        bool h = code & hBit, vv = code & vBit;
                        // Distance to the nearest dark neighbour. When neither is dark, 99 keeps
                        // the quarter clear, even if the one diagonally across is dark.
                        int d = h && vv ? std::min(u, v) : h ? u : vv ? v : 99;
                        // The shade runs on solid for 8 pixels and then as a chequer for 4 more,
                        // which softens its border. In shape 5, dark on the west side, (30, 10)
                        // has d = 6 and is dark; (33, 10) has d = 9 and an odd sum, so it stays
                        // clear, while (34, 10) is dark again.
                        dark = d < 8 || (d < 12 && (x + y) % 2 == 0);
                    }
                    if (dark) c.set(r.x + x, r.y + y, fog ? kShade : kBlack);
                }
        }
    return c;
}

namespace {

// The emblem's outline, a shield shape in a 31 x 36 box at (x, y).
std::vector<std::pair<int, int>> emblemShape(int x, int y) {
    // The corners run clockwise from the top left. The sides fall straight for 20 rows and then
    // slope in to the point at the foot.
    return {{x, y}, {x + 31, y}, {x + 31, y + 20}, {x + 15, y + 36}, {x, y + 20}};
}

// A side's markers in its colour: large city, army, small city.
void markers(Canvas& c, int x, int y, int side) {
    // The markers stand one under another: the large city in rows 0 to 13, the army in 15 to 24,
    // the small city in 26 to 33. The bar piece lies to their right in columns 12 to 19.
    uint8_t m = sideInk(side, 2), d = sideInk(side, 0);
    c.fill(x, y + 3, 11, 11, d);
    c.fill(x + 1, y + 4, 9, 9, m);
    for (int i = 0; i < 11; i += 4) c.fill(x + i, y, 3, 3, d);
    c.fill(x + 4, y + 8, 3, 6, kBlack);
    c.line(x, y + 15, x, y + 24, kBlack);
    c.fill(x + 1, y + 15, 8, 6, m);
    c.outline(x + 1, y + 15, 8, 6, d);
    c.fill(x, y + 26, 8, 8, d);
    c.fill(x + 1, y + 27, 6, 6, m);
    // The piece the graphs build the side's bars of: solid, in the side's
    // lightest shade.
    c.fill(x + 12, y, 8, 8, sideInk(side, 3));
}

void charge(Canvas& c, int x, int y, int n, uint8_t ink) {
    // The charge is placed about a centre 15 pixels in from the corner given, the middle column of
    // the emblem.
    int cx = x + 15, cy = y + 15;
    switch (n) {
        case 0:  // lion, a rampant beast in outline
            c.disc(cx + 3, cy - 7, 4, ink);
            c.polygon({{cx - 6, cy + 10}, {cx - 2, cy - 6}, {cx + 6, cy - 4}, {cx + 4, cy + 10}}, ink);
            c.line(cx - 6, cy, cx - 10, cy - 6, ink);
            break;
        case 1:  // star
            c.polygon({{cx, cy - 10}, {cx + 3, cy - 2}, {cx + 10, cy - 2}, {cx + 4, cy + 3}, {cx + 6, cy + 10},
                       {cx, cy + 5}, {cx - 6, cy + 10}, {cx - 4, cy + 3}, {cx - 10, cy - 2}, {cx - 3, cy - 2}},
                      ink);
            break;
        case 2:  // tower
            c.fill(cx - 5, cy - 6, 11, 16, ink);
            for (int i = -5; i <= 5; i += 4) c.fill(cx + i, cy - 9, 3, 3, ink);
            break;
        default:  // moon
            c.disc(cx, cy, 8, ink);
            // The crescent is cut by a second disc in the key ink. A caller should therefore draw
            // on a canvas of its own, since on a painted field the cut would leave a keyed hole.
            c.disc(cx + 4, cy - 2, 7, kKey);
            break;
    }
}

// A stone plaque with a gold crown on top and a dark recess where the
// capital's side marker is drawn.
void capitalPlaque(Canvas& c, const sheet::Rect& r) {
    // The top 12 rows of the rectangle are kept for the crown, and the plaque takes what is left.
    const int x = r.x, y = r.y + 12;
    c.fill(x, y, r.w, r.h - 12, kStone);
    c.bevel(x, y, r.w, r.h - 12, kStoneLight, kStoneDark, 2);
    c.fill(x + 11, y + 10, 15, 18, kShade);
    c.outline(x + 11, y + 10, 15, 18, kStoneDark);
    // the crown: a band and three points
    c.fill(x + 8, r.y + 6, 21, 5, kGold);
    c.line(x + 8, r.y + 10, x + 28, r.y + 10, kGoldDark);
    for (int p : {0, 9, 18}) c.polygon({{x + 8 + p, r.y + 6}, {x + 11 + p, r.y}, {x + 13 + p, r.y + 6}}, kGold);
    for (int p : {0, 9, 18}) c.set(x + 11 + p, r.y + 1, kYellow);
}

}  // namespace

Canvas sideSheet() {
    Canvas c(sheet::kSideSheetSize.w, sheet::kSideSheetSize.h, kKey);
    // Nine emblems: side 8 lies outside sideInk()'s range and so comes out in grey, markers
    // included.
    for (int side = 0; side <= 8; ++side) {
        sheet::Rect e = sheet::sideEmblem(side);
        c.polygon(emblemShape(e.x, e.y), sideInk(side, 2));
        c.line(e.x, e.y, e.x + 30, e.y, sideInk(side, 3));
        Canvas ch(31, 36, kKey);
        // Four charges serve all sides and repeat after the fourth: side 5 bears the star, as side
        // 1 does.
        charge(ch, 0, 0, side % 4, side == 0 || side == 1 ? kBlack : kWhite);
        c.paste(ch, e.x, e.y, true, kKey);
        sheet::Rect l = sheet::sideLargeCity(side);
        markers(c, l.x, l.y, side);
    }
    capitalPlaque(c, sheet::kCapitalPlaque);
    return c;
}

Canvas shieldPicture(int layer, int n) {
    Canvas c(sheet::kShieldPicture.w, sheet::kShieldPicture.h, kKey);
    int x = sheet::kShieldArea.x, y = sheet::kShieldArea.y;
    // Layer 0 is the coloured field, layer 1 a broad figure across the shield, and any other value
    // a charge in gold. Layers other than 0 leave the rest in the key ink.
    if (layer == 0) {
        // The field in side colour n, and the markers in the same colour.
        c.fill(x, y, sheet::kShieldArea.w, sheet::kShieldArea.h, kKey);
        c.polygon(emblemShape(x, y), sideInk(n, 2));
        c.line(x, y, x + 30, y, sideInk(n, 3));
        // Placed 32 columns to the right, just clear of the emblem.
        markers(c, x + 32, y, n);
        return c;
    }
    // The figures below may run over the whole 31 x 36 box. This mask holds the shield's shape,
    // and the copy at the end keeps just what falls inside it.
    Canvas mask(31, 36, kKey);
    mask.polygon(emblemShape(0, 0), kWhite);
    Canvas art(31, 36, kKey);
    if (layer == 1) {
        switch (n) {
            case 0: for (int w = -3; w <= 3; ++w) art.line(0, w, 31, 36 + w, kWhite); break;   // bend
            case 1: art.fill(13, 0, 5, 36, kWhite); art.fill(0, 12, 31, 5, kWhite); break;     // cross
            // Five bent lines stacked upwards make the chevron, its peak in column 15.
            case 2: for (int w = 0; w < 5; ++w) { art.line(0, 26 - w, 15, 12 - w, kGold); art.line(15, 12 - w, 31, 26 - w, kGold); } break;
            default: art.fill(10, 0, 11, 36, kWhite); break;                                     // pale
        }
    } else {
        charge(art, 0, 0, n, kGold);
    }
    // A pixel is copied when the shield covers it and the art has ink there. The arm of the cross
    // at (0, 12) passes, while the pixel at (0, 30) lies beyond the sloping side. The moon's
    // cut-out is key and so stays open as well.
    for (int j = 0; j < 36; ++j)
        for (int i = 0; i < 31; ++i)
            if (mask.at(i, j) != kKey && art.at(i, j) != kKey) c.set(x + i, y + j, art.at(i, j));
    return c;
}

}  // namespace kitart
