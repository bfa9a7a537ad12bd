// The animated cursor: placement by hot spot, frames and periods, hiding,
// suspension around screen writes, and the overlay the presenter draws.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/tavr.h"
#include "tests/engine/gfx/gfx_support.h"
#include "tests/support/test_env.h"

namespace {

// Every test gets a 160 by 120 screen and a new xAnimCursor whose type table has four slots. Tests
// create types from picture 133, move the pointer, then step the cursor and look at its fields or
// at the composited picture.
class Cursor : public gfxtest::GfxTest {
protected:
    int screenWidth() const override { return 160; }
    int screenHeight() const override { return 120; }
    void SetUp() override {
        gfxtest::GfxTest::SetUp();
        // A strip of three 4 x 4 frames coloured 50, 51, 52, each with a
        // keyed top-left pixel.
        addPicture(133, "CURSORS", gfxtest::pixelsOf(12, 4, [](int x, int y) {
                       // The value 11 is the keyed colour, and x / 4 gives the frame. Column 5 is
                       // therefore 51 in each row, while column 4 is 11 in row 0 and 51 below it.
                       return (x % 4 == 0 && y == 0) ? 11 : 50 + x / 4;
                   }), 12, 4);
        xAnimCursor = new xcAnimCursor(4);
    }
    // Polling takes the event straight back out of the host queue, so none is left behind. The
    // cursor itself is not stepped here: a test sees it move only after xSetType, tick or another
    // step.
    void movePointer(int x, int y) {
        plat::HostEvent ev;
        ev.type = plat::HostEventType::PointerMove;
        ev.x = x;
        ev.y = y;
        host().push(ev);
        plat::HostEvent out;
        ASSERT_TRUE(host().pollEvent(out));
    }
    // Ten milliseconds of the cursor thread, done by hand.
    void tick() {
        // The clock has to move before the step, or the step would still see the old time.
        clock().advance(10);
        xAnimCursor->xStep();
    }
    plat::HeadlessPresenter& presenter() { return plat::headless()->headlessPresenter(); }
    // Presents first, so the value read is the screen with the cursor laid over it. screenAt reads
    // the framebuffer alone, and comparing the two shows which pixels belong to the cursor.
    uint8_t shownAt(int x, int y) {
        xDisplay.xPresent();
        return presenter().composited()[size_t(y) * 160 + size_t(x)];
    }
};

TEST_F(Cursor, SitsAtThePointerLessItsHotSpot) {
    // The two eights are the hot spot, so a pointer at 100,100 puts the top-left corner at 100 - 8
    // = 92 both ways.
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 4, 4, 8, 8, 1, 0, 0, 0), 0);
    movePointer(100, 100);
    EXPECT_EQ(xAnimCursor->xSetType(1), 0);
    EXPECT_EQ(xAnimCursor->x, 92);
    EXPECT_EQ(xAnimCursor->y, 92);
    xFillRect(0, 0, 160, 120, 9);
    EXPECT_EQ(shownAt(93, 92), 50);
    EXPECT_EQ(shownAt(92, 92), 9) << "keyed pixels show the screen";
    EXPECT_EQ(screenAt(93, 92), 9) << "the framebuffer never holds the cursor";
    movePointer(20, 30);
    tick();
    // The corner is now at 20 - 8 = 12 and 30 - 8 = 22. Column 13 is the first one past the keyed
    // pixel, and the old place must show the fill again.
    EXPECT_EQ(shownAt(13, 22), 50);
    EXPECT_EQ(shownAt(93, 92), 9);
}

TEST_F(Cursor, FramesAdvanceByPeriod) {
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 4, 4, 0, 0, 3, 0, 0, 0), 0);  // period 0
    ASSERT_EQ(xAnimCursor->xCreateType(2, 133, 4, 4, 0, 0, 1, 0, 0, 0), 0);  // one frame
    // The argument after the frame count is the period in tenths of a second, so 2 means 200 ms.
    ASSERT_EQ(xAnimCursor->xCreateType(3, 133, 4, 4, 0, 0, 3, 2, 0, 0), 0);  // 200 ms
    xAnimCursor->xSetType(1);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        tick();
        frames.push_back(xAnimCursor->frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1})) << "period 0 moves on every 10 ms round";
    EXPECT_EQ(shownAt(1, 1), 51);

    // xSetType returns the type selected before the call, here 1.
    EXPECT_EQ(xAnimCursor->xSetType(2), 1);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(xAnimCursor->frame, 0);

    xAnimCursor->xSetType(3);
    // Twenty rounds bring the clock to 200 ms after the selection and the frame still holds. The
    // 21st round, at 210 ms, moves it.
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(xAnimCursor->frame, 0) << "200 ms have not passed yet";
    tick();
    EXPECT_EQ(xAnimCursor->frame, 1);
}

