// Texts of the editor against the room their control gives them, in the
// pinned font at their longest: the map page's counts with every list full,
// the not-written notice with a scenario file's whole path, and a line of
// the Unpack list with a long file and scenario name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/map_objects.h"
#include "editor/map_page.h"
#include "editor/packages.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;

class TextRoom : public EditorModel {};

TEST_F(TextRoom, TheMapPagesCountsFitThePanelWithEveryListFull) {
    openOnCopy();
    ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
    pump();
    press(3);
    ASSERT_EQ(screenId(), editor::kMapEditorScreen);
    ed.nCity = kCities, ed.nSite = kSites, ed.nRuin = kRuins;
    editor::showMapEditorCounts();
    const std::string counts = textOf(29);
    EXPECT_NE(counts.find("80"), std::string::npos) << counts;
    // Centred at x 560 in the 160 pixels right of the map view.
    EXPECT_LE(xGetTextWidth(counts.c_str(), 4), 156) << counts;
}

TEST_F(TextRoom, TheNotWrittenNoticeFitsAScenarioFilesPath) {
    openEditor();
    const std::string file = "SCENARIO\\MMMMMMMM\\STRAT_L.BMP";
    std::string first, second;
    int width = 0;
    armSteps({[&] {
                  first = textOf(1);
                  second = textOf(2);
                  width = xScreenStack.xCurrentScreen()->width;
              },
              activate(3)});
    editor::reportEditorFileNotWritten(file.c_str());
    EXPECT_NE(first.find(file), std::string::npos) << first;
    // The lines are centred on the popup, 8 pixels kept at each side.
    EXPECT_LE(xGetTextWidth(first.c_str(), 2), width - 16) << first;
    EXPECT_LE(xGetTextWidth(second.c_str(), 3), width - 16) << second;
}

TEST_F(TextRoom, AnUnpackLineEndsWithItsParenthesis) {
    openEditor();
    const std::string name(31, 'W');
    // The 73-byte header: the magic, the folder at 32, the name at 41.
    std::string head(73, '\0');
    head.replace(0, std::strlen(editor::kPackageMagic), editor::kPackageMagic);
    head.replace(32, 8, "LONGNAME");
    head.replace(41, name.size(), name);
    testenv::writeFile("A_RATHER_LONG_PACKAGE_NAME.t3s", head);
    press(8);
    ASSERT_EQ(screenId(), editor::popupScreen(28));
    std::string shown;
    for (int i = 0; i < 100 && *xGetListText(4, i); ++i)
        if (std::string(xGetListText(4, i)).rfind("A_RATHER_LONG_PACKAGE_NAME.t3s   (", 0) == 0) shown = xGetListText(4, i);
    ASSERT_FALSE(shown.empty()) << xGetListText(4, 0);
    EXPECT_EQ(shown.back(), ')') << shown;
    // List 4 is 364 wide; its rows start 6 pixels in.
    EXPECT_LE(xGetTextWidth(shown.c_str(), 3), 356) << shown;
}

}  // namespace
