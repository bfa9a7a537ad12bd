// The mixer (volume, pan, formats, resampling, loops and ends), the WAV
// reader, and the desktop audio device pulling the mix (SDL's silent driver).
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/platform/mixer.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/media/wav.h"
#include "tests/engine/media/media_support.h"
#include "tests/support/test_env.h"

namespace {

using plat::Mixer;
using plat::PcmFormat;

// A constant 16-bit mono buffer of `frames` frames at `rate`.
int constantVoice(Mixer& m, int16_t value, uint32_t frames, int rate = 44100) {
    // Rate, channels and bits, in that order. Buffer sizes and offsets are in bytes, so a 16-bit
    // mono frame counts two.
    PcmFormat f{rate, 1, 16};
    int id = m.create(f, frames * 2);
    std::vector<int16_t> s(frames, value);
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function returning
    // int.
    EXPECT_TRUE(m.write(id, 0, s.data(), frames * 2));
    return id;
}

// Levels are hundredths of a decibel, so the factor is 10^(level/2000): -600 gives 0.501 and -2000
// gives 0.1, while -10000 counts as silence. Pan only ever lowers one side: a positive value the
// left, a negative one the right. Volume and pan combine, as in the last case.
TEST(Mixer, VolumeInCentibelsAndPanAttenuateAndVoicesAdd) {
    struct Case {
        int32_t volume, pan;
        double left, right;  // expected factors of the sample
    } cases[] = {
        {0, 0, 1.0, 1.0},        {-600, 0, 0.501, 0.501}, {-2000, 0, 0.1, 0.1}, {-10000, 0, 0, 0},
        {0, 2000, 0.1, 1.0},     {0, -600, 1.0, 0.501},   {0, 10000, 0, 1.0},    {-600, -10000, 0.501, 0},
    };
    for (const auto& c : cases) {
        Mixer m;
        int id = constantVoice(m, 16000, 1000);
        m.setVolume(id, c.volume);
        m.setPan(id, c.pan);
        ASSERT_TRUE(m.play(id, false));
        // Output is interleaved stereo, two samples a frame, so out[10] and out[11] are the left
        // and right of frame 5.
        int16_t out[2 * 10];
        m.render(out, 10);
        EXPECT_NEAR(out[10], 16000 * c.left, 40) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[11], 16000 * c.right, 40) << c.volume << " " << c.pan;
    }
    // Two voices add, and the sum is held to the sample range.
    Mixer m;
    // 10000 - 4000 gives 6000. With the third voice the sum would be 36000, which must stop at
    // 32767 and not wrap to a negative sample.
    int a = constantVoice(m, 10000, 100), b = constantVoice(m, -4000, 100), c = constantVoice(m, 30000, 100);
    m.play(a, false);
    m.play(b, false);
    int16_t out[4];
    m.render(out, 2);
    EXPECT_NEAR(out[0], 6000, 2);
    m.play(c, false);
    m.render(out, 2);
    EXPECT_EQ(out[0], 32767);
}

TEST(Mixer, FormatsResampleToTheOutputRateAndBuffersEndOrLoop) {
    Mixer m(44100);
    // 8-bit unsigned at half the output rate: each source frame lasts two.
    PcmFormat eight{22050, 1, 8};
    // Four bytes are four source frames, hence eight output frames at twice the rate.
    int id = m.create(eight, 4);
    // Unsigned 8-bit sound has its centre at 0x80: 0xC0 is 64 above it, and 64 * 256 = 16384; 0x40
    // is as far below. Output frame 5 falls in source frame 2, the first of the low ones.
    uint8_t s[4] = {0xC0, 0xC0, 0x40, 0x40};
    m.write(id, 0, s, 4);
    m.play(id, false);
    int16_t out[2 * 12];
    m.render(out, 12);
    EXPECT_NEAR(out[0], 16384, 300);
    EXPECT_NEAR(out[2 * 5], -16384, 300);
    EXPECT_EQ(out[2 * 9], 0) << "ended after eight output frames";
    EXPECT_FALSE(m.playing(id));
    // Starts at 99 so that the 0 expected below must have been written by the call.
    uint32_t play = 99, write = 99;
    ASSERT_TRUE(m.position(id, &play, &write));
    EXPECT_EQ(play, 0u) << "a buffer that played out stands at its start again";

    // Stereo 16-bit keeps its channels apart; a looping buffer wraps.
    PcmFormat stereo{44100, 2, 16};
    // Eight bytes hold two stereo frames of four bytes each.
    int st = m.create(stereo, 8);
    int16_t lr[4] = {1000, -1000, 2000, -2000};
    m.write(st, 0, lr, 8);
    m.play(st, true);
    // Five frames over a buffer of two read source frames 0, 1, 0, 1, 0. The next one is frame 1,
    // so the play position is byte 4.
    m.render(out, 5);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -1000);
    EXPECT_EQ(out[2 * 4], 1000) << "looped to the start";
    ASSERT_TRUE(m.position(st, &play, &write));
    EXPECT_EQ(play, 4u);
    // Skipping time ends or wraps the same way as rendering it.
    m.skip(3);
    ASSERT_TRUE(m.position(st, &play, &write));
    // From frame 1, three more make 4, which wraps to frame 0 of the two.
    EXPECT_EQ(play, 0u);
    m.stop(st);
    m.skip(100);
    EXPECT_FALSE(m.playing(st));
    ASSERT_TRUE(m.position(st, &play, &write));
    EXPECT_EQ(play, 0u) << "a stopped buffer keeps its place";

    // Refused buffers and writes.
    EXPECT_EQ(m.create(PcmFormat{22050, 3, 8}, 100), -1);
    EXPECT_EQ(m.create(PcmFormat{22050, 1, 12}, 100), -1);
    EXPECT_EQ(m.create(eight, 0), -1);
    // Offset 3 plus two bytes reaches 5 in a buffer of 4. The write is refused whole, not cut
    // short.
    EXPECT_FALSE(m.write(id, 3, s, 2)) << "past the end";
    EXPECT_FALSE(m.write(63, 0, s, 1)) << "no such buffer";
    m.release(id);
    EXPECT_FALSE(m.play(id, false));
}

