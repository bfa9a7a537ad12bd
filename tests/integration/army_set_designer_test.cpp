// The army-set designer (screen 81) on the kit's screens, in a folder with a
// few type files of its own: it opens only with every catalogue, prices
// the set on its labels, keeps Save unavailable over the points allowed,
// opens a saved set as it was written, and opens at every display size
// (screenshots screen_81_W).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "engine/core/shell_queue.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/shell.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/army_sets.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/set_screens.h"
#include "game/state/data_dir.h"
#include "game/state/game_rules.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "tests/integration/screen_fixture.h"
#include "tests/integration/screen_input.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"

namespace {

namespace fs = std::filesystem;
using screentest::KitScreens;

// Steps run one a timer tick, inside the waits of modal boxes (the name
// asked for on Save).
using ticksteps::armSteps;

void typeText(const std::string& text) {
    for (char c : text) xShellView.xDispatchKey(static_cast<unsigned char>(c), 1);
}

class ArmySetDesigner : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        setDefaultRules(&gGameRules);
        for (const char* d : {"ARMY", "HERO", "PGS"}) fs::remove_all(d), fs::create_directories(d);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    void open(int w = 640, int h = 480) {
        openEngine(w, h);
        registerGamePaths();  // the type files go where the game reads them
        ASSERT_TRUE(xTextTable.xLoad());
        ASSERT_EQ(openMainMenuScreen(), 0);  // the page the designer lies over
    }
    static void army(const char* name, int price, int build, const char* terrain = "") {
        ArmyTypeRecord t{};
        std::snprintf(t.name, sizeof t.name, "%s", name);
        std::snprintf(t.shortName, sizeof t.shortName, "%s", name);
        std::snprintf(t.terrainName[0], sizeof t.terrainName[0], "%s", terrain);
        t.price = int16_t(price);
        t.buildTime = uint8_t(build);
        ASSERT_TRUE(writeArmyType(name, t));
    }
    static void hero(const char* name, int strength) {
        HeroSetRecord h{};
        std::snprintf(h.maleName, sizeof h.maleName, "%s", name);
        h.strength = uint8_t(strength);
        ASSERT_TRUE(writeHeroSet(name, h));
    }
    static void ship(const char* name) { testenv::writeFile(std::string("ARMY/") + name + ".SHP", "ship"); }
    static void everyCatalogue() {
        army("spear", 110, 1);
        army("drake", 330, 5, "DRAGON");
        army("galley", 300, 4);
        ship("galley");
        hero("lord", 5);
    }
    // A control of the top popup.
    static xcScreenElement* element(int id) {
        xcScreen* top = xScreenStack.xLevel(xScreenStack.depth);
        return top ? top->xFindElement(id) : nullptr;
    }
    static std::string label(int id) {
        auto* l = dynamic_cast<xcLabel*>(element(id));
        return l ? std::string(l->text) : "<no label>";
    }
    static int state(int id) {
        auto* c = dynamic_cast<xcControl*>(element(id));
        return c ? c->state : -99;
    }
};

TEST_F(ArmySetDesigner, ItNeedsEveryCatalogueAndAReadableSet) {
    open();
    EXPECT_FALSE(openArmySetDesignerScreen(nullptr)) << "no types at all";
    army("spear", 110, 1);
    hero("lord", 5);
    EXPECT_FALSE(openArmySetDesignerScreen(nullptr)) << "no ship";
    army("galley", 300, 4);
    ship("galley");
    EXPECT_FALSE(openArmySetDesignerScreen("MISSING.PGS"));
    testenv::writeFile("PGS/SHORT.PGS", "abc");
    EXPECT_FALSE(openArmySetDesignerScreen("SHORT.PGS"));
    EXPECT_EQ(xScreenStack.depth, 0) << "nothing over the menu";
    ASSERT_TRUE(openArmySetDesignerScreen(nullptr));
    EXPECT_EQ(xScreenStack.xGetScreenId(), kArmySetScreen);
    const ArmySetDesign& d = armySetDesign();
    ASSERT_EQ(d.catalogue[0].size(), 1u);
    EXPECT_EQ(d.catalogue[0][0].cost, 10);  // 110 / 11
    ASSERT_EQ(d.catalogue[1].size(), 1u);
    EXPECT_EQ(d.catalogue[1][0].cost, 50);  // 300 / 6
    ASSERT_EQ(d.catalogue[2].size(), 1u);
    EXPECT_EQ(d.catalogue[2][0].cost, 40);
}

