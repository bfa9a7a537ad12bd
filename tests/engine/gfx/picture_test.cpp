// The BMP and PCX readers on good files of every kind they take, and on the
// malformed files a hostile or broken kit can hold.
#include <gtest/gtest.h>

#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::bmpFile;
using gfxtest::pcxFile;
using gfxtest::pixelsOf;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A BMP with the given header fields and raw pixel bytes after a colour table
// and `gap` bytes of 0xEE (the header's pixel offset counts them).
std::vector<uint8_t> rawBmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours,
                            const std::vector<uint8_t>& data, uint32_t gap = 0) {
    std::vector<uint8_t> out;
    tavr::ByteWriter b(out);
    uint32_t table = (colours ? colours : (1u << bits)) * 4;
    b.u8('B');
    b.u8('M');
    b.u32(uint32_t(54 + table + gap + data.size()));
    b.u32(0);
    b.u32(54 + table + gap);
    b.u32(40);
    b.i32(w);
    b.i32(h);
    b.u16(1);
    b.u16(bits);
    b.u32(compression);
    b.u32(uint32_t(data.size()));
    b.zeros(8);
    b.u32(colours);
    b.u32(0);
    b.zeros(table);
    out.insert(out.end(), gap, 0xEE);
    b.bytes(data.data(), data.size());
    return out;
}