TEST(Mixer, VideoSoundQueuesAndPlaysOnce) {
    Mixer m;
    int16_t frames[6] = {100, 200, 300, 400, 500, 600};
    // The count is in stereo frames, so six samples are three. The stream needs no play call.
    m.queueStream(frames, 3);
    EXPECT_EQ(m.streamQueued(), 3u);
    int16_t out[8];
    // One frame more than was queued: the fourth comes out silent and nothing is repeated.
    m.render(out, 4);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[5], 600);
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(m.streamQueued(), 0u);
}

// Builds a WAV file in memory from chunks in the order given, so a case can misplace or omit one.
// A non-zero riffSize replaces the true size in the header to make the file contradict itself.
// Numbers are copied as they lie in memory, which matches the format on little-endian machines
// only.
std::string wavWith(const std::vector<std::pair<std::string, std::string>>& chunks, uint32_t riffSize = 0) {
    std::string body = "WAVE";
    for (const auto& [id, data] : chunks) {
        std::string c = id;
        uint32_t n = uint32_t(data.size());
        c += std::string(reinterpret_cast<const char*>(&n), 4) + data;
        // Chunks start at even offsets. The pad byte is not counted in the chunk's own size, so a
        // reader must step over it separately.
        if (data.size() & 1) c += '\0';
        body += c;
    }
    // The RIFF size counts from the word WAVE on, without the eight bytes before it.
    uint32_t size = riffSize ? riffSize : uint32_t(body.size());
    return "RIFF" + std::string(reinterpret_cast<const char*>(&size), 4) + body;
}

// The plain format chunk is 16 bytes. A non-zero extra lengthens it and must be at least 2, as it
// includes the two-byte field that gives the size of the rest: 24 makes a 40-byte chunk whose
// field says 22.
std::string fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0) {
    uint16_t block = uint16_t(channels * bits / 8);
    uint32_t avg = rate * block;
    std::string f;
    auto put = [&f](const void* p, size_t n) { f.append(static_cast<const char*>(p), n); };
    put(&tag, 2);
    put(&channels, 2);
    put(&rate, 4);
    put(&avg, 4);
    put(&block, 2);
    put(&bits, 2);
    if (extra) {
        uint16_t cb = uint16_t(extra - 2);
        put(&cb, 2);
        f.append(extra - 2, '\0');
        if (tag == 0xFFFE) f[24] = 1;  // the sub-format: PCM
    }
    return f;
}

