// The map page's object popups on a scratch copy of a kit sample, opened by
// their entry points and driven by control id, each shot at 640 x 480: the
// look-ups that pick the object, the city's production and its owner's
// store, the ruin's text name, a new army group or hero and its Cancel, the
// hero's place beside seven armies, levels from experience, the item
// placements; and the look-ups on a small table of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>
#include <tuple>

#include "editor/army_popups.h"
#include "editor/choosers.h"
#include "editor/city_popups.h"
#include "editor/ed_record.h"
#include "editor/effect_text.h"
#include "editor/item_chooser.h"
#include "editor/item_placement.h"
#include "editor/page_flow.h"
#include "editor/ruin_popup.h"
#include "editor/scenario_loader.h"
#include "editor/screen_common.h"
#include "editor/site_popup.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input_hooks.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/amount_wording.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

constexpr int kNotice = 104;

void post(int type, int32_t id, int value) {
    xcEvent ev{};
    ev.xSet(type, id, value, 0, 0, 0, 0);
    ev.xPost();
}

// ---- The look-ups on a table of their own.

class ObjectLookups : public ::testing::Test {
protected:
    void SetUp() override {
        editor::clearEditorRecord();
        smallMap(40, 40, 6);
    }
    static void city(int x, int y, int owner) {
        editor::EdCity& c = ed.City[ed.nCity++];
        c.file.x = int16_t(x), c.file.y = int16_t(y);
        c.owner = uint8_t(owner);
    }
    static void ruin(int x, int y) {
        ed.Ruin[ed.nRuin].file.x = int16_t(x);
        ed.Ruin[ed.nRuin++].file.y = int16_t(y);
    }
    static void site(int x, int y) {
        ed.Site[ed.nSite].x = int16_t(x);
        ed.Site[ed.nSite++].y = int16_t(y);
    }
    static void area(int x0, int x1, int value) {
        for (int y = 0; y < 40; ++y)
            for (int x = x0; x <= x1; ++x) mapCellAt(x, y)->marks = uint16_t(value);
    }
};

TEST_F(ObjectLookups, NearestObjectsTiesAndNone) {
    EXPECT_EQ(editor::findNearestRuin(5, 5), -1);
    EXPECT_EQ(editor::findNearestSite(5, 5), -1);
    EXPECT_EQ(editor::findNearestCityOfSide(5, 5, 9), -1);
    EXPECT_EQ(editor::findCityAt(5, 5), -1);
    EXPECT_EQ(editor::findSiteCity(0), -1);

    ruin(10, 10), ruin(14, 10), ruin(30, 30);
    site(10, 10), site(14, 10), site(30, 30);
    city(10, 10, 2), city(14, 10, 8), city(30, 30, 2);
    const struct {
        int x, y, nearest;
    } kCases[] = {
        {12, 10, 0},  // equally far from the first two: the first
        {13, 10, 1},  // nearer the second
        {12, 22, 0},  // max(|dx|, |dy|): 12, 12 and 18
        {22, 22, 2},  // 12, 12 and 8
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x * 100 + c.y);
        EXPECT_EQ(editor::findNearestRuin(c.x, c.y), c.nearest);
        EXPECT_EQ(editor::findNearestSite(c.x, c.y), c.nearest);
        EXPECT_EQ(editor::findNearestCityOfSide(c.x, c.y, 9), c.nearest);
    }
    // By owner: the neutral city is passed over for side 2.
    EXPECT_EQ(editor::findNearestCityOfSide(14, 10, 2), 0);
    EXPECT_EQ(editor::findNearestCityOfSide(10, 10, 8), 1);
    EXPECT_EQ(editor::findNearestCityOfSide(10, 10, 5), -1);
    // A city covers its 2 x 2 squares.
    for (auto [x, y, want] : {std::tuple{10, 10, 0}, {11, 11, 0}, {12, 11, -1}, {10, 9, -1}, {15, 11, 1}})
        EXPECT_EQ(editor::findCityAt(x, y), want) << x << "," << y;
}

TEST_F(ObjectLookups, SiteCityIsTheNearestInTheSitesAreaElseTheNearest) {
    city(4, 4, 0), city(30, 4, 1);
    site(20, 4);
    area(0, 9, 1), area(10, 39, 2);
    area(28, 39, 3);
    // The site's area (2) holds no city: the nearest city at all.
    EXPECT_EQ(editor::findSiteCity(0), 1);
    area(0, 27, 2);
    // Now the far city stands in the site's area.
    EXPECT_EQ(editor::findSiteCity(0), 0);
}

TEST(ProductionToggle, AddRemoveRefillAndAFifthRefused) {
    char names[4][9] = {};
    const struct {
        const char* name;
        bool changed;
        const char* after[4];
    } kSteps[] = {
        {"ORC", true, {"ORC", "", "", ""}},
        {"ELF", true, {"ORC", "ELF", "", ""}},
        {"elf", true, {"ORC", "", "", ""}},  // any case takes it out: slot 1 free
        {"DWARF", true, {"ORC", "DWARF", "", ""}},  // refills slot 1
        {"GIANT", true, {"ORC", "DWARF", "GIANT", ""}},
        {"WOLF", true, {"ORC", "DWARF", "GIANT", "WOLF"}},
        {"BAT", false, {"ORC", "DWARF", "GIANT", "WOLF"}},  // a fifth
        {"", false, {"ORC", "DWARF", "GIANT", "WOLF"}},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(editor::toggleProductionName(names, s.name), s.changed);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(rec::nameOf(names[k]), s.after[k]);
    }
}

