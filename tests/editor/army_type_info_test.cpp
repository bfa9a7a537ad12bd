// The army-type information popup on a copy of a kit sample: the bonus
// line by source and amount, help on a type button of the army, hero and
// city popups opening it (help elsewhere keeps the help text), what it
// shows, its close, and its picture at 640 x 480.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/army_popups.h"
#include "editor/army_type_info.h"
#include "editor/city_popups.h"
#include "editor/ed_record.h"
#include "editor/object_popups.h"
#include "editor/scenario_loader.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "game/state/record_io.h"
#include "game/state/terrain_bonus_file.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

constexpr int kInfoScreen = editor::popupScreen(32);
constexpr int kHelpScreen = editor::popupScreen(1);

class EditorArmyTypeInfo : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
        ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
        ASSERT_TRUE(editor::loadScenarioForEditing());
        for (int s = 0; s < kSides && side < 0; ++s)
            if (ed.Side[s].present) side = s;
        ASSERT_GE(side, 0);
    }
    static void help(int32_t id) {
        xcEvent ev{};
        ev.xSet(xEV_HELP, id, 0, 100, 100, 100, 100);
        ev.xPost();
        pump();
    }
    static void key(int32_t id) {
        xcEvent ev{};
        ev.xSet(xEV_KEY, id, 0, 0, 0, 0, 0);
        ev.xPost();
        pump();
    }
    static std::string text(int n, int variant = 0) { return xTextTable.xGetText(n, variant); }
    int side = -1;
};

TEST_F(EditorArmyTypeInfo, BonusLineBySourceAndAmount) {
    TerrainBonusFile woods{};
    ASSERT_TRUE(readTerrainBonusFileIn("WOODS", kFolderTerrainSubtype, woods)) << "the kit's WOODS.STT";
    ASSERT_NE(woods.positive[0], 0);
    struct Case {
        const char* source;
        int amount;
        bool defence;
        std::string want;
    };
    const Case cases[] = {
        {"", 3, true, "No terrain bonus."},
        {"CITY", 0, true, "No terrain bonus."},
        {"WOODS", 0, false, "No terrain penalty."},
        {"CITY", 2, true, "+2 strength inside a city."},
        {"city", 2, false, "2 strength inside a city."},
        {"Field", 1, true, "+1 strength in the open field."},
        {"WOODS", 2, true, "+2 strength " + std::string(woods.positive) + "."},
        {"WOODS", 1, false, "1 strength " + std::string(woods.negative) + "."},
        {"NOSUCH", 2, true, "No terrain bonus."},
        {"..\\CITY", 2, false, "No terrain penalty."},  // not a file name: nothing read
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::describeBonusSource(c.source, c.amount, c.defence), c.want)
            << c.source << " " << c.amount << " " << c.defence;
}

TEST_F(EditorArmyTypeInfo, HelpOnATypeButtonShowsTheTypeAndAKeyClosesIt) {
    // The army popup's first type, without an ability, its bonus in a city.
    ArmyTypeRecord& t = ed.ArmyType[side * kArmyTypesPerSide + 0];
    ASSERT_NE(t.name[0], 0);
    t.ability = EffectRecord{};
    rec::setName(t.bonusName, "city");
    t.bonusValue = 2;
    t.price = 75;
    const auto [x, y] = std::pair{ed.City[0].file.x + 3, ed.City[0].file.y + 3};
    ed.nArmy = 0;
    ASSERT_EQ(editor::openArmyPopup(x, y), 0);
    pump();
    help(27);
    ASSERT_EQ(screenId(), kInfoScreen);
    EXPECT_EQ(textOf(1), rec::nameOf(t.name));
    EXPECT_EQ(textOf(11), text(12));
    EXPECT_EQ(textOf(10), "+2 strength inside a city. Worth 75 gold");
    EXPECT_EQ(int(editor::shownEditorArmyTypeInfo().strength), int(t.strength));
    testenv::keepScreenshot("editor_popup_32");
    key(19);  // a screenshot keeps it open
    EXPECT_EQ(screenId(), kInfoScreen);
    key(65);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kArmyPopup));

    // Help on an absent type or another control is the control's help text.
    for (int b = 0; b < kArmyTypesPerSide; ++b)
        if (ed.ArmyType[side * kArmyTypesPerSide + b].name[0] == 0) {
            help(27 + b);
            EXPECT_EQ(screenId(), editor::popupScreen(editor::kArmyPopup)) << "type " << b << " is absent";
            break;
        }
    help(2);
    EXPECT_EQ(screenId(), kHelpScreen);
    key(65);
    key(65);  // and the army popup goes by its own Cancel
    editor::refreshAndRedrawTop();
}

TEST_F(EditorArmyTypeInfo, HeroAndCityTypeButtons) {
    // A hero set: its name by the hero's variant, the hero's leadership.
    const auto [x, y] = std::pair{ed.City[0].file.x + 3, ed.City[0].file.y + 3};
    ed.nArmy = 0;
    for (editor::EdHero& h : ed.Hero) h = editor::EdHero{};
    ASSERT_EQ(editor::openHeroPopup(x, y), 0);
    pump();
    help(21);
    ASSERT_EQ(screenId(), kInfoScreen);
    const HeroSetRecord& set = ed.HeroSet[side * kHeroSetsPerSide + 1];
    EXPECT_EQ(textOf(1), rec::nameOf(set.maleName));
    EXPECT_NE(textOf(11), text(12));
    EXPECT_EQ(int(editor::shownEditorArmyTypeInfo().figure), 16 + 2);
    key(65);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kHeroPopup));
    xcEvent cancel{};
    cancel.xSet(xEV_ACTIVATED, 3, 0, 0, 0, 0, 0);
    cancel.xPost();
    pump();

    // The city popup's neutral types.
    int neutral = -1;
    for (int t = 0; t < 15 && neutral < 0; ++t)
        if (ed.ArmyType[kNeutralSide * kArmyTypesPerSide + t].name[0]) neutral = t;
    ASSERT_GE(neutral, 0);
    ASSERT_EQ(editor::openCityPopup(ed.City[0].file.x, ed.City[0].file.y), 0);
    pump();
    help(46 + neutral);
    ASSERT_EQ(screenId(), kInfoScreen);
    EXPECT_EQ(textOf(1), rec::nameOf(ed.ArmyType[kNeutralSide * kArmyTypesPerSide + neutral].name));
    EXPECT_EQ(int(editor::shownEditorArmyTypeInfo().side), kNeutralSide);
}

}  // namespace
