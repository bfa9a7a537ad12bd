// The kit's media through the engine's players: the FLC encoder and the
// player agree frame for frame, the AVI decodes to the display, the theme
// sounds through FluidSynth, the WAV cues load and play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/media/flc.h"
#include "engine/media/mci_media.h"
#include "engine/gfx/palette.h"
#include "engine/platform/midi_synth.h"
#include "engine/platform/video_decoder.h"
#include "engine/media/wav.h"
#include "tests/engine/media/media_support.h"
#include "tools/thn3kit/media_kit.h"

namespace {

using mediatest::mediaRecord;

class KitMedia : public mediatest::MediaTest {
protected:
    void SetUp() override {
        mediatest::MediaTest::SetUp();
        std::string error;
        ASSERT_TRUE(kitWriteMedia(".", &error)) << error;
        // The programs' colours: a spread over the cube, as a real palette is.
        uint8_t rgb[236][3];
        for (int i = 0; i < 236; ++i) {
            rgb[i][0] = uint8_t((i * 7) % 64);
            rgb[i][1] = uint8_t((i * 13) % 64);
            rgb[i][2] = uint8_t((i * 29) % 64);
        }
        xPalette.xSetEntries(10, 236, &rgb[0][0]);
    }
    static uint8_t nearest(uint8_t r, uint8_t g, uint8_t b) { return xPalette.xNearest(r, g, b, 0); }
    std::vector<uint8_t> screenRect(int x, int y, int w, int h) {
        std::vector<uint8_t> out;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) out.push_back(screenAt(i, j));
        return out;
    }
    // The frame as the player must show it: each index through the colour
    // translation the file's palette gives.
    static std::vector<uint8_t> translated(const std::vector<uint8_t>& px, const uint8_t rgb[256][3]) {
        std::vector<uint8_t> out(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            const uint8_t* c = rgb[px[i]];
            out[i] = nearest(c[0] >> 2, c[1] >> 2, c[2] >> 2);
        }
        return out;
    }
};

TEST_F(KitMedia, EveryFileIsWrittenTheSameEachTimeAndTheWavsPlay) {
    std::vector<std::string> first;
    for (const auto& f : kitmedia::kitMediaFiles()) {
        std::string path = f.name;
        for (char& c : path)
            if (c == '\\') c = '/';
        first.push_back(testenv::readFile(path));
        EXPECT_GT(first.back().size(), 100u) << f.name;
    }
    std::string error;
    ASSERT_TRUE(kitWriteMedia(".", &error));
    size_t i = 0;
    for (const auto& f : kitmedia::kitMediaFiles()) {
        std::string path = f.name;
        for (char& c : path)
            if (c == '\\') c = '/';
        EXPECT_EQ(testenv::readFile(path), first[i++]) << f.name;
    }
    ASSERT_EQ(loadList({mediaRecord(2, "SOUNDS\\CLICK", xMEDIA_DIGI, 1), mediaRecord(3, "SOUNDS\\CHIME", xMEDIA_DIGI),
                        mediaRecord(900, "SOUNDS\\AMBIENT", xMEDIA_DIGI, 0, 1)}),
              0);
    EXPECT_TRUE(digi(2)->loaded);
    EXPECT_EQ(digi(2)->format.bits, 8);
    audio().captureOutput(true);
    digi(2)->xPlay();
    digi(3)->xPlayAt(0, -4000);
    digi(900)->xPlay();
    EXPECT_TRUE(digi(900)->streamed) << "the ambient loop is long enough to stream";
    EXPECT_EQ(xSoundSystem.playingCount, 3);
    pollFor(3000);
    EXPECT_EQ(xSoundSystem.playingCount, 1) << "the cues ended, the loop plays on";
    double energy = 0;
    for (int16_t s : audio().captured()) energy += double(s) * s;
    EXPECT_GT(energy / double(audio().captured().size()), 1e5) << "the mix is not silent";
}

