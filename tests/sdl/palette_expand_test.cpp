// The row expansion the window's picture is made of: the fast form (64
// pixels a step where the processor allows) gives the plain form's pixels on
// random palettes, lengths and alignments, and writes nothing past the row.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/platform/sdl/palette_expand.h"

namespace {

TEST(PaletteExpand, EachIndexBecomesItsOpaqueColour) {
    plat::PaletteEntry palette[256] = {};
    palette[0] = {1, 2, 3};
    palette[200] = {255, 128, 0};
    palette[255] = {0, 0, 255};
    plat::PaletteExpander colours;
    EXPECT_EQ(colours.pixel(200), 0xFF000000u) << "black before a palette is set";
    colours.set(palette);
    // Long enough for the wide steps and a tail.
    std::vector<uint8_t> row(150, 200);
    row[0] = 0, row[64] = 255, row[149] = 0;
    std::vector<uint32_t> out(row.size());
    colours.expand(row.data(), out.data(), row.size());
    EXPECT_EQ(out[0], 0xFF010203u);
    EXPECT_EQ(out[1], 0xFFFF8000u);
    EXPECT_EQ(out[64], 0xFF0000FFu);
    EXPECT_EQ(out[148], 0xFFFF8000u);
    EXPECT_EQ(out[149], 0xFF010203u);
}

TEST(PaletteExpand, FastRowsEqualPlainRowsOnRandomPalettesLengthsAndAlignments) {
    std::mt19937 rng(94);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    plat::PaletteExpander colours;
    plat::PaletteEntry palette[256];
    constexpr uint32_t kGuard = 0xDEADBEEFu;
    for (int round = 0; round < 400; ++round) {
        if (round % 20 == 0) {
            for (auto& e : palette) e = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255))};
            colours.set(palette);
        }
        const int n = round < 130 ? round : pick(0, 1100);
        const int srcAt = pick(0, 63), dstAt = pick(0, 15);
        std::vector<uint8_t> src(size_t(srcAt + n));
        // Every index turns up, the top-bit ones (the second table half) too.
        for (uint8_t& p : src) p = uint8_t(pick(0, 255));
        std::vector<uint32_t> fast(size_t(dstAt + n + 8), kGuard), plain(fast);
        colours.expand(src.data() + srcAt, fast.data() + dstAt, size_t(n));
        colours.expandPlain(src.data() + srcAt, plain.data() + dstAt, size_t(n));
        ASSERT_EQ(fast, plain) << "round " << round << ", " << n << " pixels";
        for (int k = 0; k < 8; ++k) ASSERT_EQ(fast[size_t(dstAt + n + k)], kGuard) << "written past the row";
    }
    // The plain form is the table itself.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(colours.pixel(uint8_t(i)),
                  0xFF000000u | uint32_t(palette[i].r) << 16 | uint32_t(palette[i].g) << 8 | palette[i].b);
    if (!plat::PaletteExpander::wide()) GTEST_LOG_(INFO) << "this processor takes the plain steps only";
}

}  // namespace
