// The editor's screens on the kit: the engine opened at 640 x 480 on
// DATA\THN3ED.RES and EDTEXT.TEX in the test's scratch game folder through
// the editor's own hooks (so its resolver, cursor types, text table and
// main menu are the program's), every editor static reset around each
// test, and input by control id. A modal wait (a notice, a question, the
// text entry) is driven from the window timer: each tick runs the next
// step of the test while the wait goes on.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor_reset.h"
#include "editor/program_hooks.h"
#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/shell.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"

namespace editortest {

using ticksteps::Step;

// Steps by control id, as a player's input reaches the top screen.
inline Step activate(int32_t id) {
    return [id] {
        xcEvent ev{};
        ev.xSet(xEV_ACTIVATED, id, 0, 0, 0, 0, 0);
        ev.xPost();
    };
}
inline Step typeKey(int32_t code) {
    return [code] { xShellView.xDispatchKey(code, 1); };
}
inline Step typing(const std::string& text) {
    return [text] {
        for (char ch : text) xShellView.xDispatchKey(static_cast<unsigned char>(ch), 1);
    };
}
// A left press outside every control, as the shell posts it (id 1: down).
inline Step pressOutside() {
    return [] {
        xcEvent ev{};
        ev.xSet(xEV_LEFT_OUTSIDE, 1, 0, 2, 2, 2, 2);
        ev.xPost();
    };
}
inline Step keep(const std::string& name) {
    return [name] { testenv::keepScreenshot(name); };
}
inline Step check(std::function<void()> f) { return f; }

inline int screenId() { return xScreenStack.xGetScreenId(); }
inline int stateOf(int32_t id) { return screeninput::stateOf(id); }
inline std::string textOf(int32_t id) { return screeninput::textOf(id); }

class EditorScreens : public screentest::KitScreens {
protected:
    void SetUp() override {
        screentest::KitScreens::SetUp();
        resetGameGlobals();
        editor::resetEditorGlobals();
    }
    // The editor opened as its hooks open it (the display as SCREEN.INI
    // would ask, the hooks making it 640 x 480), on its main menu.
    void openEditor(int iniWidth = 640, int iniHeight = 480) {
        xScreenIniWidth = int16_t(iniWidth);
        xScreenIniHeight = int16_t(iniHeight);
        ASSERT_EQ(editor::initProgram(), 1);
        ASSERT_TRUE(host().openWindow(xScreenIniWidth, xScreenIniHeight, "test"));
        ASSERT_EQ(editor::openProgram(), 0);
        armSteps({});
    }
    // Steps for the next modal wait, one a tick; a wait that outlives them
    // is ended so that the test fails, not hangs.
    static void armSteps(std::vector<Step> steps) {
        ticksteps::armSteps(std::move(steps), ticksteps::AfterSteps::FailWhenIdle);
    }
    static bool stepsDone() { return ticksteps::stepsDone(); }
    // Hands queued events to the top screen (outside any modal wait).
    static void pump() { screeninput::pump(); }
    static void press(int32_t id) {
        activate(id)();
        pump();
    }
    void TearDown() override {
        xShellKillTimer(1);
        xShellSetWindowProc(nullptr);
        ticksteps::run() = ticksteps::Run{};
        xScreenStack.xCloseAll();
        editor::exitProgram();
        editor::resetEditorGlobals();
        resetGameGlobals();
        screentest::KitScreens::TearDown();
    }
};

}  // namespace editortest
