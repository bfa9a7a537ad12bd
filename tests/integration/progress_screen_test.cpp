// The progress screen (popup 47, screen number 50) on the kit: the percent
// as a number and the bar read back from the display (the bar's picture
// replaced by one of two plain colours), updates and the close that leave a
// covered screen alone, and a covered screen that closes once uncovered
// when its close was asked meanwhile. Pictures at 40 % go to the test
// output at the three widths.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_image.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/screens/progress.h"
#include "game/screens/text_entry.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

constexpr uint8_t kEmptyInk = 100, kFullInk = 27;

std::string labelText(int32_t id) {
    auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
    return l ? l->text : "(no label)";
}

class ProgressScreen : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
    }
    void open(int w, int h, bool plainBar) {
        openEngine(w, h);
        ASSERT_TRUE(xTextTable.xLoad());
        if (plainBar)
            pictureFor(kProgressBarBitmap, "BARTEST", kProgressBarWidth, 2 * kProgressBarHeight,
                       [](int, int y) { return int(y < kProgressBarHeight ? kEmptyInk : kFullInk); });
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    // The bar's top-left corner on the display.
    static void barCorner(int32_t* x, int32_t* y) {
        auto* bar = xScreenStack.xFindCtrl(4);
        ASSERT_NE(bar, nullptr);
        *x = bar->x1;
        *y = bar->y1;
        xScreenStack.xLocalToScreen(x, y);
    }
    // How many columns from the bar's left show the full strip, read along
    // its middle row; -1 when a column shows neither strip.
    static int fullColumns() {
        int32_t x0 = 0, y0 = 0;
        barCorner(&x0, &y0);
        const uint8_t* row = xDisplay.xPixels() + size_t(y0 + kProgressBarHeight / 2) * size_t(xDisplay.pitch);
        int full = 0;
        bool emptySeen = false;
        for (int x = 0; x < kProgressBarWidth; ++x) {
            const uint8_t c = row[x0 + x];
            if (c == kFullInk && !emptySeen) ++full;
            else if (c == kEmptyInk) emptySeen = true;
            else return -1;
        }
        return full;
    }
};

TEST_F(ProgressScreen, ThePercentShowsAsANumberAndTheBarHeldTo300) {
    open(640, 480, true);
    struct Case {
        const char* what;
        std::function<void()> update;
        int percent;
        const char* shown;
        int full;
    } const cases[] = {
        {"opened", [] {}, 0, "0 %", 0},
        {"40 %", [] { setProgress("Reading the map", 40); }, 40, "40 %", 120},
        {"33 %, the pixels rounded down", [] { setProgress(nullptr, 33); }, 33, "33 %", 99},
        {"100 %", [] { setProgress(nullptr, 100); }, 100, "100 %", 300},
        {"150 % shows its number, the bar stops", [] { setProgress(nullptr, 150); }, 150, "150 %", 300},
        {"added past 0: an empty bar", [] { setProgress(nullptr, 10), addProgress(-30); }, -20, "-20 %", 0},
        {"added", [] { setProgress(nullptr, 10), addProgress(15); }, 25, "25 %", 75},
    };
    beginProgress("Loading the scenario");
    ASSERT_EQ(xScreenStack.xGetScreenId(), kProgressScreen);
    EXPECT_EQ(labelText(1), "Loading the scenario");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.update();
        EXPECT_EQ(progressState().percent, c.percent);
        EXPECT_EQ(labelText(2), c.shown);
        EXPECT_EQ(fullColumns(), c.full);
    }
}

TEST_F(ProgressScreen, AStepWithoutAPercentChangesOnlyTheStepLine) {
    open(640, 480, true);
    beginProgress("Loading the scenario");
    setProgress("Reading the map", 40);
    setProgress("Reading the cities", -1);
    EXPECT_EQ(labelText(3), "Reading the cities");
    EXPECT_EQ(labelText(2), "40 %");
    EXPECT_EQ(progressState().percent, 40);
    EXPECT_EQ(fullColumns(), 120);
    // A null step keeps the line.
    setProgress(nullptr, 50);
    EXPECT_EQ(labelText(3), "Reading the cities");
}

TEST_F(ProgressScreen, ACoveredScreenIsLeftAloneAndClosesWhenUncoveredIfAsked) {
    open(640, 480, true);
    struct Case {
        const char* what;
        bool closeWhileCovered;
        int depthAfterUncover;
    } const cases[] = {
        {"updates only while covered", false, 1},
        {"closed while covered", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginProgress("Loading the scenario");
        setProgress("Reading the map", 40);
        openMessageEntryScreen();  // any box over it
        ASSERT_EQ(xScreenStack.xGetScreenId(), kMessageEntryLayout);

        setProgress("Reading the cities", 70);
        addProgress(5);
        EXPECT_EQ(progressState().percent, 40);
        EXPECT_EQ(progressState().text, "Reading the map");
        if (c.closeWhileCovered) closeProgressScreen();
        EXPECT_EQ(xScreenStack.depth, 2) << "both stay open while the box lies over the progress";
        EXPECT_EQ(xScreenStack.xGetScreenId(), kMessageEntryLayout);

        xScreenStack.xClosePopup();
        EXPECT_EQ(xScreenStack.depth, c.depthAfterUncover);
        EXPECT_EQ(progressState().open, !c.closeWhileCovered);
        if (!c.closeWhileCovered) {
            EXPECT_EQ(xScreenStack.xGetScreenId(), kProgressScreen);
            EXPECT_EQ(fullColumns(), 120) << "redrawn as it stood";
            closeProgressScreen();
            EXPECT_EQ(xScreenStack.depth, 0);
        }
        EXPECT_EQ(xScreenStack.xGetScreenId(), 1);
    }
}

TEST_F(ProgressScreen, TheKitsBarDrawsKeyedOverThePopup) {
    open(640, 480, false);
    beginProgress("Loading the scenario");
    setProgress("Reading the map", 40);
    // The full strip's left part and the empty strip's right part differ,
    // and the bar's rounded corners let the popup's face show through.
    int32_t x0 = 0, y0 = 0;
    barCorner(&x0, &y0);
    const uint8_t* px = xDisplay.xPixels();
    auto at = [&](int x, int y) { return px[size_t(y0 + y) * size_t(xDisplay.pitch) + size_t(x0 + x)]; };
    EXPECT_NE(at(60, kProgressBarHeight / 2), at(240, kProgressBarHeight / 2));
    EXPECT_NE(at(0, 0), kColourKey);
    EXPECT_NE(at(0, 0), at(0, kProgressBarHeight / 2)) << "the corner is keyed out";
}

class ProgressShots : public ProgressScreen, public ::testing::WithParamInterface<int> {};

TEST_P(ProgressShots, At40PercentTheScreenFitsTheDisplay) {
    const int w = GetParam(), h = w * 3 / 4;
    open(w, h, false);
    beginProgress("Loading the scenario");
    setProgress("Reading the map", 40);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kProgressScreen);
    testenv::keepScreenshot("progress_47_40_" + std::to_string(w));
    closeProgressScreen();
    EXPECT_EQ(xScreenStack.depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgressShots, ::testing::Values(640, 800, 1024));

}  // namespace