TEST_F(KitMedia, FlcEncoderAndPlayerAgreeFrameForFrame) {
    kitmedia::Animation a = kitmedia::emblemAnimation();
    ASSERT_EQ(loadList({mediaRecord(901, "VIDEO\\EMBLEM", xMEDIA_FLC)}), 0);
    auto* flc = dynamic_cast<xcFlc*>(xMediaList.xFind(901));
    ASSERT_NE(flc, nullptr);
    // The display is smaller than the animation: the player shows its middle.
    flc->xPlayAt(-1, -1);
    ASSERT_TRUE(flc->playing);
    EXPECT_EQ(flc->screenX, (64 - 96) / 2);
    EXPECT_EQ(flc->screenY, (48 - 64) / 2);
    for (size_t f = 0; f < a.frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        std::vector<uint8_t> want = translated(a.frames[f], a.rgb);
        bool last = f + 1 == a.frames.size();
        // The last frame ends the animation as it is shown.
        ASSERT_EQ(bool(flc->playing), !last);
        if (!last) {
            ASSERT_EQ(flc->decoder().frameCounter, int(f));
            ASSERT_EQ(std::vector<uint8_t>(flc->decoder().pixels(), flc->decoder().pixels() + want.size()), want);
        }
        std::vector<uint8_t> visible;
        for (int y = 8; y < 8 + 48; ++y)
            for (int x = 16; x < 16 + 64; ++x) visible.push_back(want[size_t(y) * 96 + size_t(x)]);
        ASSERT_EQ(screenRect(0, 0, 64, 48), visible);
        if (!last) pollFor(400);
    }
    EXPECT_EQ(xMediaList.currentFlc, 0);
    // A looping animation starts again at frame 1 after its last frame.
    flc->loop = 1;
    flc->xPlayAt(-1, -1);
    pollFor(400 * uint32_t(a.frames.size() - 1));
    EXPECT_TRUE(flc->playing);
    EXPECT_EQ(flc->decoder().frameCounter, 0);
    EXPECT_EQ(std::memcmp(flc->decoder().pixels(), translated(a.frames[0], a.rgb).data(), 96 * 64), 0);
    flc->xStop();
    EXPECT_EQ(xMediaList.currentFlc, 0);
}

TEST_F(KitMedia, FlcCodecAgreesOnOddWidthsLongRunsAndUnchangedFrames) {
    // Odd width (the last-pixel word), runs past 127, wide unchanged gaps
    // (column skips over 254 pixels), an unchanged frame and a black one.
    const int w = 301, h = 7;
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i) rgb[i][0] = rgb[i][1] = rgb[i][2] = uint8_t(i);
    std::vector<std::vector<uint8_t>> frames;
    uint32_t seed = 7;
    auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::vector<uint8_t> f(size_t(w) * h, 3);
    frames.push_back(f);
    for (int k = 0; k < 6; ++k) {
        if (k == 2) {
            frames.push_back(f);  // unchanged
            continue;
        }
        if (k == 4) {
            std::fill(f.begin(), f.end(), 0);
            frames.push_back(f);
            continue;
        }
        for (int n = 0; n < 40; ++n) f[rnd() % f.size()] = uint8_t(rnd() % 256);
        for (int x = 0; x < 200; ++x) f[size_t(k % h) * w + size_t(x)] = uint8_t(k + 9);
        f[size_t(w) * h - 1] = uint8_t(k + 100);
        frames.push_back(f);
    }
    std::vector<uint8_t> file = kitmedia::encodeFlc(w, h, 70, rgb, frames);
    xcFlcMemorySource src(file.data(), file.size());
    xcFlcDecoder d;
    auto identity = [](uint8_t r, uint8_t, uint8_t) { return uint8_t(r << 2); };
    ASSERT_TRUE(d.xOpen(&src, identity));
    EXPECT_EQ(d.fileHeader().speed, 70u);
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<uint8_t> want(frames[i].size());
        for (size_t p = 0; p < want.size(); ++p) want[p] = uint8_t((frames[i][p] >> 2) << 2);
        ASSERT_EQ(std::vector<uint8_t>(d.pixels(), d.pixels() + want.size()), want) << "frame " << i + 1;
        if (i + 1 < frames.size()) {
            ASSERT_TRUE(d.xNextFrame());
        }
    }
    EXPECT_TRUE(d.xFinished());
    // The ring frame leads back to frame 1, as a rewind does.
    ASSERT_TRUE(d.xNextFrame());
    std::vector<uint8_t> ring(d.pixels(), d.pixels() + frames[0].size());
    ASSERT_TRUE(d.xRewind());
    EXPECT_EQ(ring, std::vector<uint8_t>(d.pixels(), d.pixels() + frames[0].size()));
}

// A hand-made FLC: frame 1 sets every colour to red and copies zeros; frame 2
// sets every colour to blue and copies zeros again.
std::string twoPaletteFlc(uint32_t speed) {
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    auto frame = [&](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pal = {1, 0, 0, 0};
        for (int i = 0; i < 256; ++i) pal.insert(pal.end(), {r, g, b});
        std::vector<uint8_t> copy(8 * 4, 0);
        w.u32(uint32_t(16 + 6 + pal.size() + 6 + copy.size()));
        w.u16(xFLC_FRAME);
        w.u16(2);
        w.zeros(8);
        w.u32(uint32_t(6 + pal.size()));
        w.u16(xFLC_COLOUR256);
        w.bytes(pal.data(), pal.size());
        w.u32(uint32_t(6 + copy.size()));
        w.u16(xFLC_COPY);
        w.bytes(copy.data(), copy.size());
    };
    xFlcHeader h{};
    h.magic = xFLC_MAGIC;
    h.frames = 2;
    h.width = 8;
    h.height = 4;
    h.speed = speed;
    h.frame1 = 128;
    w.record(h);
    frame(252, 0, 0);
    frame(0, 0, 252);
    return std::string(out.begin(), out.end());
}

