// playVideo in the running shell on scripted input: which events stop a
// video under which flags, looping until a stop or a quit, the display and
// colours after it as the flags say, VIDEO.INI's three settings, and the
// cases that play nothing (two players, media off, a missing, foreign or
// broken file), which change nothing on the display either.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/media/media.h"
#include "engine/net/net_session.h"
#include "engine/tavr.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/main_menu.h"
#include "game/screens/video.h"
#include "game/state/data_dir.h"
#include "tests/integration/screen_fixture.h"
#include "tools/thn3kit/media_kit.h"

namespace {

constexpr uint8_t kVideoColour = 50;   // every pixel of the clip
constexpr uint8_t kBackground = 77;    // the display before it plays
constexpr int kClipW = 32, kClipH = 24, kClipFrames = 10;  // 100 ms a frame

// A clip of one colour, entry 50 a pure red that the engine palette lacks.
std::string clip(int w, int h) {
    kitmedia::SmkMovie m;
    m.width = w;
    m.height = h;
    m.msPerFrame = 100;
    std::array<uint8_t, 768> pal{};
    pal[kVideoColour * 3] = 63;
    m.palettes.push_back(pal);
    for (int f = 0; f < kClipFrames; ++f) m.frames.emplace_back(size_t(w) * size_t(h), kVideoColour);
    std::vector<uint8_t> b = kitmedia::encodeSmk(m);
    return std::string(b.begin(), b.end());
}

struct Outcome {
    int flags = 0;
    bool withPage = false;
    bool withPopup = false;  // over the page
    bool played = false;
    uint8_t corner = 0, centre = 0;   // display pixels after it
    uint8_t red = 0;                  // entry 50's red after it (6-bit)
    uint8_t engineRed = 0;            // and before
};
Outcome& run() {
    static Outcome r;
    return r;
}

int players = 1;

int openAndPlay() {
    xNetSession.playerCount = int16_t(players);
    xResFile.xSetName("DATA\\THN3.RES");
    if (uint16_t r = xTavr.xOpenDefault()) return r;
    xPalette.xLoad("THN3.PAL", 0);
    registerGamePaths();
    if (run().withPage) xScreenStack.xOpenScreen(kMainMenuPage, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
    // A popup whose Continue button answers Escape.
    if (run().withPopup) xScreenStack.xOpenPopup(50, nullptr, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0);
    {
        xcScreenWrite write(0, 0, xDisplay.width, xDisplay.height);
        int32_t pitch = 0;
        uint8_t* bits = xDisplay.xLock(&pitch, nullptr);
        for (int32_t y = 0; bits && y < xDisplay.height; ++y) std::memset(bits + y * pitch, kBackground, size_t(xDisplay.width));
        if (bits) xDisplay.xUnlock();
    }
    run().engineRed = xPalette.colours[kVideoColour][0];
    run().played = playVideo("CLIP.SMK", kFolderVideo, run().flags, -1, -1);
    const uint8_t* px = xDisplay.xPixels();
    run().corner = px[0];
    run().centre = px[size_t(xDisplay.height / 2) * size_t(xDisplay.pitch) + size_t(xDisplay.width / 2)];
    run().red = xPalette.colours[kVideoColour][0];
    xNetSession.playerCount = 1;
    return 0;
}
int yes() { return 1; }
void nothing() {}

class VideoPlayback : public screentest::KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        testenv::writeFile("VIDEO/CLIP.SMK", clip(kClipW, kClipH));
        testenv::writeFile("VIDEO/lo_CLIP.SMK", clip(kClipW / 2, kClipH / 2));
    }
    void TearDown() override {
        xNetSession.playerCount = 1;
        KitScreens::TearDown();
    }
    // Each run of the shell on a fresh engine and folder (the clips written
    // again); `files` are written after them.
    const Outcome& play(int flags, const std::string& script, bool withPage = false,
                        const std::map<std::string, std::string>& files = {}, bool withPopup = false) {
        TearDown();
        SetUp();
        for (const auto& [name, bytes] : files) {
            if (bytes.empty()) std::remove(name.c_str());
            else testenv::writeFile(name, bytes);
        }
        run() = Outcome{};
        run().flags = flags;
        run().withPage = withPage || withPopup;
        run().withPopup = withPopup;
        host().setCloseWhenScriptEnds(true);
        runShell(script, yes, openAndPlay, nothing);
        return run();
    }
};

