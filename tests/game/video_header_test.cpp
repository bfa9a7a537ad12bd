// The video header reader on a table of headers: the one signature read
// further, doubled rows, the older signatures' empty record, and what is
// refused (other files, short ones, sizes and frame counts out of bounds).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/le.h"
#include "game/screens/video_header.h"

namespace {

// Feeds the header reader a table of made-up headers and checks its result and the record it
// fills. A header is the signature, five 32-bit fields and 80 zero bytes, 4 + 20 + 80 = 104 in
// all, and cut shortens one. The size of the file is passed apart from the bytes, so a case can
// claim any length without building the frame tables.
std::vector<uint8_t> header(const char* sig, uint32_t w, uint32_t h, uint32_t frames, int32_t rate, uint32_t flags) {
    std::vector<uint8_t> out;
    tavr::ByteWriter wr(out);
    wr.bytes(sig, 4);
    wr.u32(w);
    wr.u32(h);
    wr.u32(frames);
    wr.i32(rate);
    wr.u32(flags);
    wr.zeros(80);
    return out;
}

// Cutting to 23 bytes takes away the last byte of the flags, which end at byte 24.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(VideoHeader, ReadsTheSignatureItKnowsAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        // Zeros go with a refusal and also with the older signatures, which are accepted with an
        // empty record. In the case too high, 0x80000001 doubled in 32 bits would wrap to 2, so a
        // bound checked only on the wrapped value would let it through.
        uint32_t width, height, frames;
        // Frame tables take 5 bytes a frame: 30 frames need 104 + 150 = 254, so 253 is refused and
        // 254 fits, while a ring frame adds a 31st entry and needs 259. The default holds even
        // 0xFFFFFF frames, about 84 million bytes.
        uint64_t fileSize = 1u << 30;  // room for any frame table, unless told
    } cases[] = {
        {"plain", header("SMK2", 320, 200, 30, 100, 0), 1, 320, 200, 30},
        {"a ring frame keeps the height", header("SMK2", 320, 200, 30, 100, 1), 1, 320, 200, 30},
        {"interlaced rows double it", header("SMK2", 320, 100, 30, 100, 2), 1, 320, 200, 30},
        {"doubled rows double it", header("SMK2", 320, 100, 30, -10000, 4), 1, 320, 200, 30},
        {"both", header("SMK2", 320, 100, 30, 100, 6), 1, 320, 200, 30},
        {"the largest size", header("SMK2", 4096, 4096, 0xFFFFFF, 100, 0), 1, 4096, 4096, 0xFFFFFF},
        {"older a: empty", header("SMKa", 320, 200, 30, 100, 0), 1, 0, 0, 0},
        {"older b: empty", header("SMKb", 320, 200, 30, 100, 0), 1, 0, 0, 0},
        {"another signature", header("SMK4", 320, 200, 30, 100, 0), 0, 0, 0, 0},
        {"lower case", header("smk2", 320, 200, 30, 100, 0), 0, 0, 0, 0},
        {"no width", header("SMK2", 0, 200, 30, 100, 0), 0, 0, 0, 0},
        {"too wide", header("SMK2", 4097, 200, 30, 100, 0), 0, 0, 0, 0},
        {"too high", header("SMK2", 320, 0x80000001u, 30, 100, 2), 0, 0, 0, 0},
        {"no frames", header("SMK2", 320, 200, 0, 100, 0), 0, 0, 0, 0},
        {"too many frames", header("SMK2", 320, 200, 0x1000000, 100, 0), 0, 0, 0, 0},
        {"frame tables cut short", header("SMK2", 320, 200, 30, 100, 0), 0, 0, 0, 0, 104 + 30 * 5 - 1},
        {"frame tables just fit", header("SMK2", 320, 200, 30, 100, 0), 1, 320, 200, 30, 104 + 30 * 5},
        {"a ring frame's table too", header("SMK2", 320, 200, 30, 100, 1), 0, 0, 0, 0, 104 + 30 * 5},
        {"a huge count in a small file", header("SMK2", 160, 100, 0xF1001E, 100, 0), 0, 0, 0, 0, 104},
        {"cut short", cut(header("SMK2", 320, 200, 30, 100, 0), 23), 0, 0, 0, 0},
        {"empty", {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoInfo info;
        info.width = 99;  // whatever was there goes
        EXPECT_EQ(readVideoHeaderBytes(c.bytes.data(), c.bytes.size(), c.fileSize, info), c.result);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.frames, c.frames);
    }
    VideoInfo info;
    EXPECT_EQ(readVideoHeader("no such file.smk", 0, info), 0);
}

}  // namespace