TEST_F(KitMedia, FlcStepsAtMostEvery400MsAndKeepsTheColoursOfItsFirstFrame) {
    testenv::writeFile("TWO.FLC", twoPaletteFlc(50));
    ASSERT_EQ(loadList({mediaRecord(5, "TWO", xMEDIA_FLC)}), 0);
    auto* flc = dynamic_cast<xcFlc*>(xMediaList.xFind(5));
    flc->xPlayAt(4, 4);
    ASSERT_TRUE(flc->playing);
    EXPECT_EQ(flc->period, 50);
    uint8_t red = nearest(63, 0, 0);
    EXPECT_EQ(screenAt(4, 4), red);
    pollFor(350);
    EXPECT_EQ(flc->decoder().frameCounter, 0) << "50 ms a frame, but the poll steps every 400 ms";
    pollFor(60);
    EXPECT_FALSE(flc->playing) << "the second and last frame was shown";
    EXPECT_EQ(screenAt(4, 4), red) << "a palette in a later frame changes nothing";
    EXPECT_EQ(flc->loaded, 0);
    // A file that is cut short plays what it has and stops.
    std::string cut = twoPaletteFlc(50);
    cut.resize(cut.size() - 10);
    testenv::writeFile("TWO.FLC", cut);
    flc->xPlayAt(4, 4);
    EXPECT_TRUE(flc->playing);
    pollFor(420);
    EXPECT_FALSE(flc->playing);
    testenv::writeFile("TWO.FLC", "not an animation");
    flc->xPlay();
    EXPECT_FALSE(flc->playing);
}

TEST_F(KitMedia, AviDecodesToTheDisplayWithSoundOffAndTheScreenBackAfter) {
    testenv::writeFile("P.WAV", mediatest::wav8OfSize(2000));
    ASSERT_EQ(loadList({mediaRecord(902, "VIDEO\\BANNER", xMEDIA_AVI), mediaRecord(2, "P", xMEDIA_DIGI, 1)}), 0);
    auto* avi = dynamic_cast<xcAvi*>(xMediaList.xFind(902));
    ASSERT_NE(avi, nullptr);
    ASSERT_EQ(avi->xLoad(), 0);
    EXPECT_EQ(avi->width, 64) << "from the main AVI header";
    EXPECT_EQ(avi->height, 48);
    xFillRect(0, 0, 64, 48, 40);
    audio().captureOutput(true);
    avi->xPlay();
    ASSERT_TRUE(avi->playing);
    EXPECT_EQ(xSoundSystem.soundOn, 0) << "sounds are off while a video plays";
    EXPECT_FALSE(digi(2)->loaded);
    kitmedia::VideoPlan plan;
    // Each tenth of a second a new picture: bar centres show their exact colours.
    for (int f = 0; f < plan.frames; f += 5) {
        std::vector<uint8_t> want = kitmedia::bannerPicture(plan, f);
        int matches = 0, samples = 0;
        for (int y = 4; y < 36; y += 8)
            for (int x = 0; x < 64; ++x) {
                if ((x + 4 * f) % 16 < 4 || (x + 4 * f) % 16 > 11) continue;  // away from the bar edges
                const uint8_t* c = &want[(size_t(y) * 64 + size_t(x)) * 3];
                matches += screenAt(x, y) == xVideoColour(c[0], c[1], c[2], x, y);
                ++samples;
            }
        EXPECT_GT(matches, samples * 9 / 10) << "frame " << f;
        EXPECT_EQ(screenAt(10, 46), kVideoCubeFirst) << "the black strip";
        pollFor(500);
    }
    EXPECT_EQ(xDisplay.palette[kVideoCubeFirst + 5 * 36].r, 255) << "the video's colours are shown";
    pollFor(600);
    EXPECT_FALSE(avi->playing) << "the end was noticed";
    EXPECT_GE(avi->xFramesShown(), 15u);
    EXPECT_EQ(screenAt(30, 20), 40) << "the screen under the video is back";
    uint8_t r, g, b;
    xPalette.xGetColour(kVideoCubeFirst + 5 * 36, &r, &g, &b);
    EXPECT_EQ(xDisplay.palette[kVideoCubeFirst + 5 * 36].r, r * 4) << "the engine palette is back";
    EXPECT_EQ(xSoundSystem.soundOn, 1);
    EXPECT_TRUE(digi(2)->loaded) << "preloaded sounds are there again";
    double energy = 0;
    for (int16_t s : audio().captured()) energy += double(s) * s;
    EXPECT_GT(energy / double(audio().captured().size()), 1e5) << "the video's tone was heard";
}