// ---- The popups on a sample.

class ObjectPopups : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
        ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
        ASSERT_TRUE(editor::loadScenarioForEditing());
        ASSERT_GT(ed.nCity, 0);
        ASSERT_GT(ed.nRuin, 0);
        ASSERT_GT(ed.nSite, 0);
        for (int s = 0; s < kSides && side0 < 0; ++s)
            if (ed.Side[s].present) side0 = s;
        for (int s = side0 + 1; s < kSides && side1 < 0; ++s)
            if (ed.Side[s].present) side1 = s;
        ASSERT_GE(side1, 0);
    }
    static void send(int type, int32_t id, int value) {
        post(type, id, value);
        pump();
    }
    static void typeInto(int32_t id, const char* text) {
        xSetEntryText(id, text);
        send(xEV_TEXT_CHANGED, id, 0);
    }
    // A free square for armies, away from every object.
    static std::pair<int, int> emptySquare() {
        for (int y = 5; y < gMapHeader.height - 5; ++y)
            for (int x = 5; x < gMapHeader.width - 5; ++x)
                if (editor::findCityAt(x, y) < 0 && editor::findItemPlacement(x, y) < 0) {
                    bool used = false;
                    for (int i = 1; i < ed.nArmy; ++i)
                        used = used || (ed.Army[i].army.x == x && ed.Army[i].army.y == y);
                    if (!used) return {x, y};
                }
        return {-1, -1};
    }
    int side0 = -1, side1 = -1;
};

// The owner's shield (43) and its two labels, "Capital" (44) and the
// owner's chance (61), stand clear of every other control of the City
// popup: the name and description entries above all.
TEST_F(ObjectPopups, TheCityPopupsOwnerBlockStandsClearOfItsControls) {
    editor::EdCity& c = ed.City[0];
    c.owner = uint8_t(side0);
    c.flag = 1;
    c.secondPercent = 100;
    ASSERT_EQ(editor::openCityPopup(c.file.x, c.file.y), 0);
    pump();
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kCityPopup));
    ASSERT_FALSE(textOf(44).empty());
    ASSERT_EQ(textOf(61), "100 %");
    xcScreen* screen = xScreenStack.xCurrentScreen();
    struct Box {
        int32_t id, x1, y1, x2, y2;
    };
    auto boxOf = [&](int32_t id) {
        const xcScreenElement* e = screen->xFindElement(id);
        EXPECT_NE(e, nullptr) << id;
        if (!e) return Box{id, 0, 0, -1, -1};
        if (id == 44 || id == 61) {
            // An auto label is as wide as its text in font 3.
            const int32_t w = xGetTextWidth(textOf(id).c_str(), 3);
            return Box{id, e->xLeft(), e->xTop(), e->xLeft() + w - 1, e->xTop() + 13};
        }
        if (id == 43) return Box{id, e->xLeft(), e->xTop(), e->xLeft() + 52, e->xTop() + 36};  // a shield cell
        return Box{id, e->xLeft(), e->xTop(), std::max(e->x1, e->x2), std::max(e->y1, e->y2)};
    };
    auto meet = [](const Box& a, const Box& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; };
    for (int32_t id : {43, 44, 61}) {
        const Box mine = boxOf(id);
        for (int i = 0; i < screen->xElementCount(); ++i) {
            const xcScreenElement* e = screen->xElementAt(i);
            if (!e || e->id == 0 || e->id == 43 || e->id == 44 || e->id == 61) continue;
            EXPECT_FALSE(meet(mine, boxOf(e->id))) << "control " << id << " overlaps control " << e->id;
        }
    }
    EXPECT_FALSE(meet(boxOf(43), boxOf(44)));
    EXPECT_FALSE(meet(boxOf(43), boxOf(61)));
    EXPECT_FALSE(meet(boxOf(44), boxOf(61)));
}