// Parsing and being playable are separate answers: a compressed file parses but cannot be played.
// Of the two size cases, the cut file has 44 header bytes and 7 of its 10 data bytes; a 16-bit
// frame takes two, so 6 count. The other declares 4 + 24 + 8 + 3 bytes, which leaves 3 for data
// although 6 are there.
TEST(Wav, ChunksAreWalkedAndEverySizeIsCheckedAgainstTheFile) {
    struct Case {
        const char* what;
        std::string file;
        bool parses, playable;
        uint32_t dataSize;
    } cases[] = {
        {"plain 16-bit", wavWith({{"fmt ", fmt(1, 1, 22050, 16)}, {"data", std::string(10, 'x')}}), true, true, 10},
        {"odd chunk padded", wavWith({{"fmt ", fmt(1, 1, 8000, 8)}, {"LIST", "abc"}, {"data", "12345"}}), true, true, 5},
        {"longer format", wavWith({{"fmt ", fmt(1, 2, 44100, 16, 2)}, {"data", std::string(8, 'x')}}), true, true, 8},
        {"extensible PCM", wavWith({{"fmt ", fmt(0xFFFE, 2, 44100, 16, 24)}, {"data", std::string(8, 'x')}}), true, true, 8},
        {"compressed", wavWith({{"fmt ", fmt(2, 1, 22050, 4)}, {"data", "xx"}}), true, false, 2},
        {"data before format", wavWith({{"data", "xx"}, {"fmt ", fmt(1, 1, 22050, 8)}}), false, false, 0},
        {"no data", wavWith({{"fmt ", fmt(1, 1, 22050, 8)}}), false, false, 0},
        {"short format", wavWith({{"fmt ", "12345678"}, {"data", "xx"}}), false, false, 0},
        {"not WAVE", "RIFF\x04\0\0\0AVI ", false, false, 0},
        {"data longer than the file",
         wavWith({{"fmt ", fmt(1, 1, 22050, 16)}, {"data", std::string(10, 'x')}}).substr(0, 44 + 7), true, true, 6},
        {"RIFF says less than the file", wavWith({{"fmt ", fmt(1, 1, 22050, 8)}, {"data", "abcdef"}}, 4 + 24 + 8 + 3),
         true, true, 3},
    };
    for (const auto& c : cases) {
        xWavInfo info;
        bool ok = xParseWav(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &info);
        EXPECT_EQ(ok, c.parses) << c.what;
        if (!ok) continue;
        EXPECT_EQ(xWavPlayable(info), c.playable) << c.what;
        EXPECT_EQ(info.dataSize, c.dataSize) << c.what;
        // Holds for every file accepted, so a caller can read the data without going past the end.
        EXPECT_LE(size_t(info.dataOffset) + info.dataSize, c.file.size()) << c.what;
    }
}

TEST(SdlAudio, TheDeviceOpensOnItsOwnAndPullsTheMix) {
    // SDL's silent driver pulls frames in real time without a sound card; a
    // driver that cannot start falls back to it.
    for (const char* asked : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(asked);
        // SDL reads this variable when its audio starts, so it has to be set before openSound.
        setenv("SDL_AUDIODRIVER", asked, 1);
        plat::SdlAudio a;
        ASSERT_TRUE(a.openSound());
        EXPECT_EQ(a.driver(), "dummy");
        EXPECT_EQ(a.cdDriveCount(), 0) << "no CD drives here";
        // One second of sound, 22050 frames of two bytes, played as a loop so that it cannot run
        // out during the wait.
        int id = a.createBuffer(PcmFormat{22050, 1, 16}, 22050 * 2);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(a.playBuffer(id, true));
        // The looping buffer's position comes back to 0 each second, so a
        // single reading may catch it there on a slow machine: the test
        // watches it until it has been seen away from the start.
        auto until = std::chrono::steady_clock::now() + testenv::hangGuard(std::chrono::seconds(5));
        bool moved = false;
        // Waits for both signs of progress. The deadline only keeps a dead device from hanging the
        // test; the checks after the loop tell which sign was missing.
        while ((a.framesPulled() < 4410 || !moved) && std::chrono::steady_clock::now() < until) {
            uint32_t play = 0, write = 0;
            ASSERT_TRUE(a.bufferPosition(id, &play, &write));
            moved = moved || play + write > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_GE(a.framesPulled(), 4410u);
        EXPECT_TRUE(moved) << "the buffer moves as the device pulls";
        a.closeSound();
        EXPECT_EQ(a.createBuffer(PcmFormat{22050, 1, 16}, 100), -1) << "no buffers while sound is off";
        // The environment belongs to the whole process, so the choice is taken back for later
        // tests.
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST(SdlAudio, SoundIsTakenWhileTheDeviceIsStillOpening) {
    // A sound system that takes its time to answer (here: until released).
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Atomic because the opener runs on another thread: openSound returns while the opener is
    // still blocked. The promise, future and counter are declared before the device, so they are
    // destroyed after it and the opener's references stay valid.
    std::atomic<int> openings{0};
    plat::SdlAudio a([&](const void*, std::string&) -> uint32_t {
        ++openings;
        released.wait();
        return 0;  // and then has no output at all
    });
    ASSERT_TRUE(a.openSound()) << "the program does not wait for the answer";
    int id = a.createBuffer(PcmFormat{22050, 1, 16}, 2000);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(a.playBuffer(id, false));
    // A second request during the opening is accepted too, but must not start another; the count
    // at the end shows it.
    EXPECT_TRUE(a.openSound());
    // Until here the opener has given no answer, so the buffer was created and played without a
    // device. Now it returns 0, and waitForDevice reports the failure.
    release.set_value();
    EXPECT_FALSE(a.waitForDevice());
    EXPECT_EQ(a.driver(), "");
    EXPECT_FALSE(a.openSound()) << "no output: sound is reported off";
    EXPECT_EQ(openings, 1) << "one opening for every need";
}

}  // namespace
