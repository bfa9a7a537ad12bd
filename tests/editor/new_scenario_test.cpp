// New scenarios on the kit: the folder made from a terrain set's templates
// (the sizes' map files, the names in the header, a taken name, a name with
// forbidden characters, each failure leaving nothing), the result loading
// in the map editor's loader, and popup 7 from the main menu to the hub.
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/new_scenario.h"
#include "editor/scenario_loader.h"
#include "editor/screen_common.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/map_cell.h"
#include "engine/core/text_table.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::NewScenarioResult;
namespace fs = std::filesystem;

constexpr const char* kTemplates[] = {"SIDES.DAT",   "MISC.DAT",    "SCENARIO.DAT", "TERRAIN.DAT", "TERRCOL.DAT",
                                      "ITEM.DAT",    "STRAT_L.BMP", "STRAT_S.BMP",  "HeroNmM.DAT", "HeroNmF.DAT"};

// New files take the case the editor names them in.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class NewScenario : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
        // The Grass set: a sample's templates.
        fs::remove_all("EdData");
        fs::create_directories("EdData/Grass");
        for (const char* f : kTemplates) fs::copy_file(std::string("SCENARIO/TWINFEN/") + f, std::string("EdData/Grass/") + f);
    }
    static NewScenarioResult create(const char* folder, int size = 3, const char* title = "Title",
                                    std::string* failed = nullptr) {
        return editor::createScenarioFolder(folder, title, "Second", 0, size, failed);
    }
};

TEST_F(NewScenario, EachSizeGivesItsBlankMapAndTheHeaderTheNames) {
    const struct {
        int size;
        int width, height, rowLength, rowShift;
        size_t fileSize;
    } sizes[] = {{0, 32, 40, 32, 5, 12818},     {1, 40, 50, 64, 6, 32018},     {2, 60, 75, 64, 6, 48018},
                 {3, 80, 100, 128, 7, 128018}, {4, 100, 125, 128, 7, 160018}, {5, 128, 160, 128, 7, 204818}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        const std::string folder = "SIZE" + std::to_string(s.size);
        ASSERT_EQ(create(folder.c_str(), s.size), NewScenarioResult::kCreated);
        const std::string map = testenv::readFile("SCENARIO/" + folder + "/MAP.DAT");
        ASSERT_EQ(map.size(), s.fileSize);
        const int want[9] = {s.width, s.height, s.rowLength, s.rowShift, s.height * s.rowLength, 250, 200, 0, 0};
        for (int k = 0; k < 9; ++k) EXPECT_EQ(le16(map, size_t(k) * 2), want[k]) << "field " << k;
        EXPECT_EQ(map.find_first_not_of('\0', 18), std::string::npos) << "every cell zero";
        const std::string header = testenv::readFile("SCENARIO/" + folder + "/SCENARIO.DAT");
        ASSERT_EQ(header.size(), 376u);
        EXPECT_EQ(textAt(header, 44), folder);
        EXPECT_EQ(textAt(header, 56), "Title");
        EXPECT_EQ(textAt(header, 88), "Second");
        // The rest of the header is the template's.
        const std::string from = testenv::readFile("SCENARIO/TWINFEN/SCENARIO.DAT");
        EXPECT_EQ(header.substr(120), from.substr(120));
        for (const char* f : kTemplates) {
            if (std::string(f) != "SCENARIO.DAT") {
                EXPECT_EQ(testenv::readFile("SCENARIO/" + folder + "/" + upper(f)),
                          testenv::readFile(std::string("EdData/Grass/") + f))
                    << f;
            }
        }
    }
}