TEST(BmpReader, ReadsEveryLayoutItTakes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int w, h;
        std::vector<uint8_t> expect;  // rows top to bottom
    };
    std::vector<Case> cases = {
        // 3 x 2, 8 bits, bottom-up: the bottom row comes first, rows padded to 4.
        {"8-bit bottom-up", rawBmp(3, 2, 8, 0, 0, {4, 5, 6, 0, 1, 2, 3, 0}), 3, 2, {1, 2, 3, 4, 5, 6}},
        {"8-bit top-down", rawBmp(3, -2, 8, 0, 0, {1, 2, 3, 0, 4, 5, 6, 0}), 3, 2, {1, 2, 3, 4, 5, 6}},
        {"4-bit", rawBmp(3, 1, 4, 0, 0, {0x9A, 0xB0, 0, 0}), 3, 1, {9, 10, 11}},
        {"1-bit", rawBmp(10, 1, 1, 0, 0, {0xA5, 0xC0, 0, 0}), 10, 1, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
        {"fewer colours used", rawBmp(2, 1, 8, 0, 16, {7, 200, 0, 0}), 2, 1, {7, 200}},
        // RLE8: bottom row a run of 3 x 7 and end of line; top row literal 1 2 3.
        {"RLE8", rawBmp(3, 2, 8, 1, 0, {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), 3, 2, {1, 2, 3, 7, 7, 7}},
        // A delta skips (1, 1): only the top row's middle pixel is set.
        {"RLE8 delta", rawBmp(3, 2, 8, 1, 0, {0, 2, 1, 1, 1, 9, 0, 1}), 3, 2, {0, 9, 0, 0, 0, 0}},
        {"RLE4", rawBmp(4, 1, 4, 2, 0, {4, 0x12, 0, 1}), 4, 1, {1, 2, 1, 2}},
        // A run longer than the row drops what falls outside the picture.
        {"RLE8 overrun", rawBmp(2, 1, 8, 1, 0, {200, 5, 0, 1}), 2, 1, {5, 5}},
        // A stream cut short leaves the rest 0.
        {"RLE8 cut short", rawBmp(2, 2, 8, 1, 0, {2, 4}), 2, 2, {0, 0, 4, 4}},
        // Pixels where the header's offset puts them, after a gap.
        {"8-bit after a gap", rawBmp(3, 2, 8, 0, 0, {4, 5, 6, 0, 1, 2, 3, 0}, 6), 3, 2, {1, 2, 3, 4, 5, 6}},
        {"4-bit after a gap, fewer colours", rawBmp(3, 1, 4, 0, 2, {0x9A, 0xB0, 0, 0}, 1), 3, 1, {9, 10, 11}},
        {"RLE8 after a gap", rawBmp(3, 1, 8, 1, 0, {3, 7, 0, 1}, 1024), 3, 1, {7, 7, 7}},
    };
    for (const auto& c : cases) {
        xPicture pic;
        ASSERT_EQ(xDecodeBmp(c.file.data(), c.file.size(), pic), 0) << c.what;
        EXPECT_EQ(pic.width, c.w) << c.what;
        EXPECT_EQ(pic.height, c.h) << c.what;
        EXPECT_EQ(pic.pixels, c.expect) << c.what;
    }
}

TEST(BmpReader, RefusesMalformedFiles) {
    auto good = rawBmp(2, 2, 8, 0, 0, {1, 2, 0, 0, 3, 4, 0, 0});
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        auto f = good;
        for (size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
        return f;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"not BM", with(0, {'M', 'B'})},
        {"header cut", cut(30)},
        {"pixels cut", cut(good.size() - 1)},
        {"colour table past the end", cut(54 + 512)},
        {"24 bits", with(28, {24, 0})},
        {"RLE8 on 4 bits", rawBmp(2, 1, 4, 1, 0, {0, 1})},
        {"bit fields", with(30, {3})},
        {"width 0", with(18, {0, 0, 0, 0})},
        {"negative width", with(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"height 0", with(22, {0, 0, 0, 0})},
        {"huge height", with(22, {0, 0, 0, 0x7F})},
        {"most negative height", with(22, {0, 0, 0, 0x80})},
        {"more colours than bits allow", with(46, {0, 2, 0, 0})},
        {"info header too large", with(14, {0, 1, 0, 0})},
        {"top-down RLE", rawBmp(2, -1, 8, 1, 0, {2, 1, 0, 1})},
        {"pixels start inside the headers", with(10, {53, 0, 0, 0})},
        {"pixels start past the end", with(10, {0x4F, 0x04, 0, 0})},
        {"a gap leaves too few pixels", with(10, {0x37, 0x04, 0, 0})},
    };
    for (const auto& c : cases) {
        xPicture pic;
        EXPECT_EQ(xDecodeBmp(c.file.data(), c.file.size(), pic), xk_ERROR_PICTINVALID) << c.what;
        EXPECT_TRUE(pic.pixels.empty()) << c.what;
        // The colour table is refused with the picture.
        xBmpColourTable table;
        table.count = 9;
        EXPECT_EQ(xReadBmpColourTable(c.file.data(), c.file.size(), table), xk_ERROR_PICTINVALID) << c.what;
        EXPECT_EQ(table.count, 0) << c.what;
    }
}

// The table holds the entries the file gives (its count, else one per pixel
// value), blue-green-red turned into red-green-blue; what follows the table
// is never taken for colours.
TEST(BmpColourTable, HoldsTheEntriesTheFileGives) {
    // Table entry i stored as blue i, green i + 1, red i + 2, and pixel
    // bytes of 0xAB right after it.
    auto withTable = [](std::vector<uint8_t> f) {
        const uint32_t used = tavr::getU32(&f[46]), bits = tavr::getU16(&f[28]);
        const uint32_t n = used ? used : 1u << bits;
        for (uint32_t i = 0; i < n; ++i) {
            f[54 + 4 * i] = uint8_t(i);
            f[55 + 4 * i] = uint8_t(i + 1);
            f[56 + 4 * i] = uint8_t(i + 2);
        }
        return f;
    };
    const std::vector<uint8_t> ab(16, 0xAB);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint16_t bits, count;
    };
    const std::vector<Case> cases = {
        {"8 bits, the whole table", withTable(rawBmp(4, 4, 8, 0, 0, ab)), 8, 256},
        {"8 bits, 16 colours used", withTable(rawBmp(4, 4, 8, 0, 16, ab)), 8, 16},
        {"4 bits", withTable(rawBmp(8, 4, 4, 0, 0, ab)), 4, 16},
        {"1 bit", withTable(rawBmp(8, 4, 1, 0, 0, ab)), 1, 2},
        {"RLE8, 3 colours used", withTable(rawBmp(2, 1, 8, 1, 3, {2, 1, 0, 1})), 8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xBmpColourTable t;
        ASSERT_EQ(xReadBmpColourTable(c.file.data(), c.file.size(), t), 0);
        EXPECT_EQ(t.bits, c.bits);
        ASSERT_EQ(t.count, c.count);
        for (int i = 0; i < 256; ++i) {
            const bool held = i < c.count;
            EXPECT_EQ(t.rgb[i][0], held ? uint8_t(i + 2) : 0) << i;
            EXPECT_EQ(t.rgb[i][1], held ? uint8_t(i + 1) : 0) << i;
            EXPECT_EQ(t.rgb[i][2], held ? uint8_t(i) : 0) << i;
        }
    }
}

// A picture larger than its file can describe is refused before anything
// is allocated: a few bytes must not cost 64 MiB. As much as the file can
// describe is still read.
TEST(PictureReaders, RefuseAPictureLargerThanItsFileCanDescribe) {
    // An 8192 x 8192 PCX header with nothing or a few runs after it.
    auto pcxHeader = [](int side, std::vector<uint8_t> coded) {
        std::vector<uint8_t> f(128, 0);
        f[0] = 10;
        f[3] = 8;
        f[65] = 1;
        tavr::putU16(&f[8], uint16_t(side - 1));
        tavr::putU16(&f[10], uint16_t(side - 1));
        tavr::putU16(&f[66], uint16_t(side));
        f.insert(f.end(), coded.begin(), coded.end());
        return f;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool pcx;
    };
    const std::vector<Case> refused = {
        {"a 128-byte PCX of 8192 x 8192", pcxHeader(8192, {}), true},
        {"a PCX of 8192 x 8192 with 1,000 bytes of runs", pcxHeader(8192, std::vector<uint8_t>(1000, 0xFF)), true},
        {"a PCX of 12 x 12 with one run", pcxHeader(12, {0xFF, 1}), true},
        {"an RLE8 BMP of 8192 x 8192 in 4 bytes", rawBmp(8192, 8192, 8, 1, 0, {0, 0, 0, 1}), false},
        {"an RLE4 BMP of 4000 x 4000 in 40 bytes", rawBmp(4000, 4000, 4, 2, 0, std::vector<uint8_t>(40, 0xFF)), false},
        {"a plain BMP of 8192 x 8192 without its rows", rawBmp(8192, 8192, 8, 0, 0, {1, 2, 3, 4}), false},
    };
    for (const Case& c : refused) {
        xPicture pic;
        EXPECT_EQ(c.pcx ? xDecodePcx(c.file.data(), c.file.size(), pic) : xDecodeBmp(c.file.data(), c.file.size(), pic),
                  xk_ERROR_PICTINVALID)
            << c.what;
        EXPECT_TRUE(pic.pixels.empty()) << c.what;
    }
    // At the edge: two runs of 63 fill a PCX of 126 pixels, and an RLE8 run
    // of 255 with its end a BMP row of 255.
    xPicture pic;
    auto full = pcxHeader(1, {0xFF, 3, 0xFF, 3});
    tavr::putU16(&full[8], 125);
    tavr::putU16(&full[66], 126);
    ASSERT_EQ(xDecodePcx(full.data(), full.size(), pic), 0);
    EXPECT_EQ(pic.pixels, std::vector<uint8_t>(126, 3));
    auto row = rawBmp(255, 1, 8, 1, 0, {255, 7, 0, 1});
    ASSERT_EQ(xDecodeBmp(row.data(), row.size(), pic), 0);
    EXPECT_EQ(pic.pixels, std::vector<uint8_t>(255, 7));
}

TEST(BmpWriter, WritesPaddedBottomUpRowsThatReadBack) {
    auto px = pixelsOf(30, 3, [](int x, int y) { return x + 40 * y; });
    uint8_t rgb[256][3] = {};
    rgb[5][0] = 10;
    rgb[5][2] = 30;
    auto file = xEncodeBmp8(px.data(), 30, 3, 30, rgb);
    // 30 pixels make rows of 32 bytes; the pixels follow a 256-colour table.
    ASSERT_EQ(file.size(), 1078u + 32 * 3);
    EXPECT_EQ(tavr::getU32(&file[2]), 1078u + 32 * 3);
    EXPECT_EQ(tavr::getU32(&file[10]), 1078u);
    EXPECT_EQ(tavr::getI32(&file[22]), 3);  // positive height: bottom-up
    EXPECT_EQ(file[54 + 5 * 4 + 0], 30);     // blue, green, red, 0
    EXPECT_EQ(file[54 + 5 * 4 + 2], 10);
    EXPECT_EQ(file[1078], px[2 * 30]);       // first stored row is the bottom one
    EXPECT_EQ(file[1078 + 30], 0);           // padding
    xPicture back;
    ASSERT_EQ(xDecodeBmp(file.data(), file.size(), back), 0);
    EXPECT_EQ(back.pixels, px);
}

// The run writer: each row's runs of one value (at most 255), an end of line
// after every row, bottom row first, and the end of the picture; the file
// reads back as the pixels and with the colours it was given.
TEST(BmpWriter, WritesRowsAsRunsThatReadBack) {
    // 2 x 2, top row 1 1, bottom row 2 3, on a pitch of 3.
    const uint8_t tiny[] = {1, 1, 9, 2, 3, 9};
    uint8_t rgb[256][3] = {};
    rgb[2][0] = 200;
    rgb[2][2] = 50;
    auto file = xEncodeBmp8Rle(tiny, 2, 2, 3, rgb);
    const std::vector<uint8_t> runs = {1, 2, 1, 3, 0, 0, 2, 1, 0, 0, 0, 1};
    ASSERT_EQ(file.size(), 1078u + runs.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1078, file.end()), runs);
    EXPECT_EQ(tavr::getU32(&file[2]), file.size());
    EXPECT_EQ(tavr::getU32(&file[10]), 1078u);
    EXPECT_EQ(tavr::getU32(&file[30]), 1u);  // RLE8
    EXPECT_EQ(tavr::getU32(&file[34]), runs.size());
    EXPECT_EQ(tavr::getU32(&file[46]), 256u);
    xBmpColourTable table;
    ASSERT_EQ(xReadBmpColourTable(file.data(), file.size(), table), 0);
    EXPECT_EQ(table.rgb[2][0], 200);
    EXPECT_EQ(table.rgb[2][2], 50);
    xPicture back;
    ASSERT_EQ(xDecodeBmp(file.data(), file.size(), back), 0);
    EXPECT_EQ(back.pixels, (std::vector<uint8_t>{1, 1, 2, 3}));

    // Rows longer than a run, runs across rows, single pixels.
    auto px = pixelsOf(600, 5, [](int x, int y) { return y == 2 ? x % 7 : (x < 520 ? 40 + y : 90); });
    file = xEncodeBmp8Rle(px.data(), 600, 5, 600, rgb);
    ASSERT_EQ(xDecodeBmp(file.data(), file.size(), back), 0);
    EXPECT_EQ(back.width, 600);
    EXPECT_EQ(back.pixels, px);
    EXPECT_TRUE(xEncodeBmp8Rle(px.data(), 600, 5, 599, rgb).empty()) << "a pitch shorter than a row";
}