TEST_F(ArmySetDesigner, ASavedSetOpensAsItWasWrittenAndSaveWaitsWithinThePoints) {
    open();
    everyCatalogue();
    ArmySetRecord r{};
    r.valueA = 6;
    r.kind = 1;
    r.manaMax = 10;
    r.mana = 4;
    r.gold = 300;
    std::snprintf(r.set.setName, sizeof r.set.setName, "Drakes");
    setArmySetSlotName(r, 1, 0, "drake");
    setArmySetSlotName(r, 1, 1, "drake");
    setArmySetSlotName(r, 4, 0, "galley");
    setArmySetSlotName(r, 5, 0, "lord");
    ASSERT_TRUE(writeArmySetFile("DRAKES.PGS", kFolderArmySets, r));
    gGameRules.ArmySetSlotLimits = 1;
    ASSERT_TRUE(openArmySetDesignerScreen("DRAKES.PGS"));
    const ArmySetDesign& d = armySetDesign();
    EXPECT_EQ(std::memcmp(&d.set, &r, sizeof r), 0);
    // drake 30: 60 + 30 (dragon), then 45 + 22 + 100 (twice); ship 50; lord 40;
    // value A 500, gold 300, kind 40, mana 100 + 8.
    const int32_t cost = 90 + 167 + 50 + 40 + 500 + 300 + 40 + 108;
    EXPECT_EQ(armySetCost(), cost);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kArmySetScreen);
    EXPECT_EQ(label(100 + 54), "2. drake (167)");
    gGameRules.ArmySetPoints = int16_t(cost);
    openArmySetDesignerScreen("DRAKES.PGS");
    EXPECT_EQ(state(2), 0);
    xScreenStack.xCloseAll();
    gGameRules.ArmySetPoints = int16_t(cost - 1);
    ASSERT_TRUE(openArmySetDesignerScreen("DRAKES.PGS"));
    EXPECT_EQ(state(2), 2) << "Save over the points";
    EXPECT_EQ(label(16), std::to_string(cost) + " / " + std::to_string(cost - 1));
    EXPECT_TRUE(isArmySetWithinPoints("DRAKES.PGS") == false);
    gGameRules.ArmySetPoints = int16_t(cost);
    EXPECT_TRUE(isArmySetWithinPoints("DRAKES.PGS"));
    EXPECT_FALSE(isArmySetWithinPoints("NONE.PGS"));
}

// ---- the slot buttons and the type picker -------------------------------------

class DesignerPicks : public ArmySetDesigner {
protected:
    void SetUp() override {
        ArmySetDesigner::SetUp();
        connectArmySetScreens();  // as the game does at start-up
        gGameRules.ArmySetSlotLimits = 0;
        gGameRules.ArmySetPoints = 5000;
    }
    void TearDown() override {
        xShellKillTimer(1);
        xShellSetWindowProc(nullptr);
        setArmySetDesignerHooks({});
        setArmySetSavedHook(nullptr);
        ArmySetDesigner::TearDown();
    }
    static void catalogues() {
        army("spear", 110, 1);
        army("drake", 330, 5, "DRAGON");
        army("galley", 300, 4);
        ship("galley");
        army("barge", 120, 2);
        ship("barge");
        hero("lord", 5);
        hero("sage", 3);
    }
    static int top() { return xScreenStack.xGetScreenId(); }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        auto* l = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(2));
        for (int i = 0; l && i < l->count; ++i) out.push_back(xGetListText(2, i));
        return out;
    }
    // The picker's line with `text` at its start, clicked with the mouse.
    static void clickLine(const std::string& text) {
        const std::vector<std::string> all = lines();
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const std::string& l) { return l.rfind(text, 0) == 0; });
        ASSERT_NE(it, all.end()) << text;
        auto* l = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(2));
        ASSERT_NE(l, nullptr);
        int x = (l->x1 + l->x2) / 2, y = l->y1 + int(it - all.begin()) * 15 + 7;
        xScreenStack.xLocalToScreen(&x, &y);
        // A press on a list goes to the list before any control.
        ASSERT_EQ(xListMouseDown(x, y, 0, 0), 1);
        screeninput::pump();
        ASSERT_EQ(xGetListSel(2), int(it - all.begin())) << text;
    }
    static void enter() {
        xShellView.xDispatchKey(13, 1);
        screeninput::pump();
    }
    // Slot button `button` pressed, `line` taken with the mouse and Enter.
    static void pick(int button, const std::string& line) {
        screeninput::clickControl(button);
        ASSERT_EQ(top(), kSetPickerScreen) << button;
        clickLine(line);
        enter();
        ASSERT_EQ(top(), kArmySetScreen);
    }
    static std::string slot(int group, int s) { return armySetSlotName(armySetDesign().set, group, s); }
};

