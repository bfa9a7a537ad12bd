// The blits' fast row copies, in every width of step the processor runs,
// against their plain pixel-by-pixel forms, on random rectangles of random
// surfaces: widths across every step size and tail, source and destination
// at any offset (so at any alignment), keys of any colour and sources thick
// or thin with the key.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/gfx/blit_rows.h"
#include "tests/engine/gfx/gfx_support.h"

namespace {

struct Case {
    int w, h, spitch, dpitch, sx, sy, dx, dy;
    uint8_t key;
};

std::vector<uint8_t> randomSurface(std::mt19937& rng, size_t bytes, uint8_t key, int keyShare) {
    std::vector<uint8_t> s(bytes);
    for (uint8_t& p : s) p = int(rng() % 100) < keyShare ? key : uint8_t(rng());
    return s;
}

Case randomCase(std::mt19937& rng) {
    Case c;
    // Mostly short rows (tiles, figures), past two of the widest steps with
    // every tail, some wider than the short-row path.
    c.w = rng() % 4 == 0 ? int(rng() % 700) : int(rng() % 160);
    c.h = 1 + int(rng() % 9);
    c.sx = int(rng() % 40), c.sy = int(rng() % 5);
    c.dx = int(rng() % 40), c.dy = int(rng() % 5);
    c.spitch = c.sx + c.w + int(rng() % 33);
    c.dpitch = c.dx + c.w + int(rng() % 33);
    c.key = uint8_t(rng());
    return c;
}

TEST(BlitRows, FastCopiesMatchThePlainOnesPixelForPixel) {
    std::mt19937 rng(20261214);
    for (int n = 0; n < 3000; ++n) {
        Case c = randomCase(rng);
        const int keyShare = int(rng() % 4) * 30;  // none, some, most, nearly all
        std::vector<uint8_t> src = randomSurface(rng, size_t(c.spitch) * size_t(c.sy + c.h), c.key, keyShare);
        std::vector<uint8_t> before = randomSurface(rng, size_t(c.dpitch) * size_t(c.dy + c.h), c.key, 10);
        const uint8_t* s = src.data() + size_t(c.sy) * size_t(c.spitch) + size_t(c.sx);
        const size_t at = size_t(c.dy) * size_t(c.dpitch) + size_t(c.dx);
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << c.w << "x" << c.h << " from (" << c.sx << ","
                                        << c.sy << ") pitch " << c.spitch << " to (" << c.dx << "," << c.dy
                                        << ") pitch " << c.dpitch << ", key " << int(c.key));

        std::vector<uint8_t> opaque = before, keyed = before;
        xCopyRowsPlain(s, c.spitch, opaque.data() + at, c.dpitch, c.w, c.h);
        xCopyRowsKeyedPlain(s, c.spitch, keyed.data() + at, c.dpitch, c.w, c.h, c.key);
        // What the blits use, then each width of step this processor runs.
        for (int form = -1; form < xRowStepCount(); ++form) {
            SCOPED_TRACE(form < 0 ? std::string("the blits' form") : "steps of " + std::to_string(xRowStep(form)));
            std::vector<uint8_t> fast = before;
            if (form < 0)
                xCopyRows(s, c.spitch, fast.data() + at, c.dpitch, c.w, c.h);
            else
                xCopyRowsStep(form, s, c.spitch, fast.data() + at, c.dpitch, c.w, c.h);
            ASSERT_EQ(fast, opaque) << "opaque";

            fast = before;
            if (form < 0)
                xCopyRowsKeyed(s, c.spitch, fast.data() + at, c.dpitch, c.w, c.h, c.key);
            else
                xCopyRowsKeyedStep(form, s, c.spitch, fast.data() + at, c.dpitch, c.w, c.h, c.key);
            ASSERT_EQ(fast, keyed) << "keyed";
        }
    }
}

TEST(BlitRows, OpaqueCopiesWithinOneSurfaceMatchThePlainOnes) {
    // A bitmap blitted onto itself: rectangles that overlap in any direction.
    std::mt19937 rng(4711);
    for (int n = 0; n < 2000; ++n) {
        const int pitch = 16 + int(rng() % 300), rows = 4 + int(rng() % 12);
        const int w = 1 + int(rng() % pitch), h = 1 + int(rng() % rows);
        const int sx = int(rng() % uint32_t(pitch - w + 1)), sy = int(rng() % uint32_t(rows - h + 1));
        const int dx = int(rng() % uint32_t(pitch - w + 1)), dy = int(rng() % uint32_t(rows - h + 1));
        std::vector<uint8_t> surface = randomSurface(rng, size_t(pitch) * size_t(rows), 0, 0);
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << w << "x" << h << " (" << sx << "," << sy
                                        << ") to (" << dx << "," << dy << ") pitch " << pitch);
        std::vector<uint8_t> fast = surface, plain = surface;
        xCopyRows(fast.data() + sy * pitch + sx, pitch, fast.data() + dy * pitch + dx, pitch, w, h);
        xCopyRowsPlain(plain.data() + sy * pitch + sx, pitch, plain.data() + dy * pitch + dx, pitch, w, h);
        ASSERT_EQ(fast, plain);
    }
}

// Whole screen blits at random places, partly off the screen, against each
// screen pixel worked out alone: the source pixel that lands there, unless
// it is the key of a keyed blit.
class ScreenBlits : public gfxtest::GfxTest {
protected:
    int screenWidth() const override { return 200; }
    int screenHeight() const override { return 120; }
};

TEST_F(ScreenBlits, ClippedBlitsMatchAPixelByPixelModel) {
    std::mt19937 rng(99);
    xcBmap tile;
    for (int n = 0; n < 400; ++n) {
        const int bw = 1 + int(rng() % 150), bh = 1 + int(rng() % 60);
        tile.xUnload();
        tile.xCreateBlank(bw, bh);
        ASSERT_EQ(tile.xLoad(0), 0);
        tile.colourKey = uint8_t(rng());
        for (int i = 0; i < bh * tile.pitch; ++i) tile.surface[i] = rng() % 3 == 0 ? tile.colourKey : uint8_t(rng());
        const int w = 1 + int(rng() % uint32_t(bw)), h = 1 + int(rng() % uint32_t(bh));
        const int sx = int(rng() % uint32_t(bw - w + 1)), sy = int(rng() % uint32_t(bh - h + 1));
        const int dx = int(rng() % 260) - 60 - w / 2, dy = int(rng() % 160) - 30 - h / 2;
        const bool keyed = rng() % 2;
        SCOPED_TRACE(testing::Message() << "case " << n << (keyed ? " keyed " : " opaque ") << w << "x" << h
                                        << " from (" << sx << "," << sy << ") to (" << dx << "," << dy << ")");
        std::vector<uint8_t> expected = screenCopy();
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                int u = x - dx, v = y - dy;
                if (u < 0 || v < 0 || u >= w || v >= h) continue;
                uint8_t p = tile.surface[(sy + v) * tile.pitch + sx + u];
                if (!keyed || p != tile.colourKey) expected[size_t(y) * 200 + size_t(x)] = p;
            }
        if (keyed)
            xTransScrAbs(&tile, sx, sy, w, h, dx, dy);
        else
            xBlitScrAbs(&tile, sx, sy, w, h, dx, dy);
        ASSERT_EQ(screenCopy(), expected);
    }
    tile.xUnload();
}

}  // namespace