TEST(PcxReader, DecodesRunsAndDropsLinePadding) {
    auto px = pixelsOf(5, 3, [](int x, int y) { return x < 3 ? 200 + y : x * 10 + y; });
    auto file = bytesOf(pcxFile(px, 5, 3, 8));  // three bytes of padding a line
    xPicture pic;
    ASSERT_EQ(xDecodePcx(file.data(), file.size(), pic), 0);
    EXPECT_EQ(pic.width, 5);
    EXPECT_EQ(pic.height, 3);
    EXPECT_EQ(pic.pixels, px);
}

TEST(PcxReader, RunsCarryOnAcrossLinesAndShortFilesLeaveZeros) {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;
    file[3] = 8;
    file[65] = 1;
    tavr::putU16(&file[8], 2);   // 3 x 2
    tavr::putU16(&file[10], 1);
    tavr::putU16(&file[66], 3);
    file.push_back(192 | 4);     // four 9s: a line and one more
    file.push_back(9);
    xPicture pic;
    ASSERT_EQ(xDecodePcx(file.data(), file.size(), pic), 0);
    EXPECT_EQ(pic.pixels, (std::vector<uint8_t>{9, 9, 9, 9, 0, 0}));
    // A run byte at the very end has no value: decoding stops there.
    file.resize(128);
    file.push_back(192 | 5);
    ASSERT_EQ(xDecodePcx(file.data(), file.size(), pic), 0);
    EXPECT_EQ(pic.pixels, (std::vector<uint8_t>(6, 0)));
}

TEST(PcxReader, RefusesWhatIsNotAnEightBitOnePlanePicture) {
    auto good = bytesOf(pcxFile(pixelsOf(4, 2, [](int x, int) { return x; }), 4, 2));
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        auto f = good;
        for (size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
        return f;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
        {"manufacturer", with(0, {11})},
        {"4 bits", with(3, {4})},
        {"3 planes", with(65, {3})},
        {"xmax below xmin", with(4, {9, 0})},
        {"ymax below ymin", with(6, {9, 0})},
        {"line shorter than the width", with(66, {2, 0})},
        {"too wide", with(8, {0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        xPicture pic;
        EXPECT_EQ(xDecodePcx(c.file.data(), c.file.size(), pic), xk_ERROR_PICTINVALID) << c.what;
    }
}

}  // namespace
