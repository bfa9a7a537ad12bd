// What only this machine shows or plays draws from the display's generator
// (game/map/display_random.h): on the kit at 640, 800 and 1024, the map's
// frames (its slow animation phase), the choice among a situation's pieces
// of music and the turn banner leave the shared dice and the machine's
// local generator where they were, so a seeded game draws the same numbers
// whatever the screen's size or how many frames it showed; and each screen
// that draws for its own look (a fallen realm's words, a medal's praise,
// the battle odds' trial battles, the launcher's background), opened or
// not, leaves the game the same numbers to draw.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/dice.h"
#include "engine/net/net_session.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/launcher.h"
#include "game/map/display_random.h"
#include "game/map/map_view.h"
#include "game/rules/medals.h"
#include "game/rules/turn_calls.h"
#include "game/screens/battle_odds.h"
#include "game/screens/main_screen.h"
#include "game/screens/medal_screen.h"
#include "game/screens/side_eliminated.h"
#include "game/screens/sound_cues.h"
#include "game/screens/turn_banner.h"
#include "game/screens/view_layout.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/preferences.h"
#include "game/state/stack_selection_record.h"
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

// The numbers the game draws next: the shared dice's and the local
// generator's.
struct GameDraws {
    std::vector<int> shared, local;
};
GameDraws nextGameDraws() {
    GameDraws d;
    for (int i = 0; i < 16; ++i) {
        d.shared.push_back(xRollDice(1, 1000, 0));
        d.local.push_back(localRoll(1, 1000, 0));
    }
    return d;
}

ArmyRecord* placeArmy(int side, int x, int y, int strength) {
    ArmyRecord* a = allocArmy(side);
    if (!a) return nullptr;
    a->x = int16_t(x);
    a->y = int16_t(y);
    a->setType(0);
    a->setStrength(strength);
    a->setHits(2);
    a->setBaseMoves(12);
    return a;
}

// From one state, a screen opened and the same moment without it: the game
// then draws the same numbers from its dice and its local generator, and
// what the screen drew for its look came from the display's generator.
TEST_P(DisplayDraws, AScreenOpenedOrNotLeavesTheGameTheSameNumbers) {
    const int side = g.currentSide;
    int enemy = 0;
    while (enemy < kSides && (enemy == side || !g.Side[enemy].present)) ++enemy;
    ASSERT_LT(enemy, kSides);
    const int capital = g.Side[side].capital;
    ASSERT_GE(capital, 0);
    const int cx = g.City[capital].x, cy = g.City[capital].y;
    struct Screen {
        const char* what;
        std::function<void()> before;  // what the game does either way
        std::function<void()> open;    // the screen, opened and closed
    } const screens[] = {
        {"a fallen realm's notice", [] {},
         [enemy] {
             xNetSession.playerCount = 2;  // it only opens
             ASSERT_TRUE(openSideEliminatedDialog(enemy));
             xNetSession.playerCount = 1;
             ASSERT_EQ(xScreenStack.xGetScreenId(), kSideEliminatedScreen);
             xScreenStack.xClosePopup();
         }},
        {"a medal's notice",
         [side, cx, cy] {
             ArmyRecord* a = placeArmy(side, cx, cy, 5);
             ASSERT_NE(a, nullptr);
             msgAwardMedal(armyIndexOf(a));
         },
         [] {
             ASSERT_TRUE(showPendingMedal());
             ASSERT_EQ(xScreenStack.xGetScreenId(), kMedalLayout);
             xScreenStack.xClosePopup();
         }},
        {"the battle odds",
         [side, enemy, cx, cy] {
             StackSelection& sel = gStackSelection[side];
             std::memset(&sel, 0, sizeof sel);
             sel.army[0] = int16_t(armyIndexOf(placeArmy(side, cx, cy, 6)));
             sel.army[1] = int16_t(armyIndexOf(placeArmy(side, cx, cy, 4)));
             sel.count = 2;
             sel.leader = sel.army[0];
             ASSERT_NE(placeArmy(enemy, cx + 2, cy, 5), nullptr);
         },
         [cx, cy] {
             ASSERT_TRUE(openBattleOddsScreen(cx + 2, cy));
             ASSERT_GE(shownBattleOddsAverage(), 0);
             xScreenStack.xClosePopup();
         }},
        {"the launcher's background", [] {},
         [] {
             gLauncher.background = -1;
             std::vector<uint8_t> pixels;
             uint8_t palette[256][3];
             paintLauncher(pixels, palette);
             ASSERT_GE(gLauncher.background, 0);
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.what);
        screen.before();
        if (HasFatalFailure()) return;
        const int depth = xScreenStack.depth;
        auto from = [&](bool opened) {
            xSetDiceState(DiceState{1234, false});
            setLocalSeed(4321);
            setDisplaySeed(77);
            if (opened) screen.open();
            EXPECT_EQ(xScreenStack.depth, depth);
            return nextGameDraws();
        };
        const GameDraws without = from(false);
        const GameDraws with = from(true);
        if (HasFatalFailure()) return;
        EXPECT_NE(displaySeed(), 77) << "the display's generator drew";
        EXPECT_EQ(with.shared, without.shared) << "the shared dice";
        EXPECT_EQ(with.local, without.local) << "the local generator";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplayDraws,
                         ::testing::Values(std::make_pair(640, 480), std::make_pair(800, 600),
                                           std::make_pair(1024, 768)),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
