// The hero list over the main game screen as a player sees it, at each of
// the three screen sizes: the game of the end-to-end tests saved in its
// seventh turn (side 0's hero selected) is loaded by the main menu's Load
// in the real shell on the kit, 'H' opens the hero list and Escape closes
// it. The shown frames before, during and after are taken from the headless
// presenter: the list draws nothing outside its dialog, and once it is
// closed the panel beside the map shows again as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/shell.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/program_hooks.h"
#include "game/map/sheet_geometry.h"
#include "game/screens/hero_list_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/view_layout.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/integration/game_program_run.h"

namespace {

constexpr int kProbeSlot = 3;
constexpr uint32_t kSettleMs = 500;

// The frames taken: before the list, with it on top, after it closed.
struct Shots {
    int taken = 0;
    bool seen = false;
    uint32_t since = 0;
    int width = 0;
    std::vector<uint8_t> frame[3];
    int dialog[4] = {};  // the list's rectangle on the screen: x1, y1, x2, y2 (inclusive)
};
Shots g_shots;

void probeTick() {
    Shots& s = g_shots;
    if (s.taken >= 3) return;
    const int want = s.taken == 1 ? kHeroListScreen : kMainScreenNumber;
    if (xScreenStack.xGetScreenId() != want) {
        s.seen = false;
        return;
    }
    if (!s.seen) {
        s.seen = true;
        s.since = xGetMs();
    }
    if (xGetMs() - s.since < kSettleMs) return;
    const plat::HeadlessPresenter& shown = plat::headless()->headlessPresenter();
    s.width = shown.width();
    s.frame[s.taken] = shown.frame();
    if (s.taken == 1) {
        const xcScreen* list = xScreenStack.xCurrentScreen();
        // Its drop shadow, 8 pixels to the lower right, is the dialog's too.
        s.dialog[0] = list->x, s.dialog[1] = list->y;
        s.dialog[2] = list->x + list->width - 1 + 8, s.dialog[3] = list->y + list->height - 1 + 8;
    }
    ++s.taken;
    s.seen = false;
}

int openWithProbe() {
    const int r = openProgram();
    xTimer.xSetCallback(kProbeSlot, probeTick, 1);
    return r;
}

class HeroListOnScreen : public loadtest::SampleLoad, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        ASSERT_FALSE(kitDir().empty());
        linkWholeKit();
        g_shots = Shots{};
        host().setCloseWhenScriptEnds(true);
    }
};

TEST_P(HeroListOnScreen, DrawsOnlyInItsDialogAndLeavesNothingBehind) {
    const sheet::MainLayout& L = sheet::kMainLayouts[GetParam()];
    std::ofstream("SCREEN.INI") << L.width << ' ' << L.height << " 8\n";
    const char* src = std::getenv("THN3_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    std::filesystem::create_directories("SAVES");
    std::filesystem::copy_file(std::string(src) + "/tests/e2e/data/QUADMERE-TURN7.SAV", "SAVES/QUADMERE-TURN7.SAV");
    setProgramCommandLine("");
    std::string error;
    ASSERT_TRUE(host().loadScript("screen 1 20000\nwait 300\ncontrol 4\nscreen 245 5000\nwait 300\ncontrol 8\n"
                                  "settle 10 20000\nwait 1500\nchar 72\nwait 1500\nchar 27\nwait 1500\nmove 600 20\n",
                                  &error))
        << error;
    testenv::runGameProgram(openWithProbe);
    const Shots& s = g_shots;
    ASSERT_EQ(s.taken, 3) << "the main screen, the hero list and the main screen again did not each settle";
    ASSERT_EQ(s.width, L.width);

    // The panel beside the map (the overview, the buttons, the command
    // grid, the stack's slots) holds no animation: every pixel of it is
    // compared, outside the dialog while the list is up, everywhere after.
    const GameViewLayout* views = gameViewLayoutFor(L.width);
    ASSERT_NE(views, nullptr);
    auto inDialog = [&](int x, int y) { return x >= s.dialog[0] && x <= s.dialog[2] && y >= s.dialog[1] && y <= s.dialog[3]; };
    int during = 0, after = 0;
    for (int y = 0; y < L.height; ++y)
        for (int x = views->map.w; x < L.width; ++x) {
            const size_t at = size_t(y) * size_t(L.width) + size_t(x);
            during += !inDialog(x, y) && s.frame[1][at] != s.frame[0][at];
            after += s.frame[2][at] != s.frame[0][at];
        }
    EXPECT_EQ(during, 0) << "pixels beside the map changed outside the hero list's dialog";
    EXPECT_EQ(after, 0) << "pixels beside the map differ once the hero list closed";
}

INSTANTIATE_TEST_SUITE_P(Layouts, HeroListOnScreen, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::to_string(sheet::kMainLayouts[info.param].width); });

}  // namespace
