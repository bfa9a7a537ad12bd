// The editor's main menu (page 1), scenario hub (page 3), scenario list
// (popup 8) and package export list (popup 27) on the kit, over scenario
// folders the tests write: the rows' order and the rows left out, the hub's
// locks for a standard scenario and for empty page-flow entries, where each button
// leads through the page-flow table, and the strategic-map pictures' back-up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_paths.h"
#include "editor/page_flow.h"
#include "editor/scenario_hub.h"
#include "editor/scenario_rows.h"
#include "editor/screen_common.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "tests/integration/editor_screens.h"

namespace {

using namespace editortest;
using editor::popupScreen;

// SCENARIO\<dir>\SCENARIO.DAT with `folder` at offset 44 and `name` at 56
// (each written as given, up to its field).
void writeHeader(const std::string& dir, const std::string& folder, const std::string& name) {
    // Starts as zeros, so a shorter folder or name is followed by a zero byte and every field not
    // set here is zero.
    std::string header(sizeof(ScenarioHeader), '\0');
    // The folder field runs from 44 to 55, just before the name. The nine letters of "NINECHARS"
    // fit it whole, so a test can store a folder that is too long and leave the refusal to the
    // reader.
    std::memcpy(&header[44], folder.data(), std::min<size_t>(folder.size(), 12));
    std::memcpy(&header[56], name.data(), std::min<size_t>(name.size(), 32));
    // The directory and the folder named inside the header are separate arguments, so that a
    // header can name a folder other than the one it lies in.
    std::filesystem::create_directories("SCENARIO/" + dir);
    testenv::writeFile("SCENARIO/" + dir + "/SCENARIO.DAT", header);
}

std::vector<std::string> listLines(int32_t id) {
    std::vector<std::string> out;
    // A missing control and an empty list both give an empty result, so a caller who needs to tell
    // them apart must check the screen as well.
    auto* list = dynamic_cast<xcListBox*>(xScreenStack.xFindCtrl(id));
    if (!list) return out;
    for (int i = 0; i < list->count; ++i) out.push_back(xGetListText(id, i));
    return out;
}

// Records in order which page-flow entries were called; the tests compare the whole vector, so an
// extra, missing or misplaced call fails.
std::vector<std::string> g_opened;
void openedMap() { g_opened.push_back("map"); }
void openedWorld() { g_opened.push_back("world"); }
void openedSides() { g_opened.push_back("sides"); }
void openedDiplomacy() { g_opened.push_back("diplomacy"); }
void openedItems() { g_opened.push_back("items"); }
// The argument is kept along with the word, which lets a test check the path the hub built.
void openedIntro(const char* file) { g_opened.push_back(std::string("intro ") + file); }
void openedCopy() { g_opened.push_back("copy"); }
void openedNew() { g_opened.push_back("new"); }
void exported(const char* folder) { g_opened.push_back(std::string("export ") + folder); }

// Fills the shared table that the main menu and the hub read: a button whose entry is empty stays
// locked and pressing it does nothing. The entries only record their call and open no screen, so a
// test can press one button after another on the same page.
void fillWholeFlow() {
    editor::PageFlow& f = editor::pageFlow();
    f.mapEditor = openedMap;
    f.worldPage = openedWorld;
    f.sidesPage = openedSides;
    f.diplomacyPage = openedDiplomacy;
    f.scenarioItems = openedItems;
    f.introText = openedIntro;
    f.copyScenario = openedCopy;
    f.newScenario = openedNew;
    f.exportPackage = exported;
}

// The record is global and outlives a test, so it is emptied before each one.
class EditorPages : public EditorScreens {
protected:
    void SetUp() override {
        EditorScreens::SetUp();
        g_opened.clear();
    }
};

TEST_F(EditorPages, ListRowsSortByNameWithoutCaseAndLeaveOutHostileFolders) {
    // Found in folder order; the names differ only in case for three.
    writeHeader("A1", "A1", "beta");
    writeHeader("A2", "A2", "Alpha");
    writeHeader("A3", "A3", "ALPHA");
    writeHeader("A4", "A4", "alpha");
    // Four folders a row must not be made from: the parent directory, a name of nine letters, an
    // empty name and one holding a path separator.
    writeHeader("B1", "..", "Up one");
    writeHeader("B2", "NINECHARS", "Too long");
    writeHeader("B3", "", "No folder");
    writeHeader("B4", "X\\Y", "A separator");
    openEditor();
    fillWholeFlow();
    for (int32_t popup : {8, 27}) {
        SCOPED_TRACE(popup);
        // The main menu's button 3 opens popup 8 and button 7 opens popup 27. Both popups have
        // their list in control 4, OK on button 2 and Cancel on button 3, so one body checks the
        // two.
        press(popup == 8 ? 3 : 7);
        ASSERT_EQ(screenId(), popupScreen(popup));
        // Names equal without case keep the order of their folders A2, A3, A4, and "beta" comes
        // last although its folder A1 was found first.
        EXPECT_EQ(listLines(4), (std::vector<std::string>{"Alpha", "ALPHA", "alpha", "beta"}));
        EXPECT_EQ(stateOf(2), 2) << "no line selected";
        xSetListSel(4, 1);
        // The selection was set by code and not by a click, so the page is refreshed before OK's
        // state is read again: 2 is locked, 0 is free.
        editor::refreshAndRedrawTop();
        EXPECT_EQ(stateOf(2), 0);
        testenv::keepScreenshot("editor_popup_" + std::to_string(popup));
        press(3);
        EXPECT_EQ(screenId(), 1);
    }
}

// A name of 31 wide letters does not fit a row: it is cut at a letter and
// closed by "...", and what is drawn keeps inside the list's frame; a name
// that fits stays whole. Thirteen rows lie inside the frame.
TEST_F(EditorPages, AWideNameIsCutToItsRowAndRowsKeepInsideTheFrame) {
    // One letter less than the 32 bytes of the name field, so a zero still ends the name.
    const std::string wide(31, 'W');
    writeHeader("A1", "A1", wide);
    writeHeader("A2", "A2", "Short");
    // With the two above this makes fourteen rows, one more than the frame holds. The names start
    // with Z so that they sort behind the two rows under test.
    for (int i = 0; i < 12; ++i) writeHeader("C" + std::to_string(i), "C" + std::to_string(i), "Z" + std::to_string(i));
    openEditor();
    fillWholeFlow();
    for (int32_t popup : {8, 27}) {
        SCOPED_TRACE(popup);
        press(popup == 8 ? 3 : 7);
        auto* list = dynamic_cast<xcListBox*>(xScreenStack.xFindCtrl(4));
        ASSERT_NE(list, nullptr);
        const std::vector<std::string> lines = listLines(4);
        ASSERT_GE(lines.size(), 2u);
        // By name: "Short", then the wide one.
        EXPECT_EQ(lines[0], "Short");
        const std::string& cut = lines[1];
        // Needed before the substr calls below: with fewer than three letters, size() - 3 would
        // wrap round to a huge number.
        ASSERT_GT(cut.size(), 3u);
        EXPECT_EQ(cut.substr(cut.size() - 3), "...");
        EXPECT_EQ(cut.substr(0, cut.size() - 3), std::string(cut.size() - 3, 'W'));
        // The text starts 6 pixels in and must end 4 before the right edge: in a list 300 wide it
        // may take up to 290, as 6 + 290 = 296.
        EXPECT_LE(6 + xGetTextWidth(cut.c_str(), list->fontId), list->width - 4) << "the row runs past the frame";
        EXPECT_LE(list->visibleRows * list->rowHeight + 2, list->height) << "the last row lies outside the frame";
        press(3);
    }
}

TEST_F(EditorPages, AnEmptyScenarioFolderKeepsOkLocked) {
    openEditor();
    fillWholeFlow();
    for (int32_t button : {3, 7}) {
        press(button);
        EXPECT_TRUE(listLines(4).empty());
        EXPECT_EQ(stateOf(2), 2);
        press(2);  // nothing chosen: the popup stays
        EXPECT_NE(screenId(), 1);
        // Cancel brings back the main menu, where the next button of the loop is to be found.
        press(3);
    }
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(EditorPages, TheHubOpensOnTheFolderTheHeaderNames) {
    // This header lies in FOUNDIN but names REAL. The list shows the name from the header it
    // found, while the hub's title comes from the header in REAL.
    writeHeader("FOUNDIN", "REAL", "Found elsewhere");
    writeHeader("REAL", "REAL", "The Real One");
    openEditor();
    press(3);
    ASSERT_EQ(listLines(4), (std::vector<std::string>{"Found elsewhere", "The Real One"}));
    xSetListSel(4, 0);
    press(2);
    EXPECT_EQ(screenId(), 3);
    EXPECT_STREQ(editor::currentScenarioName(), "REAL");
    EXPECT_EQ(textOf(1), "The Real One");

    // The export list writes the package of the header's folder too.
    fillWholeFlow();
    // Button 2 of the hub goes back to the main menu and button 7 there opens the export list. Row
    // 0 is again the header found in FOUNDIN, yet the export is given REAL.
    press(2);
    press(7);
    xSetListSel(4, 0);
    press(2);
    EXPECT_EQ(g_opened, (std::vector<std::string>{"export REAL"}));
}

TEST_F(EditorPages, AStandardScenarioInAnyCaseLocksTheEditingButtons) {
    std::filesystem::create_directories("EdData");
    // Written in mixed case, so neither "TWINFEN" nor "twinfen" below matches it letter for
    // letter.
    testenv::writeFile("EdData/Scenario.Lst", "TwinFen\r\nGRANDVEL\r\n");
    writeHeader("TWINFEN", "TWINFEN", "Twin Fens");
    writeHeader("WEST", "WEST", "Westmarch");
    openEditor();
    fillWholeFlow();
    const int32_t editing[] = {3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        bool standard;
    } const cases[] = {{"TWINFEN", true}, {"twinfen", true}, {"WEST", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0 means the hub opened; a refused name gives 1.
        ASSERT_EQ(editor::openScenarioHubScreen(c.name), 0);
        EXPECT_EQ(editor::currentScenarioIsStandard(), c.standard);
        // Only the buttons that change the scenario are locked; Copy (11) and Back (2) stay free
        // for a standard one too. Controls 9 and 10 carry text only when the scenario is standard.
        for (int32_t id : editing) EXPECT_EQ(stateOf(id), c.standard ? 2 : 0) << id;
        EXPECT_EQ(stateOf(11), 0);
        EXPECT_EQ(stateOf(2), 0);
        EXPECT_EQ(textOf(9).empty(), !c.standard);
        EXPECT_EQ(textOf(10).empty(), !c.standard);
        g_opened.clear();
        // Pressed in the order of the ids, 3 to 8, which is the order of the expected words from
        // "map" to the intro text.
        for (int32_t id : editing) press(id);
        if (c.standard) {
            EXPECT_TRUE(g_opened.empty()) << "a standard scenario is never changed";
            testenv::keepScreenshot("editor_page_3");
        } else {
            EXPECT_EQ(g_opened, (std::vector<std::string>{"map", "world", "sides", "diplomacy", "items",
                                                          "intro SCENARIO\\WEST\\INTRO.TXT"}));
        }
        g_opened.clear();
        press(11);
        EXPECT_EQ(g_opened, std::vector<std::string>{"copy"});
    }
    // The hub was opened three times without going back, and still one Back reaches the main menu,
    // so opened hubs do not pile up.
    press(2);
    EXPECT_EQ(screenId(), 1);
    EXPECT_STREQ(editor::currentScenarioName(), "WEST") << "the main menu keeps the current scenario";
}

TEST_F(EditorPages, EmptyPageFlowEntriesKeepTheirButtonsLocked) {
    writeHeader("WEST", "WEST", "Westmarch");
    openEditor();
    // The table is emptied with the menu already on the screen, so the refresh is needed for the
    // buttons to take their new states.
    editor::resetPageFlow();
    editor::refreshAndRedrawTop();
    // The main menu: the list, the credits, the export list and Quit lead
    // somewhere already.
    const struct {
        int32_t id;
        int state;
    } menu[] = {{1, 0}, {2, 2}, {3, 0}, {4, 2}, {5, 0}, {7, 0}, {8, 2}};
    for (const auto& b : menu) EXPECT_EQ(stateOf(b.id), b.state) << b.id;
    press(2);
    press(4);
    press(8);
    EXPECT_EQ(screenId(), 1);
    testenv::keepScreenshot("editor_page_1");
    ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
    for (int32_t id : {3, 4, 5, 6, 7, 8, 11}) EXPECT_EQ(stateOf(id), 2) << id;
    EXPECT_EQ(stateOf(2), 0);
    for (int32_t id : {3, 4, 5, 6, 7, 8, 11}) press(id);
    EXPECT_EQ(screenId(), 3);
    // Filled later, the entries unlock their buttons.
    editor::pageFlow().newScenario = openedNew;
    editor::pageFlow().mapEditor = openedMap;
    editor::refreshAndRedrawTop();
    EXPECT_EQ(stateOf(3), 0);
    EXPECT_EQ(stateOf(4), 2);
    // The first press is the hub's Back; the button 2 pressed after it is the main menu's own,
    // which leads to the newScenario entry.
    press(2);
    EXPECT_EQ(stateOf(2), 0);
    press(2);
    EXPECT_EQ(g_opened, std::vector<std::string>{"new"});
}

TEST_F(EditorPages, BackUpThenRestoreGivesThePicturesBack) {
    writeHeader("WEST", "WEST", "Westmarch");
    writeHeader("EAST", "EAST", "Eastmarch");
    testenv::writeFile("SCENARIO/WEST/STRAT_L.BMP", "large west");
    testenv::writeFile("SCENARIO/WEST/STRAT_S.BMP", "small west");
    openEditor();
    fillWholeFlow();
    ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
    press(3);  // the map: the pictures are backed up first
    EXPECT_EQ(g_opened, std::vector<std::string>{"map"});
    // One picture is changed and the other removed, so restoring has to overwrite a file as well
    // as bring one back.
    testenv::writeFile("SCENARIO/WEST/STRAT_L.BMP", "painted over");
    std::filesystem::remove("SCENARIO/WEST/STRAT_S.BMP");
    editor::restoreStrategicMapPictures();
    EXPECT_EQ(testenv::readFile("SCENARIO/WEST/STRAT_L.BMP"), "large west");
    EXPECT_EQ(testenv::readFile("SCENARIO/WEST/STRAT_S.BMP"), "small west");

    // A scenario without pictures never gets another's back.
    ASSERT_EQ(editor::openScenarioHubScreen("EAST"), 0);
    // Goes through the same back-up step for EAST, which has no pictures; restoring must then
    // leave the folder without any and not write WEST's two files there.
    press(3);
    editor::restoreStrategicMapPictures();
    EXPECT_FALSE(std::filesystem::exists("SCENARIO/EAST/STRAT_L.BMP"));
    EXPECT_FALSE(std::filesystem::exists("SCENARIO/EAST/STRAT_S.BMP"));
}

TEST_F(EditorPages, AHubNameTheSetterRefusesOpensNothing) {
    openEditor();
    // The test writes no WEST folder, so the setter judges the name alone. It stays the current
    // name when the hub is refused, which shows that nothing was changed before the refusal.
    ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
    EXPECT_EQ(editor::openScenarioHubScreen("..\\WEST"), 1);
    EXPECT_EQ(screenId(), 1);
    EXPECT_STREQ(editor::currentScenarioName(), "WEST");
}

}  // namespace
