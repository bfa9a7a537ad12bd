// The world page on a copy of a kit sample: a "none" slot shows "-", the
// file chooser's "-" empties a slot and a file fills it, the world list's
// line 0 deletes WORLD.DAT and a world writes its ended name, the values
// and description go to MISC.DAT and SCENARIO.DAT with what follows their
// records kept; a failed write shows the notice and keeps the old files;
// a scenario without MISC.DAT opens nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/file_chooser.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/world_page.h"
#include "engine/ui/ctrl_services.h"
#include "game/frontend/scenario_select.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

constexpr int kNotice = 104;

class WorldPage : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
    }
    void open() { openPage(editor::openWorldScreen, editor::kWorldPage); }
    static void chooseFile(const std::string& base) {
        for (int line = 0; line < 100; ++line) {
            const char* t = xGetListText(5, line);
            if (!t || !*t) break;
            if (t == base) {
                xSetListSel(5, line);
                press(2);
                return;
            }
        }
        ADD_FAILURE() << base << " is not listed";
    }
};

TEST_F(WorldPage, SlotsWorldAndValuesAreWritten) {
    std::string misc = scenarioFile("MISC.DAT");
    misc.replace(14, 5, std::string("nONe\0", 5));  // ruin slot 1
    testenv::writeFile("SCENARIO/WEST/MISC.DAT", misc + "tail");
    open();
    testenv::keepScreenshot("editor_page_4");
    EXPECT_EQ(textOf(34), "1. -");
    EXPECT_EQ(textOf(35), "2. CRYPT");
    EXPECT_EQ(xGetListSel(76), 1) << "WORLD.DAT names the kit's world";

    // "-" empties ruin slot 2; a file fills city slot 1.
    press(55);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kFileChooserPopup));
    EXPECT_EQ(xGetListSel(5), 3) << "-, BARROW, CAIRN, CRYPT: sorted, the slot's own selected";
    testenv::keepScreenshot("editor_popup_9");
    chooseFile("-");
    EXPECT_EQ(textOf(35), "2. -");
    press(70);
    chooseFile("SPIRE");
    EXPECT_EQ(textOf(50), "1. SPIRE");
    press(70);
    press(3);
    EXPECT_EQ(textOf(50), "1. SPIRE") << "Cancel keeps the slot";

    xSetEntryText(9, "Wraith");
    xSetSliderPos(26, 17);
    xcEvent ev{};
    ev.xSet(xEV_SLIDER, 26, 17, 0, 0, 0, 0);
    ev.xPost();
    pump();
    EXPECT_EQ(textOf(17), "17");
    xSetEntryText(25, "A new tale.");
    xSetListSel(76, 0);
    press(2);
    EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    EXPECT_FALSE(scenarioHas("WORLD.DAT")) << "line 0 deletes it";
    const std::string saved = scenarioFile("MISC.DAT");
    ASSERT_EQ(saved.size(), 348u + 4);
    EXPECT_EQ(saved.substr(348), "tail");
    EXPECT_EQ(textAt(saved, 14 + 9), "");
    EXPECT_EQ(textAt(saved, 311), "SPIRE");
    EXPECT_EQ(textAt(saved, 158), "Wraith");
    EXPECT_EQ(le16(saved, 174), 17);
    EXPECT_EQ(textAt(scenarioFile("SCENARIO.DAT"), 120), "A new tale.");

    // A world chosen again writes its name, ended.
    open();
    EXPECT_EQ(xGetListSel(76), 0);
    xSetListSel(76, 1);
    press(2);
    const std::string world = scenarioFile("WORLD.DAT");
    ASSERT_EQ(world.size(), 9u);
    EXPECT_EQ(textAt(world, 0), "Realm");
}

