// The window's picture: frame through the palette, the cursor on top, clipped
// at every edge, its key colour left out; kept up to date from present to
// present by converting only what changed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/platform/sdl/frame_compose.h"

namespace {

// Checks the window's picture composed in one go and then kept up to date over many presents. The
// first fixture runs composeFrame on a 6 by 4 frame and turns the pixels into text, to be compared
// with pictures written by hand. The second keeps one FrameComposer from present to present and
// checks the rectangles it reports as changed. It also compares the composer's picture with what
// composeFrame makes of the same frame, so the second half rests on the first.
struct Compose : ::testing::Test {
    static constexpr int W = 6, H = 4, Pitch = 8;
    std::vector<uint8_t> frame = std::vector<uint8_t>(Pitch * H, 1);
    plat::PaletteEntry palette[256] = {};
    std::vector<uint32_t> out;
    // A 3 x 3 cursor of index 2 with its middle in the key colour 11.
    uint8_t cursorPixels[3 * 4] = {2, 2, 2, 99, 2, 11, 2, 99, 2, 2, 2, 99};

    void SetUp() override {
        palette[1] = {10, 20, 30};
        palette[2] = {255, 0, 128};
        // The padding past each row's width must never show.
        for (int y = 0; y < H; ++y) frame[y * Pitch + 6] = frame[y * Pitch + 7] = 2;
    }
    plat::CursorImage cursorAt(int x, int y) {
        plat::CursorImage c;
        c.pixels = cursorPixels;
        c.width = c.height = 3;
        // One byte more than the width: the 99 ending each row is padding. Neither 99 nor the key
        // 11 has a palette colour here, so drawing either would give '?'.
        c.pitch = 4;
        c.x = x;
        c.y = y;
        c.visible = true;
        return c;
    }
    // One character a pixel: '.' background, '#' cursor.
    std::string picture() {
        std::string s;
        for (int y = 0; y < H; ++y) {
            // Pixels are opaque with red above green above blue, so {10, 20, 30} becomes
            // 0xFF0A141E and {255, 0, 128} becomes 0xFFFF0080. Any other value gives '?'.
            for (int x = 0; x < W; ++x) s += out[y * W + x] == 0xFF0A141Eu ? '.' : out[y * W + x] == 0xFFFF0080u ? '#' : '?';
            s += '/';
        }
        return s;
    }
};

TEST_F(Compose, FrameGoesThroughThePalette) {
    plat::composeFrame(frame.data(), W, H, Pitch, palette, plat::CursorImage{}, out);
    // Asserted, because picture() reads W * H pixels without looking at the size.
    ASSERT_EQ(out.size(), size_t(W * H));
    EXPECT_EQ(picture(), "....../....../....../....../");
}

TEST_F(Compose, CursorIsKeyedAndClippedAtEveryEdge) {
    plat::composeFrame(frame.data(), W, H, Pitch, palette, cursorAt(1, 0), out);
    EXPECT_EQ(picture(), ".###../.#.#../.###../....../");
    // The cursor's keyed middle lands on (0, 0) and shows the frame; only its right and bottom
    // pixels remain, at (1, 0), (0, 1) and (1, 1).
    plat::composeFrame(frame.data(), W, H, Pitch, palette, cursorAt(-1, -1), out);
    EXPECT_EQ(picture(), ".#..../##..../....../....../");
    plat::composeFrame(frame.data(), W, H, Pitch, palette, cursorAt(4, 2), out);
    EXPECT_EQ(picture(), "....../....../....##/....#./");
    plat::composeFrame(frame.data(), W, H, Pitch, palette, cursorAt(40, -40), out);
    EXPECT_EQ(picture(), "....../....../....../....../");
}

TEST_F(Compose, HiddenOrMalformedCursorShowsNothingAndBadFramesGiveNoPicture) {
    plat::CursorImage hidden = cursorAt(1, 1);
    hidden.visible = false;
    plat::composeFrame(frame.data(), W, H, Pitch, palette, hidden, out);
    EXPECT_EQ(picture(), "....../....../....../....../");
    plat::CursorImage narrowPitch = cursorAt(1, 1);
    // Shorter than the cursor's width of 3: the cursor is dropped but the frame still drawn. A
    // frame with too short a pitch, below, empties the output instead.
    narrowPitch.pitch = 2;
    plat::composeFrame(frame.data(), W, H, Pitch, palette, narrowPitch, out);
    EXPECT_EQ(picture(), "....../....../....../....../");
    plat::composeFrame(frame.data(), W, H, W - 1, palette, plat::CursorImage{}, out);
    EXPECT_TRUE(out.empty());
    plat::composeFrame(nullptr, W, H, Pitch, palette, plat::CursorImage{}, out);
    EXPECT_TRUE(out.empty());
}

// The composer from present to present: what it converts, what it reports,
// and that its picture always equals the frame composed whole.
struct Composer : ::testing::Test {
    static constexpr int W = 40, H = 30;
    std::vector<uint8_t> frame = std::vector<uint8_t>(W * H, 1);
    plat::PaletteEntry palette[256] = {};
    uint8_t arrow[4 * 4] = {2, 2, 2, 2, 2, 11, 11, 2, 2, 11, 11, 2, 2, 2, 2, 2};
    plat::FrameComposer composer;
    std::vector<plat::FrameRect> changed;

