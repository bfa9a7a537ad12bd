// Cities, ruins and sites. A city kind's sheet is cut from a 156 x 158
// reference picture of the city drawn per state, owner and animation frame:
// its ground (the city's own squares) and its buildings (walls, towers, the
// keep whose roof shows the owner, pennants and the gate banner), each
// cut-out where the sheet geometry puts it. Ruins are drawn as one 84 x 86
// picture spread over their 3 x 3 squares; sites as four frames a state.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/map/sheet_geometry.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_names.h"
#include "tools/thn3kit/art_random.h"

namespace kitart {

namespace {

// Inks of the four city kinds: wall dark, wall, wall light, roof.
struct CityLook {
    uint8_t dark, wall, light, roof;
    int keepTop;  // how high the keep rises (smaller: higher)
};
CityLook lookOf(int kind) {
    switch (kind) {
        case 0: return {kRock0, kRock1, kRock3, kRedDark, 6};
        case 1: return {kSand0, kSand1, kSand3, kShallow1, 10};
        case 2: return {kHill0, kHill1, kHill3, kRock0, 2};
        default: return {kMagic0, kMagic1, kMagic3, kMagic2, 0};
    }
}

// The owner's roof ink (owner 8 or none: a neutral grey).
uint8_t ownerInk(int owner, int shade) {
    if (owner < 0 || owner > 7) return shade < 2 ? kGreyDark : kGreyLight;
    return sideInk(owner, shade);
}

void tower(Canvas& c, int cx, int cy, int r, const CityLook& k) {
    c.disc(cx, cy, r, k.dark);
    c.disc(cx - 1, cy - 1, r - 1, k.wall);
    for (int a = 0; a < 8; a += 2) c.set(cx + (a - 4), cy - r + 1, k.light);
    c.ring(cx, cy, r, kBlack);
}

// The owner's banner on a pole by the south-west tower. It stands clear of
// the bottom rows of its cut-out, which a razed city shows too.
void bannerOf(Canvas& c, int owner, int frame) {
    c.line(30, 106, 30, 127, kBlack);
    int wave = frame % 4;
    for (int y = 0; y < 9; ++y) {
        int len = 14 - (y + wave) % 4;
        c.line(31, 107 + y, 31 + len, 107 + y + (wave == 2 ? 1 : 0), ownerInk(owner, y < 3 ? 3 : y < 6 ? 2 : 1));
    }
}

// The city's buildings on the key colour. `owner` colours the keep's roof
// (-1 neutral); `banner` and `pennant` are animation frames, -1 for none.
Canvas structure(int kind, int state, int owner, int banner, int pennant) {
    const CityLook k = lookOf(kind);
    Canvas c(sheet::kCityReference.w, sheet::kCityReference.h, kKey);
    if (state == 0) {
        // Razed: stumps of the walls and a heap where the keep stood.
        for (int x = 24; x < 124; x += 14) c.fill(x, 28, 7, 6, k.dark);
        for (int y = 40; y < 124; y += 16) {
            c.fill(20, y, 7, 6, k.dark);
            c.fill(118, y, 7, 6, k.dark);
        }
        for (int x = 24; x < 124; x += 18) c.fill(x, 122, 8, 5, k.dark);
        c.polygon({{58, 42}, {74, 30}, {92, 42}}, k.wall);
        return c;
    }
    int wallH = 4 + 2 * state;
    // North wall with crenels, west and east walls, south wall with a gate.
    c.fill(22, 30 - wallH, 102, wallH + 4, k.wall);
    for (int x = 22; x < 124; x += 6) c.fill(x, 30 - wallH - 3, 3, 3, k.wall);
    c.line(22, 34, 123, 34, k.dark);
    c.fill(20, 30, 8, 98, k.wall);
    c.line(27, 30, 27, 127, k.dark);
    c.fill(118, 30, 8, 98, k.wall);
    c.line(118, 30, 118, 127, k.light);
    c.fill(22, 124 - wallH, 102, wallH + 4, k.wall);
    c.line(22, 124 - wallH, 123, 124 - wallH, k.light);
    c.fill(62, 124 - wallH, 22, wallH + 4, kKey);  // the gate
    c.fill(60, 118 - wallH, 4, wallH + 10, k.dark);
    c.fill(82, 118 - wallH, 4, wallH + 10, k.dark);
    // Corner towers.
    int r = 6 + state;
    tower(c, 24, 30, r, k);
    tower(c, 122, 30, r, k);
    tower(c, 24, 126, r, k);
    tower(c, 122, 126, r, k);
    // The keep: wider and higher with the state; its roof shows the owner.
    int left = sheet::kCityColourFirst[state] + 2, right = sheet::kCityColourLast[state] - 2;
    int top = k.keepTop + 12 - 3 * state;
    c.fill(left, top + 12, right - left + 1, 44 - top, k.wall);
    c.outline(left, top + 12, right - left + 1, 44 - top, k.dark);
    for (int x = left + 4; x < right - 3; x += 8) c.fill(x, top + 20, 3, 5, kBlack);
    c.polygon({{left - 2, top + 13}, {(left + right) / 2, top}, {right + 3, top + 13}}, ownerInk(owner, 2));
    c.line(left - 2, top + 12, (left + right) / 2, top - 1, ownerInk(owner, 3));
    c.line((left + right) / 2, top - 1, right + 2, top + 12, ownerInk(owner, 0));
    if (pennant >= 0) {
        // Pennants over the north-west, north-east and south-east towers.
        const int at[3][2] = {{16, 9}, {126, 9}, {126, 111}};
        for (const auto& p : at) {
            c.line(p[0], p[1], p[0], p[1] + 14, kBlack);
            int wave = (pennant % 2) ? 1 : -1;
            c.polygon({{p[0] + 1, p[1]}, {p[0] + 8, p[1] + 2 + wave}, {p[0] + 1, p[1] + 5}}, kYellow);
        }
    }
    if (banner >= 0) bannerOf(c, owner, banner);
    return c;
}

// The city's own squares: paving and houses (razed: rubble).
Canvas ground(int kind, int state) {
    const CityLook k = lookOf(kind);
    Canvas c(sheet::kCityReference.w, sheet::kCityReference.h, kKey);
    Random rnd(Random::seedOf(names::kCityKinds[kind], uint64_t(state)));
    c.fill(25, 32, 96, 96, state == 0 ? kEarth1 : kRock2);
    for (int i = 0; i < 300; ++i) {
        // One draw a statement, y first: a call's arguments are drawn in an order of the compiler's
        // choosing.
        const int y = 32 + rnd.below(96);
        c.set(25 + rnd.below(96), y, state == 0 ? kEarth0 : (i % 2 ? kRock1 : kRock3));
    }
    int houses = state == 0 ? 4 : 6 + 3 * state;
    for (int i = 0; i < houses; ++i) {
        int x = 30 + rnd.below(80), y = 50 + rnd.below(64);
        if (state == 0) {
            c.fill(x, y, 8, 4, kEarth0);
            c.set(x + 3, y - 1, kBlack);
            continue;
        }
        c.fill(x, y + 4, 10, 7, kSkin2);
        c.polygon({{x - 1, y + 5}, {x + 5, y}, {x + 11, y + 5}}, k.roof);
        c.set(x + 4, y + 8, kBlack);
    }
    return c;
}

void copyRegion(Canvas& dst, const Canvas& src, const sheet::Rect& area, int dx, int dy) {
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) dst.set(dx + x, dy + y, src.at(area.x + x, area.y + y));
}

}  // namespace

