// Image frames: the table, drawing by id, callback frames.
#include <gtest/gtest.h>

#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::Chunk;
using gfxtest::frameRecord;

// Checks how a frame table is read from a resource file and how its frames reach the screen. Each
// test writes a table, opens it and calls xInit before looking frames up. Drawing goes by id,
// either copying a rectangle of a bitmap or, for callback frames, calling a hook that records its
// arguments in a shared vector.
class Frames : public gfxtest::GfxTest {};

std::vector<int32_t> g_calls;

TEST_F(Frames, TableAndDrawing) {
    addPicture(3, "STRIP", gfxtest::pixelsOf(8, 4, [](int x, int) { return x < 4 ? 40 : 11; }), 8, 4);
    Chunk c{xRES_FRAMES, 0, sizeof(xFrameRecord), {}};
    // Record 0 is not a usable frame, so id 1 is not found below. The other four records count,
    // the twin included.
    c.add(frameRecord(1, 3, 0, 0, 8, 4));
    c.add(frameRecord(5, 3, 2, 0, 4, 2));              // plain
    c.add(frameRecord(6, 3, 2, 0, 4, 2, /*keyed=*/1));  // keyed
    c.add(frameRecord(7, 0, 0, 0, 0, 0, 0, /*callback=*/1));
    c.add(frameRecord(5, 3, 0, 0, 1, 1));              // a later twin is never found
    openRes({c});
    ASSERT_EQ(xFrameTable.xInit(), 0);
    EXPECT_EQ(xFrameTable.xCount(), 4);
    EXPECT_EQ(xFrameTable.xFind(1), nullptr);
    int32_t x, y, w, h;
    xFrameTable.xFind(5)->xGetRect(&x, &y, &w, &h);
    EXPECT_EQ((std::array<int32_t, 4>{x, y, w, h}), (std::array<int32_t, 4>{2, 0, 4, 2}));

    xFillRect(0, 0, 64, 48, 9);
    xDrawImageFrame(5, 10, 10);
    // The frame starts at source column 2, so screen column 11 shows source column 3 (40) and
    // column 12 shows column 4 (11).
    EXPECT_EQ(screenAt(11, 10), 40);
    EXPECT_EQ(screenAt(12, 10), 11);
    xDrawImageFrame(6, 20, 10);
    EXPECT_EQ(screenAt(21, 10), 40);
    EXPECT_EQ(screenAt(22, 10), 9) << "keyed frames leave colour 11 out";

    g_calls.clear();
    xSetScreenDrawHook([](int32_t id, int32_t px, int32_t py, int32_t extra) { g_calls = {id, px, py, extra}; });
    xDrawImageFrame(7, 10, 20);
    EXPECT_EQ(g_calls, (std::vector<int32_t>{7, 10, 20, 7}));
    xFrameTable.xFind(7)->xDraw(1, 2, 44);
    // The third argument of xDraw replaces the id the hook gets first; the frame's own id still
    // comes last.
    EXPECT_EQ(g_calls, (std::vector<int32_t>{44, 1, 2, 7}));
    // Not in the table: nothing drawn and no callback.
    const std::vector<uint8_t> screen = screenCopy();
    g_calls.clear();
    xDrawImageFrame(99, 0, 0);
    EXPECT_EQ(screenCopy(), screen);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Frames, BadTables) {
    Chunk one{xRES_FRAMES, 0, sizeof(xFrameRecord), {}};
    one.add(frameRecord(1, 3, 0, 0, 8, 4));
    openRes({one});
    ASSERT_EQ(xFrameTable.xInit(), 0);
    EXPECT_EQ(xFrameTable.xCount(), 0) << "a table of record 0 alone is empty";
    openRes({});
    EXPECT_EQ(xFrameTable.xInit(), xk_ERROR_NOFRAMETABLE);
    // Two records rule out the empty table as the cause; only the record size of 16 is wrong.
    Chunk narrow{xRES_FRAMES, 0, 16, {}};
    narrow.add(frameRecord(1, 3, 0, 0, 8, 4));
    narrow.add(frameRecord(2, 3, 0, 0, 8, 4));
    openRes({narrow});
    EXPECT_EQ(xFrameTable.xInit(), xk_ERROR_FRAMERECORD);
}

}  // namespace
