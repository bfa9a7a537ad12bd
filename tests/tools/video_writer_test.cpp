// Our video writer against FFmpeg's reader: the frames, colours, times and
// sound written come back as written, and the kit's own videos decode.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/platform/video_decoder.h"
#include "game/screens/video_header.h"
#include "tests/support/test_env.h"
#include "tools/thn3kit/media_kit.h"

namespace {

// Hands the name back unchanged, so the call can sit directly inside decode().
std::string writeTemp(const std::vector<uint8_t>& bytes, const std::string& name) {
    testenv::writeFile(name, bytes);
    return name;
}

class VideoWriter : public testenv::Headless {};

// How the reader widens a 6-bit level to 8 bits.
uint8_t widened(uint8_t six) { return uint8_t(six << 2 | six >> 4); }

// The three vectors grow together, one entry per decoded frame, so one index picks a frame's
// pixels, colours and time. Each colours entry is 256 RGB triples laid flat.
struct Decoded {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::array<uint8_t, 768>> colours;
    std::vector<uint32_t> times;
    size_t soundFrames = 0;
};

// Uses EXPECT because gtest's ASSERT macros need a void function. A failed open returns an empty
// result, so callers must assert the frame count before they index or call back().
Decoded decode(const std::string& path) {
    Decoded d;
    plat::VideoDecoder v;
    std::string error;
    EXPECT_TRUE(v.open(path, &error, "smk")) << error;
    if (!v.isOpen()) return d;
    EXPECT_TRUE(v.isIndexed());
    // Set before the first frame is pulled, so that sound delivered during decoding is counted.
    // Only the amount is kept, not the samples.
    v.setSoundSink([&d](const int16_t*, size_t n) { d.soundFrames += n; }, 44100);
    std::vector<uint8_t> px;
    uint8_t rgb[256][3];
    uint32_t ms = 0;
    while (v.nextIndexed(px, rgb, &ms)) {
        d.frames.push_back(px);
        std::array<uint8_t, 768> c{};
        std::memcpy(c.data(), rgb, 768);
        d.colours.push_back(c);
        d.times.push_back(ms);
    }
    return d;
}

// Frames that mix solid blocks, raw blocks of many colours, runs longer than
// one run can hold and a colour change midway.
kitmedia::SmkMovie fixture() {
    kitmedia::SmkMovie m;
    m.width = 64;
    m.height = 40;
    m.msPerFrame = 50;
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> px(64 * 40);
        // Rows 0 to 11 and the noise change value with each frame, while the bottom 12 rows stay
        // the same in all four. There the left half is solid 200 and the right half a checkerboard
        // of 201 and 202. The bounds 12 and 28 are multiples of 4, so no 4x4 block straddles two
        // patterns.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
                px[size_t(y * 64 + x)] = y < 12 ? uint8_t(20 + f)                          // solid rows
                                         : y < 28 ? uint8_t((x * 7 + y * 3 + f * 11) & 0xFF)  // noise
                                                  : uint8_t(x < 32 ? 200 : 201 + (x + y) % 2);
        m.frames.push_back(px);
    }
    std::array<uint8_t, 768> a{}, b{};
    // Both stay within 0 to 63, the 6-bit range. No value of a equals its partner in b, since i %
    // 64 and 63 - i % 64 can't match, so a missed palette change shows at every index.
    for (int i = 0; i < 768; ++i) {
        a[size_t(i)] = uint8_t(i % 64);
        b[size_t(i)] = uint8_t(63 - i % 64);
    }
    m.palettes = {a, a, b};  // the fourth frame keeps the third's
    m.soundRate = 11025;
    // 2205 samples last 200 ms, the same as four frames of 50 ms.
    m.sound.assign(11025 / 5, 0);
    // An 8-bit square wave around 128: ten samples at 68, ten at 188, and so on.
    for (size_t i = 0; i < m.sound.size(); ++i) m.sound[i] = uint8_t(128 + ((i / 10) % 2 ? 60 : -60));
    return m;
}

