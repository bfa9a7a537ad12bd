// The item library, opened from the main menu: a new item takes value 500
// and kind 2 and is written whole; save-as onto an existing file shows
// notice 107 and writes nothing; a standard item opens with Save locked;
// typed file names are made plain; a write that fails keeps the item
// modified, shows the not-written notice and keeps the old file; a file
// whose stored base name is not plain does not open; every reader of an
// item file refuses and reads the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/item_chooser.h"
#include "editor/item_library.h"
#include "editor/main_menu.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

constexpr int kNotice = 104, kQuestion = 103, kYes = 2;

class ItemLibrary : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
        ownItemsFolder();
        press(4);
        ASSERT_EQ(screenId(), editor::kItemLibraryPage);
    }
    static editor::LibraryState& lib() { return editor::itemLibrary(); }
};

TEST_F(ItemLibrary, NewItemDefaultsAndSave) {
    EXPECT_EQ(stateOf(5), 2) << "nothing to save yet";
    EXPECT_EQ(textOf(8), xTextTable.xGetText(106, 0));
    // New, by the button and the text entry: the typed name made plain.
    armSteps({[] { xSetEntryText(3, "myring.x"); }, activate(5)});
    press(3);
    EXPECT_TRUE(stepsDone());
    EXPECT_TRUE(lib().loaded);
    EXPECT_TRUE(lib().modified);
    const std::string file = rec::nameOf(lib().record.item.shortName);
    EXPECT_EQ(file, editor::cleanItemFileName("myring.x"));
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

// A standard item opens with Save locked; saved under a new name the page
// is the new file's: Save opens, and a change left by Back with Yes is
// written to the new file without a name asked again, the standard file
// untouched.
TEST_F(ItemLibrary, StandardItemsOpenWithSaveLockedAndSavedAsAreTheNewFiles) {
    const std::string standard = testenv::readFile("ITEMS/ashstaff.ITM");
    editor::openLibraryItem("ashstaff");
    ASSERT_TRUE(lib().loaded);
    EXPECT_TRUE(lib().standard);
    EXPECT_EQ(stateOf(5), 2);
    EXPECT_EQ(stateOf(6), 0);
    armSteps({[] { xSetEntryText(3, "ashstaf3"); }, activate(5)});
    press(6);
    ASSERT_TRUE(stepsDone());
    EXPECT_EQ(textOf(8), "ashstaf3");
    EXPECT_FALSE(lib().standard);
    EXPECT_EQ(stateOf(5), 0) << "Save is the new file's";
    const std::string written = testenv::readFile("ITEMS/ashstaf3.ITM");
    ASSERT_EQ(written.size(), 218u);

    const int value = le16(written, 180);
    xSetSliderPos(22, value + 10);
    xcEvent ev{};
    ev.xSet(xEV_SLIDER, 22, -1, 0, 0, 0, 0);
    ev.xPost();
    pump();
    ASSERT_TRUE(lib().modified);
    bool asked = false;
    armSteps({check([&] { asked = screenId() == kQuestion; }), activate(kYes)});
    press(2);
    EXPECT_TRUE(stepsDone()) << "Yes asked for something more than the question";
    EXPECT_TRUE(asked);
    EXPECT_EQ(screenId(), editor::kMainMenuPage);
    const std::string saved = testenv::readFile("ITEMS/ashstaf3.ITM");
    ASSERT_EQ(saved.size(), 218u);
    EXPECT_EQ(le16(saved, 180), value + 10);
    EXPECT_EQ(textAt(saved, 160), "ashstaf3");
    EXPECT_EQ(testenv::readFile("ITEMS/ashstaff.ITM"), standard);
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

// One item file reader answers the game's set-up, the editor's chooser,
// slot names and library, and the kit's check alike: a file shorter than
// the item record, or whose name or short name has no end, is refused
// everywhere (the library says why); a longer one is read, and the value
// the library keeps after the record comes back.
TEST_F(ItemLibrary, EveryReaderOfAnItemFileGivesTheSameAnswer) {
    const std::string kit = testenv::readFile("ITEMS/amulet.ITM");
    ASSERT_EQ(kit.size(), 216u);
    struct Case {
        const char* file;
        std::string bytes;
        bool read;
        int value;
    };
    auto named = [&kit](const char* file) {
        std::string b = kit;
        std::memset(b.data() + 160, 0, 9);
        std::memcpy(b.data() + 160, file, std::strlen(file));
        return b;
    };
    auto unended = [&](const char* file, size_t at, size_t size) {
        std::string b = named(file);
        std::memset(b.data() + at, 'x', size);
        return b;
    };
    const Case cases[] = {
        {"kitmade", named("kitmade"), true, 0},
        {"library", named("library") + std::string("\x07\x00", 2), true, 7},
        {"longer", named("longer") + std::string(84, '\x01'), true, 0x0101},
        {"oneshort", named("oneshort").substr(0, 215), false, 0},
        {"stub", named("stub").substr(0, 100), false, 0},
        {"noend", unended("noend", 0, 32), false, 0},
        {"shortend", unended("shortend", 160, 9), false, 0},
        {"nofile", "", false, 0},
    };
    for (const Case& c : cases)
        if (!c.bytes.empty()) testenv::writeFile(std::string("ITEMS/") + c.file + ".ITM", c.bytes);
    const std::vector<editor::ItemChoice> choices = editor::listItemChoices(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        char name[9] = {};
        rec::setName(name, c.file);
        ItemRecord game{};
        EXPECT_EQ(readItemFile(name, game), c.read) << "the game, the editor's placements and the kit";
        EXPECT_EQ(!editor::readItemName(c.file).empty(), c.read) << "the items page's slot names";
        const bool listed = std::any_of(choices.begin(), choices.end(),
                                        [&](const editor::ItemChoice& e) { return e.file == c.file; });
        EXPECT_EQ(listed, c.read) << "the item chooser";
        lib() = editor::LibraryState{};
        std::string notice;
        if (!c.read) armSteps({check([&] { notice = screenId() == kNotice ? textOf(4) : ""; }), activate(3)});
        editor::openLibraryItem(c.file);
        EXPECT_TRUE(stepsDone());
        EXPECT_EQ(lib().loaded, c.read) << "the item library";
        if (c.read) {
            EXPECT_EQ(lib().record.value, c.value);
        }
        else EXPECT_NE(notice.find(std::string(c.file) + ".ITM"), std::string::npos) << notice;
    }
}

TEST_F(ItemLibrary, AStoredNameThatIsNotPlainDoesNotOpen) {
    std::string bad = testenv::readFile("ITEMS/amulet.ITM");
    std::memcpy(bad.data() + 160, "..\\x\0", 5);
    testenv::writeFile("ITEMS/bad.ITM", bad);
    armSteps({check([] { EXPECT_EQ(screenId(), kNotice); }), activate(3)});
    editor::openLibraryItem("bad");
    EXPECT_TRUE(stepsDone());
    EXPECT_FALSE(lib().loaded);
    EXPECT_LE(editor::cleanItemFileName("abcdefghijkl").size(), 8u);
}

// A standard item saved under a new file keeps its name: the chooser shows
// the file beside each of the two, so that they read apart, and a name too
// long to leave room for it is cut, never the file. An item of its own name
// shows the name alone.
TEST_F(ItemLibrary, TheChooserTellsItemsOfOneNameApartByTheirFiles) {
    editor::openLibraryItem("amulet");
    const std::string amulet = rec::nameOf(lib().record.item.name);
    ASSERT_TRUE(editor::saveLibraryItemAs("amulet2"));
    const std::string longName(31, 'W');
    for (const char* file : {"longa", "longb"}) {
        editor::newLibraryItem(file);
        rec::setName(lib().record.item.name, longName.c_str());
        ASSERT_TRUE(editor::saveLibraryItem());
    }
    press(4);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kItemChooserPopup));
    std::vector<std::string> lines;
    for (int k = 0; xGetListText(4, k)[0]; ++k) lines.push_back(xGetListText(4, k));
    testenv::keepScreenshot("editor_item_chooser_twins");
    // The line ending "(<file>)", the file in any case.
    auto lower = [](std::string t) {
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    auto lineOf = [&](const std::string& file) {
        const std::string tail = "  (" + file + ")";
        for (const std::string& l : lines)
            if (l.size() > tail.size() && lower(l.substr(l.size() - tail.size())) == tail) return l;
        return std::string();
    };
    EXPECT_EQ(lower(lineOf("amulet")), lower(amulet + "  (amulet)"));
    EXPECT_EQ(lower(lineOf("amulet2")), lower(amulet + "  (amulet2)"));
    for (const char* file : {"longa", "longb"}) {
        const std::string l = lineOf(file);
        ASSERT_FALSE(l.empty()) << file;
        EXPECT_EQ(l.rfind("WWW", 0), 0u) << l;
        EXPECT_LE(xGetTextWidth(l.c_str(), 3), 284 - 10) << l;
    }
    // An item no other shares its name with: the name alone.
    const std::string staff = editor::readItemName("ashstaff");
    ASSERT_FALSE(staff.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), staff), lines.end());
    press(3);
}

}  // namespace
