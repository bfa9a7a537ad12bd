// The whole program on the headless backend: the game's own hooks start it
// with a command line in the kit's game folder, and the test plays the main
// loop's part on the virtual clock, feeding the pointer and buttons through
// the host as a player's would. `start` runs it through the new-game set-up
// page (Ready clicked) up to the first human turn on the main screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/script_probes.h"
#include "engine/platform/fonts.h"
#include "engine/shell.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/program_hooks.h"
#include "game/frontend/setup_page.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "game/state/game_record.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/integration/screen_fixture.h"

namespace programtest {

class ProgramRun : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        pictures_.reset();   // the game's own pictures, drawn
        xTextTable.xFree();  // the program loads its texts itself
        plat::setFontFileOverride(screentest::kPinnedFont);
    }
    void TearDown() override {
        if (running_) xShellApp.xExitInstance();
        setProgramCommandLine("");
        SampleLoad::TearDown();
    }

    // The program with `commandLine` through the set-up page up to the first
    // human turn on the main screen; the pointer rests at (px, py) first.
    void start(const char* commandLine, int px = 300, int py = 240) {
        setProgramCommandLine(commandLine);
        hooks_.initProgram = initProgram;
        hooks_.openProgram = openProgram;
        hooks_.exitProgram = exitProgram;
        xShellApp.hooks = &hooks_;
        xShellSetWindowProc(xShellWindowProc);
        ASSERT_TRUE(xShellApp.xInitApplication());
        ASSERT_TRUE(xShellApp.xInitInstance("test"));
        running_ = true;
        // The set-up page: Ready, as a player presses it.
        ASSERT_TRUE(runUntil([] { return topScreenNumber() == kSetupScreen && setupState().live; }, 20000))
            << "no set-up page";
        int32_t rx = 0, ry = 0;
        ASSERT_TRUE(xScriptControlCentre(69, &rx, &ry));
        push(plat::HostEventType::PointerMove, rx, ry, 0);
        push(plat::HostEventType::ButtonDown, rx, ry, plat::kModLButton);
        runFor(150);
        push(plat::HostEventType::ButtonUp, rx, ry, 0);
        runFor(150);
        push(plat::HostEventType::PointerMove, px, py, 0);
        ASSERT_TRUE(runUntil(
            [] {
                return humanTurnOnMainScreen() || topScreenNumber() == kIntroScreen ||
                       topScreenNumber() == kCityScreen;
            },
            60000))
            << "no human turn on screen 10";
        // A first turn opens the scenario's introduction, then the city
        // screen on the capital, over the main screen (at once or a moment
        // later); Escape closes each as a player would, and the turn goes on.
        for (int i = 0; i < 3; ++i) {
            runFor(600);
            if (topScreenNumber() == kIntroScreen || topScreenNumber() == kCityScreen) typeKey(27);
        }
        ASSERT_TRUE(runUntil([] { return humanTurnOnMainScreen(); }, 60000)) << "no human turn on screen 10";
    }

    // A key as a keyboard gives it: the key, the character it types, the
    // release; then 20 ms of the main loop.
    void typeKey(int code) {
        plat::HostEvent ev;
        ev.type = plat::HostEventType::KeyDown;
        ev.key = code;
        host().push(ev);
        plat::HostEvent typed;
        typed.type = plat::HostEventType::Char;
        typed.ch = uint8_t(code);
        host().push(typed);
        ev.type = plat::HostEventType::KeyUp;
        host().push(ev);
        runFor(20);
    }
    static constexpr int kIntroScreen = 48;  // the text viewer showing INTRO.TXT
    static constexpr int kCityScreen = 25;   // the city screen of a first turn

    static bool humanTurnOnMainScreen() {
        const int side = g.currentSide;
        return topScreenNumber() == kMainScreenNumber && side >= 0 && side < kSides && g.Side[side].control == -1 &&
               !gTurnOrder.locked;
    }

    // The main loop, for at most `ms` of virtual time or until `done`.
    bool runUntil(const std::function<bool()>& done, uint64_t ms) {
        const uint64_t until = clock().ms() + ms;
        while (clock().ms() < until) {
            loadtest::answerTurnBanner();
            loadtest::declineItemOffer();
            if (done()) return true;
            xShellMsg m;
            if (xShellPeek(m)) {
                if (m.msg == xMSG_QUIT) return false;
                xShellDispatch(m);
            } else {
                xShellApp.xOnIdle(0);
                clock().waitStep();
            }
        }
        return done();
    }
    void runFor(uint64_t ms) {
        runUntil([] { return false; }, ms);
    }

    // One host event, then 20 ms of the main loop.
    void push(plat::HostEventType type, int x, int y, uint32_t mods, plat::HostButton button = plat::kButtonLeft) {
        plat::HostEvent ev;
        ev.type = type;
        ev.x = x;
        ev.y = y;
        ev.button = button;
        ev.mods = mods;
        host().push(ev);
        runFor(20);
    }

    xProgramHooks hooks_;
    bool running_ = false;
};

}  // namespace programtest
