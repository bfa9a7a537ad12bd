// The rules screen (popup 132) on the kit: the order of its 87 rows, each
// value beside its default as the kit's texts write them for rules read
// from a RULES file, the colours the rows are drawn in, that every value
// fits its column, and how the popup closes. A screenshot goes to the test
// output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/list_control.h"
#include "engine/ui/slider.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/screens/boxes.h"
#include "game/screens/rules_screen.h"
#include "game/state/game_rules.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

// Popup 132 (460 x 400) centred on 640 x 480; its list at (16, 56), rows of
// 16 pixels; the value and the default 185 and 310 right of a row's left
// edge (the list's left + 6).
constexpr int kPopupX = 90, kPopupY = 40;
// Places in screen pixels: the list starts at 90 + 16 = 106 and 40 + 56 = 96.
constexpr int kListX = kPopupX + 16, kListY = kPopupY + 56, kListW = 410, kRowH = 16;
// These are not screen places: kRowLeft counts from the popup's edge and the two columns from the
// row's. The value column thus starts on screen at 90 + 22 + 185 = 297.
constexpr int kRowLeft = 16 + 6, kValueX = 185, kDefaultX = 310;
constexpr int kCloseX = kPopupX + 230, kCloseY = kPopupY + 373;

// Only the names matter here, so the same rules serve as both values and defaults. Returns -1 for
// a name no row has; since rulesRowText answers -1 with an empty row, a caller should check the
// line first.
int lineOf(const char* name) {
    for (int line = 0; line < kRulesScreenRows; ++line)
        if (rulesRowText(line, gGameRules, gGameRules).name == name) return line;
    return -1;
}

// Row texts are checked by calling rulesRowText with chosen rules, and what is drawn by opening
// the popup over the main menu and reading its controls and the display's pixels.
class RulesScreen : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        std::filesystem::create_directories("DATA");
        setDefaultRules(nullptr);
        // Copied before a test touches gGameRules, so it stays the standard that changed rules are
        // compared with.
        defaults_ = gGameRules;
        // The popup needs a page beneath it; the closing tests expect to come back to this one.
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static void drain() {
        for (int i = 0; i < 100; ++i) xCheckEvent();
    }
    // Takes screen pixels. Events still waiting are handled first, so the press meets the screen
    // as it stands after them.
    static void click(int x, int y) {
        drain();
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        drain();
    }
    // The palette indices drawn in one row of the list, inside its frame.
    static std::set<uint8_t> coloursOfRow(int row) {
        std::set<uint8_t> seen;
        const uint8_t* px = xDisplay.xPixels();
        // The row is counted from the top of the visible list, not from the first rule. The extra
        // 1 steps over the frame: row 2 covers y from 96 + 1 + 32 = 129 to 144.
        const int top = kListY + 1 + row * kRowH;
        for (int y = top; y < top + kRowH; ++y)
            for (int x = kListX + 1; x < kListX + kListW - 1; ++x) seen.insert(px[y * xDisplay.pitch + x]);
        return seen;
    }
    GameRules defaults_{};
};