TEST_F(Cursor, WritesSuspendItOnlyWhereTheyTouchIt) {
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 4, 4, 0, 0, 1, 0, 0, 0), 0);
    movePointer(50, 50);
    xAnimCursor->xSetType(1);
    {
        // The guard's scope is the write. This one covers columns and rows 0 to 9, clear of the
        // cursor at 50 to 53.
        xcScreenWrite far(0, 0, 10, 10);
        EXPECT_EQ(xAnimCursor->busy, 1);
        EXPECT_EQ(xAnimCursor->drawn, 1) << "a write elsewhere leaves the cursor on screen";
    }
    EXPECT_EQ(xAnimCursor->busy, 0);
    {
        // Covers 48 to 51 both ways, so it overlaps the cursor's first two rows and columns.
        xcScreenWrite over(48, 48, 4, 4);
        EXPECT_EQ(xAnimCursor->drawn, 0);
        EXPECT_EQ(xAnimCursor->erasedBySuspend, 1);
        {
            xcScreenWrite nested(0, 0, 1, 1);  // inner writes leave it alone
            EXPECT_EQ(xAnimCursor->drawn, 0);
        }
        // The end of the inner write must not end the outer one's hold; busy drops to 0 only when
        // the outer guard goes.
        EXPECT_EQ(xAnimCursor->busy, 1);
    }
    EXPECT_EQ(xAnimCursor->drawn, 1);
    EXPECT_EQ(xAnimCursor->busy, 0);
}

TEST_F(Cursor, HidingNests) {
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 4, 4, 0, 0, 1, 0, 0, 0), 0);
    xAnimCursor->xSetType(1);
    xAnimCursor->xHide();
    xAnimCursor->xHide();
    // Two hides need two shows, so after one the cursor is still hidden.
    xAnimCursor->xShow();
    EXPECT_FALSE(xAnimCursor->xOverlay().visible);
    xAnimCursor->xShow();
    EXPECT_TRUE(xAnimCursor->xOverlay().visible);
    xAnimCursor->xShow();  // one show too many is ignored
    // If the extra show had been counted, this hide would only cancel it and the cursor would stay
    // visible.
    xAnimCursor->xHide();
    EXPECT_FALSE(xAnimCursor->xOverlay().visible);
}

TEST_F(Cursor, TypeErrorsLeaveTheTableAsItWas) {
    EXPECT_EQ(xAnimCursor->xCreateType(1, 999, 4, 4, 0, 0, 1, 0, 0, 0), xk_ERROR_NOCURSORBMAP);
    EXPECT_EQ(xAnimCursor->xCreateType(1, 133, 101, 4, 0, 0, 1, 0, 0, 0), xk_ERROR_NOCURSORBMAP);
    // A bitmap that is listed but has no picture to load gets its own error, unlike a number the
    // list does not know.
    xcBmap missing;
    missing.xSet(134, "GONE", 0, 0, 0, 0, 0);
    xBmapList.xAddBmap(missing);
    EXPECT_EQ(xAnimCursor->xCreateType(1, 134, 4, 4, 0, 0, 1, 0, 0, 0), xk_ERROR_PICTMISSING);
    // All four slots must still be free: had a failed call above used one up, the fourth create
    // would fail.
    for (int t = 1; t <= 4; ++t) ASSERT_EQ(xAnimCursor->xCreateType(t, 133, 4, 4, 0, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(xAnimCursor->xCreateType(5, 133, 4, 4, 0, 0, 1, 0, 0, 0), xk_ERROR_NOMEMORY) << "table full";
    EXPECT_EQ(xAnimCursor->xSetType(2), 0);
    EXPECT_EQ(xAnimCursor->xSetType(9), 2) << "a type never created keeps the selection";
    EXPECT_EQ(xAnimCursor->xGetType(), 2);
}

TEST_F(Cursor, TheIdleStepDrivesItInVirtualTime) {
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 4, 4, 0, 0, 1, 0, 0, 0), 0);
    xAnimCursor->xSetType(1);
    uint64_t before = presenter().presentCount();
    movePointer(70, 40);
    clock().advance(20);
    // No tick() here, so xIdle itself has to step the cursor and present it.
    xIdle();
    EXPECT_GT(presenter().presentCount(), before);
    EXPECT_EQ(presenter().cursor().x, 70);
    EXPECT_EQ(presenter().cursor().y, 40);
}

TEST_F(Cursor, ThreadAndWritesShareTheScreen) {
    ASSERT_EQ(xAnimCursor->xCreateType(1, 133, 4, 4, 0, 0, 3, 0, 0, 0), 0);
    movePointer(10, 10);
    xAnimCursor->xSetType(1);
    xAnimCursor->xStartThread();
    ASSERT_TRUE(xAnimCursor->xThreadRunning());
    {
        // The pointer moves; nothing on this thread steps the cursor from
        // here on, so only the cursor thread can take it there, and it must
        // find its turns between the writes.
        std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
        movePointer(60, 70);
    }
    // Nothing in the loop advances the virtual clock, so the limit runs on real time and a cursor
    // that never follows ends in a failure, not a hang.
    auto end = std::chrono::steady_clock::now() + testenv::hangGuard(std::chrono::seconds(3));
    int writes = 0;
    bool followed = false;
    while (!followed && std::chrono::steady_clock::now() < end) {
        xFillRect(0, 0, 20, 20, writes & 255);
        ++writes;
        // Taken anew each round and released at its end, which leaves the thread gaps to step in.
        // Both coordinates are read under one lock so that they belong together.
        std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
        followed = xAnimCursor->x == 60 && xAnimCursor->y == 70;
    }
    EXPECT_TRUE(followed) << "the cursor thread never stepped the cursor during " << writes << " writes";
    {
        std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
        EXPECT_EQ(xAnimCursor->busy, 0);
        EXPECT_EQ(xAnimCursor->drawn, 1);
    }
    // The lock above is released before this, since joining while holding it could wait for a
    // thread that is itself waiting for the mutex.
    delete xAnimCursor;  // joins the thread
    // Deleting does not change a pointer variable by itself, so the null shows that the destructor
    // clears the global.
    EXPECT_EQ(xAnimCursor, nullptr);
}

}  // namespace
