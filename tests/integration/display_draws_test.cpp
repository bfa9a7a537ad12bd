// What only this machine shows or plays draws from the display's generator
// (game/map/display_random.h): on the kit at 640, 800 and 1024, the map's
// frames (its slow animation phase), the choice among a situation's pieces
// of music and the turn banner leave the shared dice and the machine's
// local generator where they were, so a seeded game draws the same numbers
// whatever the screen's size or how many frames it showed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/dice.h"
#include "engine/ui/screen_stack.h"
#include "game/map/display_random.h"
#include "game/map/map_view.h"
#include "game/screens/main_screen.h"
#include "game/screens/sound_cues.h"
#include "game/screens/turn_banner.h"
#include "game/screens/view_layout.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/preferences.h"
#include "tests/integration/kit_game_screens.h"

namespace {

using screentest::KitGameScreens;

class DisplayDraws : public KitGameScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        KitGameScreens::SetUp();
        openKitMainScreen(GetParam().first, GetParam().second);
    }
};

TEST_P(DisplayDraws, WhatIsOnlyShownMovesNeitherTheDiceNorTheLocalGenerator) {
    gPreferences.flags |= kPrefMusic | kPrefSound;
    struct Step {
        const char* what;
        std::function<void()> run;
    } const steps[] = {
        {"sixty frames of the map",
         [] {
             for (int i = 0; i < 60; ++i) {
                 mainMapView().invalidate();
                 mainMapView().render();
             }
         }},
        {"pieces of music chosen at random",
         [] {
             for (int i = 0; i < 12; ++i) playMusic(1 + i % 2, -1, 1);
             stopMusic();
         }},
        {"the turn banner and its cue",
         [] {
             ASSERT_TRUE(openTurnBannerScreen());
             xScreenStack.xClosePopup();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        xSetSeed(1234);
        setLocalSeed(4321);
        setDisplaySeed(77);
        step.run();
        EXPECT_EQ(xGetSeed(), 1234u) << "the shared dice moved";
        EXPECT_EQ(gMachine.localSeed, 4321) << "the local generator moved";
    }
    // The frames and the music did draw, from the display's own generator.
    setDisplaySeed(77);
    steps[0].run();
    EXPECT_NE(displaySeed(), 77);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplayDraws,
                         ::testing::Values(std::make_pair(640, 480), std::make_pair(800, 600),
                                           std::make_pair(1024, 768)),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