TEST_F(KitMedia, TheThemeSoundsThroughFluidSynth) {
    if (plat::MidiSynth::soundFontPath().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    plat::MidiSynth synth(44100);
    std::string error;
    ASSERT_TRUE(synth.open(plat::nativePath("MUSIC\\THEME.MID"), &error)) << error;
    ASSERT_TRUE(synth.play(&error)) << error;
    EXPECT_EQ(synth.mode(), plat::DeviceMode::Playing);
    std::vector<float> out(44100 * 2 * 2, 0.0f);
    synth.mixInto(out.data(), 44100 * 2);
    double energy = 0;
    float peak = 0;
    for (float s : out) {
        energy += double(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.01f) << "two seconds of the theme are audible";
    EXPECT_GT(energy / double(out.size()), 1e-5);
    ASSERT_TRUE(synth.pause(&error));
    EXPECT_EQ(synth.mode(), plat::DeviceMode::Paused);
    ASSERT_TRUE(synth.resume(&error));
    synth.close();
    EXPECT_EQ(synth.mode(), plat::DeviceMode::Closed);
    testenv::writeFile("BAD.MID", "RIFF");
    EXPECT_FALSE(synth.open(plat::nativePath("BAD.MID"), &error));
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); -1 when unknown.
long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0 && line.size() > std::strlen(field) && line[std::strlen(field)] == ':')
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Two seconds of the piece; its loudest sample.
float loudest(plat::MidiSynth& synth) {
    std::vector<float> out(44100 * 2 * 2, 0.0f);
    synth.mixInto(out.data(), 44100 * 2);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST_F(KitMedia, ChannelsThatChooseNoProgramPlayTheGeneralMidiDefaults) {
    if (plat::MidiSynth::soundFontPath().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    struct Case {
        const char* what;
        uint8_t channel;
        uint8_t note;
    } cases[] = {{"a melody on channel 1 (the piano)", 0, 60},
                 {"a melody on channel 5 after a piece that chose its programs", 4, 67},
                 {"channel 10 (the drum kit)", 9, 38}};
    plat::MidiSynth synth(44100);
    std::string error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // First a piece that chooses a program on every channel it plays, then one that chooses none.
        ASSERT_TRUE(synth.open(plat::nativePath("MUSIC\\THEME.MID"), &error)) << error;
        ASSERT_TRUE(synth.play(&error)) << error;
        loudest(synth);
        kitmedia::MidiTrack track = {{0, {uint8_t(0x90 | c.channel), c.note, 100}}, {480, {uint8_t(0x80 | c.channel), c.note, 0}}};
        std::vector<uint8_t> file = kitmedia::smfFile(480, {track});
        testenv::writeFile("PLAIN.MID", std::string(file.begin(), file.end()));
        ASSERT_TRUE(synth.open(plat::nativePath("PLAIN.MID"), &error)) << error;
        ASSERT_TRUE(synth.play(&error)) << error;
        EXPECT_GT(loudest(synth), 0.01f) << "the note is heard";
        synth.close();
    }
}

// The synthesizer holds the samples of the instruments the theme plays, not
// the whole General MIDI font (about 150 MB) nor the piano and drums every
// channel would start with: the theme at full play stays within 28 MB over
// the program without it (about 20 MB here; 42 MB with the piano and drums
// loaded). The figure is printed for docs/media.md.
TEST_F(KitMedia, TheThemeKeepsOnlyItsInstrumentsInMemory) {
    if (plat::MidiSynth::soundFontPath().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    if (std::getenv("THN3_SOUNDFONT")) GTEST_SKIP() << "the bound is for the system's General MIDI font";
    if (sanitized()) GTEST_SKIP() << "the sanitizers' own memory hides the synthesizer's";
    // Writing 5 to clear_refs restarts the peak at the present size.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    long before = statusKb("VmRSS");
    if (before < 0 || statusKb("VmHWM") - before > 2048) GTEST_SKIP() << "the peak cannot be restarted here";
    plat::MidiSynth synth(44100);
    std::string error;
    ASSERT_TRUE(synth.open(plat::nativePath("MUSIC\\THEME.MID"), &error)) << error;
    ASSERT_TRUE(synth.play(&error)) << error;
    for (int i = 0; i < 8; ++i) loudest(synth);  // the whole theme, every instrument in it
    long peak = statusKb("VmHWM") - before;
    std::printf("the theme through the synthesizer: peak %ld KB over the program\n", peak);
    EXPECT_LT(peak, 28 * 1024);
}

}  // namespace
