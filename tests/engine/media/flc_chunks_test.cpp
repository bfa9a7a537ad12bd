// FLC frame chunks made by hand, byte by byte, so that the decoder is held
// to the file format itself and not only to our own encoder: the sign of a
// byte run's count and of a delta packet's count decide between copying
// and repeating.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/le.h"
#include "engine/media/flc.h"

namespace {

constexpr uint16_t kW = 8, kH = 2;

// One frame holding one chunk.
void frameWithChunk(tavr::ByteWriter& w, uint16_t type, const std::vector<uint8_t>& data) {
    xFlcFrameHeader f{};
    f.size = uint32_t(sizeof f + sizeof(xFlcChunkHeader) + data.size());
    f.type = xFLC_FRAME;
    f.chunks = 1;
    w.record(f);
    w.record(xFlcChunkHeader{uint32_t(sizeof(xFlcChunkHeader) + data.size()), type});
    w.bytes(data.data(), data.size());
}

TEST(FlcChunks, ByteRunAndDeltaCountsFollowTheFormat) {
    const std::vector<uint8_t> byteRun = {
        0,                         // row 0: the old packet count, not used
        3, 5,                      //   a positive count repeats one byte
        0xFD, 1, 2, 3,             //   a negative count (-3) copies that many
        2, 9,                      //
        0,                         // row 1
        0xF8, 10, 11, 12, 13, 14, 15, 16, 17,
    };
    const std::vector<uint8_t> delta = {
        1, 0,                      // one line to change
        0xFF, 0xFF,                // skip one line (-1)
        2, 0,                      // two packets on row 1
        1, 1, 20, 21,              //   skip 1, a positive count copies one pixel pair
        1, 0xFE, 30, 31,           //   skip 1, a negative count (-2) repeats the pair
    };
    std::vector<uint8_t> file;
    tavr::ByteWriter w(file);
    xFlcHeader h{};
    h.magic = xFLC_MAGIC;
    h.frames = 2;
    h.width = kW;
    h.height = kH;
    h.depth = 8;
    h.speed = 70;
    h.frame1 = sizeof h;
    w.record(h);
    frameWithChunk(w, xFLC_BYTERUN, byteRun);
    frameWithChunk(w, xFLC_DELTA, delta);
    tavr::putU32(file.data(), uint32_t(file.size()));

    xcFlcMemorySource source(file.data(), file.size());
    xcFlcDecoder d;
    ASSERT_TRUE(d.xOpen(&source, nullptr));
    auto pixels = [&] { return std::vector<uint8_t>(d.pixels(), d.pixels() + kW * kH); };
    EXPECT_EQ(pixels(), (std::vector<uint8_t>{5, 5, 5, 1, 2, 3, 9, 9,  //
                                              10, 11, 12, 13, 14, 15, 16, 17}));
    ASSERT_TRUE(d.xNextFrame());
    EXPECT_EQ(pixels(), (std::vector<uint8_t>{5, 5, 5, 1, 2, 3, 9, 9,  //
                                              10, 20, 21, 13, 30, 31, 30, 31}));
}

}  // namespace