Canvas cityReference(int kind, int state, int owner, int frame, int slow) {
    // States 1 and 2 share their ground.
    Canvas c = ground(kind, state == 2 ? 1 : state);
    c.paste(structure(kind, state, owner, frame, slow), 0, 0, true, kKey);
    return c;
}

Canvas citySheet(int kind) {
    Canvas c(sheet::kCitySheet.w, sheet::kCitySheet.h, kKey);
    const auto& area = sheet::kCityKindArea;
    // Kind 0, the ground: states 0, 1 (also 2) and 3.
    for (int v : {0, 1, 3}) {
        sheet::CityCut cut = sheet::cityPieceSource(0, 0, 0, 1, 1, v, 0, 0, 0);
        copyRegion(c, ground(kind, v), area[0], cut.src.x, cut.src.y);
    }
    // Kinds 1-4 by state, neutral.
    for (int v = 0; v < 4; ++v) {
        Canvas s = structure(kind, v, -1, -1, -1);
        for (int kd = 1; kd <= 4; ++kd) {
            sheet::CityCut cut = sheet::cityPieceSource(kd, 0, 0, 1, 1, v, 0, 0, 0);
            copyRegion(c, s, area[kd], cut.src.x, cut.src.y);
        }
    }
    // Kind 5: the owner's colours, the keep's columns of each state.
    for (int owner = 0; owner < 8; ++owner)
        for (int t = 1; t <= 3; ++t) {
            Canvas s = structure(kind, t, owner, -1, -1);
            sheet::CityCut cut = sheet::cityPieceSource(5, 0, 0, area[5].w, area[5].h, owner, t, 0, 0);
            sheet::Rect from = {cut.shift, 0, cut.src.w, area[5].h};
            copyRegion(c, s, from, cut.src.x, cut.src.y);
        }
    // Kinds 6-8: pennants by state and slow frame.
    for (int t = 1; t <= 3; ++t)
        for (int slow = 0; slow < 4; ++slow) {
            Canvas s = structure(kind, t, -1, -1, slow);
            for (int kd = 6; kd <= 8; ++kd) {
                sheet::CityCut cut = sheet::cityPieceSource(kd, 0, 0, 1, 1, 1, t, slow, 0);
                copyRegion(c, s, area[kd], cut.src.x, cut.src.y);
            }
        }
    // Kind 9: the gate banner alone by owner (8 the neutral) and frame; it
    // is drawn over the walls of whatever state the city is in.
    for (int owner = 0; owner <= 8; ++owner)
        for (int f = 0; f < 4; ++f) {
            Canvas s(sheet::kCityReference.w, sheet::kCityReference.h, kKey);
            bannerOf(s, owner, f);
            sheet::CityCut cut = sheet::cityPieceSource(9, 0, 0, 1, 1, owner, 2 * f, 0, 0);
            copyRegion(c, s, area[9], cut.src.x, cut.src.y);
        }
    return c;
}

