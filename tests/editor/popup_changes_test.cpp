// The window's close box over a popup whose settings reach its page only
// through its OK: a popup that holds only what it opened with goes by its
// Cancel without a question (a record it made is dropped, so the page is
// asked about its own work alone); one that holds a change is asked about.
// Yes on a popup whose OK is locked (an entry missing) says why and keeps
// the popup and the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "editor/army_popups.h"
#include "editor/city_popups.h"
#include "editor/diplomacy_page.h"
#include "editor/diplomacy_record.h"
#include "editor/ed_record.h"
#include "editor/intro_text.h"
#include "editor/item_library.h"
#include "editor/item_placement.h"
#include "editor/main_menu.h"
#include "editor/map_objects.h"
#include "editor/new_scenario.h"
#include "editor/program_hooks.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/shield_chooser.h"
#include "editor/side_army_sets.h"
#include "editor/sides_page.h"
#include "editor/site_popup.h"
#include "editor/terrain_overview.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;

constexpr int kYes = 2, kNo = 3, kNotice = 104, kNoticeOk = 3;

void send(int type, int32_t id, int value) {
    xcEvent ev{};
    ev.xSet(type, id, value, 0, 0, 0, 0);
    ev.xPost();
    screeninput::pump();
}

void slide(int32_t id, int value) {
    xSetSliderPos(id, value);
    send(xEV_SLIDER, id, value);
}

class PopupChanges : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
    }
    void openMapPage() {
        ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
        pump();
        press(3);
        ASSERT_EQ(screenId(), editor::kMapEditorScreen);
    }
    // A square without a city, an army or an item.
    static std::pair<int, int> emptySquare() {
        for (int y = 5; y < gMapHeader.height - 5; ++y)
            for (int x = 5; x < gMapHeader.width - 5; ++x) {
                bool used = editor::findCityAt(x, y) >= 0 || editor::findItemPlacement(x, y) >= 0;
                for (int i = 1; i < ed.nArmy && !used; ++i) used = ed.Army[i].army.x == x && ed.Army[i].army.y == y;
                if (!used) return {x, y};
            }
        return {-1, -1};
    }
    static int firstSide() {
        for (int s = 0; s < kSides; ++s)
            if (ed.Side[s].present) return s;
        return 0;
    }

    struct PopupCase {
        const char* name;
        int popup;
        std::function<void()> open;    // its page, then the popup on top
        std::function<void()> change;  // a change of its own
    };
    std::vector<PopupCase> cases() {
        return {
            {"a new scenario", editor::kNewScenarioPopup,
             [] {
                 ASSERT_EQ(editor::openEditorMainMenuScreen(), 0);
                 pump();
                 press(2);
             },
             [] { send(xEV_RADIO_CHOSEN, 9, 1); }},
            {"the introduction", editor::kIntroTextPopup,
             [] {
                 ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
                 ASSERT_EQ(editor::openIntroTextPopup(nullptr), 0);
             },
             [] { xSetEntryText(4, "A new beginning."); }},
            {"a side's shield", editor::kShieldChooserPopup,
             [this] {
                 openPage(editor::openSidesPage, editor::kSidesPage);
                 ASSERT_EQ(editor::openShieldChooserScreen(firstSide()), 0);
             },
             [] {
                 for (int id = kShieldFirstButton; id < kShieldFirstButton + 9; ++id)
                     if (!editor::shieldChooserHoldsChanges()) press(id);
             }},
            {"a side's army set", editor::kSideArmySetPopup,
             [this] {
                 openPage(editor::openSidesPage, editor::kSidesPage);
                 ASSERT_EQ(editor::openSideArmySetScreen(&ed.sidesFile[firstSide()]), 0);
             },
             [] { xSetEntryText(70, "Another text"); }},
            {"a relation", editor::kDiplomacyRecordPopup,
             [this] {
                 openPage(editor::openDiplomacyScreen, editor::kDiplomacyPage);
                 press(78);
             },
             [] { slide(7, xGetSliderPos(7) == 40 ? 60 : 40); }},
            {"a city's owner", editor::kCityProductionPopup,
             [this] {
                 openMapPage();
                 ASSERT_EQ(editor::openCityProductionScreen(0), 0);
             },
             [] { send(xEV_CHECK_TOGGLED, 5, ed.City[0].flag ? 0 : 1); }},
            {"an army group", editor::kArmyPopup,
             [this] {
                 openMapPage();
                 const auto [x, y] = emptySquare();
                 ASSERT_EQ(editor::openArmyPopup(x, y), 0);
             },
             [] { slide(8, 3); }},
            {"an item", editor::kItemPlacementPopup,
             [this] {
                 openMapPage();
                 const auto [x, y] = emptySquare();
                 ASSERT_EQ(editor::openItemPlacementScreen(x, y), 0);
             },
             [] { slide(9, 37); }},
            {"a hero", editor::kHeroPopup,
             [this] {
                 openMapPage();
                 const auto [x, y] = emptySquare();
                 ASSERT_EQ(editor::openHeroPopup(x, y), 0);
             },
             [] {
                 xSetEntryText(7, "Ivo");
                 send(xEV_TEXT_CHANGED, 7, 0);
             }},
            {"the terrain overview", editor::kTerrainOverviewPopup,
             [this] {
                 openMapPage();
                 ASSERT_EQ(editor::openTerrainOverviewScreen(), 0);
             },
             [] { press(17); }},
        };
    }
};

