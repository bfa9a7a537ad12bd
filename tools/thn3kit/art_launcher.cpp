#include "tools/thn3kit/art_launcher.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/thn3kit/art_random.h"

namespace kitart {

namespace {

struct Sky {
    Ink bands[4];  // top to horizon
    Ink light;     // sun or moon
    bool stars;
    Ink hills[2], land[2], peak, cap;
};

const Sky kSkies[4] = {
    // Dusk: violet to fire.
    {{kMagic0, kMagic1, kFire1, kFire2}, kFire3, false, {kHill0, kHill1}, {kForest0, kGrass0}, kRock0, kRock2},
    // Night: deep blue, a moon and stars.
    {{kDeep0, kDeep0, kDeep1, kDeep2}, kVellum3, true, {kForest0, kHill0}, {kForest0, kForest0}, kRock0, kRock1},
    // Dawn: sand and gold over green.
    {{kSky, kShallow3, kSand2, kSand3}, kYellow, false, {kHill1, kHill2}, {kGrass1, kGrass2}, kRock1, kSnow1},
    // Winter: grey sky over snow.
    {{kRock1, kRock2, kSnow0, kSnow1}, kSnow3, false, {kRock1, kSnow0}, {kSnow1, kSnow2}, kRock0, kSnow3},
};

// A ridge line across the picture: height above `base` at each column,
// from a few sine waves the seed picks.
std::vector<int> ridge(Random& rnd, int width, int base, int amplitude) {
    double a[3], f[3], p[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = amplitude / double(k + 1) * (0.6 + rnd.below(40) / 100.0);
        f[k] = (k + 1) * (1.5 + rnd.below(100) / 100.0) * 3.14159265358979 / width;
        p[k] = rnd.below(628) / 100.0;
    }
    std::vector<int> h(size_t(width), 0);
    for (int x = 0; x < width; ++x) {
        double v = 0;
        for (int k = 0; k < 3; ++k) v += a[k] * std::sin(f[k] * x + p[k]);
        h[size_t(x)] = base - int(std::lround(std::abs(v)));
    }
    return h;
}

void fillBelow(Canvas& c, const std::vector<int>& top, Ink ink) {
    for (int x = 0; x < c.width(); ++x) c.fill(x, top[size_t(x)], 1, c.height() - top[size_t(x)], ink);
}

// A keep on a hill: walls, two towers and battlements, in one ink.
void keep(Canvas& c, int x, int ground, Ink ink, Ink window) {
    c.fill(x, ground - 40, 70, 40, ink);
    c.fill(x - 14, ground - 64, 22, 64, ink);
    c.fill(x + 62, ground - 58, 22, 58, ink);
    for (int k = 0; k < 5; ++k) c.fill(x + 4 + k * 14, ground - 46, 7, 6, ink);
    for (int k = 0; k < 3; ++k) {
        c.fill(x - 14 + k * 8, ground - 70, 5, 6, ink);
        c.fill(x + 62 + k * 8, ground - 64, 5, 6, ink);
    }
    c.fill(x + 28, ground - 18, 14, 18, kBlack);  // the gate
    c.fill(x - 6, ground - 50, 4, 7, window);
    c.fill(x + 71, ground - 44, 4, 7, window);
}

}  // namespace

Canvas launcherBackground(int variant) {
    const Sky& s = kSkies[std::clamp(variant, 0, 3)];
    const int w = kLauncherArtWidth, h = kLauncherArtHeight;
    Random rnd(Random::seedOf("launcher", uint64_t(variant)));
    Canvas c(w, h, s.bands[0]);
    // The sky in four bands, dithered where they meet.
    const int horizon = 250;
    for (int y = 0; y < horizon; ++y) {
        const int band = std::min(3, y * 4 / horizon);
        const int next = std::min(3, band + 1);
        const int into = (y * 4) % horizon;  // how far into the band
        for (int x = 0; x < w; ++x) {
            const bool mix = into > horizon * 3 / 4 && ((x + y) % 2 == 0);
            c.set(x, y, mix ? s.bands[next] : s.bands[band]);
        }
    }
    if (s.stars)
        for (int k = 0; k < 140; ++k) {
            // One draw a statement: a call's arguments are drawn in an order of the compiler's choosing.
            const uint8_t colour = rnd.chance(20) ? kWhite : kGreyLight;
            const int y = rnd.below(horizon - 40);
            c.set(rnd.below(w), y, colour);
        }
    // The sun or moon in the upper right, clear of the title and of the
    // screen-size buttons below it.
    const int lx = 530 + rnd.below(30), ly = 44 + rnd.below(12);
    c.disc(lx, ly, 22, s.light);
    if (s.stars) c.disc(lx + 8, ly - 4, 18, s.bands[0]);  // a crescent
    // Mountains far away, with caps.
    std::vector<int> peaks = ridge(rnd, w, horizon, 110);
    fillBelow(c, peaks, s.peak);
    for (int x = 0; x < w; ++x)
        if (peaks[size_t(x)] < horizon - 80) c.fill(x, peaks[size_t(x)], 1, (horizon - 80 - peaks[size_t(x)]) / 2 + 2, s.cap);
    // Two rows of hills and the land in front.
    std::vector<int> far = ridge(rnd, w, horizon + 30, 45);
    fillBelow(c, far, s.hills[0]);
    std::vector<int> nearer = ridge(rnd, w, horizon + 70, 35);
    fillBelow(c, nearer, s.hills[1]);
    const int keepX = 380 + rnd.below(60);
    keep(c, keepX, nearer[size_t(keepX + 35)] + 4, kShade, s.light);
    std::vector<int> front = ridge(rnd, w, h - 30, 18);
    fillBelow(c, front, s.land[0]);
    for (int k = 0; k < 900; ++k) {
        const int x = rnd.below(w), y = front[size_t(x)] + 2 + rnd.below(std::max(1, h - front[size_t(x)] - 2));
        c.set(x, y, s.land[1]);
    }
    // Trees along the near hills.
    for (int k = 0; k < 40; ++k) {
        const int x = rnd.below(w);
        const int base = nearer[size_t(x)] + 6 + rnd.below(20);
        const int th = 10 + rnd.below(12);
        c.polygon({{x - th / 3, base}, {x + th / 3, base}, {x, base - th}}, kForest0);
    }
    // The left part, where the buttons and texts stand, in shade: every
    // second pixel darkened, so the window's light texts read on it.
    // The shade thins out over 60 columns.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 360; ++x)
            if ((x + y) % 2 == 0 && (x < 300 || (x * 7 + y * 13) % 60 > x - 300)) c.set(x, y, kShade);
    c.outline(0, 0, w, h, kBlack);
    return c;
}

}  // namespace kitart