TEST_F(VideoWriter, FramesColoursTimesAndSoundComeBackAsWritten) {
    kitmedia::SmkMovie m = fixture();
    std::vector<uint8_t> bytes = kitmedia::encodeSmk(m);
    ASSERT_FALSE(bytes.empty());
    VideoInfo info;
    ASSERT_EQ(readVideoHeaderBytes(bytes.data(), bytes.size(), bytes.size(), info), 1);
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 40u);
    EXPECT_EQ(info.frames, 4u);
    // The header reports milliseconds per frame here, not frames per second.
    EXPECT_EQ(info.frameRate, 50);

    Decoded d = decode(writeTemp(bytes, "fixture.smk"));
    ASSERT_EQ(d.frames.size(), 4u);
    for (size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(d.frames[f], m.frames[f]) << "frame " << f;
        EXPECT_EQ(d.times[f], uint32_t(50 * f)) << "frame " << f;
        // Three palettes serve four frames, so frame 3 is clamped to index 2.
        const auto& written = m.palettes[std::min<size_t>(f, 2)];
        // The reader returns widened levels: 63 comes back as 252 | 3 = 255, and 32 as 128 | 2 =
        // 130.
        for (size_t i = 0; i < 768; ++i)
            ASSERT_EQ(d.colours[f][i], widened(written[i])) << "frame " << f << " value " << i;
    }
    // A fifth of a second of sound at the mixer's rate.
    EXPECT_NEAR(double(d.soundFrames), 44100 / 5, 44100 / 50);
}

// The fixture is rebuilt before each change, so no earlier damage carries over. An empty result is
// how encodeSmk signals refusal.
TEST_F(VideoWriter, RefusesWhatItCannotWrite) {
    kitmedia::SmkMovie m = fixture();
    m.width = 62;  // not a whole number of blocks
    EXPECT_TRUE(kitmedia::encodeSmk(m).empty());
    m = fixture();
    // Leaves 2559 pixels where 64 x 40 needs 2560.
    m.frames[2].pop_back();
    EXPECT_TRUE(kitmedia::encodeSmk(m).empty());
    m = fixture();
    m.palettes.clear();
    EXPECT_TRUE(kitmedia::encodeSmk(m).empty());
}

TEST_F(VideoWriter, TheKitsVideosDecodeAtTheirSizes) {
    std::string error;
    ASSERT_TRUE(kitWriteMedia(".", &error)) << error;
    struct Case {
        const char* path;
        int width, height, frames;
    } cases[] = {
        {"VIDEO/GRINTRO.SMK", 320, 200, 30},          {"VIDEO/lo_GRINTRO.SMK", 160, 100, 30},
        {"CAMPAIGN/TRIAL/TRIALIN.SMK", 320, 200, 20}, {"CAMPAIGN/TRIAL/lo_TRIALIN.SMK", 160, 100, 20},
        {"CAMPAIGN/TRIAL/TRIALWON.SMK", 320, 200, 20}, {"CAMPAIGN/TRIAL/lo_TRIALWON.SMK", 160, 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VideoInfo info;
        ASSERT_EQ(readVideoHeader(c.path, 0, info), 1);
        EXPECT_EQ(int(info.width), c.width);
        EXPECT_EQ(int(info.height), c.height);
        Decoded d = decode(c.path);
        ASSERT_EQ(int(d.frames.size()), c.frames);
        // The full-size and lo_ paths both contain the searched name, and TRIALIN and TRIALWON
        // share the TRIAL picture source.
        kitmedia::SmkMovie want = kitmedia::kitVideo(std::string(c.path).find("GRINTRO") != std::string::npos
                                                         ? "GRINTRO" : "TRIAL", c.width, c.height, c.frames);
        EXPECT_EQ(d.frames.back(), want.frames.back());
        EXPECT_GT(d.soundFrames, 0u);
    }
}

}  // namespace
