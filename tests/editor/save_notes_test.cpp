// The notes after a save of the map page: every kind of placed thing the
// game would drop or change for its name, its place or its side is named
// (quoted names, squares, sides) in the one notice, popup 34, and a sample
// as the kit makes it saves without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/army_popups.h"
#include "editor/choosers.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/fill_defaults.h"
#include "editor/map_objects.h"
#include "editor/map_page.h"
#include "editor/placement_checks.h"
#include "editor/ruin_popup.h"
#include "editor/save_notice.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/scenario_loader.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"
#include "tests/integration/sample_loading.h"

namespace {

using namespace editortest;
using editor::ed;
using editor::PlacementConcern;
namespace fs = std::filesystem;

constexpr int kPage = editor::kMapEditorScreen;
constexpr int kNotes = 100 + editor::kSaveNotesPopup;

std::string sq(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string side(int s) { return rec::nameOf(ed.Side[s].name); }
std::string city(int i) { return rec::nameOf(ed.City[i].file.name); }
std::string cityAt(int i) { return "\"" + city(i) + "\" at " + sq(ed.City[i].file.x, ed.City[i].file.y); }

class SaveNotes : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        ownItemsFolder();
    }
    // The capitals of two sides in play: their sides and cities.
    static bool twoCapitals(int& s0, int& c0, int& s1, int& c1) {
        s0 = s1 = c0 = c1 = -1;
        for (int s = 0; s < kSides; ++s) {
            const std::vector<int> caps = editor::capitalsOf(s);
            if (!editor::sideInPlay(s) || caps.size() != 1) continue;
            (s0 < 0 ? s0 : s1) = s;
            (c0 < 0 ? c0 : c1) = caps[0];
            if (s1 >= 0) return true;
        }
        return false;
    }
    static int addHero(int s, const char* name, int x, int y) {
        int slot = 0;
        while (slot < editor::kEdHeroes && ed.Hero[slot].hero.inPlay()) ++slot;
        const int a = editor::newArmyRecord();
        EXPECT_TRUE(slot < editor::kEdHeroes && a > 0);
        ArmyRecord& r = ed.Army[a].army;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.setType(kHeroArmyType);
        r.setOwner(s);
        r.setInUse(true);
        r.setHeroIndex(slot);
        ed.Army[a].count = 1;
        ed.Army[a].percent = 100;
        ed.Hero[slot] = editor::EdHero{};
        ed.Hero[slot].hero.setInPlay(true);
        rec::setName(ed.Hero[slot].hero.name, name);
        ed.Hero[slot].army = int16_t(a);
        return slot;
    }
    static void addGroup(int s, int x, int y) {
        const int a = editor::newArmyRecord();
        ASSERT_GT(a, 0);
        ArmyRecord& r = ed.Army[a].army;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.setType(0);
        r.setOwner(s);
        r.setInUse(true);
        ed.Army[a].count = 1;
        ed.Army[a].percent = 100;
    }
    // A ruin and a site as the map page places them: in play (100 %).
    static void addRuin(const char* name, int x, int y) {
        editor::EdRuin& r = ed.Ruin[ed.nRuin++];
        r = editor::EdRuin{};
        rec::setName(r.file.name, name);
        r.file.x = int16_t(x);
        r.file.y = int16_t(y);
        r.file.percent = 100;
    }
    static void addSite(const char* name, int x, int y) {
        SiteFileRecord& s = ed.Site[ed.nSite++];
        s = SiteFileRecord{};
        rec::setName(s.name, name);
        s.x = int16_t(x);
        s.y = int16_t(y);
        s.percent = 100;
    }
    // No item held or on the map.
    static void clearItems() {
        ed.nItem = 0;
        for (editor::EdHero& h : ed.Hero)
            for (editor::EdItem& it : h.items) it = editor::EdItem{};
        for (editor::EdRuin& r : ed.Ruin)
            for (editor::EdItem& it : r.items) it = editor::EdItem{};
    }
    // Names the item in the first empty slot of a list of ITEM.DAT.
    template <size_t N>
    static void listItem(char (&slots)[N][9], const char* item) {
        for (auto& slot : slots)
            if (!slot[0]) {
                rec::setName(slot, item);
                return;
            }
        ADD_FAILURE() << "no empty slot for " << item;
    }
    // An item on the map, in play by its chance.
    static void addMapItem(const char* name, int x, int y, int chance = 100) {
        editor::EdItem& it = ed.Item[ed.nItem++];
        it = editor::EdItem{};
        rec::setName(it.item.shortName, name);
        it.item.x = int16_t(x);
        it.item.y = int16_t(y);
        it.chance = int16_t(chance);
    }
    // An item into a hero's or a ruin's slot, in play by its chance.
    static void holdItem(editor::EdItem& slot, const char* name, int chance = 100) {
        slot = editor::EdItem{};
        rec::setName(slot.item.shortName, name);
        slot.chance = int16_t(chance);
    }
    // The scenario's ITEM.DAT with `change` made to it.
    template <class Change>
    static void changeItemList(Change change) {
        ItemListFile list{};
        EXPECT_TRUE(readScenarioItemList(list));
        change(list);
        EXPECT_TRUE(writeItemList(list));
    }
};