TEST_F(NewScenario, ATakenNameMakesNothingAndForbiddenCharactersBecomeUnderscores) {
    ASSERT_EQ(create("TAKEN", 3, "First"), NewScenarioResult::kCreated);
    const std::string before = testenv::readFile("SCENARIO/TAKEN/SCENARIO.DAT");
    EXPECT_EQ(create("TAKEN", 0, "Second"), NewScenarioResult::kExists);
    EXPECT_EQ(create("taken", 0, "Second"), NewScenarioResult::kExists) << "folders are found in any case";
    EXPECT_EQ(testenv::readFile("SCENARIO/TAKEN/SCENARIO.DAT"), before);
    EXPECT_EQ(testenv::readFile("SCENARIO/TAKEN/MAP.DAT").size(), 128018u);

    ASSERT_EQ(create("a.b/c"), NewScenarioResult::kCreated);
    EXPECT_TRUE(fs::exists("SCENARIO/a_b_c/MAP.DAT"));
    EXPECT_EQ(textAt(testenv::readFile("SCENARIO/a_b_c/SCENARIO.DAT"), 44), "a_b_c");
    EXPECT_EQ(editor::cleanScenarioFolderName(".><*?,|\\/%;:"), "____________");

    for (const char* bad : {"", "NINECHARS", "A\x01"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(create(bad), NewScenarioResult::kBadName);
    }
    EXPECT_FALSE(fs::exists("SCENARIO/NINECHARS"));
}

TEST_F(NewScenario, AFailureLeavesNothingMade) {
    // A set without a file the scenario needs.
    for (const char* needed : {"SCENARIO.DAT", "SIDES.DAT", "TERRAIN.DAT", "MISC.DAT"}) {
        SCOPED_TRACE(needed);
        const std::string path = std::string("EdData/Grass/") + needed;
        fs::rename(path, "kept");
        EXPECT_EQ(create("NEW"), NewScenarioResult::kMissingTemplate);
        EXPECT_FALSE(fs::exists("SCENARIO/NEW"));
        fs::rename("kept", path);
    }
    // A short header is no header.
    testenv::writeFile("EdData/Grass/SCENARIO.DAT", std::string(100, 'x'));
    EXPECT_EQ(create("NEW"), NewScenarioResult::kMissingTemplate);
    EXPECT_FALSE(fs::exists("SCENARIO/NEW"));
    fs::copy_file("SCENARIO/TWINFEN/SCENARIO.DAT", "EdData/Grass/SCENARIO.DAT", fs::copy_options::overwrite_existing);

    // Other templates may be missing.
    fs::remove("EdData/Grass/STRAT_L.BMP");
    EXPECT_EQ(create("NOPIC"), NewScenarioResult::kCreated);
    EXPECT_FALSE(fs::exists("SCENARIO/NOPIC/STRAT_L.BMP"));
    EXPECT_TRUE(fs::exists("SCENARIO/NOPIC/STRAT_S.BMP"));

    // A map that cannot be written: the templates written before it go
    // again, and the folder that was there stays as it was.
    fs::create_directories("SCENARIO/HALF/MAP.DAT");
    testenv::writeFile("SCENARIO/HALF/NOTES.TXT", "mine");
    std::string failed;
    EXPECT_EQ(create("HALF", 3, "Title", &failed), NewScenarioResult::kNotWritten);
    EXPECT_EQ(failed, "SCENARIO\\HALF\\MAP.DAT");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator("SCENARIO/HALF")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"MAP.DAT", "NOTES.TXT"}));
}

TEST_F(NewScenario, TheNewFolderLoadsForEditing) {
    ASSERT_EQ(create("FRESH", 1), NewScenarioResult::kCreated);
    ASSERT_TRUE(editor::setCurrentScenarioName("FRESH"));
    ASSERT_TRUE(editor::loadScenarioForEditing()) << loadErrorText();
    EXPECT_EQ(gMapHeader.width, 40);
    EXPECT_EQ(gMapHeader.height, 50);
    EXPECT_EQ(gMapHeader.rowLength, 64);
    EXPECT_EQ(editor::ed.nCity, 0);
    EXPECT_EQ(editor::ed.nRuin, 0);
}

