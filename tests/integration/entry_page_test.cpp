// The game's entry page: page 1 of the kit, its palette shown, and a Quit
// button that takes the quit path.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/le.h"
#include "game/frontend/entry_page.h"
#include "game/frontend/program_hooks.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;

// Rewrites field `field` (32-bit) of record `record` of the page layouts in
// the built resource file.
void patchPageLayout(int32_t record, int field, int32_t value) {
    std::string res = testenv::readFile("DATA/THN3.RES");
    size_t at = 8;
    while (at + 20 <= res.size()) {
        auto* head = reinterpret_cast<const uint8_t*>(res.data() + at);
        const int32_t type = tavr::getI32(head), size = tavr::getI32(head + 12), length = tavr::getI32(head + 16);
        if (type == xRES_PAGES) {
            tavr::putU32(reinterpret_cast<uint8_t*>(&res[at + 20 + size_t(record) * size_t(size) + 4 * size_t(field)]),
                         uint32_t(value));
            testenv::writeFile("DATA/THN3.RES", res);
            return;
        }
        at += 20 + size_t(length);
    }
    ADD_FAILURE() << "no page layouts";
}

TEST_F(KitScreens, AnEntryPageThatCannotOpenEndsStartUpWithATextTheKitHas) {
    // The kit's start-up texts reach the screen failures; the box names the
    // page or control list that is missing.
    struct Case {
        const char* what;
        int field;  // of page 1's layout: 0 its own id, 2 its control list
        int32_t value;
        int failure;
        const char* text;
    } cases[] = {
        {"no page 1", 0, 0, 36, "Start-up error: A page of the main menu could not be loaded.\nPage 1 is not in DATA\\THN3.RES."},
        {"no such control list", 2, 9999, 38,
         "Start-up error: A control list could not be loaded.\nControl list 9999 is not in DATA\\THN3.RES."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        patchPageLayout(1, c.field, c.value);
        runShell("", initProgram, openProgram, exitProgram);
        EXPECT_EQ(xShellView.openFailure, c.failure);
        ASSERT_EQ(host().messageBoxes().size(), 1u);
        EXPECT_EQ(host().messageBoxes()[0].text, c.text);
    }
}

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
