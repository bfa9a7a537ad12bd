// Every prompt of the editor that asks for text goes with one Escape, typed
// while its entry takes the typing, as its Cancel goes: nothing typed is
// kept and nothing is written. The text entry (the item library's New and
// Save as, both questions of the hub's Copy) and the popups with entries and
// a Cancel (a new scenario, the introduction, a side's army set, a hero).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/army_popups.h"
#include "editor/ed_record.h"
#include "editor/intro_text.h"
#include "editor/item_library.h"
#include "editor/main_menu.h"
#include "editor/map_objects.h"
#include "editor/new_scenario.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/side_army_sets.h"
#include "editor/sides_page.h"
#include "editor/site_popup.h"
#include "engine/shell.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

// Both are compared with screenId(): the first is the prompt a button brings up, the second the
// page that has to be back once the introduction is closed.
constexpr int kTextEntry = 102, kHub = 3;

// Sends the characters straight to the shell's key dispatch, then pumps once for the whole text.
// The cast keeps a character above 127 from arriving as a negative key code where char is signed.
void typeNow(const std::string& text) {
    for (char ch : text) xShellView.xDispatchKey(static_cast<unsigned char>(ch), 1);
    screeninput::pump();
}

class TextPrompts : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
        ownItemsFolder();
    }
};

// The text entry, asked for by a button: typing, then Escape.
TEST_F(TextPrompts, EscapeCancelsTheTextEntryAtOnce) {
    bool sawPrompt = false;
    // One step serves every case. It holds sawPrompt by reference, so the flag has to outlive the
    // armed steps and be cleared before each case.
    const Step seen = check([&] { sawPrompt = screenId() == kTextEntry; });
    const struct {
        const char* name;
        std::function<void()> open;  // the page
        std::vector<Step> before;    // the steps up to the prompt that is escaped
        int32_t button;
        std::function<bool()> nothingDone;
    } kCases[] = {
        {"the library's New",
         [] {
             ASSERT_EQ(editor::openItemLibraryScreen(), 0);
             pump();
         },
         {},
         3,
         [] { return !editor::itemLibrary().loaded && !fs::exists("ITEMS/MYRING.ITM"); }},
        {"the library's Save as",
         [] {
             ASSERT_EQ(editor::openItemLibraryScreen(), 0);
             pump();
             // An item is opened before the prompt here, so the loaded flag that the New case
             // checks would say nothing; only the absence of the file counts.
             editor::openLibraryItem("amulet");
         },
         {},
         6,
         [] { return !fs::exists("ITEMS/MYRING.ITM"); }},
        {"the hub's Copy, its folder",
         [] { ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0); },
         {},
         11,
         [] { return !fs::exists("SCENARIO/WESTMYRING"); }},
        {"the hub's Copy, its name",
         [] { ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0); },
         {typing("COPY"), activate(5)},
         11,
         [] { return !fs::exists("SCENARIO/WESTCOPY"); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        c.open();
        pump();
        sawPrompt = false;
        std::vector<Step> steps = c.before;
        // The case's own steps come first. For the name question of Copy the order is COPY,
        // control 5, the look at the screen, MYRING, Escape, so the Escape meets the second
        // question and not the first.
        steps.insert(steps.end(), {seen, typing("MYRING"), typeKey(27)});
        // Armed before the press, because the steps are expected to have run by the time press
        // returns.
        armSteps(steps);
        press(c.button);
        EXPECT_TRUE(sawPrompt);
        EXPECT_TRUE(stepsDone());
        EXPECT_NE(screenId(), kTextEntry);
        EXPECT_TRUE(c.nothingDone());
        xScreenStack.xCloseAll();
    }
}

// The popups with entries and a Cancel: Escape while typing in an entry.
TEST_F(TextPrompts, EscapeWhileTypingCancelsAPopupWithEntries) {
    // A missing file counts as empty text, here and in the check after the Escape, so the
    // comparison works whether or not the scenario has an introduction.
    const std::string intro = scenarioHas("INTRO.TXT") ? scenarioFile("INTRO.TXT") : std::string();
    const struct {
        const char* name;
        int popup;
        int32_t entry;
        std::function<void()> open;
        std::function<bool()> nothingDone;
    } kCases[] = {
        {"a new scenario", editor::kNewScenarioPopup, 6,
         [] {
             ASSERT_EQ(editor::openEditorMainMenuScreen(), 0);
             pump();
             press(2);
         },
         [] { return screenId() == 1 && !fs::exists("SCENARIO/MYRING"); }},
        {"the introduction", editor::kIntroTextPopup, 4,
         [] {
             ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
             ASSERT_EQ(editor::openIntroTextPopup(nullptr), 0);
         },
         [&intro] {
             return screenId() == kHub &&
                    (scenarioHas("INTRO.TXT") ? scenarioFile("INTRO.TXT") : std::string()) == intro;
         }},
        {"a side's army set", editor::kSideArmySetPopup, 70,
         [this] {
             openPage(editor::openSidesPage, editor::kSidesPage);
             // Opened directly on side 0's record. OK would store entry 70 in that record's text,
             // which is where the check looks for the typed word.
             ASSERT_EQ(editor::openSideArmySetScreen(&ed.sidesFile[0]), 0);
         },
         [] {
             return screenId() == editor::kSidesPage &&
                    rec::nameOf(ed.sidesFile[0].text).find("MYRING") == std::string::npos;
         }},
        {"a hero", editor::kHeroPopup, 7,
         [] {
             ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
             pump();
             press(3);
             ASSERT_EQ(screenId(), editor::kMapEditorScreen);
             // Takes the first square without a city on which the popup opens, keeping 5 squares
             // from each edge: a 24 x 20 map would be tried at x 5-18 and y 5-14. The return
             // leaves the whole lambda, so the search stops with one popup open.
             for (int y = 5; y < gMapHeader.height - 5; ++y)
                 for (int x = 5; x < gMapHeader.width - 5; ++x)
                     if (editor::findCityAt(x, y) < 0 && editor::openHeroPopup(x, y) == 0) return;
         },
         [] {
             // Searches the whole table, since the popup's record is not known here; records not
             // in play are passed over, whatever name they hold.
             for (const editor::EdHero& h : ed.Hero)
                 if (h.hero.inPlay() && rec::nameOf(h.hero.name) == "MYRING") return false;
             return screenId() == editor::kMapEditorScreen;
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        c.open();
        pump();
        // A failed ASSERT inside open() leaves only that lambda, so this check is what ends the
        // test when the popup did not come up.
        ASSERT_EQ(screenId(), editor::popupScreen(c.popup));
        xActivateEntry(c.entry);
        typeNow("MYRING");
        // Sent once and with the entry still active: if the entry used up the key itself, the
        // popup would remain and the next check would fail.
        xShellView.xDispatchKey(27, 1);
        pump();
        EXPECT_NE(screenId(), editor::popupScreen(c.popup)) << "one Escape closes it";
        EXPECT_TRUE(c.nothingDone());
        // Clears the stack so that the next case opens its page without this one's screens beneath
        // it.
        xScreenStack.xCloseAll();
    }
}

}  // namespace
