// The game's entry page: page 1 of the kit, its palette shown, and a Quit
// button that takes the quit path.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "game/frontend/entry_page.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;

TEST_F(KitScreens, TheEntryPageShowsItsTitleAndQuitsFromItsButton) {
    openEngine();
    xPalette.xSetBlack();
    ASSERT_EQ(openEntryPage(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), 1);
    EXPECT_EQ(xGetCtrlAt(320, 414, 1), 20) << "Quit is ready for use";
    EXPECT_NE(xDisplay.palette[35].r, 0) << "the palette is shown";
    xEventQueue.xClear();
    // Escape is Quit's hot key; its activation, read by the page, quits.
    ASSERT_EQ(xInput.xKey(27), 1);
    for (int i = 0; i < 5; ++i) xCheckEvent();
    EXPECT_TRUE(xShellQuitPending());
}

}  // namespace