TEST_F(ObjectPopups, CityPopupAndItsOwnerStore) {
    const editor::EdCity& c = ed.City[0];
    ASSERT_EQ(editor::openCityPopup(c.file.x + 1, c.file.y + 1), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kCityPopup));
    EXPECT_EQ(editor::editedCity(), 0);
    EXPECT_EQ(textOf(10), std::to_string(c.file.percent) + " %");
    char name[64];
    xGetEntryText(8, name, sizeof name);
    EXPECT_EQ(std::string(name), rec::nameOf(c.file.name));
    testenv::keepScreenshot("editor_popup_21");
    send(xEV_SLIDER, 11, 40);
    EXPECT_EQ(int(ed.City[0].file.percent), 40);
    EXPECT_EQ(textOf(10), "40 %");
    // No second setting: the third value shows "-".
    send(xEV_RADIO_CHOSEN, 39, 1);
    EXPECT_EQ(int(ed.City[0].file.incomeValue), 0);
    EXPECT_EQ(textOf(37), "-");

    // The owner popup works on a copy: a side not in play keeps the owner,
    // another side empties the names, a neutral store resets chance, flag
    // and names whatever the controls showed.
    int absent = -1;
    for (int s = 0; s < kSides && absent < 0; ++s)
        if (!ed.Side[s].present) absent = s;
    press(45);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kCityProductionPopup));
    testenv::keepScreenshot("editor_popup_22");
    send(xEV_LINE_SELECTED, 4, side1);
    rec::setName(ed.City[0].furtherName[0], "STALE");  // the copy is what OK stores
    send(xEV_SLIDER, 8, 55);
    EXPECT_EQ(textOf(7), "55 %");
    if (absent >= 0) {
        send(xEV_LINE_SELECTED, 4, absent);
        EXPECT_EQ(xGetListSel(4), side1);
    }
    press(2);
    EXPECT_EQ(int(ed.City[0].owner), side1);
    EXPECT_EQ(int(ed.City[0].secondPercent), 55);
    EXPECT_EQ(int(ed.City[0].furtherName[0][0]), 0);

    press(45);
    send(xEV_CHECK_TOGGLED, 5, 1);
    send(xEV_LINE_SELECTED, 4, kNeutralSide);
    press(2);
    EXPECT_EQ(int(ed.City[0].owner), kNeutralSide);
    EXPECT_EQ(int(ed.City[0].secondPercent), 100);
    EXPECT_EQ(int(ed.City[0].flag), 0);
    for (const auto& n : ed.City[0].furtherName) EXPECT_EQ(n[0], 0);
    press(2);
    EXPECT_NE(screenId(), editor::popupScreen(editor::kCityPopup));

    ed.nCity = 0;
    EXPECT_EQ(editor::openCityPopup(c.file.x, c.file.y), 1);
}

TEST_F(ObjectPopups, RuinAndSitePopups) {
    const RuinFileRecord& r = ed.Ruin[0].file;
    for (editor::EdItem& it : ed.Ruin[0].items) it = editor::EdItem{};
    rec::setName(ed.Ruin[0].items[0].item.shortName, "SWORD");
    rec::setName(ed.Ruin[0].items[0].item.name, "Sword");
    ed.Ruin[0].items[0].chance = 30;
    ASSERT_EQ(editor::openRuinPopup(r.x, r.y), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kRuinPopup));
    EXPECT_EQ(textOf(28), "1. Sword (30 %)");
    EXPECT_EQ(textOf(29), "2. -");
    EXPECT_EQ(textOf(37), std::to_string(r.percent) + " %");
    testenv::keepScreenshot("editor_popup_19");
    // The text's name: nine letters at most, nothing a path would read.
    typeInto(21, "..\\a/b.c:longer");
    EXPECT_EQ(rec::nameOf(ed.Ruin[0].file.rewardName), "___a_b_c_");
    send(xEV_LINE_SELECTED, 25, 0);
    EXPECT_EQ(int(ed.Ruin[0].file.guardianChoice), -2);
    send(xEV_CHECK_TOGGLED, 12, 1);
    EXPECT_EQ(int(ed.Ruin[0].file.allowNothing), 1);
    send(xEV_CHECK_TOGGLED, 14, 0);
    EXPECT_EQ(int(ed.Ruin[0].file.allowMana), 0);
    press(4);
    EXPECT_NE(screenId(), editor::popupScreen(editor::kRuinPopup));

    const SiteFileRecord& s = ed.Site[0];
    ASSERT_EQ(editor::openSiteScreen(s.x, s.y), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kSitePopup));
    EXPECT_EQ(textOf(14), std::to_string(s.percent) + " %");
    EXPECT_EQ(textOf(17), rec::nameOf(ed.City[editor::findSiteCity(0)].file.name));
    testenv::keepScreenshot("editor_popup_18");
    send(xEV_SLIDER, 15, 70);
    EXPECT_EQ(int(ed.Site[0].percent), 70);
    press(3);
    // With no city the site shows "-"; with no site or ruin nothing opens.
    ed.nCity = 0;
    ASSERT_EQ(editor::openSiteScreen(s.x, s.y), 0);
    pump();
    EXPECT_EQ(textOf(17), "-");
    press(3);
    ed.nSite = ed.nRuin = 0;
    EXPECT_EQ(editor::openSiteScreen(1, 1), 1);
    EXPECT_EQ(editor::openRuinPopup(1, 1), 1);
}

