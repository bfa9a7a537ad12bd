// Work not saved is never lost without the one question: every page that
// holds work (the map page, world, sides, diplomacy, scenario items and the
// item library) is changed and then left by each of its ways out (Back or
// the map menu's "Leave without saving", Ctrl+Q, the window's close box, the
// library's New and Open). Each asks the same question, naming what Yes
// does; No keeps the page and the change with the file untouched, "Don't
// save" goes on with the file untouched, Yes writes the change and goes on.
// A popup holding settings under the close box is asked about first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/diplomacy_page.h"
#include "editor/diplomacy_record.h"
#include "editor/ed_record.h"
#include "editor/item_library.h"
#include "editor/items_page.h"
#include "editor/main_menu.h"
#include "editor/map_menu.h"
#include "editor/map_objects.h"
#include "editor/program_hooks.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/sides_page.h"
#include "editor/world_page.h"
#include "editor/boxes.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

constexpr int kHub = 3, kMainMenu = 1, kTextEntry = 102, kItemChooser = 105;
constexpr int kYes = 2, kNo = 3, kDontSave = 8;
// The list of the standard items (the first is one).
constexpr const char* kStandardItems = "EdData/Item.Lst";

void slide(int32_t id, int value) {
    xSetSliderPos(id, value);
    screeninput::post(xEV_SLIDER, id, -1, -1);
    screeninput::pump();
}

// Yes (2), "Don't save" (8) and No (3) of the question on top, shown, left
// to right, none over another.
bool answersInARow() {
    int32_t right = -1;
    for (int32_t id : {2, 8, 3}) {
        const auto* b = dynamic_cast<const xcControl*>(xScreenStack.xFindCtrl(id));
        if (!b || !b->xShown() || b->xLeft() <= right) return false;
        right = b->xLeft() + b->width - 1;
    }
    return true;
}

std::string entry(int32_t id) {
    char buffer[256] = {};
    xGetEntryText(id, buffer, sizeof buffer);
    return buffer;
}

// One way out of a page: how it is taken, the words of Yes's line, the
// steps after the answer (what the way opens next) and whether the page
// was left.
struct Way {
    const char* name;
    std::string yesLine;
    std::function<void()> take;
    std::vector<Step> after;
    std::function<bool()> left;
};

struct PageCase {
    const char* name;
    int screen;
    std::function<void()> open;
    std::function<void(int)> change;  // a change of its own for each n
    std::function<std::string()> shown;
    std::string file;  // what Save writes
    std::vector<Way> ways;
};

class UnsavedWork : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
        ownItemsFolder();
    }

    static Way back(int32_t button, int target) {
        return {"Back",
                "Yes saves it, then goes back.",
                [button] { press(button); },
                {},
                [target] { return screenId() == target; }};
    }
    static Way ctrlQ(int target) {
        return {"Ctrl+Q",
                "Yes saves it, then goes back.",
                [] {
                    screeninput::post(xEV_KEY, 17, -1, -1);
                    pump();
                },
                {},
                [target] { return screenId() == target; }};
    }
    Way closeBox() {
        return {"the close box",
                "Yes saves it, then closes the editor.",
                [this] { closeAnswer_ = editor::canCloseEditor(); },
                {},
                [this] { return closeAnswer_ == 1; }};
    }

    // The pages of a scenario, each with its ways out.
    std::vector<PageCase> scenarioPages() {
        const auto mapMenuLeave = Way{"the map menu's Leave without saving",
                                      "Yes saves it, then goes back.",
                                      [] { editor::doMapEditorMenuCommand(editor::kLineLeaveUnsaved); },
                                      {},
                                      [] { return screenId() == kHub; }};
        return {
            {"the map page",
             editor::kMapEditorScreen,
             [] {
                 ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
                 pump();
                 press(3);
                 ASSERT_EQ(screenId(), editor::kMapEditorScreen);
             },
             [](int n) { rec::setName(editor::ed.City[0].file.name, ("Keep " + std::to_string(n)).c_str()); },
             [] { return rec::nameOf(editor::ed.City[0].file.name); },
             "SCENARIO/WEST/CITY.DAT",
             {mapMenuLeave, ctrlQ(kHub), closeBox()}},
            {"the world page",
             editor::kWorldPage,
             [this] { openPage(editor::openWorldScreen, editor::kWorldPage); },
             [](int n) { xSetEntryText(25, ("Described " + std::to_string(n)).c_str()); },
             [] { return entry(25); },
             "SCENARIO/WEST/SCENARIO.DAT",
             {back(3, kHub), ctrlQ(kHub), closeBox()}},
            {"the sides page",
             editor::kSidesPage,
             [this] { openPage(editor::openSidesPage, editor::kSidesPage); },
             [](int n) { xSetEntryText(13, ("Realm " + std::to_string(n)).c_str()); },
             [] { return entry(13); },
             "SCENARIO/WEST/SIDES.DAT",
             {back(3, kHub), ctrlQ(kHub), closeBox()}},
            {"the diplomacy page",
             editor::kDiplomacyPage,
             [this] { openPage(editor::openDiplomacyScreen, editor::kDiplomacyPage); },
             // The first relation's chance, moved in its record popup.
             [](int n) {
                 press(78);
                 ASSERT_EQ(screenId(), editor::popupScreen(editor::kDiplomacyRecordPopup));
                 slide(7, 10 + n);
                 press(2);
                 ASSERT_EQ(screenId(), editor::kDiplomacyPage);
             },
             [] { return textOf(64); },
             "SCENARIO/WEST/DIPLOM.INI",
             {back(3, kHub), ctrlQ(kHub), closeBox()}},
            {"the scenario items page",
             editor::kItemsPage,
             [this] { openPage(editor::openScenarioItemsPage, editor::kItemsPage); },
             [](int n) { slide(50, 10 + n); },
             [] { return textOf(49); },
             "SCENARIO/WEST/ITEM.DAT",
             {back(3, kHub), ctrlQ(kHub), closeBox()}},
        };
    }

    int closeAnswer_ = -1;
};

