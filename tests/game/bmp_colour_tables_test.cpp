// The launcher's background and the strategic pictures take a BMP's colour
// table from one reader: the same file gives both the same colours, and
// neither takes the pixels after a short table for colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/le.h"
#include "game/frontend/launcher_art.h"
#include "game/map/strategic_pictures.h"
#include "tests/support/test_env.h"

namespace {

// A 600 x 400 BMP of `bits` bits and `used` colours (0: one per pixel
// value); table entry i is red i + 2, green i + 1, blue i; every pixel byte
// is 0xAB.
std::vector<uint8_t> picture(uint16_t bits, uint32_t used) {
    const uint32_t entries = used ? used : 1u << bits, w = 600, h = 400;
    const uint32_t row = (w * bits + 31) / 32 * 4, offset = 54 + 4 * entries;
    std::vector<uint8_t> f;
    tavr::ByteWriter b(f);
    b.u8('B');
    b.u8('M');
    b.u32(offset + row * h);
    b.u32(0);
    b.u32(offset);
    b.u32(40);
    b.i32(int32_t(w));
    b.i32(int32_t(h));
    b.u16(1);
    b.u16(bits);
    b.zeros(16);
    b.u32(used);
    b.u32(0);
    for (uint32_t i = 0; i < entries; ++i) {
        b.u8(uint8_t(i));
        b.u8(uint8_t(i + 1));
        b.u8(uint8_t(i + 2));
        b.u8(0);
    }
    f.resize(f.size() + size_t(row) * h, 0xAB);
    return f;
}

using BmpColourTables = testenv::Headless;

TEST_F(BmpColourTables, TheLauncherAndTheStrategicPicturesReadTheSameColours) {
    std::filesystem::create_directories("PICTS");
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int colours;        // entries held; -1: refused by both
        bool launcherTakes;  // the launcher shows 8-bit pictures only
    };
    std::vector<uint8_t> tooMany = picture(4, 16);
    tavr::putU32(&tooMany[46], 17);
    const std::vector<Case> cases = {
        {"8 bits", picture(8, 0), 256, true},
        {"8 bits, 16 colours used", picture(8, 16), 16, true},
        {"4 bits", picture(4, 0), 16, false},
        {"1 bit", picture(1, 0), 2, false},
        {"more colours than 4 bits hold", tooMany, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::writeFile("PICTS/LNCH156.BMP", c.file);
        StrategicPicture strategic;
        LauncherPicture launcher;
        const bool strategicRead = readStrategicPicture("PICTS\\LNCH156.BMP", strategic);
        ASSERT_EQ(strategicRead, c.colours >= 0);
        ASSERT_EQ(loadLauncherPicture(156, launcher), c.launcherTakes);
        if (!strategicRead) continue;
        std::vector<uint8_t> want(256 * 3, 0);
        for (int i = 0; i < c.colours; ++i) {
            want[size_t(i) * 3] = uint8_t(i + 2);
            want[size_t(i) * 3 + 1] = uint8_t(i + 1);
            want[size_t(i) * 3 + 2] = uint8_t(i);
        }
        EXPECT_EQ(std::vector<uint8_t>(&strategic.rgb[0][0], &strategic.rgb[0][0] + 256 * 3), want);
        if (c.launcherTakes) {
            EXPECT_EQ(std::vector<uint8_t>(&launcher.rgb[0][0], &launcher.rgb[0][0] + 256 * 3), want);
        }
    }
}

}  // namespace