TEST_F(ObjectPopups, ArmyGroupsNewCancelDeleteAndTheTotalNotice) {
    ed.nArmy = 0;
    for (editor::EdHero& h : ed.Hero) h = editor::EdHero{};
    const auto [x, y] = emptySquare();
    ASSERT_GE(x, 0);

    // A new group and its Cancel: no record is left.
    ASSERT_EQ(editor::openArmyPopup(x, y), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kArmyPopup));
    EXPECT_EQ(textOf(10), "100 %");
    EXPECT_EQ(textOf(7), "1");
    EXPECT_EQ(stateOf(4), 2);
    testenv::keepScreenshot("editor_popup_24");
    press(3);
    EXPECT_EQ(ed.nArmy, 0);

    // A group stored, then a hero of the second side on the same square:
    // the next group there takes the hero's side and at most seven armies.
    ASSERT_EQ(editor::openArmyPopup(x, y), 0);
    send(xEV_SLIDER, 8, 3);
    press(2);
    ASSERT_EQ(ed.nArmy, 2);
    EXPECT_EQ(int(ed.Army[1].count), 4);
    EXPECT_TRUE(ed.Army[1].army.inUse());
    EXPECT_EQ(ed.Army[1].army.owner(), side0);

    const auto [hx, hy] = std::pair{x + 2, y};
    ASSERT_EQ(editor::openHeroPopup(hx, hy), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kHeroPopup));
    send(xEV_LINE_SELECTED, 5, side1);
    typeInto(7, "Aldebrand the Long of Harrow");
    testenv::keepScreenshot("editor_popup_26");
    press(2);
    ASSERT_EQ(ed.nArmy, 3);
    const int slot = ed.Army[2].army.heroIndex();
    EXPECT_EQ(rec::nameOf(ed.Hero[slot].hero.name), "Aldebrand the L");
    EXPECT_EQ(int(ed.Hero[slot].army), 2);
    EXPECT_EQ(ed.Army[2].army.owner(), side1);

    ASSERT_EQ(editor::openArmyPopup(hx, hy), 0);
    send(xEV_SLIDER, 8, 9);
    EXPECT_EQ(textOf(7), "7");
    send(xEV_LINE_SELECTED, 5, side0);  // the side stays the hero's
    press(2);
    ASSERT_EQ(ed.nArmy, 4);
    EXPECT_EQ(ed.Army[3].army.owner(), side1);
    EXPECT_EQ(int(ed.Army[3].count), 7);

    // Delete the first group: the hero's link follows its record, and a
    // Cancel on a new group after it leaves no record behind.
    ASSERT_EQ(editor::openArmyPopup(x, y), 0);
    EXPECT_EQ(stateOf(4), 0);
    press(4);
    ASSERT_EQ(ed.nArmy, 3);
    EXPECT_EQ(int(ed.Hero[slot].army), 1);
    EXPECT_EQ(int(ed.Army[1].army.x), hx);
    EXPECT_TRUE(ed.Army[1].army.isHero());
    ASSERT_EQ(editor::openArmyPopup(x, y), 0);
    press(3);
    EXPECT_EQ(ed.nArmy, 3);
    for (int i = 1; i < ed.nArmy; ++i) EXPECT_NE(int(ed.Army[i].army.x), x);

    // A total of 1000: the two-line notice, and the group is kept.
    ed.Army[2].count = 250;
    for (int i = 3; i < 6; ++i) {
        ed.Army[i] = ed.Army[2];
        ed.Army[i].army.x = int16_t(hx + i);
    }
    ed.nArmy = 6;
    ASSERT_EQ(editor::openArmyPopup(x, y), 0);
    armSteps({check([] {
                  EXPECT_EQ(screenId(), kNotice);
                  EXPECT_EQ(textOf(1), xTextTable.xGetText(34, 0));
                  EXPECT_EQ(textOf(2), xTextTable.xGetText(34, 1));
              }),
              activate(3)});
    press(2);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(ed.nArmy, 7);
    EXPECT_TRUE(ed.Army[6].army.inUse());

    // A full table opens nothing on a square without a group.
    ed.nArmy = editor::kEdArmySlots;
    const auto [fx, fy] = std::pair{x, y + 3};
    EXPECT_EQ(editor::openArmyPopup(fx, fy), 1);
    EXPECT_EQ(ed.nArmy, editor::kEdArmySlots);
}

TEST_F(ObjectPopups, HeroesBesideArmiesLevelsAndTheFortyLimit) {
    ed.nArmy = 0;
    for (editor::EdHero& h : ed.Hero) h = editor::EdHero{};
    const auto [x, y] = emptySquare();
    ASSERT_GE(x, 0);
    auto group = [&, x = x, y = y](int count, int side) {
        const int i = editor::newArmyRecord();
        ed.Army[i].army.x = int16_t(x), ed.Army[i].army.y = int16_t(y);
        ed.Army[i].army.setOwner(side);
        ed.Army[i].army.setInUse(true);
        ed.Army[i].count = uint8_t(count);
    };
    // Seven armies take a hero, of their side; eight refuse one.
    group(3, side1), group(4, side1);
    ASSERT_EQ(editor::openHeroPopup(x, y), 0);
    EXPECT_EQ(xGetListSel(5), side1);
    send(xEV_LINE_SELECTED, 5, side0);  // armies stand here: the side stays
    EXPECT_EQ(xGetListSel(5), side1);
    press(3);
    EXPECT_EQ(ed.nArmy, 3);
    group(1, side1);
    EXPECT_EQ(editor::openHeroPopup(x, y), 1);
    EXPECT_EQ(ed.nArmy, 4);

    // Levels from the hero set's table.
    editor::EdArmy a{};
    a.army.setOwner(side0);
    editor::EdHero h{};
    HeroSetRecord& set = ed.HeroSet[side0 * kHeroSetsPerSide];
    for (int n = 0; n < 10; ++n) set.experienceTable[n] = int16_t(n * 100);
    set.strength = 5, set.moves = 20, set.hits = 2, set.view = 3;
    const struct {
        int experience, level;
    } kLevels[] = {{0, 0}, {99, 0}, {100, 1}, {850, 8}, {900, 9}, {5000, 9}, {-5, 9}};
    for (const auto& c : kLevels) {
        h.hero.experience = int16_t(c.experience);
        editor::updateHeroFromSet(a, h, false, true, false);
        EXPECT_EQ(h.hero.level(), c.level) << c.experience;
    }
    h.hero.setLevel(4);
    editor::updateHeroFromSet(a, h, true, false, true);
    EXPECT_EQ(int(h.hero.experience), 400);  // the level's lowest experience
    EXPECT_EQ(a.army.strength(), 5);
    EXPECT_EQ(a.army.baseMoves(), 20);
    EXPECT_EQ(a.army.hits(), 2);
    EXPECT_EQ(a.army.view(), 3);

    // Through the popup: the level slider sets the experience, the
    // experience slider the level.
    const auto [px, py] = std::pair{x + 3, y};
    ASSERT_EQ(editor::openHeroPopup(px, py), 0);
    send(xEV_LINE_SELECTED, 5, side0);
    send(xEV_SLIDER, 26, 3);
    EXPECT_EQ(textOf(28), "300");
    send(xEV_SLIDER, 29, 720);
    EXPECT_EQ(textOf(25), "8");  // level 7, shown from 1
    press(3);

    // Forty heroes on the map: none more.
    for (editor::EdHero& hero : ed.Hero) hero.hero.setInPlay(true);
    const int before = ed.nArmy;
    EXPECT_EQ(editor::openHeroPopup(px, py), 1);
    EXPECT_EQ(ed.nArmy, before);
}