TEST_F(PopupChanges, OnlyAPopupHoldingAChangeIsAskedAbout) {
    for (const PopupCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // Untouched: no question; it goes (and a record it made with it, or
        // the page would hold work), and the page lets the run end.
        c.open();
        pump();
        ASSERT_EQ(screenId(), editor::popupScreen(c.popup));
        std::string asked;
        armSteps({check([&] { asked = textOf(1); }), activate(kNo)});
        EXPECT_EQ(editor::canCloseEditor(), 1);
        EXPECT_EQ(asked, "") << "a question over nothing";
        EXPECT_NE(screenId(), editor::popupScreen(c.popup));

        // Changed: the question comes, and No keeps the popup and the run.
        c.open();
        pump();
        c.change();
        ASSERT_EQ(screenId(), editor::popupScreen(c.popup));
        armSteps({check([&] { asked = textOf(1); }), activate(kNo)});
        EXPECT_EQ(editor::canCloseEditor(), 0);
        EXPECT_EQ(asked, "Changes not kept");
        EXPECT_EQ(screenId(), editor::popupScreen(c.popup));
        xScreenStack.xCloseAll();
    }
}

// The new scenario with a title but no folder name, and a new relation with
// one side: Yes presses the locked OK, which says what is missing; the popup
// stays with what was typed and the run goes on.
TEST_F(PopupChanges, AYesWhoseOkIsLockedSaysWhy) {
    const struct {
        const char* name;
        int popup;
        std::function<void()> open;
        std::string why;
    } kCases[] = {
        {"a new scenario without a folder name", editor::kNewScenarioPopup,
         [] {
             ASSERT_EQ(editor::openEditorMainMenuScreen(), 0);
             pump();
             press(2);
             xSetEntryText(7, "Northmarch");
             send(xEV_TEXT_CHANGED, 7, 0);
         },
         "The new scenario needs a folder name."},
        {"a new relation of one side", editor::kDiplomacyRecordPopup,
         [this] {
             openPage(editor::openDiplomacyScreen, editor::kDiplomacyPage);
             ASSERT_EQ(editor::openDiplomacyRecordScreen(editor::diplomacyTable(), editor::diplomacyTable().count), 0);
             pump();
             xSetListSel(11, firstSide());
             send(xEV_LINE_SELECTED, 11, firstSide());
         },
         "A relation needs two different sides and a relation chosen."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_EQ(screenId(), editor::popupScreen(c.popup));
        ASSERT_EQ(stateOf(2), 2) << "its OK is locked";
        std::string asked, said;
        armSteps({check([&] { asked = textOf(1); }), activate(kYes), check([&] {
                      if (screenId() == kNotice) said = textOf(4);
                  }),
                  keep(std::string("editor_popup_locked_ok_") + std::to_string(c.popup)), activate(kNoticeOk)});
        EXPECT_EQ(editor::canCloseEditor(), 0);
        EXPECT_TRUE(stepsDone());
        EXPECT_EQ(asked, "Changes not kept");
        EXPECT_EQ(said, c.why);
        EXPECT_EQ(screenId(), editor::popupScreen(c.popup));
        xScreenStack.xCloseAll();
    }
}

// A page is asked about by what it holds, not by what was done on it: the
// item library's name typed over and typed back holds nothing to lose.
TEST_F(PopupChanges, AChangeTakenBackOnTheItemLibraryAsksNothing) {
    ASSERT_EQ(editor::openItemLibraryScreen(), 0);
    pump();
    editor::openLibraryItem("amulet");
    ASSERT_TRUE(editor::itemLibrary().loaded);
    char shown[64] = {};
    xGetEntryText(10, shown, sizeof shown);
    const std::string name = shown;
    ASSERT_FALSE(name.empty());
    for (const std::string& typed : {name + "s", name}) {
        xSetEntryText(10, typed.c_str());
        send(xEV_TEXT_CHANGED, 10, 0);
    }
    std::string asked;
    armSteps({check([&] { asked = textOf(1); }), activate(kNo)});
    EXPECT_EQ(editor::canCloseEditor(), 1);
    EXPECT_EQ(asked, "");
    // Typed over and left so, it is asked about.
    xSetEntryText(10, (name + "s").c_str());
    send(xEV_TEXT_CHANGED, 10, 0);
    armSteps({check([&] { asked = textOf(1); }), activate(kNo)});
    EXPECT_EQ(editor::canCloseEditor(), 0);
    EXPECT_EQ(asked, "Changes not saved");
}

}  // namespace
