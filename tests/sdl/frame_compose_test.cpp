// The window's picture: frame through the palette, the cursor on top, clipped
// at every edge, its key colour left out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/sdl/frame_compose.h"

namespace {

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
            for (int x = 0; x < W; ++x) s += out[y * W + x] == 0xFF0A141Eu ? '.' : out[y * W + x] == 0xFFFF0080u ? '#' : '?';
            s += '/';
        }
        return s;
    }
};

TEST_F(Compose, FrameGoesThroughThePalette) {
    plat::composeFrame(frame.data(), W, H, Pitch, palette, plat::CursorImage{}, out);
    ASSERT_EQ(out.size(), size_t(W * H));
    EXPECT_EQ(picture(), "....../....../....../....../");
}

TEST_F(Compose, CursorIsKeyedAndClippedAtEveryEdge) {
    plat::composeFrame(frame.data(), W, H, Pitch, palette, cursorAt(1, 0), out);
    EXPECT_EQ(picture(), ".###../.#.#../.###../....../");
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
    narrowPitch.pitch = 2;
    plat::composeFrame(frame.data(), W, H, Pitch, palette, narrowPitch, out);
    EXPECT_EQ(picture(), "....../....../....../....../");
    plat::composeFrame(frame.data(), W, H, W - 1, palette, plat::CursorImage{}, out);
    EXPECT_TRUE(out.empty());
    plat::composeFrame(nullptr, W, H, Pitch, palette, plat::CursorImage{}, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