TEST_F(ObjectPopups, ItemPlacementsNewHalfFlaggedFullAndLabels) {
    ASSERT_FALSE(editor::offeredItems().empty());
    ed.nItem = 0;
    const auto [x, y] = emptySquare();
    ASSERT_GE(x, 0);
    // A placement on the square with one state bit only counts as empty.
    editor::EdItem half{};
    half.item.x = int16_t(x), half.item.y = int16_t(y);
    half.item.stateByte = 1;
    ed.Item[0] = half;
    ed.nItem = 1;
    ASSERT_EQ(editor::openItemPlacementScreen(x, y), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kItemPlacementPopup));
    EXPECT_EQ(ed.nItem, 2);
    EXPECT_EQ(textOf(8), "100 %");
    EXPECT_EQ(stateOf(4), 2);
    testenv::keepScreenshot("editor_popup_25");
    send(xEV_SLIDER, 9, 45);
    EXPECT_EQ(textOf(8), "45%");
    press(3);  // Cancel: the new placement goes again
    EXPECT_EQ(ed.nItem, 1);

    ASSERT_EQ(editor::openItemPlacementScreen(x, y), 0);
    send(xEV_SLIDER, 9, 45);
    press(2);
    ASSERT_EQ(ed.nItem, 2);
    EXPECT_EQ(editor::findItemPlacement(x, y), 1);
    EXPECT_EQ(int(ed.Item[1].chance), 45);
    EXPECT_EQ(rec::nameOf(ed.Item[1].item.shortName), editor::offeredItems()[0].shortName);

    // 256 placements: only those there can be edited.
    for (int i = 2; i < editor::kEdItems; ++i) ed.Item[i] = half;
    ed.nItem = editor::kEdItems;
    EXPECT_EQ(editor::openItemPlacementScreen(x + 1, y), 1);
    ASSERT_EQ(editor::openItemPlacementScreen(x, y), 0);
    EXPECT_EQ(stateOf(4), 0);
    press(4);
    EXPECT_EQ(ed.nItem, editor::kEdItems - 1);
    EXPECT_EQ(editor::findItemPlacement(x, y), -1);
}

// The item rows of the hero and ruin popups: each item named as the
// choosers name it (its file after a name another item file bears too),
// its chance written as every chance of the editor ("(100 %)"), and every
// row drawn whole before its Item... button.
TEST_F(ObjectPopups, ItemRowsNameTheirItemsAndStopBeforeTheirButtons) {
    const fs::path kitItems = fs::read_symlink("ITEMS");
    fs::remove("ITEMS");
    fs::copy(kitItems, "ITEMS");
    std::string twin = testenv::readFile("ITEMS/ashstaff.ITM");
    ASSERT_GE(twin.size(), 170u);
    twin.replace(160, 9, std::string("ashstaf3") + '\0');
    testenv::writeFile("ITEMS/ashstaf3.ITM", twin);
    const std::string cape = editor::readItemName("wings"), staff = editor::readItemName("ashstaff");
    ASSERT_FALSE(cape.empty() || staff.empty());
    const auto fill = [](editor::EdItem(&items)[editor::kEdItemSlots]) {
        const struct {
            const char* file;
            int chance;
        } held[] = {{"wings", 100}, {"ashstaf3", 100}, {"artyello", 5}};
        for (int k = 0; k < editor::kEdItemSlots; ++k) {
            items[k] = editor::EdItem{};
            editor::pickScenarioItem(items[k], held[k].file, held[k].chance);
        }
    };
    // A hero of side 0 with the three items, on a free square.
    const auto [x, y] = emptySquare();
    ASSERT_GE(x, 0);
    const int a = editor::newArmyRecord();
    ASSERT_GT(a, 0);
    ed.Army[a].army.x = int16_t(x), ed.Army[a].army.y = int16_t(y);
    ed.Army[a].army.setType(kHeroArmyType);
    ed.Army[a].army.setOwner(side0);
    ed.Army[a].army.setInUse(true);
    ed.Army[a].army.setHeroIndex(0);
    ed.Army[a].count = 1;
    ed.Army[a].percent = 100;
    ed.Hero[0] = editor::EdHero{};
    ed.Hero[0].hero.setInPlay(true);
    ed.Hero[0].army = int16_t(a);
    fill(ed.Hero[0].items);
    fill(ed.Ruin[0].items);
    const struct {
        const char* what;
        std::function<uint16_t()> open;
        int32_t firstRow, firstButton, close;
    } popups[] = {
        {"the hero popup", [x = x, y = y] { return editor::openHeroPopup(x, y); }, 59, 62, 3},
        {"the ruin popup", [] { return editor::openRuinPopup(ed.Ruin[0].file.x, ed.Ruin[0].file.y); }, 28, 31, 4},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(p.open(), 0);
        pump();
        testenv::keepScreenshot(std::string("editor_item_rows_") + std::to_string(screenId() - 100));
        const std::vector<std::string> rows = {textOf(p.firstRow), textOf(p.firstRow + 1), textOf(p.firstRow + 2)};
        EXPECT_EQ(rows[0], "1. " + cape + " (100 %)");
        EXPECT_NE(rows[1].find("  (ashstaf3) (100 %)"), std::string::npos) << rows[1];
        EXPECT_EQ(rows[1].rfind("2. ", 0), 0u) << rows[1];
        EXPECT_EQ(rows[2].substr(rows[2].size() - 6), " (5 %)") << rows[2];
        for (int k = 0; k < editor::kEdItemSlots; ++k) {
            const auto* row = dynamic_cast<const xcLabel*>(xScreenStack.xFindCtrl(p.firstRow + k));
            const auto* button = xScreenStack.xFindCtrl(p.firstButton + k);
            ASSERT_TRUE(row && button);
            EXPECT_EQ(row->xShownText(), row->text) << "drawn whole";
            EXPECT_LT(row->anchorX + xGetTextWidth(row->text, row->fontId), button->xLeft()) << row->text;
        }
        press(p.close);
    }
}

}  // namespace

