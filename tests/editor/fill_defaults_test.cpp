// Filling in defaults: which cities, ruins and sites each mode touches, the
// values a city gets from the dice (the same seed, the same scenario), the
// names from EDDATA\NAMES.TXT, and popup 31 opened by its function with its
// choices, at every SCREEN.INI width (the editor stays 640 x 480).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "editor/ed_record.h"
#include "editor/fill_defaults.h"
#include "editor/screen_common.h"
#include "engine/core/dice.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;

constexpr int kNotice = 104;

editor::EdCity newCity(const char* name) {
    editor::EdCity c{};
    rec::setName(c.file.name, name);
    c.file.status = 2;
    c.file.income = 20;
    rec::setName(c.file.productionName[0], "Pikes");
    c.owner = kNeutralSide;
    return c;
}

class FillDefaults : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
        smallMap();
        testenv::writeFile("EDDATA/NAMES.TXT", "Alpha\nBravo\r\nCharlie\nAVeryLongNameOfTwentyOne\n");
        for (int t = 0; t < kArmyTypesPerSide; ++t)
            rec::setName(ed.ArmyType[kNeutralSide * kArmyTypesPerSide + t].shortName, ("N" + std::to_string(t)).c_str());
        ed.City[0] = newCity("Unnamed");        // new: named and valued
        ed.City[1] = newCity("");               // no name, untouched
        ed.City[2] = newCity("Keep");           // named by the designer
        ed.City[3] = newCity("unnamed");        // named, but touched
        ed.City[3].file.income = 25;
        ed.nCity = 4;
        rec::setName(ed.Ruin[0].file.name, "UNNAMED");
        rec::setName(ed.Ruin[1].file.name, "Crypt");
        ed.nRuin = 2;
        rec::setName(ed.Site[0].name, "");
        rec::setName(ed.Site[1].name, "Well");
        ed.nSite = 2;
    }
    // Runs the fill with a seed; the notice closes by its OK.
    void fill(uint32_t seed) {
        xSetSeed(seed);
        xRollDice(1, 2, 0);  // the run's first roll seeds from the clock
        xSetSeed(seed);
        armSteps({check([] { EXPECT_EQ(screenId(), kNotice); }), activate(3)});
        editor::fillInScenarioDefaults();
        EXPECT_TRUE(stepsDone());
    }
    static bool listed(const char* name) {
        const std::string n = name;
        return n == "Alpha" || n == "Bravo" || n == "Charlie" || n == "AVeryLongNameOf";
    }
};

TEST_F(FillDefaults, UnnamedObjectsAndUntouchedCitiesOnly) {
    fill(77);
    for (int i : {0, 1, 3}) EXPECT_TRUE(listed(ed.City[i].file.name)) << i << " " << ed.City[i].file.name;
    EXPECT_STREQ(ed.City[2].file.name, "Keep");
    // The new city's values come from the dice; the touched one keeps its.
    for (int i : {0, 1}) {
        const CityFileRecord& c = ed.City[i].file;
        SCOPED_TRACE(i);
        ASSERT_GE(c.status, 1);
        ASSERT_LE(c.status, 3);
        const int low[4] = {0, 17, 20, 23}, high[4] = {0, 24, 30, 38};
        EXPECT_GE(c.income, low[c.status]);
        EXPECT_LE(c.income, high[c.status]);
        EXPECT_EQ(c.productionName[0][0], 'N');
    }
    EXPECT_EQ(ed.City[3].file.income, 25);
    EXPECT_EQ(ed.City[3].file.status, 2);
    EXPECT_TRUE(listed(ed.Ruin[0].file.name));
    EXPECT_STREQ(ed.Ruin[1].file.name, "Crypt");
    EXPECT_TRUE(listed(ed.Site[0].name));
    EXPECT_STREQ(ed.Site[1].name, "Well");

    // The same seed on the same scenario gives the same scenario.
    editor::EdCity first[4];
    std::memcpy(first, ed.City, sizeof first);
    for (int i : {0, 1}) ed.City[i] = newCity("Unnamed");
    ed.City[3] = newCity("unnamed");
    ed.City[3].file.income = 25;
    fill(77);
    EXPECT_EQ(std::memcmp(first, ed.City, sizeof first), 0);
}