TEST_F(UnsavedWork, EveryPageAsksTheOneQuestionOnEveryWayOut) {
    const std::string libraryItem = "SPARE";
    const auto openLibrary = [&] {
        ASSERT_EQ(editor::openEditorMainMenuScreen(), 0);
        pump();
        press(4);
        ASSERT_EQ(screenId(), editor::kItemLibraryPage);
        editor::openLibraryItem(libraryItem.c_str());
        ASSERT_TRUE(editor::itemLibrary().loaded);
    };
    // A library item of its own, not standard.
    ASSERT_EQ(editor::openItemLibraryScreen(), 0);
    screeninput::pump();
    editor::newLibraryItem(libraryItem.c_str());
    ASSERT_TRUE(editor::saveLibraryItem());

    bool entryOpened = false;
    const Way newItem{"New",
                      "Yes saves it, then makes a new item.",
                      [] { press(3); },
                      {check([&] { entryOpened = screenId() == kTextEntry; }), activate(6)},
                      [&] { return std::exchange(entryOpened, false); }};
    const Way openItem{"Open",
                       "Yes saves it, then opens another item.",
                       [] { press(4); },
                       {},
                       [] {
                           const bool chooser = screenId() == kItemChooser;
                           if (chooser) press(3);
                           return chooser;
                       }};

    std::vector<PageCase> pages = scenarioPages();
    pages.push_back(
        {"the item library",
         editor::kItemLibraryPage,
         openLibrary,
         [](int n) { slide(22, 600 + n); },
         [] { return textOf(21); },
         "ITEMS/" + libraryItem + ".ITM",
         {back(2, kMainMenu), ctrlQ(kMainMenu), closeBox(), newItem, openItem}});
    int n = 0;
    for (const PageCase& p : pages) {
        for (const Way& way : p.ways) {
            SCOPED_TRACE(std::string(p.name) + ", " + way.name);
            // Unchanged, the way goes on without a question.
            p.open();
            armSteps(way.after);
            way.take();
            EXPECT_TRUE(way.left()) << "nothing changed: it goes on at once";
            for (const int answer : {kNo, kDontSave, kYes}) {
                SCOPED_TRACE(answer == kNo ? "No" : answer == kYes ? "Yes" : "Don't save");
                p.open();
                p.change(++n);
                const std::string shown = p.shown(), before = testenv::readFile(p.file);
                std::string title, yesLine;
                bool threeInARow = false;
                std::vector<Step> steps = {check([&] {
                                               title = textOf(1);
                                               yesLine = textOf(5);
                                               threeInARow = answersInARow();
                                           }),
                                           activate(answer)};
                if (answer != kNo) steps.insert(steps.end(), way.after.begin(), way.after.end());
                armSteps(steps);
                way.take();
                EXPECT_TRUE(stepsDone()) << "no question was asked";
                EXPECT_EQ(title, "Changes not saved");
                EXPECT_EQ(yesLine, way.yesLine);
                EXPECT_TRUE(threeInARow) << "Yes, Don't save and No stand apart, in that order";
                if (answer == kNo) {
                    EXPECT_FALSE(way.left());
                    EXPECT_EQ(screenId(), p.screen);
                    EXPECT_EQ(p.shown(), shown) << "No keeps the change on the page";
                    EXPECT_TRUE(testenv::readFile(p.file) == before) << "No writes nothing";
                } else if (answer == kDontSave) {
                    EXPECT_TRUE(way.left());
                    EXPECT_TRUE(testenv::readFile(p.file) == before) << "Don't save writes nothing";
                } else {
                    EXPECT_TRUE(way.left());
                    EXPECT_FALSE(testenv::readFile(p.file) == before) << "Yes writes the change";
                }
            }
        }
    }
}

