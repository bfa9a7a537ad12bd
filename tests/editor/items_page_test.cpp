// The scenario items page and the item chooser: no ITEM.DAT opens empty at
// 50 % and Save creates it; a short file is read as far as it goes; an item
// named twice shows "Duplicates" and locks Save; a slot filled through the
// chooser, whose list is sorted with its "-" line, marks the set's items
// with "* " and leaves out a file whose stored base name is not plain.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "editor/item_chooser.h"
#include "editor/items_page.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

TEST(ScenarioItemFile, AWholeFileIsTakenAShortOneIsNoItemSet) {
    ItemListFile whole{};
    whole.percent = 7;
    rec::setName(whole.always[0], "sword");
    rec::setName(whole.special[7], "crown");
    std::string bytes(reinterpret_cast<const char*>(&whole), sizeof whole);
    bytes[2 + 8] = 'X';  // a name without its end
    bool read = false;
    const ItemListFile full = editor::parseScenarioItemFile(bytes, &read);
    EXPECT_TRUE(read);
    EXPECT_EQ(full.percent, 7);
    EXPECT_EQ(full.always[0][8], 0) << "ended within its field";
    EXPECT_EQ(rec::nameOf(full.special[7]), "crown");
    // The game reads a short file as no items: the page shows nothing of it.
    const ItemListFile cut = editor::parseScenarioItemFile(bytes.substr(0, 100), &read);
    EXPECT_FALSE(read);
    EXPECT_EQ(cut.percent, 50);
    EXPECT_EQ(rec::nameOf(cut.always[0]), "");
    EXPECT_EQ(editor::parseScenarioItemFile("").percent, 50);
}

class ItemsPage : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
    }
    void open() {
        ASSERT_EQ(editor::openScenarioItemsPage(), 0);
        pump();
        ASSERT_EQ(screenId(), editor::kItemsPage);
    }
    static void chooseLine(int line) {
        xSetListSel(4, line);
        press(2);
    }
};

TEST_F(ItemsPage, NoFileOpensEmptyAndSaveCreatesIt) {
    open();
    EXPECT_EQ(textOf(49), "50 %");
    EXPECT_EQ(textOf(7), "1. -");
    EXPECT_EQ(textOf(46), "8. -");
    EXPECT_EQ(stateOf(2), 0);
    press(2);
    EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    const std::string saved = scenarioFile("ITEM.DAT");
    ASSERT_EQ(saved.size(), 362u);
    EXPECT_EQ(le16(saved, 0), 50);
}

TEST_F(ItemsPage, ChooserFillsSlotsAndDuplicatesLockSave) {
    // A file whose stored base name would leave ITEMS\ is not offered.
    std::string bad = testenv::readFile("ITEMS/amulet.ITM");
    ASSERT_EQ(bad.size(), 216u);
    std::memcpy(bad.data(), "Aaa Strange\0", 12);
    std::memcpy(bad.data() + 160, "..\\x\0", 5);
    ownItemsFolder();
    testenv::writeFile("ITEMS/strange.ITM", bad);
    fs::remove("SCENARIO/WEST/ITEM.DAT");
    open();

    const std::vector<editor::ItemChoice> choices = editor::listItemChoices(true);
    ASSERT_GT(choices.size(), 3u);
    for (const editor::ItemChoice& c : choices) EXPECT_NE(c.name, "Aaa Strange");
    for (size_t i = 1; i < choices.size(); ++i)
        EXPECT_LE(strcasecmp(choices[i - 1].name.c_str(), choices[i].name.c_str()), 0) << i;

    press(51);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kItemChooserPopup));
    testenv::keepScreenshot("editor_popup_5");
    // The "-" line sorts with the rest; choose the first real item.
    int line = 0;
    while (choices[size_t(line)].file.empty()) ++line;
    const editor::ItemChoice first = choices[size_t(line)];
    chooseLine(line);
    EXPECT_EQ(screenId(), editor::kItemsPage);
    EXPECT_EQ(textOf(7), "1. " + first.name);
    EXPECT_EQ(stateOf(2), 0);

    // The set's items are marked in the chooser.
    press(83);
    EXPECT_EQ(xGetListText(4, line), "* " + first.name);
    chooseLine(line);
    EXPECT_EQ(textOf(47), "Duplicates");
    EXPECT_EQ(stateOf(2), 2);
    testenv::keepScreenshot("editor_page_5");
    press(2);
    EXPECT_EQ(screenId(), editor::kItemsPage) << "Save is locked";
    // Cancel in the chooser keeps the slot; "-" empties it.
    press(83);
    press(3);
    EXPECT_EQ(textOf(47), "Duplicates");
    press(83);
    int none = 0;
    while (!choices[size_t(none)].file.empty()) ++none;
    chooseLine(none);
    EXPECT_EQ(textOf(47), "");
    EXPECT_EQ(textOf(39), "1. -");
    press(2);
    EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    EXPECT_EQ(textAt(scenarioFile("ITEM.DAT"), 2), first.file);
}

// Two item files of one name show on the page as in the chooser opened
// from it: the name and the file, "Ash staff  (ashstaf3)"; an item whose
// name no other file bears shows its name alone.
TEST_F(ItemsPage, ItemsOfOneNameShowTheirFilesAsTheChooserDoes) {
    ownItemsFolder();
    std::string copy = testenv::readFile("ITEMS/ashstaff.ITM");
    ASSERT_EQ(copy.size(), 216u);
    copy.replace(160, 9, std::string("ashstaf3") + '\0');
    testenv::writeFile("ITEMS/ashstaf3.ITM", copy);
    ItemListFile set{};
    set.percent = 50;
    rec::setName(set.always[0], "ashstaff");
    rec::setName(set.always[1], "ashstaf3");
    rec::setName(set.special[0], "amulet");
    ASSERT_TRUE(writeItemList(set));
    open();
    EXPECT_EQ(textOf(7), "1. Ash staff  (ashstaff)");
    EXPECT_EQ(textOf(8), "2. Ash staff  (ashstaf3)");
    const std::string amulet = editor::readItemName("amulet");
    ASSERT_FALSE(amulet.empty());
    EXPECT_EQ(textOf(39), "1. " + amulet);
    // The chooser marks the set's items: each such line is its slot's label.
    press(51);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kItemChooserPopup));
    std::set<std::string> marked;
    const int lines = int(editor::listItemChoices(true).size());
    for (int line = 0; line < lines; ++line) {
        const std::string text = xGetListText(4, line);
        if (text.rfind("* ", 0) == 0) marked.insert(text.substr(2));
    }
    press(3);
    EXPECT_EQ(marked, (std::set<std::string>{textOf(7).substr(3), textOf(8).substr(3), textOf(39).substr(3)}));
}

}  // namespace
