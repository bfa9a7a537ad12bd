// The side value sliders (popup 9), the quick options (117) and the event
// list's options (118) on the kit: a slider stores its value in steps of 5,
// Cancel puts every side's value back, a side absent or out of the game
// keeps its value behind a disabled slider; a switch acts before its popup
// closes, Close saves the preferences and a popup closed from outside (the
// turn's time running out) saves none; the strategic map's right click
// (pointer code 26) opens the quick options. Screenshots of the three go
// to the test output.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/screens/event_ticker.h"
#include "game/screens/map_pointer.h"
#include "game/screens/option_sliders.h"
#include "game/screens/quick_options.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/preferences.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

namespace fs = std::filesystem;
using screentest::KitScreens;

class OptionPopups : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        fs::create_directories("DATA");
        gPreferences = defaultPreferences();
        ASSERT_EQ(openMainMenuScreen(), 0);
        const char* names[4] = {"Ivory", "Amber", "Slate", "Russet"};
        for (int s = 0; s < 4; ++s) {
            g.Side[s].present = 1;
            g.Side[s].control = -1;
            std::snprintf(g.Side[s].name, sizeof g.Side[s].name, "%s", names[s]);
        }
        g.Side[2].control = kControlOut;  // present, takes no part
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void dispatch(int type, int id, int value = 0) {
        xcEvent ev;
        ev.xSet(type, id, value, 0, 0, 0, 0);
        xScreenStack.xDispatchEvent(&ev);
    }
    // A slider dragged to a value: its position, then its event.
    static void slide(int id, int value) {
        xSetSliderPos(id, value);
        dispatch(xEV_SLIDER, id, value);
    }
    // A check box clicked: it toggles, then posts its event.
    static void toggle(int id) {
        xSetCtrlCheck(id, xGetCtrlCheck(id) ? 0 : 1);
        dispatch(xEV_CHECK_TOGGLED, id);
    }
    static xcControl* control(int id) { return dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id)); }
    static std::string text(int id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return l ? l->text : "?";
    }
    static bool sliderEnabled(int id) {
        auto* s = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(id));
        return s && s->enabled;
    }
};

TEST_F(OptionPopups, SlidersStoreStepsOfFiveAndCancelPutsEverySideBack) {
    GameOptions options{};
    for (int i = 0; i < 8; ++i) options.startBudget[i] = int16_t(100 + 10 * i);
    options.byte[3] = 0x55;
    const GameOptions before = options;
    ASSERT_EQ(openOptionSlidersScreen(options), 0);
    ASSERT_EQ(xScreenStack.xGetScreenId(), kOptionSlidersLayout);
    EXPECT_EQ(text(2), "Ivory");
    EXPECT_EQ(text(10), "100 gold");
    EXPECT_EQ(text(4), xTextTable.xGetText(3, 0)) << "side 2 takes no part";
    EXPECT_EQ(text(12), "");
    EXPECT_EQ(text(7), xTextTable.xGetText(3, 0)) << "side 5 is absent";
    EXPECT_TRUE(sliderEnabled(18));
    EXPECT_FALSE(sliderEnabled(20));
    EXPECT_FALSE(sliderEnabled(23));
    testenv::keepScreenshot("option_sliders_9");

    slide(18, 37);
    EXPECT_EQ(options.startBudget[0], 35);
    EXPECT_EQ(text(10), "35 gold");
    slide(19, 2000);
    EXPECT_EQ(options.startBudget[1], 2000);
    slide(21, 1);
    EXPECT_EQ(options.startBudget[3], 0);
    // A disabled side's slider moved anyway changes nothing.
    slide(20, 555);
    EXPECT_EQ(options.startBudget[2], before.startBudget[2]);

    dispatch(xEV_ACTIVATED, 27);
    EXPECT_NE(xScreenStack.xGetScreenId(), kOptionSlidersLayout);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(options.startBudget[i], before.startBudget[i]) << "side " << i;
    EXPECT_EQ(options.byte[3], 0x55);
}

TEST_F(OptionPopups, OkKeepsTheSlidersValues) {
    GameOptions options{};
    options.startBudget[1] = 1;
    ASSERT_EQ(openOptionSlidersScreen(options), 0);
    EXPECT_EQ(text(11), "1 gold piece") << "one, in the singular";
    slide(18, 4);
    EXPECT_EQ(options.startBudget[0], 0);
    EXPECT_EQ(text(10), "0 gold");
    slide(18, 6);
    EXPECT_EQ(options.startBudget[0], 5);
    dispatch(xEV_ACTIVATED, 26);
    EXPECT_NE(xScreenStack.xGetScreenId(), kOptionSlidersLayout);
    EXPECT_EQ(options.startBudget[0], 5);
    EXPECT_EQ(options.startBudget[1], 1) << "untouched";
}

TEST_F(OptionPopups, TheSwitchesActBeforeClosingAndOnlyCloseSavesThem) {
    struct Case {
        int layout;
        int check;
        uint8_t Preferences::*byte;
    } const cases[] = {
        {kQuickOptionsLayout, 3, &Preferences::showOwnCities},
        {kQuickOptionsLayout, 4, &Preferences::showOtherCities},
        {kQuickOptionsLayout, 5, &Preferences::showRuins},
        {kMessageOptionsLayout, 3, &Preferences::tickerAllSides},
        {kMessageOptionsLayout, 4, &Preferences::tickerUnexplored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "popup " << c.layout << ", box " << c.check);
        std::error_code ec;
        fs::remove("DATA/PREF.DAT", ec);
        gPreferences = defaultPreferences();
        auto open = [&] {
            return c.layout == kQuickOptionsLayout ? openQuickOptionsScreen(300, 200)
                                                   : openMessageOptionsScreen(300, 200);
        };
        ASSERT_EQ(open(), 0);
        ASSERT_EQ(xScreenStack.xGetScreenId(), c.layout);
        EXPECT_EQ(xGetCtrlCheck(c.check), 1);
        toggle(c.check);
        EXPECT_EQ(gPreferences.*c.byte, 0) << "at once";
        EXPECT_FALSE(fs::exists("DATA/PREF.DAT"));
        // Closed from outside, as the turn's time limit closes every popup.
        xScreenStack.xClosePopup();
        EXPECT_FALSE(fs::exists("DATA/PREF.DAT")) << "closing by the time limit saves nothing";
        EXPECT_EQ(gPreferences.*c.byte, 0);

        ASSERT_EQ(open(), 0);
        EXPECT_EQ(xGetCtrlCheck(c.check), 0) << "the box shows the byte";
        toggle(c.check);
        dispatch(xEV_ACTIVATED, 2);
        EXPECT_NE(xScreenStack.xGetScreenId(), c.layout);
        ASSERT_TRUE(fs::exists("DATA/PREF.DAT")) << "Close saves";
        EXPECT_EQ(fs::file_size("DATA/PREF.DAT"), sizeof(Preferences));
        EXPECT_EQ(gPreferences.*c.byte, 1);
    }
}

TEST_F(OptionPopups, TheStrategicMapsRightClickOpensTheQuickOptionsAtThePointer) {
    doMapAction(kMapQuickOptions, 500, 400, MapTarget{});
    ASSERT_EQ(xScreenStack.xGetScreenId(), kQuickOptionsLayout);
    testenv::keepScreenshot("quick_options_117");
    xScreenStack.xClosePopup();
    ASSERT_EQ(openMessageOptionsScreen(-1, -1), 0);
    testenv::keepScreenshot("message_options_118_centred");
}

}  // namespace