namespace {

// ---- The choosers.

class Choosers : public ObjectPopups {
protected:
    // SPELL\ with three of the kit's spells only.
    static void threeSpells() {
        const fs::path kitSpells = fs::read_symlink("SPELL");
        fs::remove("SPELL");
        fs::create_directory("SPELL");
        int n = 0;
        for (const auto& e : fs::directory_iterator(kitSpells))
            if (n < 3 && e.path().extension() == ".SPL") fs::copy(e.path(), fs::path("SPELL") / e.path().filename()), ++n;
        ASSERT_EQ(n, 3);
    }
    static EffectRecord gotEffect;
    static bool gotAnswer;
    static void onEffect(const EffectRecord* e) {
        gotAnswer = true;
        gotEffect = e ? *e : EffectRecord{-1, 0, 0, {}};
    }
};
EffectRecord Choosers::gotEffect{};
bool Choosers::gotAnswer = false;

TEST_F(Choosers, EffectRowsSortedSelectedAndChosen) {
    threeSpells();
    const std::vector<editor::EffectRow> rows = editor::effectChooserRows({1, 20});
    ASSERT_EQ(rows.size(), 8u);
    int spells = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        spells += rows[k].effect.opcode == 20;
        std::string described;
        editor::describeEffect(rows[k].effect, true, described);
        EXPECT_EQ(rows[k].text, described) << "the whole description";
        if (k) {
            EXPECT_LE(strcasecmp(rows[k - 1].text.c_str(), rows[k].text.c_str()), 0) << k;
        }
    }
    EXPECT_EQ(spells, 3);
    // Past 360 rows the rest is not offered.
    EXPECT_EQ(editor::effectChooserRows(std::vector<int16_t>(80, 7)).size(), size_t(editor::kEffectRows));
    EXPECT_TRUE(editor::effectChooserRows({22, 55, 60}).empty());

    // The current effect's row is selected; one matching no row selects
    // nothing and leaves OK locked; OK hands the row's effect over.
    EffectRecord current{};
    current.opcode = 1, current.operand1 = 3;
    ASSERT_EQ(editor::openEffectChooserScreen({1, 20}, onEffect, &current, editor::EffectChoice::Ability), 0);
    pump();
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kEffectChooserPopup));
    const int line = xGetListSel(4);
    ASSERT_GE(line, 0);
    EXPECT_EQ(rows[size_t(line)].effect.operand1, 3);
    testenv::keepScreenshot("editor_popup_06");
    press(3);
    EXPECT_TRUE(gotAnswer);
    EXPECT_EQ(gotEffect.opcode, -1);  // Cancel: none

    current.opcode = 7;
    ASSERT_EQ(editor::openEffectChooserScreen({1, 20}, onEffect, &current, editor::EffectChoice::Ability), 0);
    pump();
    EXPECT_EQ(xGetListSel(4), -1);
    EXPECT_EQ(stateOf(2), 2);
    send(xEV_LINE_SELECTED, 4, 0);
    xSetListSel(4, 0);
    gotAnswer = false;
    press(2);
    ASSERT_TRUE(gotAnswer);
    EXPECT_EQ(gotEffect.opcode, rows[0].effect.opcode);
    EXPECT_EQ(rec::nameOf(gotEffect.name), rec::nameOf(rows[0].effect.name));
}