// ---- Ruins -----------------------------------------------------------------

Canvas ruinPicture(int kind, int part) {
    Canvas c(84, 86, kKey);
    Random rnd(Random::seedOf(names::kRuinKinds[kind]));
    bool searched = part == 1;
    uint8_t stone = searched ? kRock0 : kRock2, light = searched ? kRock1 : kRock3, dark = kBlack;
    // The ruin square is x 12..59, y 18..65 of the picture.
    int cx = 36, cy = 44;
    if (part != 2) {
        for (int y = -8; y <= 8; ++y)
            for (int x = -30; x <= 30; ++x)
                if (x * x * 64 + y * y * 900 <= 900 * 64) c.set(cx + x, cy + 18 + y, kEarth0);
    }
    switch (kind) {
        case 0:  // cairn
            if (part == 2) break;
            for (int i = 0; i < 14; ++i) {
                int x = cx + rnd.range(-18, 18), y = cy + rnd.range(-4, 18) - (searched ? 0 : 6);
                c.disc(x, y, rnd.range(3, 6), i % 3 ? stone : light);
            }
            break;
        case 1:  // crypt
        case 7:  // vault
            if (part == 2) {
                c.fill(cx - 24, cy + 16, 48, 4, stone);
                break;
            }
            c.polygon({{cx - 26, cy + 18}, {cx, cy - (kind == 1 ? 26 : 14)}, {cx + 26, cy + 18}}, kind == 1 ? stone : uint8_t(kHill1));
            c.fill(cx - 7, cy, 14, 18, searched ? uint8_t(kRock1) : dark);
            c.outline(cx - 8, cy - 1, 16, 19, light);
            break;
        case 2:  // broken tower
            if (part == 2) {
                c.fill(cx - 12, cy + 14, 24, 6, stone);
                break;
            }
            c.fill(cx - 12, cy - (searched ? 14 : 34), 24, searched ? 34 : 54, stone);
            for (int y = cy - 30; y < cy + 14; y += 9) c.fill(cx - 3, y, 5, 5, dark);
            c.line(cx - 12, cy - 34, cx + 12, cy - 24, light);
            break;
        case 3:  // barrow
            if (part == 2) break;
            for (int y = -14; y <= 0; ++y)
                for (int x = -34; x <= 34; ++x)
                    if (x * x * 196 + y * y * 1156 <= 196 * 1156) c.set(cx + x, cy + 16 + y, searched ? kHill0 : kHill2);
            c.fill(cx - 5, cy + 8, 10, 8, dark);
            break;
        case 4:  // shrine
        case 6:  // temple
        {
            int n = kind == 4 ? 3 : 5;
            for (int i = 0; i < n; ++i) {
                int x = cx - 24 + i * 48 / (n - 1);
                int h = searched && i % 2 ? 12 : 30;
                if (part == 2) {
                    c.fill(x - 3, cy + 12, 7, 6, light);
                    continue;
                }
                c.fill(x - 3, cy + 16 - h, 7, h, light);
                c.line(x + 3, cy + 16 - h, x + 3, cy + 15, stone);
            }
            if (part != 2 && !searched) c.polygon({{cx - 30, cy - 14}, {cx, cy - 30}, {cx + 30, cy - 14}}, stone);
            break;
        }
        default:  // den
            if (part == 2) {
                c.disc(cx + 20, cy + 16, 4, stone);
                break;
            }
            c.disc(cx, cy + 4, 22, kHill1);
            c.disc(cx, cy + 10, 10, searched ? uint8_t(kHill0) : dark);
            c.fill(cx - 22, cy + 14, 44, 12, kKey);
            c.fill(cx - 22, cy + 14, 44, 4, kHill0);
            break;
    }
    return c;
}