    void SetUp() override {
        // Red differs for every index, so a pixel converted from the wrong index cannot match by
        // chance. Green wraps: index 100 gives 300 - 256 = 44.
        for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
    }
    plat::CursorImage cursorAt(int x, int y) {
        plat::CursorImage c;
        c.pixels = arrow;
        c.width = c.height = c.pitch = 4;
        c.x = x;
        c.y = y;
        c.visible = true;
        return c;
    }
    void present(const plat::CursorImage& cursor, std::vector<plat::FrameRect> written, bool whole = false) {
        changed.clear();
        composer.update(frame.data(), W, H, W, palette, cursor, {written.data(), int(written.size()), whole}, changed);
    }
    // Composes the present frame afresh and compares every pixel; having no picture counts as a
    // mismatch.
    bool matchesWhole(const plat::CursorImage& cursor) {
        std::vector<uint32_t> want;
        plat::composeFrame(frame.data(), W, H, W, palette, cursor, want);
        const uint32_t* p = composer.picture();
        return p && std::vector<uint32_t>(p, p + W * H) == want;
    }
    // Writes each rectangle as left,top-right,bottom, with right and bottom just outside it, in
    // the order reported. No rectangles give an empty string.
    static std::string str(const std::vector<plat::FrameRect>& rects) {
        std::string s;
        for (const auto& r : rects)
            s += (s.empty() ? "" : " ") + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                 std::to_string(r.right) + "," + std::to_string(r.bottom);
        return s;
    }
};

TEST_F(Composer, ConvertsOnlyWhatChangedAndNothingForAnUnchangedFrame) {
    plat::CursorImage cursor = cursorAt(20, 20);
    present(cursor, {}, true);
    EXPECT_EQ(str(changed), "0,0-40,30") << "the first present is whole";
    EXPECT_TRUE(matchesWhole(cursor));

    struct Step {
        const char* what;
        int moveX, moveY;  // the cursor's place after the step
        std::vector<plat::FrameRect> written;
        const char* reported;
    } steps[] = {
        {"unchanged", 20, 20, {}, ""},
        {"one write", 20, 20, {{1, 2, 5, 4}}, "1,2-5,4"},
        {"a write clipped to the frame", 20, 20, {{-3, 28, 2, 40}}, "0,28-2,30"},
        {"a write under the cursor keeps the cursor on top", 20, 20, {{18, 18, 23, 23}}, "18,18-23,23"},
        {"the cursor moves: its old and new places", 30, 5, {}, "20,20-24,24 30,5-34,9"},
        {"the cursor half off the frame", 38, -2, {}, "30,5-34,9 38,0-40,2"},
    };
    // Each step starts from the frame and cursor the last one left, so the final step reports the
    // old place at 30,5 first. The new place runs from 38,-2 to 42,2 and is cut to 38,0-40,2.
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // Every pixel written is changed, and one pixel nobody reported.
        for (const auto& r : st.written)
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, H); ++y)
                for (int x = std::max(r.left, 0); x < std::min(r.right, W); ++x) frame[size_t(y * W + x)] += 7;
        cursor = cursorAt(st.moveX, st.moveY);
        present(cursor, st.written);
        EXPECT_EQ(str(changed), st.reported);
        EXPECT_TRUE(matchesWhole(cursor));
    }
    frame[0] = 99;  // written without saying so: not shown (nor sent)
    present(cursor, {});
    EXPECT_TRUE(changed.empty());
    // The composer goes by the caller's list and does not search the frame for differences, so the
    // old pixel stays.
    EXPECT_FALSE(matchesWhole(cursor));
    // No pixel uses index 5 here, yet one changed entry is enough to convert the whole frame, the
    // unreported pixel included.
    palette[5] = {1, 2, 3};  // a new palette shows everything again
    present(cursor, {});
    EXPECT_EQ(str(changed), "0,0-40,30");
    EXPECT_TRUE(matchesWhole(cursor));
}

