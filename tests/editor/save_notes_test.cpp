// The notes after a save of the map page: every kind of placed thing the
// game would drop or change for its name, its place or its side is named
// (quoted names, squares, sides) in the one notice, popup 34, and a sample
// as the kit makes it saves without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/ed_record.h"
#include "editor/fill_defaults.h"
#include "editor/map_objects.h"
#include "editor/map_page.h"
#include "editor/placement_checks.h"
#include "editor/save_notice.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/gfx/font_list.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "tests/editor/editor_fixture.h"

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
    static void addRuin(const char* name, int x, int y) {
        editor::EdRuin& r = ed.Ruin[ed.nRuin++];
        r = editor::EdRuin{};
        rec::setName(r.file.name, name);
        r.file.x = int16_t(x);
        r.file.y = int16_t(y);
    }
    static void addSite(const char* name, int x, int y) {
        SiteFileRecord& s = ed.Site[ed.nSite++];
        s = SiteFileRecord{};
        rec::setName(s.name, name);
        s.x = int16_t(x);
        s.y = int16_t(y);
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
    static void addMapItem(const char* name, int x, int y) {
        editor::EdItem& it = ed.Item[ed.nItem++];
        it = editor::EdItem{};
        rec::setName(it.item.shortName, name);
        it.item.x = int16_t(x);
        it.item.y = int16_t(y);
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
             rec::setName(ed.Hero[third].items[0].item.shortName, "ANYTHING");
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
             rec::setName(ed.Hero[hero].items[0].item.shortName, "moonblad");
             addMapItem("moonblad", 5, 5);
             addMapItem("artblack", 7, 5);
             EXPECT_GT(ed.nRuin, 0);
             rec::setName(ed.Ruin[0].items[0].item.shortName, "amulet");
             rec::setName(ed.Ruin[0].items[1].item.shortName, "NOSUCH");
             rec::setName(ed.Ruin[0].items[2].item.shortName, "flute");
             const std::string ruin = rec::nameOf(ed.Ruin[0].file.name);
             const std::string at = sq(ed.Ruin[0].file.x, ed.Ruin[0].file.y);
             return std::vector<std::string>{
                 "The item \"Moon blade\" is placed 2 times, at 20,20 and 5,5: the game places it once.",
                 "The item \"Black standard\" at 7,5 is a special one: the game places it nowhere.",
                 "The item \"NOSUCH\" at " + at + " is not a scenario item: the game places it nowhere.",
                 "The ruin \"" + ruin + "\" holds 3 items: the game leaves one of them in it."};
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
