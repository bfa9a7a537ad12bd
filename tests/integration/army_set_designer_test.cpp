// The army-set designer (screen 81) on the kit's screens, in a folder with a
// few type files of its own: it opens only with every catalogue, prices
// the set on its labels, keeps Save unavailable over the points allowed,
// opens a saved set as it was written, and opens at every display size
// (screenshots screen_81_W).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/army_sets.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/state/data_dir.h"
#include "game/state/game_rules.h"
#include "game/state/side_sets.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

namespace fs = std::filesystem;
using screentest::KitScreens;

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