// A row longer than the list's first line length (31 characters: "Assassin:
// level 1, once a battle" is 32) is kept whole and shown as its row's
// width allows.
TEST_F(Choosers, EffectRowsAreKeptWholePastThirtyOneCharacters) {
    std::vector<int16_t> opcodes;
    for (int16_t op = 1; op < 64; ++op) opcodes.push_back(op);
    const std::vector<editor::EffectRow> rows = editor::effectChooserRows(opcodes);
    size_t longest = 0;
    for (const editor::EffectRow& r : rows) longest = std::max(longest, r.text.size());
    ASSERT_GT(longest, 31u) << "some row must be longer than a list's first line length";
    ASSERT_EQ(editor::openEffectChooserScreen(opcodes, onEffect, nullptr, editor::EffectChoice::Ability), 0);
    pump();
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(std::string(xGetListText(4, int32_t(k))), rows[k].text) << "row " << k;
    press(3);
}

// One line serves every amount of an effect, so an amount of one may not
// come before a plural ("Crushing blows: 1 extra hits a strike").
TEST_F(Choosers, EveryEffectRowReadsRightWithAnAmountOfOne) {
    std::vector<int16_t> opcodes;
    for (int16_t op = 0; op < 64; ++op) opcodes.push_back(op);
    int ones = 0;
    for (const editor::EffectRow& r : editor::effectChooserRows(opcodes)) {
        if (r.effect.operand1 != 1) continue;
        ++ones;
        EXPECT_FALSE(testenv::pluralAfterOne(r.text)) << r.effect.opcode << ": " << r.text;
    }
    EXPECT_GT(ones, 30);
}

// The chooser's title names what is chosen: a ruin's reward, a hero's
// ability, an item's effect.
TEST_F(Choosers, TheEffectChooserIsTitledByWhatItChooses) {
    editor::installEditorPages();
    const auto [hx, hy] = emptySquare();
    ASSERT_GE(hx, 0);
    const EffectRecord none{};
    const struct {
        const char* what;
        std::function<void()> open;
        int popupsUnder;
        std::string title;
    } kCases[] = {
        {"a ruin's reward",
         [] {
             ASSERT_EQ(editor::openRuinPopup(ed.Ruin[0].file.x, ed.Ruin[0].file.y), 0);
             pump();
             press(23);
         },
         1, "Choose a reward"},
        {"a hero's ability",
         [hx = hx, hy = hy] {
             ASSERT_EQ(editor::openHeroPopup(hx, hy), 0);
             pump();
             press(54);
         },
         1, "Choose an ability"},
        {"an item's effect",
         [&none] {
             const int16_t opcodes[] = {1, 2};
             editor::pageFlow().effectChooser(2, opcodes, onEffect, &none);
         },
         0, "Choose an effect"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        c.open();
        pump();
        ASSERT_EQ(screenId(), editor::popupScreen(editor::kEffectChooserPopup));
        EXPECT_EQ(textOf(1), c.title);
        press(3);
        for (int k = 0; k < c.popupsUnder; ++k) xScreenStack.xClosePopup();
    }
}

// Two items of ITEM.DAT of one name (a standard item saved under a new
// file): the scenario item chooser shows each with its file, and the item
// placement popup draws their rows apart.
TEST_F(Choosers, ItemsOfOneNameAreToldApartWhereverTheScenarioOffersThem) {
    const fs::path kitItems = fs::read_symlink("ITEMS");
    fs::remove("ITEMS");
    fs::copy(kitItems, "ITEMS");
    std::string twin = testenv::readFile("ITEMS/amulet.ITM");
    ASSERT_GE(twin.size(), 216u);
    std::memcpy(twin.data() + 160, "amulet2", 8);
    testenv::writeFile("ITEMS/amulet2.ITM", twin);
    ItemListFile list{};
    list.percent = 50;
    rec::setName(list.always[0], "ashstaff");
    rec::setName(list.always[1], "amulet");
    rec::setName(list.always[2], "amulet2");
    {
        rec::RecordWriter w;
        ASSERT_TRUE(layItemList(w, list));
        ASSERT_TRUE(w.save("ITEM.DAT", kFolderScenario));
    }
    const std::string name = editor::readItemName("amulet");
    ASSERT_FALSE(name.empty());

    ASSERT_EQ(editor::openScenarioItemChooser(100, nullptr, nullptr, true), 0);
    pump();
    std::vector<std::string> twins;
    for (int k = 0; xGetListText(4, k)[0]; ++k)
        if (std::string(xGetListText(4, k)).rfind(name, 0) == 0) twins.push_back(xGetListText(4, k));
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(strcasecmp(twins[0].c_str(), (name + "  (amulet)").c_str()), 0) << twins[0];
    EXPECT_EQ(strcasecmp(twins[1].c_str(), (name + "  (amulet2)").c_str()), 0) << twins[1];
    press(3);

    // The placement's rows 1 and 2: the same picture and name, but not the
    // same line.
    const auto [x, y] = emptySquare();
    ASSERT_EQ(editor::openItemPlacementScreen(x, y), 0);
    pump();
    testenv::keepScreenshot("editor_item_placement_twins");
    int differ = 0;
    for (int32_t py = 0; py < 34; ++py)
        for (int32_t px = 62; px < 378; ++px)
            differ += xGetPixel(0, px, 41 + 34 + py) != xGetPixel(0, px, 41 + 68 + py);
    EXPECT_GT(differ, 20) << "two rows of one name read alike";
    press(3);
}

// The wheel turned over the effect chooser's list scrolls it, as the shell
// hands the turn on.
TEST_F(Choosers, TheMouseWheelScrollsTheEffectList) {
    std::vector<int16_t> opcodes;
    for (int16_t op = 1; op < 64; ++op) opcodes.push_back(op);
    ASSERT_EQ(editor::openEffectChooserScreen(opcodes, onEffect, nullptr, editor::EffectChoice::Ability), 0);
    pump();
    const auto* list = dynamic_cast<const xcListCtrl*>(xScreenStack.xFindCtrl(4));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count, 30);
    int x = 0, y = 0;
    screeninput::centreOf(4, x, y);
    EXPECT_EQ(xHookListWheel(x, y, -2), 1);
    EXPECT_EQ(list->topLine, 6);
    EXPECT_EQ(xHookListWheel(x, y, 1), 1);
    EXPECT_EQ(list->topLine, 3);
    press(3);
}

