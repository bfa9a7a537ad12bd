// The logical screen in a window of any size, and window points back to
// logical pixels.
#include <gtest/gtest.h>

#include "engine/platform/sdl/letterbox.h"

namespace {

struct BoxCase {
    int lw, lh, ow, oh;
    plat::ViewRect want;
};

TEST(Letterbox, KeepsTheAspectAndCentres) {
    const BoxCase cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {640, 480, 1280, 1024, {0, 32, 1280, 960}},    // bars above and below
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {800, 600, 1366, 768, {171, 0, 1024, 768}},
        {1024, 768, 800, 600, {0, 0, 800, 600}},       // smaller than the screen
        {640, 480, 1001, 700, {34, 0, 933, 700}},      // 933.3 rounds down
        {640, 480, 1000, 1, {499, 0, 1, 1}},           // never empty
        {640, 480, 0, 0, {0, 0, 640, 480}},            // a minimised window
    };
    for (const BoxCase& c : cases) {
        plat::ViewRect r = plat::letterbox(c.lw, c.lh, c.ow, c.oh);
        EXPECT_EQ(r.x, c.want.x) << c.ow << "x" << c.oh;
        EXPECT_EQ(r.y, c.want.y) << c.ow << "x" << c.oh;
        EXPECT_EQ(r.w, c.want.w) << c.ow << "x" << c.oh;
        EXPECT_EQ(r.h, c.want.h) << c.ow << "x" << c.oh;
    }
}

TEST(Letterbox, WindowPointsMapToLogicalPixelsHeldOnTheScreen) {
    plat::ViewRect v = plat::letterbox(640, 480, 1280, 1024);
    struct {
        int wx, wy;
        int32_t lx, ly;
    } cases[] = {
        {0, 32, 0, 0},      {1, 33, 0, 0},       {2, 34, 1, 1},       {1279, 991, 639, 479},
        {500, 0, 250, 0},   {500, 1023, 250, 479}, {-5, -5, 0, 0},    {5000, 5000, 639, 479},
    };
    for (auto& c : cases) {
        int32_t lx = -1, ly = -1;
        plat::windowToLogical(v, 640, 480, c.wx, c.wy, lx, ly);
        EXPECT_EQ(lx, c.lx) << c.wx << "," << c.wy;
        EXPECT_EQ(ly, c.ly) << c.wx << "," << c.wy;
    }
}

TEST(Letterbox, EveryLogicalPixelIsReachedAtItsOwnPlace) {
    // The window point at the middle of each shown pixel maps back to that
    // pixel, at whole and fractional scales, up and down.
    const int sizes[][4] = {{640, 480, 1280, 1024}, {640, 480, 1366, 768}, {800, 600, 1920, 1200},
                            {1024, 768, 1000, 700}, {640, 480, 641, 481}};
    for (auto& s : sizes) {
        int lw = s[0], lh = s[1];
        plat::ViewRect v = plat::letterbox(lw, lh, s[2], s[3]);
        int bad = 0;
        for (int lx = 0; lx < lw; ++lx) {
            if (v.w < lw) break;  // shrunk: not every pixel has a window point
            int wx = v.x + int((lx + 0.5) * v.w / lw);
            int32_t gx, gy;
            plat::windowToLogical(v, lw, lh, wx, v.y, gx, gy);
            if (gx != lx) ++bad;
        }
        for (int ly = 0; ly < lh && v.h >= lh; ++ly) {
            int wy = v.y + int((ly + 0.5) * v.h / lh);
            int32_t gx, gy;
            plat::windowToLogical(v, lw, lh, v.x, wy, gx, gy);
            if (gy != ly) ++bad;
        }
        EXPECT_EQ(bad, 0) << lw << "x" << lh << " in " << s[2] << "x" << s[3];
    }
}

}  // namespace