// Each sample of the kit, opened and saved as it is, leaves the game
// nothing to drop or change: the checks name no thing the game plays
// otherwise than placed. (The cities of LASTKEEP and FRAY build nothing on
// purpose, and the notes say so.)
TEST_F(SaveNotes, TheKitsSamplesSaveWithoutANote) {
    std::vector<std::string> samples;
    for (const auto& e : fs::directory_iterator(kittest::builtKit() + "/SCENARIO"))
        if (fs::exists(e.path() / "SCENARIO.DAT") && fs::exists(e.path() / "MAP.DAT"))
            samples.push_back(e.path().filename().string());
    ASSERT_GE(samples.size(), 3u);
    for (const std::string& sample : samples) {
        SCOPED_TRACE(sample);
        openMapPage(sample.c_str());
        for (const PlacementConcern& c : editor::placementConcerns()) {
            if (c.kind != PlacementConcern::CitiesBuildingNothing) {
                ADD_FAILURE() << editor::concernText(c);
            }
        }
    }
}

// One case a kind: what the designer did, and the rows the save's notes
// show for it (beside any other rows the change brings).
TEST_F(SaveNotes, EachThingTheGameWouldDropOrChangeIsNamed) {
    struct Case {
        const char* what;
        std::function<std::vector<std::string>()> change;  // the rows expected
    };
    const Case cases[] = {
        {"four new ruins and two new sites",
         [] {
             for (int k = 0; k < 4; ++k) addRuin(k == 2 ? "UNNAMED" : "Unnamed", 10 + 3 * k, 30);
             addSite("Unnamed", 11, 40);
             addSite("unnamed", 12, 40);
             return std::vector<std::string>{
                 "\"Unnamed\" names 4 ruins, at 10,30; 13,30; 16,30 and 19,30: the game keeps the first.",
                 "\"Unnamed\" names 2 sites, at 11,40 and 12,40: the game keeps the first."};
         }},
        {"a capital given to another side, Capital left ticked",
         [] {
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             ed.City[c1].owner = uint8_t(s0);
             return std::vector<std::string>{side(s0) + " has 2 capitals, " + cityAt(c0) + " and " + cityAt(c1) +
                                                 ": the game keeps " + cityAt(c0) + ".",
                                             side(s1) + " has no capital: the game gives it a neutral city by chance."};
         }},
        {"cities of a side taken out of play",
         [] {
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             ed.Side[s1].playing = 0;
             std::vector<std::string> names;
             for (int i = 0; i < ed.nCity; ++i)
                 if (ed.City[i].owner == s1) names.push_back("\"" + city(i) + "\"");
             EXPECT_TRUE(!names.empty() && names.size() <= 4);
             if (names.size() == 1)
                 return std::vector<std::string>{names[0] + " belongs to a side out of play: the game leaves it neutral."};
             std::string listed;
             for (size_t k = 0; k < names.size(); ++k)
                 listed += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
             return std::vector<std::string>{listed + " belong to sides out of play: the game leaves them neutral."};
         }},
        {"heroes of one side named alike, and one of another carrying an item",
         [] {
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             addHero(s0, "Harald", 20, 20);
             addHero(s0, "Harald", 21, 20);
             const int third = addHero(s1, "HARALD", 22, 20);
             holdItem(ed.Hero[third].items[0], "ANYTHING");
             return std::vector<std::string>{
                 "\"Harald\" names 2 heroes of " + side(s0) + ", at 20,20 and 21,20: the game keeps the first.",
                 "\"Harald\" names 3 heroes, at 20,20; 21,20 and 22,20: the first takes the items of all."};
         }},
        {"an army group standing in another side's city",
         [] {
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             addGroup(s1, ed.City[c0].file.x + 1, ed.City[c0].file.y + 1);
             return std::vector<std::string>{"The army group at " + sq(ed.City[c0].file.x + 1, ed.City[c0].file.y + 1) +
                                             " stands in another side's city: the game leaves it out."};
         }},
        {"items placed twice (by a hero and on the map), a special one, an unknown one in a ruin holding three",
         [] {
             ItemListFile list{};
             EXPECT_TRUE(readScenarioItemList(list));
             for (const char* item : {"moonblad", "amulet", "flute"}) listItem(list.always, item);
             listItem(list.special, "artblack");
             EXPECT_TRUE(writeItemList(list));
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             const int hero = addHero(s0, "Harald", 20, 20);
             holdItem(ed.Hero[hero].items[0], "moonblad");
             addMapItem("moonblad", 5, 5);
             addMapItem("artblack", 7, 5);
             EXPECT_GT(ed.nRuin, 0);
             holdItem(ed.Ruin[0].items[0], "amulet");
             holdItem(ed.Ruin[0].items[1], "NOSUCH");
             holdItem(ed.Ruin[0].items[2], "flute");
             const std::string ruin = rec::nameOf(ed.Ruin[0].file.name);
             const std::string at = sq(ed.Ruin[0].file.x, ed.Ruin[0].file.y);
             return std::vector<std::string>{
                 "The item \"Moon blade\" is placed 2 times, at 20,20 and 5,5: the game places it once.",
                 "The item \"Black standard\" at 7,5 is a special one: the game places it nowhere.",
                 "The item \"NOSUCH\" at " + at + " is not a scenario item: the game places it nowhere.",
                 "The ruin \"" + ruin + "\" at " + at + " holds 3 items: the game leaves one of them in it."};
         }},
        {"an item placed twice whose name another item file bears too",
         [] {
             // A copy of the staff under a file of its own: two items show as
             // "Ash staff", told apart by their files.
             std::string copy = testenv::readFile("ITEMS/ashstaff.ITM");
             EXPECT_GE(copy.size(), 170u);
             copy.replace(160, 9, std::string("ashstaf3") + '\0');
             testenv::writeFile("ITEMS/ashstaf3.ITM", copy);
             ItemListFile list{};
             EXPECT_TRUE(readScenarioItemList(list));
             listItem(list.always, "ashstaf3");
             EXPECT_TRUE(writeItemList(list));
             addMapItem("ashstaf3", 5, 5);
             addMapItem("ashstaf3", 8, 7);
             addMapItem("ashstaf3", 9, 7);
             // The notes' rows wrap at spaces: the two before the file read as one.
             return std::vector<std::string>{
                 "The item \"Ash staff (ashstaf3)\" is placed 3 times, at 5,5; 8,7 and 9,7: the game places it once."};
         }},
        {"a city, a capital by its owner's chance and another city of a side at a chance of 0 %",
         [] {
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             ed.City[c0].file.percent = 0;
             ed.City[c1].secondPercent = 0;
             int other = 0;
             while (other < ed.nCity && ed.City[other].owner != kNeutralSide) ++other;
             EXPECT_LT(other, ed.nCity);
             ed.City[other].owner = uint8_t(s0);
             ed.City[other].secondPercent = 0;
             return std::vector<std::string>{
                 "The city " + cityAt(c0) + " has a chance of 0 %: the game never places it.",
                 "The capital " + cityAt(c1) + " has an owner's chance of 0 %: the game never makes it one.",
                 "The city " + cityAt(other) + " has an owner's chance of 0 %: the game leaves it neutral."};
         }},
        {"a ruin, two sites, a hero and an army group at a chance of 0 %",
         [] {
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             EXPECT_GT(ed.nRuin, 0);
             ed.Ruin[0].file.percent = 0;
             addSite("Cairn", 30, 30);
             addSite("Barrow", 33, 30);
             ed.Site[ed.nSite - 2].percent = ed.Site[ed.nSite - 1].percent = 0;
             const int hero = addHero(s0, "Harald", 20, 20);
             ed.Army[ed.Hero[hero].army].percent = 0;
             addGroup(s0, 22, 20);
             ed.Army[ed.nArmy - 1].percent = 0;
             return std::vector<std::string>{
                 "The ruin \"" + rec::nameOf(ed.Ruin[0].file.name) + "\" at " +
                     sq(ed.Ruin[0].file.x, ed.Ruin[0].file.y) +
                     " has a chance of 0 %: the game never places it or its items.",
                 "The sites \"Cairn\" at 30,30 and \"Barrow\" at 33,30 have a chance of 0 %: the game places none of "
                 "them.",
                 "The hero \"Harald\" at 20,20 has a chance of 0 %: the game never places it or its items.",
                 "The army group at 22,20 has a chance of 0 %: the game never places it."};
         }},
        {"items at a chance of 0 % held by a hero, in a ruin and on the map, and one of those in play by chance "
         "while their chance is 0 %",
         [] {
             clearItems();
             changeItemList([](ItemListFile& list) {
                 list.percent = 0;
                 std::memset(list.chance, 0, sizeof list.chance);
                 listItem(list.chance, "flute");
             });
             int s0, c0, s1, c1;
             EXPECT_TRUE(twoCapitals(s0, c0, s1, c1));
             holdItem(ed.Hero[addHero(s0, "Harald", 20, 20)].items[2], "bronzhlm", 0);
             EXPECT_GT(ed.nRuin, 0);
             holdItem(ed.Ruin[0].items[1], "wolfclk", 0);
             addMapItem("lantern", 6, 5, 0);
             addMapItem("flute", 7, 5);
             const editor::ItemShownNames names;
             const std::string ruinAt = sq(ed.Ruin[0].file.x, ed.Ruin[0].file.y);
             return std::vector<std::string>{
                 "The items \"" + names.shown("bronzhlm") + "\" at 20,20; \"" + names.shown("wolfclk") + "\" at " +
                     ruinAt + " and \"" + names.shown("lantern") +
                     "\" at 6,5 have a chance of 0 %: the game places none of them.",
                 "The item \"" + names.shown("flute") +
                     "\" at 7,5 is in play by chance, at 0 % on the items page: never placed."};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openMapPage();
        ASSERT_TRUE(editor::placementConcerns().empty());
        const std::vector<std::string> expected = c.change();
        const std::string notes = saveAndReadNotes();
        for (const std::string& row : expected) {
            EXPECT_NE(notes.find(row), std::string::npos) << row << "\n" << notes;
        }
    }
}

// Many concerns fill the notice's eighteen rows, the last saying how many
// are left out; each wraps whole over the rows it needs, every row within
// its room (its width in the popup's font, and the 63 characters a label
// holds), so that each is drawn whole.
TEST_F(SaveNotes, ManyNotesFillTheRowsAndTheLastCountsTheRest) {
    openMapPage();
    ed.nRuin = 0;
    for (int k = 0; k < 20; ++k) {
        const std::string name = "Twin " + std::to_string(k);
        addRuin(name.c_str(), 5 + k, 10);
        addRuin(name.c_str(), 5 + k, 12);
    }
    std::vector<PlacementConcern> concerns = editor::placementConcerns();
    ASSERT_EQ(concerns.size(), 20u);
    std::vector<std::string> rows = editor::saveNoteRows(concerns);
    // Two rows a concern: eight of them, and the row that counts the rest.
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0] + " " + rows[1].substr(4), "\"Twin 0\" names 2 ruins, at 5,10 and 5,12: the game keeps the first.");
    EXPECT_EQ(rows[1].rfind("    ", 0), 0u) << "a row a concern goes on to is set in";
    EXPECT_EQ(rows[16], "... and 12 more.");
    const auto fits = [](const std::vector<std::string>& shown) {
        for (const std::string& row : shown) {
            EXPECT_LE(xGetTextWidth(row.c_str(), 3), 440) << row;
            EXPECT_LE(row.size(), 63u) << row;
        }
    };
    fits(rows);

    // Every side in play under a long name, none with a capital: one
    // concern over several rows.
    int sides = 0;
    for (int s = 0; s < kSides; ++s) {
        if (!editor::sideInPlay(s)) continue;
        rec::setName(ed.Side[s].name, ("The Exceedingly Long Realm " + std::to_string(s)).c_str());
        ++sides;
    }
    ASSERT_GE(sides, 2);
    for (int i = 0; i < ed.nCity; ++i) ed.City[i].flag = 0;
    ed.nRuin = 0;
    concerns = editor::placementConcerns();
    ASSERT_EQ(concerns.size(), 1u);
    rows = editor::saveNoteRows(concerns);
    ASSERT_GE(rows.size(), 3u);
    fits(rows);
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : " ") + row.substr(row.find_first_not_of(' '));
    EXPECT_EQ(joined, editor::concernText(concerns[0]));
    EXPECT_EQ(saveAndReadNotes(), joined);
}