// Fixed lines pin the sections in place, and the count that follows covers the rows between them.
TEST_F(RulesScreen, SectionsInTheirOrderWithEveryKeyOnce) {
    struct Case {
        int line;
        const char* name;
    } const cases[] = {
        {0, "[HEROES]"},
        {1, "FirstHeroCost"},
        {7, "BonusHeroesIfNone"},
        {8, "ExtraBonusHeroesIfNoneMultiplayer"},
        {9, "BonusHeroesIfNoneTurn"},
        {10, "InitialHeroes"},
        {21, "XPForSearching"},
        {22, ""},
        {23, "[ALLIES]"},
        {29, "[QUESTS]"},
        {36, "[BUILDING]"},
        {42, "[ARMYSETS]"},
        {46, "[COMBAT]"},
        {47, "FinalBonusLimit"},
        {65, "MedalDice4"},
        {66, ""},
        {67, "[SEARCHING]"},
        {80, ""},
        {81, "[MERCENARIES]"},
        {86, "BaseMercPrice"},
    };
    for (const Case& c : cases) EXPECT_EQ(rulesRowText(c.line, gGameRules, defaults_).name, c.name) << c.line;

    std::set<int> keys;
    int headers = 0, empties = 0;
    for (int line = 0; line < kRulesScreenRows; ++line) {
        const RulesScreenRow& row = rulesScreenRows()[line];
        if (row.kind == RulesScreenRow::kHeader) ++headers;
        if (row.kind == RulesScreenRow::kEmpty) ++empties;
        if (row.kind == RulesScreenRow::kKey) {
            // insert reports false when the index is already in the set, which is how a key listed
            // twice is caught.
            EXPECT_TRUE(keys.insert(row.index).second) << "key listed twice: " << line;
        }
    }
    // The three kinds add up to the whole list: 8 headers, 7 empty rows between them and 72 keys
    // make 87.
    EXPECT_EQ(headers, 8);
    EXPECT_EQ(empties, 7);
    EXPECT_EQ(keys.size(), 72u);
    // One past the end and -1 both give an empty row, so an index outside the table is allowed.
    EXPECT_EQ(rulesRowText(kRulesScreenRows, gGameRules, defaults_).name, "");
    EXPECT_EQ(rulesRowText(-1, gGameRules, defaults_).name, "");
}

// The file mixes values that are taken as they stand with two that are out of range: 9 heroes a
// side is held to 5, and a bonus limit of -20,20 to -10,10.
TEST_F(RulesScreen, ValuesFromARulesFileBesideTheirDefaults) {
    testenv::writeFile("RULES.INI",
                       "[HEROES]\r\nFirstHeroCost=2d100+50\r\nInitialType1Heroes=Yes\r\nMaxHeroesPerSide=9\r\n"
                       "[ALLIES]\r\nHeroAllyQuality=high\r\n"
                       "[COMBAT]\r\nFinalBonusLimit=-20,20\r\nFortifySiegeLimit=-1,6\r\n"
                       "[SEARCHING]\r\nRuinManaAGrade=1d8+3\r\n");
    readRulesFile("RULES.INI");
    // Stops here if the file was not read, since the checks below would then only compare defaults
    // with defaults.
    ASSERT_EQ(gGameRules.rulesFileRead, 1);

    // The colour tells the rows apart: 70 for a value that differs from its default, 27 for one
    // that equals it, 15 for a header. A rule of several parts counts as changed when any one part
    // differs.
    struct Case {
        const char* name;
        const char* value;
        const char* standard;
        int colour;
    } const cases[] = {
        {"FirstHeroCost", "2d100+50", "1d400+300", 70},
        {"InitialType1Heroes", "On", "Off", 70},
        {"SubsequentHeroes", "On", "On", 27},
        {"MaxHeroesPerSide", "5", "5", 27},  // 9 held to 5, the default
        {"HeroAllyQuality", "High", "Average", 70},
        {"HeroAllyNumbers", "Average", "Average", 27},
        {"FinalBonusLimit", "-10,10", "-3,5", 70},
        {"FortifySiegeLimit", "-1,6", "-1,5", 70},  // only the high limit differs
        {"MoraleFearLimit", "-1,5", "-1,5", 27},
        {"RuinManaAGrade", "1d8+3", "1d8+2", 70},  // only the base differs
        {"BuildCity", "800", "800", 27},
        {"[COMBAT]", "", "", 15},
    };
    for (const Case& c : cases) {
        const int line = lineOf(c.name);
        ASSERT_GE(line, 0) << c.name;
        const RulesRowText t = rulesRowText(line, gGameRules, defaults_);
        EXPECT_EQ(t.value, c.value) << c.name;
        EXPECT_EQ(t.standard, c.standard) << c.name;
        EXPECT_EQ(t.colour, c.colour) << c.name;
    }
    int changed = 0;
    for (int line = 0; line < kRulesScreenRows; ++line) changed += rulesRowText(line, gGameRules, defaults_).colour == 70;
    // The file sets seven keys, but MaxHeroesPerSide is held to 5, its default, and so does not
    // count as changed.
    EXPECT_EQ(changed, 6) << "the rest stand at their defaults";
}

