// The palette: what is shown and stored, the palette file, nearest colours.
#include <gtest/gtest.h>

#include "tests/engine/gfx/gfx_support.h"

namespace {

// Checks the palette attached to an open display: the colours it stores, the colours it shows and
// the two remap tables. Stored colours are 6-bit and are shown multiplied by 4, except for entries
// with a fixed colour such as 11. Loading a file replaces colours and tables together, while a
// refused file must leave both as they were.
class Palette : public gfxtest::GfxTest {};

TEST_F(Palette, EntryElevenIsAlwaysMagenta) {
    uint8_t in[6] = {1, 2, 3, 4, 5, 6};
    xPalette.xSetEntries(10, 2, in);
    // The stored 1 is shown as 4. Entry 11 was given 4, 5, 6 in the same call, yet keeps its
    // magenta.
    EXPECT_EQ(xDisplay.palette[10].r, 4);
    EXPECT_EQ(xDisplay.palette[11].r, 255);
    EXPECT_EQ(xDisplay.palette[11].g, 0);
    EXPECT_EQ(xDisplay.palette[11].b, 255);
    uint8_t r, g, b;
    xPalette.xGetColour(11, &r, &g, &b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 63);
    // Out-of-range requests change nothing.
    xPalette.xSetEntries(250, 10, in);
    EXPECT_EQ(xDisplay.palette[250].r, 0);
}

TEST_F(Palette, LoadShowsTheProgramsEntriesAndKeepsTheSystems) {
    testenv::writeFile("T.PAL", gfxtest::paletteFile());
    ASSERT_EQ(xPalette.xLoad("T.PAL", 0), 0);
    // 20 * 13 is 260, which leaves 4 after % 64 and is shown as 16.
    EXPECT_EQ(xDisplay.palette[20].g, (20 * 13) % 64 * 4);
    // The file's own red for this entry is 57, which would be shown as 228.
    EXPECT_EQ(xDisplay.palette[255].r, 255) << "entry 255 stays the system's white";
    EXPECT_EQ(xDisplay.palette[0].r, 0);
    EXPECT_EQ(xPalette.shadowTable[30], 20);
    EXPECT_EQ(xPalette.dimTable[30], 31);
    uint8_t back[3];
    xPalette.xGetEntries(20, 1, back);
    EXPECT_EQ(back[1], (20 * 13) % 64);
}

TEST_F(Palette, ShortFilesAndMissingTables) {
    testenv::writeFile("SHORT.PAL", std::string(767, '\1'));
    EXPECT_EQ(xPalette.xLoad("SHORT.PAL", 0), 19);
    EXPECT_EQ(xPalette.xLoad("MISSING.PAL", 0), 19);
    // 900 bytes hold the colours and only 132 of the 256 shadow entries.
    testenv::writeFile("HALF.PAL", std::string(900, '\1'));
    EXPECT_EQ(xPalette.xLoad("HALF.PAL", 0), 19) << "a table that is present must be whole";
    testenv::writeFile("BARE.PAL", std::string(768, '\1'));
    ASSERT_EQ(xPalette.xLoad("BARE.PAL", 0), 0);
    for (int i = 0; i < 256; ++i) {
        // With no tables in the file, every shadow entry becomes 10 and every dim entry 15.
        ASSERT_EQ(xPalette.shadowTable[i], 10);
        ASSERT_EQ(xPalette.dimTable[i], 15);
    }
}

TEST_F(Palette, FilesInOtherLayoutsAreRefusedAndChangeNothing) {
    testenv::writeFile("T.PAL", gfxtest::paletteFile());
    ASSERT_EQ(xPalette.xLoad("T.PAL", 0), 0);
    // 8-bit colours, as another program's raw palette holds them.
    std::string raw(768, '\0');
    // The length of 768 is valid, so only values above 63 can give this file away; the third byte
    // is already 74.
    for (int i = 0; i < 768; ++i) raw[size_t(i)] = char((i * 37) % 256);
    std::string text = "PALETTE\r\n256\r\n";
    for (int i = 0; i < 256; ++i) text += std::to_string(i) + " " + std::to_string(255 - i) + " 0\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"RAW.PAL", raw},
        {"TEXT.PAL", text},
        {"LONG.PAL", gfxtest::paletteFile() + std::string(16, '\0')},
    };
    auto shown = xDisplay.palette[100];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::writeFile(c.name, c.bytes);
        EXPECT_EQ(xPalette.xLoad(c.name, 0), 19);
        // Entry 100 shows a green of 80 from the good file, while RAW.PAL holds 129 there.
        EXPECT_EQ(xDisplay.palette[100].g, shown.g) << "nothing is shown";
        // A value of 10 here would mean that the defaults had replaced the loaded table.
        EXPECT_EQ(xPalette.shadowTable[30], 20) << "the tables stay";
    }
}

TEST_F(Palette, BlackAndBackAgain) {
    testenv::writeFile("T.PAL", gfxtest::paletteFile());
    ASSERT_EQ(xPalette.xLoad("T.PAL", 0), 0);
    auto before = xDisplay.palette[100];
    xPalette.xSetBlack();
    EXPECT_EQ(xDisplay.palette[100].g, 0);
    EXPECT_EQ(xDisplay.palette[11].r, 255);
    // Brings back the stored colours, so xSetBlack may change only what is shown.
    xPalette.xReapply();
    EXPECT_EQ(xDisplay.palette[100].g, before.g);
}

TEST_F(Palette, NearestColour) {
    // A small palette: 10 black, 12 dark grey, 13 light grey, 14 white, the
    // rest far away in red.
    for (int i = 1; i < 256; ++i) {
        xPalette.colours[i][0] = 63;
        xPalette.colours[i][1] = 0;
        xPalette.colours[i][2] = 0;
    }
    auto set = [](int i, int v) { xPalette.colours[i][0] = xPalette.colours[i][1] = xPalette.colours[i][2] = uint8_t(v); };
    set(0, 30);  // entry 0 is never chosen, even for an exact match
    set(10, 0);
    set(12, 20);
    set(13, 40);
    set(14, 63);
    // Entry 11 was overwritten with red above, so this answer comes from a rule for magenta and
    // not from the distance.
    for (int mode : {-1, 0, 1}) EXPECT_EQ(xPalette.xNearest(255, 0, 255, mode), 11);
    // Entries 12 (20) and 13 (40) are both 10 away; the lower index wins.
    EXPECT_EQ(xPalette.xNearest(30, 30, 30, 0), 12);
    EXPECT_EQ(xPalette.xNearest(22, 22, 22, 0), 12);
    EXPECT_EQ(xPalette.xNearest(38, 38, 38, 0), 13);
    // Between grey 20 and grey 40 the mode may pass over the nearer one when
    // it lies on the wrong side of the target's brightness.
    EXPECT_EQ(xPalette.xNearest(29, 29, 29, 0), 12);
    // 20 is nearer (9 against 11) but darker than 29, so mode 1 goes on to 40.
    EXPECT_EQ(xPalette.xNearest(29, 29, 29, 1), 13);
    EXPECT_EQ(xPalette.xNearest(31, 31, 31, 0), 13);
    // 40 is nearer (9 against 11) but brighter than 31, so mode -1 goes back to 20.
    EXPECT_EQ(xPalette.xNearest(31, 31, 31, -1), 12);
}

}  // namespace
