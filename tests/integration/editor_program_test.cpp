// The editor's program hooks and data folders: the resolver's table, the
// current scenario's setter, the display the hooks open whatever SCREEN.INI
// asks, and a kit whose cursor sheet is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/editor_paths.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/display.h"
#include "engine/gfx/graphics.h"
#include "engine/tavr.h"
#include "tests/integration/editor_screens.h"

namespace {

using namespace editortest;

// Folds a null answer into "(refused)", so one string comparison can tell a refusal from the empty
// folder "" that some kinds give. The copy also matters because the resolver answers from one
// shared buffer that the next call overwrites.
std::string resolved(int kind, const char* name) {
    const char* p = editor::resolveEditorPath(kind, name);
    return p ? p : "(refused)";
}

TEST(EditorPaths, EachKindHasItsFolderAndARefusedNameHasNone) {
    editor::resetEditorPaths();
    EXPECT_EQ(resolved(1, "MAP.DAT"), "SCENARIO\\\\") << "no current scenario: an empty name between the two";
    ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
    struct Case {
        int kind;
        const char* name;
        const char* want;
    } const cases[] = {
        {1, "MAP.DAT", "SCENARIO\\WEST\\"},
        {1, "SIDES.DAT", "SCENARIO\\WEST\\"},  // the name plays no part
        {0, "THN3.PAL", ""},
        {6, "X.DAT", ""},
        {8, "X.DAT", ""},
        {22, "X.DAT", ""},
        {-1, "X.DAT", ""},
        {2, "KNIGHT.ARM", "ARMY\\"},
        {7, "GRASS.TER", "TERRAIN\\DATA\\"},
        {16, "A.SET", "SETS\\Fantasy\\"},
        {18, "CAMPN.TXT", "CAMPAIGN\\\\"},
        {21, "BANNER.AVI", "VIDEO\\"},
        {1, "..\\..\\ETC", "(refused)"},
        {12, "SUB\\SWORD.ITM", "(refused)"},
        {21, "", "(refused)"},
    };
    // The scenario name stays WEST for the whole table, so only the rows of kind 1 show it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
        EXPECT_EQ(resolved(c.kind, c.name), c.want);
    }
    // One buffer: the first answer is overwritten by the second.
    const char* first = editor::resolveEditorPath(2, "A.ARM");
    const char* second = editor::resolveEditorPath(10, "A.RUI");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "RUINS\\");
}

// The rows share one stored name and run in order. EIGHTCHR, eight characters, is taken and the
// nine of NINECHARS are not; each refusal must leave EIGHTCHR standing, so the accepted names come
// last. The empty name is accepted and clears the scenario.
TEST(EditorPaths, TheScenarioSetterKeepsItsNameOnARefusal) {
    editor::resetEditorPaths();
    ASSERT_TRUE(editor::setCurrentScenarioName("EIGHTCHR"));
    struct Case {
        const char* name;
        bool taken;
        const char* after;
    } const cases[] = {
        {"NINECHARS", false, "EIGHTCHR"}, {"..", false, "EIGHTCHR"},
        {"A\\B", false, "EIGHTCHR"},      {"C:", false, "EIGHTCHR"},
        {"A/B", false, "EIGHTCHR"},       {nullptr, false, "EIGHTCHR"},
        {"north", true, "north"},         {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(editor::setCurrentScenarioName(c.name), c.taken);
        EXPECT_STREQ(editor::currentScenarioName(), c.after);
    }
    // The name lives outside the test, so it is cleared here for whichever test runs next.
    editor::resetEditorPaths();
}

class EditorProgram : public EditorScreens {};

TEST_F(EditorProgram, ScreenIniAskingForMoreStillOpensSixFortyByFourEighty) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        // Set before openEditor, which assigns only the width and height, so a 16 found afterwards
        // was left alone by the hooks too.
        xScreenIniDepth = 16;
        openEditor(w, h);
        EXPECT_EQ(xDisplay.width, 640);
        EXPECT_EQ(xDisplay.height, 480);
        EXPECT_EQ(xScreenIniDepth, 16) << "the depth SCREEN.INI gave stays";
        EXPECT_EQ(screenId(), 1);
        EXPECT_EQ(xTavr.quitQuery(), 1);
        // The editor's folders and texts are the engine's now.
        EXPECT_EQ(xGetDataDirResolver(), &editor::resolveEditorPath);
        EXPECT_STREQ(xTextTable.xGetName(), "EDTEXT.TEX");
        EXPECT_FALSE(std::string(xTextTable.xGetText(32, 0)).empty());
        // Closes the editor and resets its statics so the next size starts fresh. The last SetUp
        // leaves a state that the framework's own TearDown can take apart.
        TearDown();
        SetUp();
    }
}

TEST_F(EditorProgram, AKitWithoutItsCursorSheetFailsStartUpWithFour) {
    ASSERT_EQ(std::remove("PICTS/CURSORS.BMP"), 0);
    // openEditor cannot be used here because it asserts that openProgram returns 0, so its steps
    // are repeated in the same order: the wanted size, initProgram, the window, openProgram.
    xScreenIniWidth = 640;
    xScreenIniHeight = 480;
    ASSERT_EQ(editor::initProgram(), 1);
    ASSERT_TRUE(host().openWindow(640, 480, "test"));
    EXPECT_EQ(editor::openProgram(), 4);
    EXPECT_EQ(xScreenStack.baseLoaded, 0) << "no main menu without cursors";
}

}  // namespace
