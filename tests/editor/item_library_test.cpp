// The item library, opened from the main menu: a new item takes value 500
// and kind 2 and is written whole; save-as onto an existing file shows
// notice 107 and writes nothing; a standard item opens with Save locked;
// typed file names are made plain; a write that fails keeps the item
// modified, shows the not-written notice and keeps the old file; a file
// whose stored base name is not plain does not open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/item_library.h"
#include "editor/main_menu.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

constexpr int kNotice = 104;

class ItemLibrary : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
        // A folder of its own: the library writes there.
        const fs::path kitItems = fs::read_symlink("ITEMS");
        fs::remove("ITEMS");
        fs::copy(kitItems, "ITEMS");
        press(4);
        ASSERT_EQ(screenId(), editor::kItemLibraryPage);
    }
    static editor::LibraryState& lib() { return editor::itemLibrary(); }
};

TEST_F(ItemLibrary, NewItemDefaultsAndSave) {
    EXPECT_EQ(stateOf(5), 2) << "nothing to save yet";
    EXPECT_EQ(textOf(8), xTextTable.xGetText(106, 0));
    // New, by the button and the text entry: the typed name made plain.
    armSteps({[] { xSetEntryText(3, "my ring.x"); }, activate(5)});
    press(3);
    EXPECT_TRUE(stepsDone());
    EXPECT_TRUE(lib().loaded);
    EXPECT_TRUE(lib().modified);
    const std::string file = rec::nameOf(lib().record.item.shortName);
    EXPECT_EQ(file, editor::cleanItemFileName("my ring.x"));
    EXPECT_LE(file.size(), 8u);
    EXPECT_EQ(lib().record.item.value, 500);
    EXPECT_EQ(lib().record.item.valueClass, 2);
    EXPECT_EQ(textOf(21), "500");
    EXPECT_EQ(stateOf(5), 0);
    xSetEntryText(10, "Ring of Dawn");
    xcEvent ev{};
    ev.xSet(xEV_TEXT_CHANGED, 10, 0, 0, 0, 0, 0);
    ev.xPost();
    pump();
    testenv::keepScreenshot("editor_page_2");
    press(5);
    EXPECT_FALSE(lib().modified);
    const std::string saved = testenv::readFile("ITEMS/" + file + ".ITM");
    ASSERT_EQ(saved.size(), 218u);
    EXPECT_EQ(textAt(saved, 0), "Ring of Dawn");
    EXPECT_EQ(textAt(saved, 160), file);
    EXPECT_EQ(le16(saved, 180), 500);
    EXPECT_EQ(saved[178], 2);

    // Save as onto an existing file: notice 107, nothing written.
    std::string first;
    armSteps({check([&] { first = textOf(4); }), activate(3)});
    EXPECT_FALSE(editor::saveLibraryItemAs("amulet"));
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(first, xTextTable.xGetText(107, 0));
    EXPECT_EQ(testenv::readFile("ITEMS/amulet.ITM").size(), 216u);
    EXPECT_EQ(rec::nameOf(lib().record.item.shortName), file);
    // New onto an existing file: the same notice, the item unchanged.
    armSteps({activate(3)});
    editor::newLibraryItem("AMULET");
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(rec::nameOf(lib().record.item.name), "Ring of Dawn");
}

TEST_F(ItemLibrary, StandardItemsOpenWithSaveLocked) {
    editor::openLibraryItem("ashstaff");
    ASSERT_TRUE(lib().loaded);
    EXPECT_TRUE(lib().standard);
    EXPECT_EQ(stateOf(5), 2);
    EXPECT_EQ(stateOf(6), 0);
    // Saved under a new name it is an ordinary file; Save stays locked until
    // it is opened again.
    EXPECT_TRUE(editor::saveLibraryItemAs("mystaff"));
    EXPECT_EQ(stateOf(5), 2);
    EXPECT_EQ(testenv::readFile("ITEMS/mystaff.ITM").size(), 218u);
    editor::openLibraryItem("mystaff");
    EXPECT_FALSE(lib().standard);
    EXPECT_EQ(stateOf(5), 0);
}

TEST_F(ItemLibrary, AFailedWriteKeepsTheItemModifiedAndTheOldFile) {
    editor::openLibraryItem("amulet");
    ASSERT_TRUE(editor::saveLibraryItemAs("mine"));
    editor::openLibraryItem("mine");
    ASSERT_FALSE(lib().standard);
    lib().modified = true;
    fs::remove("ITEMS/mine.ITM");
    fs::create_directory("ITEMS/mine.ITM");
    armSteps({check([] { EXPECT_EQ(screenId(), kNotice); }), activate(3)});
    press(5);
    EXPECT_TRUE(stepsDone());
    EXPECT_TRUE(lib().modified);
    EXPECT_TRUE(fs::is_directory("ITEMS/mine.ITM"));
}

TEST_F(ItemLibrary, AStoredNameThatIsNotPlainDoesNotOpen) {
    std::string bad = testenv::readFile("ITEMS/amulet.ITM");
    std::memcpy(bad.data() + 160, "..\\x\0", 5);
    testenv::writeFile("ITEMS/bad.ITM", bad);
    editor::openLibraryItem("bad");
    EXPECT_FALSE(lib().loaded);
    EXPECT_LE(editor::cleanItemFileName("abcdefghijkl").size(), 8u);
}

}  // namespace
