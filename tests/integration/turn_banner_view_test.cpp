// The turn banner over the main game screen on the kit at 640, 800 and
// 1024, read back from the display: the banner and its shadow stand inside
// the main map, leaving the overview, the command panel and the status
// panel as they were, and so do the medal notice and the capture screen;
// the battle display stands over the map centred on the battle's ground as
// the game stands; the page under it is the new turn's (the view the
// turn loop moved to, the gold as it stands now), not the one drawn before
// the last moves; and the status panel drawn whole beside the map (as
// before the banner, or when a popup goes) leaves the map's right frame as
// the map draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "game/rules/battle.h"
#include "game/rules/medals.h"
#include "game/rules/turn_banner.h"
#include "game/screens/battle_playback.h"
#include "game/screens/battle_screen.h"
#include "game/screens/capture_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/medal_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/status_panel.h"
#include "game/screens/turn_banner.h"
#include "game/screens/view_layout.h"
#include "game/state/army_table.h"
#include "game/state/combat_options.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/shown_text.h"

namespace {

using screentest::KitGameScreens;

class TurnBannerView : public KitGameScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        KitGameScreens::SetUp();
        openKitMainScreen(GetParam().first, GetParam().second);
        ASSERT_FALSE(HasFatalFailure());
        drawMainScreenNow();
    }
    static int top() { return xScreenStack.xGetScreenId(); }
    static shown::Area mapArea() {
        const ViewRect m = gameViewLayoutFor(GetParam().first)->map;
        return {m.x, m.y, m.w, m.h};
    }
    static shown::Area wholeScreen() { return {0, 0, GetParam().first, GetParam().second}; }
    std::string size() const { return std::to_string(GetParam().first); }
};

TEST_P(TurnBannerView, TheBannerAndItsShadowStayInsideTheMap) {
    const shown::Picture before = shown::takePicture();
    ASSERT_TRUE(openTurnBannerScreen());
    ASSERT_EQ(top(), kTurnBannerScreen);
    testenv::keepScreenshot("turn_banner_over_map_" + size());
    const shown::Picture after = shown::takePicture();
    const shown::Area changed = shown::changedBounds(before, after);
    ASSERT_GT(changed.w, 0) << "the banner is drawn";
    EXPECT_EQ(shown::differingPixels(before, after, wholeScreen(), mapArea()), 0)
        << "changed from (" << changed.x << ", " << changed.y << ") to (" << changed.x + changed.w - 1 << ", "
        << changed.y + changed.h - 1 << ")";
    // The box with its 8-pixel shadow, whole.
    EXPECT_GE(changed.w, 360 + 8);
    EXPECT_GE(changed.h, 120 + 8);
}

TEST_P(TurnBannerView, TheBannerStandsOverTheNewTurnsPage) {
    const shown::Picture stale = shown::takePicture();
    // What the turn loop does before the banner, none of it drawn yet: the
    // view moved to the side's ground (here the map's far corner), the gold
    // changed by the moves of the sides before.
    const int me = g.viewingSide;
    mainMapView().centreOn(gMapHeader.width - 1, gMapHeader.height - 1);
    g.Side[me].gold += 39;
    ASSERT_TRUE(openTurnBannerScreen());
    ASSERT_EQ(top(), kTurnBannerScreen);
    const shown::Picture underBanner = shown::takePicture();
    testenv::keepScreenshot("turn_banner_new_turn_" + size());
    // The banner with its shadow.
    const xcScreen* popup = xScreenStack.xCurrentScreen();
    ASSERT_NE(popup, nullptr);
    const shown::Area banner{popup->x, popup->y, popup->width + 8, popup->height + 8};
    // The page as it stands, drawn afresh once the banner has gone.
    xScreenStack.xClosePopup();
    ASSERT_EQ(top(), kMainScreenNumber);
    drawMainScreenNow();
    const shown::Picture fresh = shown::takePicture();
    const ViewRect s = statusPanelArea();
    const shown::Area panel{s.x, s.y, s.w, s.h};
    ASSERT_GT(shown::differingPixels(stale, fresh, panel), 0) << "the gold figure changed";
    EXPECT_EQ(shown::differingPixels(underBanner, fresh, panel), 0) << "the status panel beside the banner";
    // The map beside the banner: the new view (only its water's phase may
    // differ between two renders), not the old one.
    const shown::Area map = mapArea();
    const int area = map.w * map.h;
    ASSERT_GT(shown::differingPixels(stale, fresh, map, banner), area / 4) << "the view moved";
    EXPECT_LT(shown::differingPixels(underBanner, fresh, map, banner), area / 20);
}