TEST_F(Choosers, ScenarioItemsForARuinsRewardAndNoSecondGroupAtPercentZero) {
    rec::RecordReader f;
    ItemListFile list{};
    ASSERT_TRUE(f.openIfPresent("ITEM.DAT", kFolderScenario) && f.header(list));
    int chanceNames = 0;
    for (const auto& n : list.chance) chanceNames += n[0] != 0;
    list.percent = 0;
    if (chanceNames == 0) rec::setName(list.chance[0], rec::nameOf(list.always[0]).c_str()), chanceNames = 1;
    {
        rec::RecordWriter w;
        ASSERT_TRUE(layItemList(w, list));
        ASSERT_TRUE(w.save("ITEM.DAT", kFolderScenario));
    }
    const std::vector<editor::ScenarioItemEntry> entries = editor::scenarioItemEntries(true);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].fileName, "");
    for (const auto& e : entries) EXPECT_TRUE(e.fileName.empty() || e.percent == 100) << e.fileName;

    // Through the ruin popup: reward 2 gets the chosen item, its chance and
    // its name; the "none" line empties it again.
    const RuinFileRecord& r = ed.Ruin[0].file;
    for (editor::EdItem& it : ed.Ruin[0].items) it = editor::EdItem{};
    ASSERT_EQ(editor::openRuinPopup(r.x, r.y), 0);
    pump();
    EXPECT_EQ(stateOf(32), 0);
    press(32);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kScenarioItemChooserPopup));
    send(xEV_SLIDER, 8, 35);
    EXPECT_EQ(textOf(7), "35 %");
    xSetListSel(4, 1);
    testenv::keepScreenshot("editor_popup_20");
    press(2);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kRuinPopup));
    const editor::EdItem& got = ed.Ruin[0].items[1];
    EXPECT_EQ(rec::nameOf(got.item.shortName), entries[1].fileName);
    EXPECT_EQ(got.chance, 35);
    EXPECT_EQ(rec::nameOf(got.item.name), entries[1].shown);
    EXPECT_EQ(textOf(29), "2. " + entries[1].shown + " (35 %)");
    press(32);
    xSetListSel(4, 0);
    press(2);
    EXPECT_EQ(int(ed.Ruin[0].items[1].item.shortName[0]), 0);
    EXPECT_EQ(textOf(29), "2. -");
    // The reward effect through its chooser.
    press(23);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kEffectChooserPopup));
    xSetListSel(4, 2);
    const std::string chosen = xGetListText(4, 2);
    press(2);
    EffectRecord reward{};
    std::memcpy(&reward, ed.Ruin[0].file.rewardValue, sizeof reward);
    EXPECT_EQ(editor::effectRowText(reward), chosen);
    EXPECT_NE(reward.opcode, 0);
    press(4);
}

TEST_F(Choosers, CatalogueChoiceNoneLineOutsidePressAndConfirm) {
    editor::CatalogueEntry cat[3] = {};
    for (int i = 0; i < 3; ++i) {
        rec::setName(cat[i].fileName, ("TYPE" + std::to_string(i)).c_str());
        rec::setName(cat[i].description, ("Type number " + std::to_string(i)).c_str());
    }
    int16_t choice = -1;
    char name[9] = "OLD";
    struct {
        std::function<void()> act;
        int16_t choice;
        const char* name;
    } const kCases[] = {
        {[] { pressOutside()(); pump(); }, -1, "OLD"},   // outside: nothing changes
        {[] { press(1); }, -1, "OLD"},                    // nothing selected: kept
        {[] { send(xEV_LINE_SELECTED, 2, 1); press(1); }, 1, "TYPE1"},
        {[] { send(xEV_LINE_SELECTED, 2, 3); press(1); }, -1, ""},  // the "none" line
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(editor::openCatalogueChoice(cat, 3, true, &choice, name, 0, 0), 0);
        pump();
        EXPECT_EQ(screenId(), editor::popupScreen(editor::kCatalogueChoicePopup));
        EXPECT_EQ(xGetListSel(2), choice < 0 ? 3 : choice);  // -1 with "none": the last line
        EXPECT_EQ(std::string(xGetListText(2, 3)), xTextTable.xGetText(15, 0));
        if (&c == &kCases[0]) testenv::keepScreenshot("editor_popup_13");
        c.act();
        EXPECT_NE(screenId(), editor::popupScreen(editor::kCatalogueChoicePopup));
        EXPECT_EQ(choice, c.choice);
        EXPECT_STREQ(name, c.name);
    }
}

}  // namespace