// An item chosen into a new hero's empty slot and into a ruin's empty slot,
// through the popups as the designer chooses it (the chooser's chance left
// as it opens), is in play: the chooser opens at 100 %, the rows say so,
// the save names nothing, and the game gives the hero the one item and puts
// the other into the ruin.
TEST_F(SaveNotes, ItemsChosenIntoEmptySlotsAreInPlay) {
    openMapPage();
    clearItems();
    int s0, c0, s1, c1;
    ASSERT_TRUE(twoCapitals(s0, c0, s1, c1));
    const auto send = [](int type, int32_t id, int value) {
        xcEvent ev{};
        ev.xSet(type, id, value, 0, 0, 0, 0);
        ev.xPost();
        pump();
    };
    const editor::ItemShownNames names;
    // Slot button `button` of the popup on top, then the chooser's line of
    // `file` and its OK: the chooser's chance as it opened.
    const auto choose = [&](int32_t button, const char* file) {
        press(button);
        ASSERT_EQ(screenId(), editor::popupScreen(editor::kScenarioItemChooserPopup));
        EXPECT_EQ(textOf(7), "100 %");
        EXPECT_EQ(xGetSliderPos(8), 100);
        const std::vector<editor::ScenarioItemEntry> lines = editor::scenarioItemEntries(true);
        size_t line = 0;
        while (line < lines.size() && lines[line].fileName != file) ++line;
        ASSERT_LT(line, lines.size()) << file;
        xSetListSel(4, int32_t(line));
        press(2);
    };

    // A new hero of side s0 on a free square of land, named, its first item.
    int hx = -1, hy = -1;
    for (int y = 5; y < gMapHeader.height - 5 && hx < 0; ++y)
        for (int x = 5; x < gMapHeader.width - 5 && hx < 0; ++x)
            if (editor::canPlaceObject(x, y, false, 1)) hx = x, hy = y;
    ASSERT_GE(hx, 0);
    send(xEV_RADIO_CHOSEN, 5 + editor::kToolHero, 1);
    editor::pressMapSquare(hx, hy, false, false);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kHeroPopup));
    send(xEV_LINE_SELECTED, 5, s0);
    xSetEntryText(7, "Tamsin");
    send(xEV_TEXT_CHANGED, 7, 0);
    choose(62, "bronzhlm");
    EXPECT_EQ(textOf(59), "1. " + names.shown("bronzhlm") + " (100 %)");
    press(2);

    // The first ruin's first reward.
    ASSERT_GT(ed.nRuin, 0);
    const std::string ruin = rec::nameOf(ed.Ruin[0].file.name);
    send(xEV_RADIO_CHOSEN, 5 + editor::kToolObject, 1);
    editor::pressMapSquare(ed.Ruin[0].file.x, ed.Ruin[0].file.y, false, false);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kRuinPopup));
    choose(31, "wolfclk");
    EXPECT_EQ(textOf(28), "1. " + names.shown("wolfclk") + " (100 %)");
    press(4);
    EXPECT_EQ(saveAndReadNotes(), "");

    // The game on the saved folder: the hero holds the one, the ruin the other.
    EXPECT_EQ(loadFolderInGame("WEST"), kLoadedOk) << loadErrorText();
    const auto itemCalled = [](const char* file) {
        for (int i = 0; i < g.nItem && i < kItems; ++i)
            if (rec::nameOf(g.Item[i].shortName) == file) return i;
        return -1;
    };
    const int helm = itemCalled("bronzhlm"), cloak = itemCalled("wolfclk");
    ASSERT_GE(helm, 0);
    ASSERT_GE(cloak, 0);
    EXPECT_EQ(g.Item[helm].state(), unsigned(kItemCarried));
    const int holder = g.Item[helm].holder;
    ASSERT_TRUE(holder >= 0 && holder < kHeroes);
    EXPECT_EQ(rec::nameOf(g.Hero[holder].name), "Tamsin");
    EXPECT_EQ(g.Item[cloak].state(), unsigned(kItemInRuin));
    const int inRuin = g.Item[cloak].holder;
    ASSERT_TRUE(inRuin >= 0 && inRuin < g.nRuin);
    EXPECT_EQ(rec::nameOf(g.Ruin[inRuin].name), ruin);
}