TEST_F(DesignerPicks, ASlotButtonTakesATypeFromThePickerInTheOrderOfTheSlots) {
    open();
    catalogues();
    ASSERT_TRUE(openArmySetDesignerScreen(nullptr));
    for (int id = 53; id <= 72; ++id) EXPECT_EQ(state(id), 0) << "slot button " << id;
    // The fourth army slot of an empty set: the picker opens for the first,
    // with its prices (x 20 / 10) and a "none" line.
    screeninput::clickControl(56);
    ASSERT_EQ(top(), kSetPickerScreen);
    const std::string none = xTextTable.xGetText(35, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"drake (60)", "spear (20)", none}));
    clickLine("drake");
    testenv::keepScreenshot("screen_81_picker");
    enter();
    ASSERT_EQ(top(), kArmySetScreen);
    EXPECT_EQ(slot(1, 0), "drake");
    EXPECT_EQ(slot(1, 3), "");
    EXPECT_EQ(label(153), "1. drake (60)");
    // The second slot: its prices (x 15 / 10), the drake standing once
    // already costs 100 more.
    screeninput::clickControl(54);
    ASSERT_EQ(top(), kSetPickerScreen);
    EXPECT_EQ(lines(), (std::vector<std::string>{"drake (145)", "spear (15)", none}));
    clickLine("spear");
    enter();
    EXPECT_EQ(slot(1, 1), "spear");
    EXPECT_EQ(label(154), "2. spear (15)");
    // With a later slot filled, the first offers no "none"; a click outside
    // keeps what it holds.
    screeninput::clickControl(53);
    ASSERT_EQ(top(), kSetPickerScreen);
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(xGetListSel(2), 0) << "the slot's type chosen";
    screeninput::click(2, 2);
    ASSERT_EQ(top(), kArmySetScreen);
    EXPECT_EQ(slot(1, 0), "drake");
    // The last filled slot may be emptied.
    pick(54, none);
    EXPECT_EQ(slot(1, 1), "");
    EXPECT_EQ(label(154), "2.");
    // An ally: the first empty slot, x 2 and tripled from 100 on (spear 10
    // x 2 = 20); the empty slots after it charge their fill-in price.
    pick(63, "spear");
    EXPECT_EQ(slot(2, 0), "spear");
    EXPECT_EQ(label(161), "1. spear (20)");
    // A levy, the ship and a hero slot are placed where pressed: the ship
    // and the heroes keep their slot and offer no "none".
    pick(64, "drake");
    EXPECT_EQ(slot(3, 0), "drake");
    screeninput::clickControl(68);
    ASSERT_EQ(top(), kSetPickerScreen);
    EXPECT_EQ(lines(), (std::vector<std::string>{"barge (20)", "galley (50)"}));
    clickLine("barge");
    enter();
    EXPECT_EQ(slot(4, 0), "barge");
    screeninput::clickControl(71);
    ASSERT_EQ(top(), kSetPickerScreen);
    EXPECT_EQ(lines(), (std::vector<std::string>{"lord (13)", "sage (8)"})) << "the third hero slot: / 3";
    clickLine("lord");
    enter();
    EXPECT_EQ(slot(5, 2), "lord");
    EXPECT_EQ(slot(5, 0), "");
    EXPECT_EQ(label(16), std::to_string(armySetCost()) + " / 5000");
    testenv::keepScreenshot("screen_81_picked");
}

