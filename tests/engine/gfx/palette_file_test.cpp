// The palette file's tables and the nearest-colour rule the kit computes
// them with.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/palette_file.h"

namespace {

// Feeds byte arrays straight to the palette parser and colour tables to the nearest-colour search,
// with no display or file on disk. A palette is accepted at 768, 1024 or 1280 bytes, and a table
// the file lacks is filled with a fixed value. The search is tried with modes -1, 0 and 1, which
// decide whether a brighter or darker entry may win.
TEST(PaletteFile, TablesArePresentOnlyWhenWhole) {
    struct Case {
        size_t size;
        uint16_t status;
        uint8_t shadow0, dim0;
    } cases[] = {{767, 19, 0, 0},  {768, 0, 10, 15}, {769, 19, 0, 0},  {900, 19, 0, 0},  {1024, 0, 1, 15},
                 {1100, 19, 0, 0}, {1280, 0, 1, 2},  {1281, 19, 0, 0}, {4096, 19, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> bytes(c.size, 0);
        // The shadow part is filled with 1 and the dim part with 2, so a result of 10 or 15 shows
        // that the default was used. At 1024 bytes shadow reads 1 and dim 15.
        if (c.size > 768) std::memset(bytes.data() + 768, 1, std::min<size_t>(256, c.size - 768));
        if (c.size > 1024) std::memset(bytes.data() + 1024, 2, c.size - 1024);
        xPaletteFile pal{};
        ASSERT_EQ(xParsePaletteFile(bytes.data(), bytes.size(), pal), c.status);
        if (c.status) continue;
        EXPECT_EQ(pal.shadow[0], c.shadow0);
        EXPECT_EQ(pal.dim[255], c.dim0);
    }
}

TEST(PaletteFile, ColoursAreSixBitAndTablesHoldAnyIndex) {
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        uint16_t status;
    } cases[] = {
        {"the brightest 6-bit value", 5, 63, 0},
        {"64 in the first colour", 0, 64, 19},
        {"an 8-bit value in a program's colour", 3 * 100 + 1, 200, 19},
        {"255 in the last colour", 767, 255, 19},
        {"a shadow table entry of 255", 768 + 7, 255, 0},
        {"a dim table entry of 255", 1024 + 7, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler 20 is a valid 6-bit colour, so the one changed byte alone decides the status.
        std::vector<uint8_t> bytes(1280, 20);
        bytes[c.at] = c.value;
        xPaletteFile pal{};
        EXPECT_EQ(xParsePaletteFile(bytes.data(), bytes.size(), pal), c.status);
    }
}

TEST(PaletteFile, NearestColourFollowsTheEngineRule) {
    uint8_t rgb[256][3] = {};
    for (int i = 0; i < 256; ++i) rgb[i][0] = rgb[i][1] = rgb[i][2] = uint8_t(i / 4);
    rgb[11][0] = 63, rgb[11][1] = 0, rgb[11][2] = 63;
    for (int mode : {-1, 0, 1}) EXPECT_EQ(xNearestColour(rgb, 63, 0, 63, mode), 11);
    // Entries 0 to 3 are all black here, so an equal match exists besides entry 0.
    EXPECT_NE(xNearestColour(rgb, 0, 0, 0, 0), 0) << "entry 0 is never the answer";
    EXPECT_NE(xNearestColour(rgb, 60, 2, 60, 0), 11) << "nothing but magenta maps to the transparent entry";

    // Two candidates around a grey of 20: 15 below, 25 above (distance 225
    // each way); the brighter one comes first in the palette.
    uint8_t two[256][3] = {};
    for (auto& c : two) c[0] = c[1] = c[2] = 63;
    two[12][0] = two[12][1] = two[12][2] = 25;
    two[13][0] = two[13][1] = two[13][2] = 14;
    // Entry 12 is 5 away from 20 in each channel and entry 13 is 6 away.
    EXPECT_EQ(xNearestColour(two, 20, 20, 20, 0, 12, 13), 12) << "plain nearest";
    // Entry 12 at 25 is brighter than 20, so the search passes it over for 13 at 14.
    EXPECT_EQ(xNearestColour(two, 20, 20, 20, -1, 12, 13), 13) << "not brighter than the target";
    EXPECT_EQ(xNearestColour(two, 20, 20, 20, 1, 12, 13), 12) << "not darker than the target";
}

}  // namespace