// The notices of play that stand over the map as the banner does: a medal
// won, and a city taken (the capture screen, modal, answered from the
// window timer). Each with its shadow changes no pixel outside the main map.
TEST_P(TurnBannerView, TheMedalAndCaptureBoxesStayInsideTheMap) {
    const int side = g.currentSide;
    const int city = g.Side[side].capital;
    ASSERT_GE(city, 0);
    ArmyRecord* a = allocArmy(side);
    ASSERT_NE(a, nullptr);
    a->x = g.City[city].x;
    a->y = g.City[city].y;
    a->setType(0);
    const int army = armyIndexOf(a);
    struct Box {
        const char* what;
        int screen;
        std::function<void(const std::function<void()>&)> open;  // runs the check while it is up
    } const boxes[] = {
        {"the medal notice", kMedalLayout,
         [army](const std::function<void()>& check) {
             ASSERT_TRUE(openMedalScreen(army));
             check();
             xScreenStack.xClosePopup();
         }},
        {"the capture screen", kCaptureScreen,
         [side, city, army](const std::function<void()>& check) {
             BattleRecord& r = battleState().record[side];
             r = BattleRecord{};
             r.attackerSide = int8_t(side);
             r.city = int16_t(city);
             r.attackerCount = 1;
             r.unit[0].army = int16_t(army);
             BattleResult& res = battleState().result[side];
             res = BattleResult{};
             res.outcome = 1;
             res.city = int16_t(city);
             ticksteps::armSteps({check,
                                  [] {
                                      xcEvent ev;
                                      ev.xSet(xEV_ACTIVATED, 7, 0, 0, 0, 0, 0);  // Occupy
                                      ev.xPost();
                                  }},
                                 ticksteps::AfterSteps::FailWhenIdle);
             ASSERT_TRUE(openVictoryScreen(r, res));
             EXPECT_TRUE(ticksteps::stepsDone());
         }},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.what);
        drawMainScreenNow();
        const shown::Picture before = shown::takePicture();
        bool checked = false;
        box.open([&] {
            checked = true;
            ASSERT_EQ(top(), box.screen);
            const shown::Picture after = shown::takePicture();
            const shown::Area changed = shown::changedBounds(before, after);
            ASSERT_GT(changed.w, 0) << "the box is drawn";
            EXPECT_EQ(shown::differingPixels(before, after, wholeScreen(), mapArea()), 0)
                << "changed from (" << changed.x << ", " << changed.y << ") to (" << changed.x + changed.w - 1 << ", "
                << changed.y + changed.h - 1 << ")";
        });
        EXPECT_TRUE(checked);
        // Occupy opens the taken city's screen over the page.
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
        EXPECT_EQ(top(), kMainScreenNumber);
    }
}

// At 1024 the status panel's area begins on the map's last column and its
// first badges reach two columns further left, onto the map's right frame:
// the panel's background put back there cut a black bar through the frame,
// which stood while a popup kept the map from drawing again.
TEST_P(TurnBannerView, ThePanelDrawnWholeLeavesTheMapsRightFrame) {
    redrawStatusPanel(true);
    const shown::Picture page = shown::takePicture();
    mainMapView().invalidate();
    mainMapView().render();
    const shown::Picture mapAgain = shown::takePicture();
    // The studded column of the map's right frame (the piece's art; the rest
    // of the piece shows the squares beneath) beside the panel's rows and the
    // two rows below them that a whole redraw puts back.
    const shown::Area map = mapArea();
    const ViewRect panel = statusPanelArea();
    const shown::Area frame{map.x + map.w - sheet::kFrameColumn, panel.y, sheet::kFrameColumn, panel.h + 2};
    ASSERT_TRUE(openTurnBannerScreen());
    EXPECT_EQ(shown::differingPixels(page, mapAgain, frame), 0) << "the frame as the map draws it";
    EXPECT_EQ(shown::differingPixels(page, shown::takePicture(), frame), 0) << "the frame beside the banner";
}