TEST_F(FillDefaults, EveryObjectInTheSecondModeAndNothingWithoutAChoice) {
    editor::fillDefaultsChoice() = {1, true, true, true, true};
    fill(5);
    EXPECT_TRUE(listed(ed.City[2].file.name));
    EXPECT_TRUE(listed(ed.Ruin[1].file.name));
    EXPECT_TRUE(listed(ed.Site[1].name));
    EXPECT_NE(ed.City[3].file.income, 25);

    editor::fillDefaultsChoice() = {1, false, false, false, false};
    rec::setName(ed.City[2].file.name, "Keep");
    armSteps({});
    editor::fillInScenarioDefaults();
    EXPECT_STREQ(ed.City[2].file.name, "Keep");
    EXPECT_NE(screenId(), kNotice);
}

TEST_F(FillDefaults, PopupOpensWithItsDefaultsAndFillsOnItsButton) {
    // Its choices as the clicks leave them; its OK fills in by them.
    rec::setName(ed.City[2].file.name, "Keep");
    editor::fillDefaultsChoice() = {1, false, false, false, false};
    ASSERT_EQ(editor::openFillDefaultsScreen(), 0);
    press(7);
    press(9);
    EXPECT_EQ(editor::fillDefaultsChoice().mode, 1);
    EXPECT_FALSE(editor::fillDefaultsChoice().cityValues);
    EXPECT_EQ(xGetCtrlCheck(9), 0);
    EXPECT_EQ(xGetCtrlCheck(6), 0);
    armSteps({activate(3)});
    press(2);
    EXPECT_TRUE(stepsDone());
    EXPECT_TRUE(listed(ed.City[2].file.name));
    EXPECT_EQ(ed.City[3].file.income, 25) << "city values were not chosen";

    // At every SCREEN.INI width: opened with its defaults, on 640 x 480;
    // Cancel closes it.
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}}) {
        SCOPED_TRACE(w);
        TearDown();
        EditorModel::SetUp();
        openEditor(w, h);
        EXPECT_EQ(xScreenWidth(), 640);
        editor::fillDefaultsChoice() = {1, false, false, false, false};
        ASSERT_EQ(editor::openFillDefaultsScreen(), 0);
        EXPECT_EQ(screenId(), editor::popupScreen(editor::kFillDefaultsPopup));
        EXPECT_EQ(xGetCtrlCheck(6), 1);
        EXPECT_EQ(xGetCtrlCheck(7), 0);
        for (int id : {8, 9, 10, 11}) EXPECT_EQ(xGetCtrlCheck(id), 1) << id;
        testenv::keepScreenshot("editor_popup_31_" + std::to_string(w));
        press(3);
        EXPECT_EQ(screenId(), 1);
    }
}

// The names filled in are ones no other city, ruin or site bears while the
// file has such a name, on every seed (the game keeps one thing of a kind a
// name, and the designer tells the map's things apart by name); with more
// things than names the last takes a name again.
TEST_F(FillDefaults, NamesFilledInAreOnesNoOtherCityRuinOrSiteBears) {
    testenv::writeFile("EDDATA/NAMES.TXT", "Alpha\nBravo\nCharlie\nDelta\nEcho\nFoxtrot\nGolf\nHotel\nIndia\nJuliet\n");
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        ed.nRuin = 4;
        for (int i = 0; i < 4; ++i) rec::setName(ed.Ruin[i].file.name, "Unnamed");
        rec::setName(ed.Site[0].name, "Unnamed");
        rec::setName(ed.Site[1].name, "Bravo");
        ed.City[0] = newCity("Unnamed");
        ed.City[1] = newCity("");
        ed.City[2] = newCity("Charlie");
        ed.City[3] = newCity("unnamed");
        fill(seed);
        std::set<std::string> names;
        for (int i = 0; i < 4; ++i) names.insert(rec::nameOf(ed.City[i].file.name));
        for (int i = 0; i < 4; ++i) names.insert(rec::nameOf(ed.Ruin[i].file.name));
        for (int i = 0; i < 2; ++i) names.insert(rec::nameOf(ed.Site[i].name));
        EXPECT_EQ(names.size(), 10u) << "two of the map's things share a name";
        EXPECT_EQ(rec::nameOf(ed.City[2].file.name), "Charlie");
        EXPECT_EQ(rec::nameOf(ed.Site[1].name), "Bravo");
    }
    testenv::writeFile("EDDATA/NAMES.TXT", "Alpha\nBravo\r\nCharlie\nAVeryLongNameOfTwentyOne\n");
    ed.nRuin = 5;
    for (int i = 0; i < 5; ++i) rec::setName(ed.Ruin[i].file.name, "Unnamed");
    fill(3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(listed(ed.Ruin[i].file.name)) << ed.Ruin[i].file.name;
    }
}

}  // namespace
