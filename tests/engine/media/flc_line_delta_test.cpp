// FLC frames stored as the older byte-oriented line delta (chunk type 12):
// a two-frame animation whose second frame is such a chunk changes the
// picture, and malformed chunks stay inside the frame and their own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/media/flc.h"

namespace {

constexpr int kW = 8, kH = 4;

// Frame 1 copies `first` (kW x kH indices); frame 2 holds one chunk of type
// 12 with the given body.
std::vector<uint8_t> twoFrameFlc(const std::vector<uint8_t>& first, const std::vector<uint8_t>& lineDelta) {
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    xFlcHeader h{};
    h.magic = xFLC_MAGIC;
    h.frames = 2;
    h.width = kW;
    h.height = kH;
    h.speed = 100;
    h.frame1 = 128;
    w.record(h);
    auto frame = [&](uint16_t type, const std::vector<uint8_t>& body) {
        w.u32(uint32_t(16 + 6 + body.size()));
        w.u16(xFLC_FRAME);
        w.u16(1);
        w.zeros(8);
        w.u32(uint32_t(6 + body.size()));
        w.u16(type);
        w.bytes(body.data(), body.size());
    };
    frame(xFLC_COPY, first);
    frame(12, lineDelta);
    return out;
}

// The picture as text rows of hex digits, so a failure shows where it differs.
std::string picture(const uint8_t* px) {
    std::string s;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) s += "0123456789abcdef"[px[y * kW + x] & 15];
        s += '\n';
    }
    return s;
}

TEST(FlcLineDelta, SecondFrameChangesOnlyTheLinesAndColumnsItNames) {
    // Frame 1: every pixel 1. The identity colour translation keeps indices.
    const std::vector<uint8_t> ones(kW * kH, 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        std::string want;
    } cases[] = {
        {"skip a line, literal then repeated bytes, a column skip",
         {1, 0, 2, 0,                      // from line 1, two lines
          2, 1, 3, 2, 3, 4, 2, 0xFE, 5,    // line 1: skip 1, literal 2 3 4; skip 2, 5 twice
          1, 0, 0xF8, 6},                  // line 2: 6 eight times
         "11111111\n12341155\n66666666\n11111111\n"},
        {"a line without packets is left alone",
         {0, 0, 2, 0, 0, 1, 7, 1, 9},
         "11111111\n11111119\n11111111\n11111111\n"},
        {"runs past the width are dropped, the line does not wrap",
         {0, 0, 1, 0, 2, 6, 0xFC, 7, 1, 3, 8, 8, 8},
         "11111177\n11111111\n11111111\n11111111\n"},
        {"lines below the picture are dropped",
         {3, 0, 4, 0, 1, 0, 0xF8, 2, 1, 0, 0xF8, 3},
         "11111111\n11111111\n11111111\n22222222\n"},
        {"a chunk cut inside a run keeps what it holds",
         {0, 0, 2, 0, 1, 0, 0xF8, 4, 1, 0, 5, 9, 9},
         "44444444\n99111111\n11111111\n11111111\n"},
        {"a chunk too short for its line counts changes nothing", {0, 0, 2}, "11111111\n11111111\n11111111\n11111111\n"},
    };
    auto identity = [](uint8_t r, uint8_t, uint8_t) { return r; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = twoFrameFlc(ones, c.body);
        xcFlcMemorySource src(file.data(), file.size());
        xcFlcDecoder d;
        ASSERT_TRUE(d.xOpen(&src, identity));
        ASSERT_EQ(picture(d.pixels()), "11111111\n11111111\n11111111\n11111111\n");
        ASSERT_TRUE(d.xNextFrame());
        EXPECT_EQ(picture(d.pixels()), c.want);
        EXPECT_TRUE(d.xFinished());
    }
}

TEST(FlcLineDelta, PixelsGoThroughTheColourTranslation) {
    // Frame 1 carries a palette chunk mapping index 5 to a colour the
    // translation turns into 42; the line delta writes index 5.
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    xFlcHeader h{};
    h.magic = xFLC_MAGIC;
    h.frames = 2;
    h.width = kW;
    h.height = kH;
    h.frame1 = 128;
    w.record(h);
    std::vector<uint8_t> pal = {1, 0, 5, 1, 200, 0, 0};  // one packet: skip 5, one colour
    std::vector<uint8_t> black;
    w.u32(uint32_t(16 + 6 + pal.size() + 6));
    w.u16(xFLC_FRAME);
    w.u16(2);
    w.zeros(8);
    w.u32(uint32_t(6 + pal.size()));
    w.u16(xFLC_COLOUR256);
    w.bytes(pal.data(), pal.size());
    w.u32(6);
    w.u16(xFLC_BLACK);
    std::vector<uint8_t> delta = {2, 0, 1, 0, 1, 3, 0xFE, 5};
    w.u32(uint32_t(16 + 6 + delta.size()));
    w.u16(xFLC_FRAME);
    w.u16(1);
    w.zeros(8);
    w.u32(uint32_t(6 + delta.size()));
    w.u16(12);
    w.bytes(delta.data(), delta.size());
    xcFlcMemorySource src(out.data(), out.size());
    xcFlcDecoder d;
    auto nearest = [](uint8_t r, uint8_t, uint8_t) { return uint8_t(r == 50 ? 42 : 0); };
    ASSERT_TRUE(d.xOpen(&src, nearest));
    ASSERT_TRUE(d.xNextFrame());
    const uint8_t* row = d.pixels() + 2 * kW;
    EXPECT_EQ(std::vector<uint8_t>(row, row + kW), (std::vector<uint8_t>{0, 0, 0, 42, 42, 0, 0, 0}));
}

}  // namespace