// A world file whose identifier and shown name differ: the page stores the
// start of the shown name in WORLD.DAT and finds the world by it again, and
// the game's scenario list of that world holds the scenario (the kit's
// check knows the world by the same rule).
TEST_F(WorldPage, AWorldIsStoredAndFoundByTheNameTheListsShow) {
    // This run's own WORLD\, the kit's files in it.
    const fs::path kitWorld = fs::canonical("WORLD");
    fs::remove("WORLD");
    fs::copy(kitWorld, "WORLD", fs::copy_options::recursive);
    WorldHeader fens{};
    rec::setName(fens.id, "FENS");
    rec::setName(fens.displayName, "The Fenlands");
    ASSERT_TRUE(writeWorldHeader("FENS.DAT", fens));

    open();
    int line = -1;
    for (int i = 1; i < 100 && line < 0; ++i) {
        const char* t = xGetListText(76, i);
        if (!t || !*t) break;
        if (std::string(t) == "The Fenlands") line = i;
    }
    ASSERT_GT(line, 0);
    xSetListSel(76, line);
    press(2);
    ASSERT_EQ(screenId(), editor::kScenarioHubPage);
    const std::string stored = scenarioFile("WORLD.DAT");
    ASSERT_EQ(stored.size(), 9u);
    EXPECT_EQ(textAt(stored, 0), "The Fenl");
    EXPECT_TRUE(worldNamed(textAt(stored, 0), "The Fenlands"));
    EXPECT_FALSE(worldNamed(textAt(stored, 0), "FENS"));

    open();
    EXPECT_EQ(xGetListSel(76), line) << "the page finds the world it stored";

    const std::vector<std::string> worlds = worldLineTexts();
    const auto at = std::find(worlds.begin(), worlds.end(), "The Fenlands");
    ASSERT_NE(at, worlds.end());
    std::vector<std::string> listed;
    for (const ScenarioChoiceLine& l : listScenariosForWorld(int(at - worlds.begin()), 1)) listed.push_back(l.folder);
    EXPECT_EQ(listed, std::vector<std::string>{"WEST"});
}

TEST_F(WorldPage, AFailedWriteKeepsThePageAndTheOldFiles) {
    const std::string header = scenarioFile("SCENARIO.DAT");
    open();
    xSetEntryText(25, "Lost");
    fs::rename("SCENARIO/WEST/MISC.DAT", "SCENARIO/WEST/MISC.OLD");
    fs::create_directory("SCENARIO/WEST/MISC.DAT");
    armSteps({check([] { EXPECT_EQ(screenId(), kNotice); }), activate(3)});
    press(2);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), editor::kWorldPage);
    EXPECT_EQ(scenarioFile("SCENARIO.DAT"), header) << "written together or not at all";

    fs::remove("SCENARIO/WEST/MISC.DAT");
    EXPECT_EQ(editor::openWorldScreen(), 1) << "no MISC.DAT: the page does not open";
}

// Back, Ctrl+Q and the window's close box ask before changes not saved are
// dropped: No keeps the page with what was typed, Yes leaves and writes
// nothing. A page left unchanged goes back at once.
TEST_F(WorldPage, LeavingAsksBeforeChangesAreDropped) {
    const std::string header = scenarioFile("SCENARIO.DAT"), misc = scenarioFile("MISC.DAT");
    open();
    press(3);
    EXPECT_EQ(screenId(), 3) << "nothing changed: Back leaves at once";
    const std::function<void()> back = [] { press(3); };
    const std::function<void()> ctrlQ = [] {
        screeninput::post(xEV_KEY, 17, -1, -1);
        pump();
    };
    struct Case {
        const char* what;
        std::function<void()> change, leave;
    } cases[] = {
        {"the description typed, Back", [] { xSetEntryText(25, "A typed description"); }, back},
        {"a value's name typed, Ctrl+Q", [] { xSetEntryText(9, "Typed"); }, ctrlQ},
        {"another world, Back", [] { xSetListSel(76, xGetListSel(76) == 0 ? 1 : 0); }, back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.change();
        char typed[256] = {};
        xGetEntryText(25, typed, sizeof typed);
        const int line = xGetListSel(76);
        std::string title;
        armSteps({check([&] { title = textOf(1); }), activate(3)});
        c.leave();
        EXPECT_TRUE(stepsDone()) << "no question was asked";
        EXPECT_EQ(title, "Leave the page");
        ASSERT_EQ(screenId(), editor::kWorldPage);
        char kept[256] = {};
        xGetEntryText(25, kept, sizeof kept);
        EXPECT_EQ(std::string(kept), std::string(typed));
        EXPECT_EQ(xGetListSel(76), line);
        armSteps({activate(3)});
        EXPECT_EQ(editor::canCloseEditor(), 0) << "the close box's No keeps the run";
        EXPECT_TRUE(stepsDone());
        ASSERT_EQ(screenId(), editor::kWorldPage);
        armSteps({activate(2)});
        c.leave();
        EXPECT_EQ(screenId(), 3);
        EXPECT_TRUE(scenarioFile("SCENARIO.DAT") == header);
        EXPECT_TRUE(scenarioFile("MISC.DAT") == misc);
    }
}

}  // namespace