namespace {

// Places the picture into a cell with the one-pixel gutters between its
// 3 x 3 parts.
void placeRuin(Canvas& dst, const Canvas& pic, int cellX, int cellY) {
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            int gx = x < 12 ? x : x < 60 ? x + 1 : x + 2;
            int gy = y < 18 ? y : y < 66 ? y + 1 : y + 2;
            dst.set(cellX + gx, cellY + gy, pic.at(x, y));
        }
}

}  // namespace

Canvas ruinFile(int kind) {
    Canvas c(sheet::kRuinFile.w, sheet::kRuinFile.h, kKey);
    for (int n = 0; n < 3; ++n) {
        sheet::Rect cell = sheet::ruinFileCell(n);
        placeRuin(c, ruinPicture(kind, n), cell.x, cell.y);
    }
    return c;
}

// ---- Sites -----------------------------------------------------------------

Canvas siteFile(int kind) {
    Canvas file(sheet::kSiteFile.w, sheet::kSiteFile.h, kKey);
    const int S = sheet::kSquare;
    for (int state = 0; state < 2; ++state)
        for (int f = 0; f < 4; ++f) {
            // Each frame on a canvas of its own, so that nothing spills over.
            Canvas c(S, S, kKey);
            const int ox = 0, oy = 0;
            int cx = ox + 24, cy = oy + 26;
            // A building on a patch of ground.
            c.fill(ox + 8, oy + 36, 32, 6, kEarth1);
            switch (kind) {
                case 0:  // mine: a timbered mouth in a hill
                    c.disc(cx, cy + 8, 16, kHill1);
                    c.fill(ox + 4, oy + 36, 40, 10, kKey);
                    c.fill(cx - 6, cy + 2, 12, 12, kBlack);
                    c.outline(cx - 7, cy + 1, 14, 14, kSkin1);
                    c.disc(cx + 12, cy + 12, 2, f % 2 ? kYellow : kGold);
                    break;
                case 1: {  // mill with turning sails
                    c.fill(cx - 6, cy - 4, 12, 18, kParchmentDark);
                    c.polygon({{cx - 8, cy - 4}, {cx, cy - 12}, {cx + 8, cy - 4}}, kRedDark);
                    double a = f * 3.14159265 / 8;
                    for (int s = 0; s < 4; ++s) {
                        double b = a + s * 3.14159265 / 2;
                        c.line(cx, cy - 6, cx + int(std::lround(14 * std::cos(b))), cy - 6 + int(std::lround(14 * std::sin(b))),
                               kStoneDark);
                    }
                    break;
                }
                case 2:  // farm: a barn and fields
                    c.fill(ox + 6, oy + 8, 16, 10, f % 2 ? kPlain3 : kPlain2);
                    c.fill(cx - 4, cy - 2, 16, 12, kRed);
                    c.polygon({{cx - 6, cy - 1}, {cx + 4, cy - 9}, {cx + 14, cy - 1}}, kRedDark);
                    break;
                case 3:  // well
                    c.disc(cx, cy + 4, 8, kRock2);
                    c.disc(cx, cy + 4, 5, f % 2 ? kShallow2 : kShallow3);
                    c.line(cx - 8, cy - 8, cx - 8, cy + 2, kSkin0);
                    c.line(cx + 8, cy - 8, cx + 8, cy + 2, kSkin0);
                    c.line(cx - 10, cy - 9, cx + 10, cy - 9, kRedDark);
                    break;
                case 4:  // forge with a flickering fire
                    c.fill(cx - 10, cy - 4, 20, 16, kRock1);
                    c.fill(cx + 4, cy - 14, 5, 10, kRock0);
                    c.fill(cx - 5, cy + 4, 8, 8, f % 2 ? kFire3 : kFire2);
                    c.disc(cx + 6, cy - 17 - f, 2 + f % 2, kGreyLight);
                    break;
                case 5:  // altar with a pulsing glow
                    c.fill(cx - 10, cy + 2, 20, 8, kRock3);
                    c.ring(cx, cy - 6, 4 + f, kMagic3);
                    c.disc(cx, cy - 6, 2, kWhite);
                    break;
                case 6:  // harbour: a jetty over water with a boat
                    c.fill(ox + 2, oy + 20, 44, 22, kShallow1);
                    for (int w = 0; w < 4; ++w) c.line(ox + 4 + w * 10 + f, oy + 24 + w * 4, ox + 9 + w * 10 + f, oy + 24 + w * 4, kShallow3);
                    c.fill(ox + 2, oy + 14, 20, 5, kSkin1);
                    c.polygon({{cx + 2, cy + 4}, {cx + 18, cy + 4}, {cx + 14, cy + 10}, {cx + 6, cy + 10}}, kSkin0);
                    c.line(cx + 10, cy + 4, cx + 10, cy - 10, kBlack);
                    break;
                default:  // stable with a horse's head
                    c.fill(cx - 14, cy - 2, 28, 14, kSkin1);
                    c.polygon({{cx - 16, cy - 1}, {cx, cy - 10}, {cx + 16, cy - 1}}, kSkin0);
                    c.disc(cx - 6 + (f % 2), cy + 4, 3, kSkin3);
                    break;
            }
            // A claimed site (state 1) flies a small white flag.
            if (state == 1) {
                c.line(ox + 40, oy + 4, ox + 40, oy + 20, kBlack);
                c.fill(ox + 41, oy + 4 + (f % 2), 6, 4, kWhite);
            }
            file.paste(c, S * state, S * f);
        }
    return file;
}

}  // namespace kitart