TEST_F(RulesScreen, AValueNoNameBelongsToIsWrittenAsANumberAndDrawsNoDice) {
    // As a record from the host may hold them: the screen must not ask the
    // text table for variant -1, which draws from the dice every machine shares.
    GameRules odd = defaults_;
    // The odd values go into a copy handed straight to rulesRowText; the rules in force stay as
    // they are.
    odd.QuestDifficulty = -1;
    odd.BaseMercPrice = 5;
    odd.MedalsForMercs = 2;
    // Set just before the rows are written, so that a single draw from the dice would show as a
    // changed seed at the end.
    xSetSeed(4711);
    struct Case {
        const char* name;
        const char* value;
    } const cases[] = {{"QuestDifficulty", "-1"}, {"BaseMercPrice", "5"}, {"MedalsForMercs", "2"}};
    for (const Case& c : cases) {
        const RulesRowText t = rulesRowText(lineOf(c.name), odd, defaults_);
        EXPECT_EQ(t.value, c.value) << c.name;
        EXPECT_EQ(t.colour, 70) << c.name;
    }
    EXPECT_EQ(xGetSeed(), 4711u);
}

TEST_F(RulesScreen, TheKitsPopupListsEveryRowInItsColour) {
    // One below the default base of 300, so row 1 is the only row that differs.
    gGameRules.FirstHeroCost.base = 299;
    ASSERT_EQ(openRulesScreen(), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kRulesScreen);
    testenv::keepScreenshot("rules_132");

    auto* list = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(6));
    ASSERT_NE(list, nullptr) << "control 6 is a row list";
    EXPECT_EQ(list->count, kRulesScreenRows);
    EXPECT_EQ(list->rowHeight, kRowH);
    // Counted from the popup's corner, unlike kListX, which is a place on the screen.
    EXPECT_EQ(list->x1, 16);
    EXPECT_EQ(list->y1, 56);
    ASSERT_NE(list->slider, nullptr);
    // 87 rows of 16 pixels need 1392, far more than the popup's height of 400.
    EXPECT_TRUE(list->slider->enabled) << "87 rows need scrolling";
    auto* close = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(2));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->state, 0);

    // Row 0 the header, row 1 the changed first hero cost, row 2 a default.
    const std::set<uint8_t> header = coloursOfRow(0), changed = coloursOfRow(1), same = coloursOfRow(2);
    EXPECT_TRUE(header.count(15));
    EXPECT_TRUE(changed.count(70));
    // The whole row takes one colour, name and default included, so no pixel of the other may
    // appear in it.
    EXPECT_FALSE(changed.count(27));
    EXPECT_TRUE(same.count(27));
    EXPECT_FALSE(same.count(70));

    // A later change of the rules shows at the next opening only.
    gGameRules.FirstHeroCost.base = 300;
    // The base is back at its default, so a list that read gGameRules while drawing would now
    // paint row 1 in 27. The forced full redraw makes sure the pixels are fresh; they still show
    // 70, from the rules as they were at opening.
    list->fullRedraw = 1;
    list->draw();
    EXPECT_TRUE(coloursOfRow(1).count(70));
}