TEST_F(DesignerPicks, APickedSetIsSavedUnderATypedNameAndOpensAsSaved) {
    open();
    catalogues();
    std::string told;
    static std::string* s_told = nullptr;
    s_told = &told;
    ArmySetRecord r{};
    r.valueA = 5;
    r.kind = 2;
    r.manaMax = 6;
    r.gold = 200;
    rec::setName(r.set.setName, "Old");
    setArmySetSlotName(r, 1, 0, "spear");
    ASSERT_TRUE(writeArmySetFile("OLD.PGS", kFolderArmySets, r));
    ASSERT_TRUE(openArmySetDesignerScreen("OLD.PGS"));
    setArmySetSavedHook([](const char* file) { *s_told = file; });
    pick(54, "drake");
    pick(69, "sage");
    // A name that is not a plain file name is refused, with a box; the set
    // stays in the designer.
    armSteps({[] {}, [] { typeText("\b\b\ba/b"); }, [] { xShellView.xDispatchKey(13, 1); }});
    screeninput::activate(2);
    xShellKillTimer(1);
    EXPECT_NE(top(), kArmySetScreen) << "the box of the refusal";
    xShellView.xDispatchKey(27, 1);
    screeninput::pump();
    ASSERT_EQ(top(), kArmySetScreen);
    EXPECT_FALSE(fs::exists("PGS/a"));
    armSteps({[] {}, [] { typeText("\b\b\bDrakes"); }, [] { xShellView.xDispatchKey(13, 1); }});
    screeninput::activate(2);
    xShellKillTimer(1);
    EXPECT_NE(top(), kArmySetScreen) << "saving closes the designer";
    EXPECT_EQ(told, "Drakes.PGS") << "the chooser is told of the new file";
    ArmySetRecord saved;
    ASSERT_TRUE(readArmySetFile("Drakes.PGS", kFolderArmySets, saved));
    ArmySetRecord expected = r;
    std::memset(expected.set.setName, 0, sizeof expected.set.setName);
    rec::setName(expected.set.setName, "Drakes");
    setArmySetSlotName(expected, 1, 1, "drake");
    setArmySetSlotName(expected, 5, 0, "sage");
    EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0) << "the whole record, as picked";
    ASSERT_TRUE(openArmySetDesignerScreen("Drakes.PGS"));
    EXPECT_EQ(std::memcmp(&armySetDesign().set, &expected, sizeof expected), 0);
}

TEST_F(DesignerPicks, KindZeroHoldsNoManaAndLeavingItStartsAtFive) {
    open();
    catalogues();
    ArmySetRecord r{};
    r.valueA = 4;
    r.kind = 2;
    r.manaMax = 9;
    r.mana = 4;
    ASSERT_TRUE(writeArmySetFile("MAGE.PGS", kFolderArmySets, r));
    ASSERT_TRUE(openArmySetDesignerScreen("MAGE.PGS"));
    const ArmySetRecord& d = armySetDesign().set;
    screeninput::clickControl(42);
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.manaMax, 0);
    EXPECT_EQ(d.mana, 0);
    EXPECT_EQ(label(49), "0  (0)");
    screeninput::clickControl(44);
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(d.manaMax, 5);
    EXPECT_EQ(d.mana, 0);
}

class DesignerShots : public ArmySetDesigner, public ::testing::WithParamInterface<int> {};

TEST_P(DesignerShots, TheDesignerOpensAtEverySize) {
    const int w = GetParam();
    open(w, w * 3 / 4);
    everyCatalogue();
    ASSERT_TRUE(openArmySetDesignerScreen(nullptr));
    testenv::keepScreenshot("screen_81_" + std::to_string(w));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesignerShots, ::testing::Values(640, 800, 1024));

}  // namespace