// Popup 7 from the main menu: OK locked until the three entries hold text,
// the size slider's label, a set whose folder lacks a header locked, and OK
// making the folder and opening its hub.
TEST_F(NewScenario, ThePopupMakesTheFolderAndOpensItsHub) {
    fs::create_directories("EdData/Dungeon");  // no SCENARIO.DAT: its radio is locked
    press(2);
    ASSERT_EQ(screenId(), editor::popupScreen(7));
    EXPECT_EQ(textOf(11), "80 x 100");
    EXPECT_EQ(stateOf(2), 2);
    EXPECT_EQ(stateOf(8), 0);
    EXPECT_EQ(stateOf(9), 2);
    const struct {
        const char* folder;
        const char* title;
        const char* second;
        int ok;
        const char* folderLine;  // label 18: the folder to make
        int tooLong;             // label 19: text 144's variant, -1 none, -2 the cleaning note
    } entries[] = {{"N.1", "", "", 2, "Folder to make: SCENARIO\\N_1", -2},
                   {"N.1", "Title", "", 2, nullptr, -2},
                   {"", "Title", "Second", 2, "", -1},
                   {"a/b*c:d.e?f", "Title", "Second", 2, "Folder to make: SCENARIO\\a_b_c_d_e_f", 0},
                   {"N1", "A title of more than thirty-one letters", "Second", 2, "Folder to make: SCENARIO\\N1", 1},
                   {"N1", "Title", "A second text far beyond its field", 2, nullptr, 2},
                   {"N.1", "Title", "Second", 0, nullptr, -2}};
    for (const auto& e : entries) {
        SCOPED_TRACE(std::string(e.folder) + "/" + e.title + "/" + e.second);
        xSetEntryText(6, e.folder);
        xSetEntryText(7, e.title);
        xSetEntryText(13, e.second);
        editor::refreshAndRedrawTop();
        EXPECT_EQ(stateOf(2), e.ok);
        if (e.folderLine) {
            EXPECT_EQ(textOf(18), e.folderLine);
        }
        EXPECT_EQ(textOf(19), e.tooLong == -1   ? ""
                              : e.tooLong == -2 ? xTextTable.xGetText(143, 1)
                                                : xTextTable.xGetText(144, e.tooLong));
    }
    // The size label as drawn: its ink (colour 31) past the end of the
    // shorter new text is what is left of the old one.
    const auto inkPast = [](const char* text) {
        int ink = 0;
        for (int32_t y = 236; y < 254; ++y)
            for (int32_t x = 360 + xGetTextWidth(text, 3) + 1; x < 430; ++x) ink += xGetPixel(0, x, y) == 31;
        return ink;
    };
    ASSERT_GT(inkPast("32 x 4"), 0) << "the label as drawn at first";
    xSetSliderPos(10, 0);
    xcEvent ev{};
    ev.xSet(xEV_SLIDER, 10, 0, 0, 0, 0, 0);
    ev.xPost();
    pump();
    EXPECT_EQ(textOf(11), "32 x 40");
    EXPECT_EQ(inkPast("32 x 40"), 0) << "the old size shows under the new one";
    testenv::keepScreenshot("editor_popup_7");
    press(2);
    EXPECT_EQ(screenId(), 3);
    EXPECT_STREQ(editor::currentScenarioName(), "N_1");
    EXPECT_EQ(textOf(1), "Title");
    EXPECT_EQ(testenv::readFile("SCENARIO/N_1/MAP.DAT").size(), 12818u);
}

// At every SCREEN.INI width the popup shows on 640 x 480; Cancel closes it.
TEST_F(NewScenario, ThePopupShowsAtEachScreenSize) {
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}}) {
        SCOPED_TRACE(w);
        TearDown();
        EditorModel::SetUp();
        openEditor(w, h);
        EXPECT_EQ(xScreenWidth(), 640);
        press(2);
        ASSERT_EQ(screenId(), editor::popupScreen(7));
        testenv::keepScreenshot("editor_popup_7_" + std::to_string(w));
        press(3);
        EXPECT_EQ(screenId(), 1);
    }
}

}  // namespace