TEST_F(RulesScreen, EveryValueFitsItsColumnInTheKitsFont) {
    ASSERT_EQ(openRulesScreen(), 0);
    auto* list = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(6));
    ASSERT_NE(list, nullptr);
    // The last pixel column inside the list, counted from the popup's edge like kRowLeft, so the
    // two can be compared.
    const int rowRight = list->x1 + list->width - 1;
    // Long values are tried as well as the defaults, because a rules file can make a value wider
    // than any default.
    GameRules wide = defaults_;
    wide.RuinGoldAGrade = {10, 9999, 9999};
    wide.FinalBonusLimit = {-10, 10};
    wide.ArmySetPoints = 9999;
    for (const GameRules* r : {&defaults_, &wide}) {
        for (int line = 0; line < kRulesScreenRows; ++line) {
            const RulesRowText t = rulesRowText(line, *r, defaults_);
            // A value starts at 22 + 185 = 207 and must end before the default's column at 22 +
            // 310 = 332, which leaves it 125 pixels.
            EXPECT_LT(kRowLeft + kValueX + xGetTextWidth(t.value.c_str(), 3), kRowLeft + kDefaultX) << t.name;
            EXPECT_LT(kRowLeft + kDefaultX + xGetTextWidth(t.standard.c_str(), 3), rowRight) << t.name;
            EXPECT_LT(xGetTextWidth(t.standard.c_str(), 3), rowRight - kRowLeft - kDefaultX) << t.name;
        }
    }
    // A name too long for its column is cut before the value, not drawn over it.
    const int extra = lineOf("ExtraBonusHeroesIfNoneMultiplayer");
    // Scrolls the long name to the top row, so its pixels lie right under the list's frame. It
    // stands at its default and would be drawn in 27.
    list->xSetTopLine(extra);
    list->fullRedraw = 1;
    list->draw();
    const uint8_t* px = xDisplay.xPixels();
    const int top = kListY + 1;
    // Looks at the five pixel columns before the value, x from 292 to 296; a name running on too
    // far would leave colour 27 there.
    for (int y = top; y < top + kRowH; ++y)
        for (int x = kPopupX + kRowLeft + kValueX - 5; x < kPopupX + kRowLeft + kValueX; ++x)
            EXPECT_NE(px[y * xDisplay.pitch + x], 27) << "drawn into the gap at " << x << "," << y;
}

TEST_F(RulesScreen, CloseEscapeAndTheScreenshotKey) {
    ASSERT_EQ(openRulesScreen(), 0);
    drain();
    // Key 19 writes the screenshot file and must leave the popup open.
    xShellView.xDispatchKey(19, 1);
    drain();
    EXPECT_TRUE(std::filesystem::exists("SCR_0000.BMP"));
    EXPECT_EQ(xScreenStack.xGetScreenId(), kRulesScreen);
    click(kCloseX, kCloseY);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);

    // Close has taken the popup away, so it is opened again to try Escape, key 27.
    ASSERT_EQ(openRulesScreen(), 0);
    drain();
    xShellView.xDispatchKey(27, 1);
    drain();
    EXPECT_EQ(xScreenStack.xGetScreenId(), kMainMenuPage);
}

TEST_F(RulesScreen, AHelpRequestShowsTheControlsHelpText) {
    ASSERT_EQ(openRulesScreen(), 0);
    drain();
    // The help stands in the message box while the right button is held,
    // and goes with its release.
    xInput.xRightDown(kCloseX, kCloseY, 0);
    drain();
    // Stops the test unless the box is on top, because the label numbers below would otherwise be
    // looked up in another screen.
    ASSERT_EQ(xScreenStack.xGetScreenId(), kMessageBoxScreen);
    // Gives an empty string when the label is missing, so a wrong id fails the comparison instead
    // of crashing.
    auto text = [](int32_t id) {
        auto* l = dynamic_cast<xcLabel*>(xScreenStack.xFindCtrl(id));
        return std::string(l ? l->text : "");
    };
    EXPECT_EQ(text(1), "Close");
    EXPECT_EQ(text(3), "Back to the game.");
    EXPECT_TRUE(host().messageBoxes().empty()) << "no platform box";
    xInput.xRightUp(kCloseX, kCloseY, 0);
    drain();
    // The release takes away only the help box; the rules popup beneath it is still open.
    EXPECT_EQ(xScreenStack.xGetScreenId(), kRulesScreen);
}

}  // namespace