TEST_F(Composer, AnAnimatedOrHiddenCursorRedrawsItsPlace) {
    plat::CursorImage cursor = cursorAt(10, 10);
    present(cursor, {}, true);
    // Turns a keyed pixel in the middle solid. The cursor's pointer, size and place stay the same,
    // so the change has to be found in its pixels.
    arrow[5] = 3;  // the next frame of the animation, same place
    present(cursor, {});
    EXPECT_EQ(str(changed), "10,10-14,14 10,10-14,14");
    EXPECT_TRUE(matchesWhole(cursor));
    cursor.visible = false;
    present(cursor, {});
    EXPECT_EQ(str(changed), "10,10-14,14");
    EXPECT_TRUE(matchesWhole(cursor));
    present(cursor, {});
    EXPECT_TRUE(changed.empty());
}

TEST_F(Composer, AfterAnySequenceOfPresentsThePictureIsTheFrameComposedWhole) {
    std::mt19937 rng(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    plat::CursorImage cursor = cursorAt(0, 0);
    present(cursor, {}, true);
    for (int step = 0; step < 300; ++step) {
        std::vector<plat::FrameRect> written;
        for (int n = pick(0, 3); n > 0; --n) {
            // Rectangles may be empty or lie partly or wholly off the frame. Only the writing loop
            // clips them; the composer gets them uncut.
            plat::FrameRect r{pick(-5, W), pick(-5, H), 0, 0};
            r.right = r.left + pick(0, 12);
            r.bottom = r.top + pick(0, 12);
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, H); ++y)
                for (int x = std::max(r.left, 0); x < std::min(r.right, W); ++x) frame[size_t(y * W + x)] = uint8_t(pick(0, 255));
            written.push_back(r);
        }
        if (pick(0, 3) == 0) cursor = cursorAt(pick(-4, W), pick(-4, H));
        cursor.visible = pick(0, 9) != 0;
        // Flipping a bit always changes the entry, so each such step, about one in 21, tests a new
        // palette.
        if (pick(0, 20) == 0) palette[pick(0, 255)].r ^= 0x40;
        present(cursor, written);
        ASSERT_TRUE(matchesWhole(cursor)) << "step " << step;
    }
}

TEST_F(Composer, AFrameThatCannotBeShownLeavesNoPictureAndANewSizeIsWhole) {
    present(plat::CursorImage{}, {}, true);
    changed.clear();
    composer.update(frame.data(), W, H, W - 1, palette, plat::CursorImage{}, {}, changed);
    // The report covers the picture that was there, 40 by 30, although no new one replaces it.
    EXPECT_EQ(str(changed), "0,0-40,30") << "the old picture goes";
    EXPECT_EQ(composer.width(), 0);
    EXPECT_EQ(composer.picture(), nullptr);
    changed.clear();
    // Takes the top left 20 by 10 pixels of the same buffer, still W bytes a row. Nothing is
    // listed as written, but with no earlier picture to keep, all of it is reported.
    composer.update(frame.data(), 20, 10, W, palette, plat::CursorImage{}, {nullptr, 0, false}, changed);
    EXPECT_EQ(str(changed), "0,0-20,10");
    EXPECT_EQ(composer.width() * composer.height(), 200);
}

}  // namespace