TEST_F(VideoPlayback, EachFlagStopsOnItsOwnEventsAndALoopRunsUntilOne) {
    // The clip starts at the first tick (100 ms) and lasts 1,000 ms.
    struct Case {
        const char* what;
        int flags;
        const char* script;
        bool stopped;
        int fewest, most;  // frames shown
    } cases[] = {
        {"149: a click goes by, Escape stops", 149, "wait 350\nclick 5 5\nrclick 5 5\nwait 200\nchar 27\nwait 100\n",
         true, 4, 7},
        {"151: a click stops", 151, "wait 350\nclick 5 5\nwait 100\n", true, 2, 4},
        {"151: a right press stops", 151, "wait 350\nrclick 5 5\nwait 100\n", true, 2, 4},
        {"no stopping flag: to the end", 4, "wait 350\nchar 27\nclick 5 5\nwait 100\n", false, 10, 10},
        {"64: loops until Escape", 64 | 1, "wait 2600\nchar 27\nwait 100\n", true, 24, 27},
        {"64: loops until a quit", 64 | 1, "wait 2600\nclose\n", false, 24, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(play(c.flags, c.script).played);
        EXPECT_EQ(lastVideoPlayback().stoppedByInput, c.stopped);
        EXPECT_GE(lastVideoPlayback().framesShown, c.fewest);
        EXPECT_LE(lastVideoPlayback().framesShown, c.most);
    }
    // Over a popup whose button answers Escape the key still stops it.
    ASSERT_TRUE(play(1, "wait 350\nchar 27\nwait 100\n", false, {}, true).played);
    EXPECT_TRUE(lastVideoPlayback().stoppedByInput);
    EXPECT_LE(lastVideoPlayback().framesShown, 4);
}

TEST_F(VideoPlayback, TheDisplayAndColoursAfterItAreWhatTheFlagsSay) {
    struct Case {
        const char* what;
        int flags;
        bool withPage;
        uint8_t corner, centre;
        bool videoRed;  // entry 50 still the clip's
    } cases[] = {
        {"nothing asked: the last frame and its colours stay", 0, false, kBackground, kVideoColour, true},
        {"4: the whole display cleared before", 4, false, 0, kVideoColour, true},
        {"128: the clip's area cleared after", 128, false, kBackground, 0, true},
        {"4 + 128: all cleared after", 4 | 128, false, 0, 0, true},
        {"16: the engine's colours back", 16, false, kBackground, kVideoColour, false},
        {"151, the intro's", 151, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome& r = play(c.flags, "wait 1500\n", c.withPage);
        ASSERT_TRUE(r.played);
        EXPECT_EQ(r.corner, c.corner);
        EXPECT_EQ(r.centre, c.centre);
        EXPECT_EQ(r.red, c.videoRed ? 63 : r.engineRed);
        EXPECT_NE(r.engineRed, 63) << "the fixture's colour must differ from the engine's";
    }
    // 32 over a page: the page is drawn again where the clip was.
    const Outcome& r = play(32, "wait 1500\n", true);
    ASSERT_TRUE(r.played);
    EXPECT_NE(r.centre, kVideoColour);
    EXPECT_NE(r.centre, kBackground);
}

TEST_F(VideoPlayback, VideoIniChoosesNoneTheSmallOrTheFullFile) {
    struct Case {
        const char* ini;  // null: no file
        bool played;
        const char* file;
    } cases[] = {
        {nullptr, true, "CLIP.SMK"}, {"0\r\n", false, ""}, {"1\r\n", true, "lo_CLIP.SMK"},
        {"2\r\n", true, "CLIP.SMK"}, {"x", true, "CLIP.SMK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no VIDEO.INI");
        const Outcome& r = play(0, "wait 1500\n", false, {{"VIDEO.INI", c.ini ? c.ini : ""}});
        EXPECT_EQ(r.played, c.played);
        EXPECT_EQ(lastVideoPlayback().file, c.file);
        EXPECT_EQ(r.centre, c.played ? kVideoColour : kBackground);
    }
}

TEST_F(VideoPlayback, WhatCannotPlayShowsNothingAndChangesNothing) {
    const std::string good = clip(kClipW, kClipH);
    struct Case {
        const char* what;
        std::string bytes;  // the file; empty for none
        int players;
    } cases[] = {
        {"two players", good, 2},
        {"a missing file", "", 1},
        {"an older signature", "SMKa" + good.substr(4), 1},
        {"a foreign file", "RIFF" + good.substr(4), 1},
        {"a header too large", good.substr(0, 4) + std::string("\xFF\xFF\x00\x00", 4) + good.substr(8), 1},
        {"the header alone", good.substr(0, 104), 1},
        {"the pictures cut off", good.substr(0, good.size() / 3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run() = Outcome{};
        players = c.players;
        const Outcome& r = play(4 | 16 | 128, "wait 1500\n", false, {{"VIDEO/CLIP.SMK", c.bytes}});
        players = 1;
        if (r.played) {
            // A file cut off midway may still show the pictures before the cut.
            EXPECT_STREQ(c.what, "the pictures cut off");
            continue;
        }
        EXPECT_EQ(r.corner, kBackground);
        EXPECT_EQ(r.centre, kBackground);
        EXPECT_EQ(lastVideoPlayback().framesShown, 0);
    }
}

}  // namespace