// A battle of the current side far from where the map stands, shown over
// the main game screen: beside the display the map stands centred on the
// battle's ground as the game stands (the view moved there, the battle
// applied), not as it was drawn before (another place, the stacks before
// the battle: a defender's badge that the display's columns belie). At 640
// the display covers the whole screen.
shown::Picture gUnderBattle;
bool gBattleShot = false;
void shootUnderBattle(const PlaybackStep&) {
    if (gBattleShot) return;
    gBattleShot = true;
    gUnderBattle = shown::takePicture();
}

TEST_P(TurnBannerView, TheBattleDisplayStandsOverTheBattlesGround) {
    if (GetParam().first == 640) return;
    const shown::Picture stale = shown::takePicture();
    const int side = g.currentSide;
    int enemy = 0;
    while (enemy < kSides && (enemy == side || !g.Side[enemy].present)) ++enemy;
    ASSERT_LT(enemy, kSides);
    // Nothing hides the far corner's square from the viewing side.
    g.Options.byte[2] = uint8_t(g.Options.byte[2] & ~0x20);
    BattleRecord& r = battleState().record[side];
    r = BattleRecord{};
    r.attackerSide = int8_t(side);
    r.defenderSide = int8_t(enemy);
    r.city = -1;
    r.targetX = int16_t(gMapHeader.width - 2);
    r.targetY = int16_t(gMapHeader.height - 2);
    r.attackerCount = 1;
    r.defenderCount = 1;
    for (BattleUnit* u : {&r.unit[0], &r.unit[kBattleAttackers]}) u->shownStrength = 4, u->shownHits = 2;
    BattleResult& res = battleState().result[side];
    res = BattleResult{};
    res.outcome = 1;
    res.city = -1;
    PendingBattle& pending = battleState().pending[side];
    pending = PendingBattle{};
    pending.x = r.targetX;
    pending.y = r.targetY;
    pending.city = -1;
    const uint8_t codes[] = {2, 3, 0, 5, 6};
    std::copy(std::begin(codes), std::end(codes), res.events);
    gCombatOptions = defaultCombatOptions();
    gCombatOptions.modeA = gCombatOptions.modeB = 3;  // starts and closes at once
    gCombatOptions.delay = 0;
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg == xMSG_TIMER) xTimer.xTick();
    });
    xShellSetTimer(1, 100);
    std::string error;
    ASSERT_TRUE(host().loadScript("wait 60000\n", &error)) << error;
    gBattleShot = false;
    setBattleDisplayStepHook(shootUnderBattle);
    const bool opened = openBattleDisplay(side);
    setBattleDisplayStepHook(nullptr);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(gBattleShot);
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    ASSERT_TRUE(xPopupLayoutSize(kBattleLayout, &bw, &bh));
    if (!popupPlaceOverMap(kBattleLayout, &bx, &by))
        bx = (GetParam().first - bw) / 2, by = (GetParam().second - bh) / 2;
    const shown::Area box{bx, by, bw + 8, bh + 8};
    ASSERT_EQ(top(), kMainScreenNumber);
    drawMainScreenNow();
    const shown::Picture fresh = shown::takePicture();
    const shown::Area map = mapArea();
    const int overlapW = std::max(0, std::min(map.x + map.w, box.x + box.w) - std::max(map.x, box.x));
    const int overlapH = std::max(0, std::min(map.y + map.h, box.y + box.h) - std::max(map.y, box.y));
    const int beside = map.w * map.h - overlapW * overlapH;  // the map's pixels the display leaves
    ASSERT_GT(shown::differingPixels(stale, fresh, map, box), beside / 10) << "the view moved";
    EXPECT_LT(shown::differingPixels(gUnderBattle, fresh, map, box), beside / 20);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TurnBannerView,
                         ::testing::Values(std::make_pair(640, 480), std::make_pair(800, 600),
                                           std::make_pair(1024, 768)),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