// Yes saves, then goes on: a save that fails (its file cannot be replaced)
// says why and keeps the page with the change on every way out, and so
// does one that is cancelled (a standard item's Save as prompt).
TEST_F(UnsavedWork, AYesWhoseSaveFailsOrIsCancelledKeepsThePage) {
    std::vector<PageCase> pages = scenarioPages();
    // A standard item, which Yes saves under a name asked for.
    const std::string list = testenv::readFile(kStandardItems);
    const std::string standard = list.substr(0, list.find_first_of("\r\n"));
    ASSERT_FALSE(standard.empty());
    pages.push_back({"the item library on a standard item",
                     editor::kItemLibraryPage,
                     [standard] {
                         ASSERT_EQ(editor::openEditorMainMenuScreen(), 0);
                         pump();
                         press(4);
                         ASSERT_EQ(screenId(), editor::kItemLibraryPage);
                         editor::openLibraryItem(standard.c_str());
                         ASSERT_TRUE(editor::itemLibrary().loaded && editor::itemLibrary().standard);
                     },
                     [](int n) { slide(22, 600 + n); },
                     [] { return textOf(21); },
                     "",
                     {back(2, kMainMenu), ctrlQ(kMainMenu), closeBox()}});
    int n = 0;
    for (const PageCase& p : pages) {
        for (const Way& way : p.ways) {
            SCOPED_TRACE(std::string(p.name) + ", " + way.name);
            p.open();
            p.change(++n);
            const std::string shown = p.shown();
            // The file the save replaces made a folder: the write fails.
            const bool failing = !p.file.empty();
            if (failing) {
                fs::rename(p.file, p.file + ".OLD");
                fs::create_directory(p.file);
            }
            int after = 0;
            armSteps({activate(kYes), check([&] { after = screenId(); }), activate(failing ? 3 : 6)});
            way.take();
            EXPECT_TRUE(stepsDone());
            EXPECT_EQ(after, failing ? editor::popupScreen(editor::kNoticePopup) : kTextEntry)
                << "a failed save says why; a standard item asks for a name";
            EXPECT_FALSE(way.left());
            EXPECT_EQ(screenId(), p.screen) << "the page stays";
            EXPECT_EQ(p.shown(), shown) << "with the change";
            if (failing) {
                fs::remove(p.file);
                fs::rename(p.file + ".OLD", p.file);
            }
            // Left without it, for the next way.
            armSteps({activate(kDontSave)});
            way.take();
            if (!way.left()) {
                ADD_FAILURE() << "Don't save did not leave";
            }
        }
    }
}

// The close box over a popup that holds settings: its question comes first
// (No keeps the popup and what was set in it; Yes presses its OK, so the
// page holds the change and is asked about next; "Drop it" its Cancel, and
// the page, unchanged, lets the run end). A close request while a question
// is open waits for its answer.
TEST_F(UnsavedWork, TheCloseBoxAsksAboutAnOpenPopupFirst) {
    const int popup = editor::popupScreen(editor::kDiplomacyRecordPopup);
    const std::string file = scenarioFile("DIPLOM.INI");
    openPage(editor::openDiplomacyScreen, editor::kDiplomacyPage);
    const int16_t chance = editor::diplomacyTable().records[0].percent;
    const auto openRecord = [] {
        press(78);
        ASSERT_EQ(screenId(), editor::popupScreen(editor::kDiplomacyRecordPopup));
        slide(7, 77);
    };
    openRecord();
    std::vector<std::string> titles;
    const Step title = check([&] { titles.push_back(textOf(1)); });

    armSteps({title, activate(kNo)});
    EXPECT_EQ(editor::canCloseEditor(), 0);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), popup);
    EXPECT_EQ(xGetSliderPos(7), 77);

    armSteps({title, activate(kDontSave)});
    EXPECT_EQ(editor::canCloseEditor(), 1) << "dropped, the page holds nothing to ask about";
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), editor::kDiplomacyPage);
    EXPECT_EQ(editor::diplomacyTable().records[0].percent, chance);

    openRecord();
    armSteps({title, activate(kYes), title, keep("editor_popup_3_changes"), activate(kNo)});
    EXPECT_EQ(editor::canCloseEditor(), 0) << "kept, the page's No keeps the run";
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), editor::kDiplomacyPage);
    EXPECT_EQ(editor::diplomacyTable().records[0].percent, 77);
    EXPECT_EQ(scenarioFile("DIPLOM.INI"), file);
    EXPECT_EQ(titles, (std::vector<std::string>{"Changes not kept", "Changes not kept", "Changes not kept",
                                                "Changes not saved"}));

    // A close request while Back's question is open waits for its answer:
    // no second question over the first.
    int during = -1;
    armSteps({check([&] { during = editor::canCloseEditor(); }), activate(kNo)});
    press(3);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(during, 0);
    EXPECT_EQ(screenId(), editor::kDiplomacyPage);
}

}  // namespace
