// The editor's credits from its main menu (button 5) on the kit: the file
// EDDATA\CREDITS.TXT, its codes in any case, how long an end-only file
// shows, a key that ends a fade, no file at all, and the menu's buttons
// locked while the credits run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/timer.h"
#include "engine/gfx/primitives.h"
#include "game/screens/text_viewers.h"
#include "tests/integration/editor_screens.h"

namespace {

using namespace editortest;

int g_lines = 0;
void countLine(int) { ++g_lines; }

class EditorCredits : public EditorScreens {
protected:
    void SetUp() override {
        EditorScreens::SetUp();
        g_lines = 0;
        setCreditsLineHook(countLine);
    }
    void TearDown() override {
        setCreditsLineHook(nullptr);
        EditorScreens::TearDown();
    }
    static void writeCredits(const std::string& text) {
        std::filesystem::create_directories("EDDATA");
        testenv::writeFile("EDDATA/CREDITS.TXT", text);
    }
    // Button 5 of the main menu; the virtual milliseconds the credits took.
    uint32_t runFromMenu(std::vector<Step> steps) {
        armSteps(std::move(steps));
        const uint32_t before = xGetMs();
        press(5);
        return xGetMs() - before;
    }
};

TEST_F(EditorCredits, AnEndLineAloneShowsTheBackgroundForAboutTenTicks) {
    writeCredits("#E:\r\n");
    openEditor();
    int ink = -1, quitState = -1;
    const std::vector<uint8_t> menu = screenCopy();
    const uint32_t took = runFromMenu({check([&] {}), check([&] {
                                           ink = xGetPixel(0, 320, 240);
                                           quitState = stateOf(1);
                                       })});
    EXPECT_EQ(ink, 10) << "the screen filled with colour 10";
    EXPECT_EQ(quitState, 2) << "the menu's buttons locked meanwhile";
    // One tick before the file is read, ten after its end line.
    EXPECT_GE(took, 1000u);
    EXPECT_LT(took, 1300u);
    EXPECT_EQ(screenId(), 1);
    EXPECT_EQ(stateOf(1), 0) << "unlocked again";
    EXPECT_TRUE(screenCopy() == menu) << "the menu is back on the screen";
}

TEST_F(EditorCredits, CodesInAnyCaseAndAKeyMidFadeEndThem) {
    openEditor();
    struct Case {
        const char* what;
        const char* file;
        std::vector<Step> steps;
        int lines;      // lines fully faded in
        uint32_t most;  // virtual milliseconds at most
    } const cases[] = {
        {"a lower-case end line ends them", "#t:Shown\r\n#e:\r\n#T:Never shown\r\n", {}, 1, 3000},
        {"a key during the first fade", "#T:First\r\n#S:Second\r\n#E:\r\n", {check([] {}), typeKey(' ')}, 0, 400},
        {"a file without an end line ends at its end", "#T:Only\r\n", {}, 1, 2000},
        {"no file returns at once", nullptr, {}, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("EDDATA/CREDITS.TXT");
        if (c.file) writeCredits(c.file);
        g_lines = 0;
        const uint32_t took = runFromMenu(c.steps);
        EXPECT_EQ(g_lines, c.lines);
        EXPECT_LE(took, c.most);
        EXPECT_EQ(screenId(), 1);
    }
}

}  // namespace