// Under what to do, the notes point at Fill in defaults while cities, ruins
// or sites share a name, and only then; both lines drawn whole.
TEST_F(SaveNotes, FillInDefaultsIsNamedWhereNamesAreShared) {
    const struct {
        const char* what;
        std::function<void()> change;
        bool pointed;
    } cases[] = {
        {"two ruins named alike", [] { addRuin("Unnamed", 10, 30), addRuin("Unnamed", 13, 30); }, true},
        {"a ruin at a chance of 0 %", [] { ed.Ruin[0].file.percent = 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openMapPage();
        c.change();
        std::string advice, names;
        armSteps({check([&] {
                      ASSERT_EQ(screenId(), editor::popupScreen(editor::kSaveNotesPopup));
                      for (int32_t id : {2, 22}) {
                          const auto* line = dynamic_cast<const xcLabel*>(xScreenStack.xFindCtrl(id));
                          ASSERT_NE(line, nullptr);
                          EXPECT_EQ(line->xShownText(), line->text) << "drawn whole";
                          (id == 2 ? advice : names) = line->text;
                      }
                  }),
                  activate(3)});
        press(22);
        EXPECT_TRUE(stepsDone());
        EXPECT_EQ(advice, "Rename, move or change them, then save again.");
        EXPECT_EQ(names, c.pointed ? "Fill in defaults names every \"Unnamed\" city, ruin and site." : "");
    }
}

// Fill in defaults, the way to name many at once, names ruins and sites so
// that the game keeps every one: after it the save's notes name none.
TEST_F(SaveNotes, FillInDefaultsLeavesNoNameShared) {
    openMapPage();
    for (int k = 0; k < 4; ++k) addRuin("Unnamed", 10 + 3 * k, 30);
    addSite("Unnamed", 11, 40);
    addSite("Unnamed", 12, 40);
    ASSERT_EQ(editor::ruinsSharingNames().size(), 1u);
    ASSERT_EQ(editor::sitesSharingNames().size(), 1u);
    ASSERT_EQ(editor::openFillDefaultsScreen(), 0);
    pump();
    armSteps({activate(3)});  // the notice of what was filled in
    press(2);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), kPage);
    EXPECT_TRUE(editor::ruinsSharingNames().empty());
    EXPECT_TRUE(editor::sitesSharingNames().empty());
    EXPECT_EQ(saveAndReadNotes(), "");
}

}  // namespace
