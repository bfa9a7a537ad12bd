// The scenario writer on small editor records: where each field lands in
// each file, what is left out (heroes without their army, armies not placed,
// hero items of a slot not in use), the files a scenario without heroes or
// armies keeps missing, a hero written after an earlier army record was
// removed, and a folder that cannot take the files: nothing replaced, the
// notice shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "editor/ed_record.h"
#include "editor/scenario_writer.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;

editor::EdCity city(const char* name, int x, int y, uint8_t owner, uint8_t flag, int16_t second) {
    editor::EdCity c{};
    rec::setName(c.file.name, name);
    rec::setName(c.file.text, "walls");
    c.file.percent = 90;
    c.file.x = int16_t(x);
    c.file.y = int16_t(y);
    c.file.status = 2;
    c.file.income = 20;
    c.file.incomeValue = 1;
    c.file.extra169 = 3;
    rec::setName(c.file.productionName[0], "Pikes");
    c.file.kind = 1;
    c.owner = owner;
    c.flag = flag;
    c.secondPercent = second;
    rec::setName(c.furtherName[0], "Bows");
    return c;
}

// An army record: type, side, placed or not; a hero's record links its slot.
int army(int type, int side, int x, int y, bool placed, int heroSlot = 0) {
    int i = editor::newArmyRecord();
    editor::EdArmy& a = ed.Army[i];
    a.army.x = int16_t(x);
    a.army.y = int16_t(y);
    a.army.kind = uint16_t(ArmyRecord::Type::put(0, unsigned(type)) | ArmyRecord::Owner::put(0, unsigned(side)) |
                           ArmyRecord::Strength::put(0, 5) | ArmyRecord::Hits::put(0, 2));
    a.army.moves = uint16_t(ArmyRecord::View::put(0, 3));
    a.army.use = uint16_t(ArmyRecord::BaseMoves::put(0, 14) | ArmyRecord::InUse::put(0, placed) |
                          ArmyRecord::HeroIndex::put(0, unsigned(heroSlot)));
    a.count = 3;
    a.percent = 75;
    return i;
}

void hero(int slot, const char* name, int armyIndex) {
    editor::EdHero& h = ed.Hero[slot];
    h = editor::EdHero{};
    h.hero.setInPlay(true);
    h.hero.setFemale(true);
    h.hero.setHeroSet(2);
    h.hero.setLevel(6);
    h.hero.second = 3;
    rec::setName(h.hero.name, name);
    h.hero.experience = 321;
    h.hero.effect[0].opcode = 7;
    h.army = int16_t(armyIndex);
}

void item(editor::EdItem& slot, const char* name, int16_t chance) {
    slot = editor::EdItem{};
    rec::setName(slot.item.shortName, name);
    slot.chance = chance;
}

class ScenarioWriter : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
        smallMap();
        rec::setName(ed.ArmyType[2 * kArmyTypesPerSide + 1].shortName, "Pikes");
        rec::setName(ed.ArmyType[2 * kArmyTypesPerSide + 1].name, "Pikemen of the long march");
    }
};

TEST_F(ScenarioWriter, LaysEveryFieldAtItsOffsetAndLeavesOutWhatIsNotPlaced) {
    editor::EdRuin& r = ed.Ruin[ed.nRuin++];
    rec::setName(r.file.name, "Crypt");
    r.file.kind = 5;
    r.file.percent = 100;
    r.file.x = 6;
    r.file.y = 7;
    r.file.guardianChoice = -1;
    r.file.allowMana = 1;
    r.file.valuable = 1;
    r.file.rewardValue[0] = 0x01020304;
    rec::setName(r.file.rewardName, "Gold");
    item(r.items[1], "Orb", 60);
    SiteFileRecord& s = ed.Site[ed.nSite++];
    rec::setName(s.name, "Well");
    s.kind = 3;
    s.percent = 100;
    s.x = 9;
    s.y = 10;
    s.state = 1;
    ed.City[ed.nCity++] = city("Alder", 5, 5, 8, 1, 40);   // neutral, first group only
    ed.City[ed.nCity++] = city("Birch", 10, 5, 2, 0, 55);  // second group only
    ed.City[ed.nCity++] = city("Cedar", 15, 5, 3, 1, 65);  // both groups, 100 in the second
    int placed = army(1, 2, 11, 12, true);
    army(1, 2, 12, 12, false);  // not placed
    int heroArmy = army(kHeroArmyType, 2, 13, 14, true, 4);
    hero(4, "Ysolde", heroArmy);
    item(ed.Hero[4].items[0], "Sword", 100);
    hero(6, "Broken", placed);  // links to an army record that is not its own
    item(ed.Hero[6].items[0], "Lost", 100);
    item(ed.Item[ed.nItem++], "Ring", 30);
    ed.Item[0].item.x = 17;
    ed.Item[0].item.y = 18;

    ASSERT_TRUE(editor::writeScenarioData());

    std::string map = scenarioFile("MAP.DAT");
    EXPECT_EQ(map.size(), 18u + size_t(gMapHeader.cellCount) * 10);
    EXPECT_EQ(le16(map, 0), 24);
    EXPECT_EQ(le16(map, 8), gMapHeader.cellCount);

    std::string ruins = scenarioFile("RUIN.DAT");
    ASSERT_EQ(ruins.size(), 2u + 192);
    EXPECT_EQ(le16(ruins, 0), 1);
    const size_t R = 2;
    EXPECT_EQ(textAt(ruins, R + 0), "Crypt");
    EXPECT_EQ(le16(ruins, R + 144), 5);
    EXPECT_EQ(le16(ruins, R + 146), 100);
    EXPECT_EQ(le16(ruins, R + 148), 6);
    EXPECT_EQ(le16(ruins, R + 150), 7);
    EXPECT_EQ(le16(ruins, R + 152), -1);
    EXPECT_EQ(ruins[R + 154], 1);
    for (size_t at : {R + 160, R + 161, R + 162}) EXPECT_EQ(ruins[at], 1) << at;
    EXPECT_EQ(ruins[R + 163], 1);
    EXPECT_EQ(le16(ruins, R + 166), 0x0304);
    EXPECT_EQ(textAt(ruins, R + 182), "Gold");

    std::string sites = scenarioFile("SITE.DAT");
    ASSERT_EQ(sites.size(), 2u + 154);
    EXPECT_EQ(textAt(sites, 2), "Well");
    EXPECT_EQ(le16(sites, 2 + 144), 3);
    EXPECT_EQ(le16(sites, 2 + 148), 9);
    EXPECT_EQ(le16(sites, 2 + 150), 10);
    EXPECT_EQ(sites[2 + 152], 1);

    std::string cities = scenarioFile("CITY.DAT");
    ASSERT_EQ(cities.size(), 2u + 3 * 208);
    const size_t C = 2 + 208;  // Birch
    EXPECT_EQ(textAt(cities, C), "Birch");
    EXPECT_EQ(textAt(cities, C + 32), "walls");
    EXPECT_EQ(le16(cities, C + 160), 90);
    EXPECT_EQ(le16(cities, C + 162), 10);
    EXPECT_EQ(le16(cities, C + 164), 5);
    EXPECT_EQ(cities[C + 166], 2);
    EXPECT_EQ(cities[C + 167], 20);
    EXPECT_EQ(textAt(cities, C + 170), "Pikes");
    EXPECT_EQ(cities[C + 206], 1);

    // CITY.INI: Alder and Cedar in the first group, Birch and Cedar in the
    // second; the neutral Alder never in the second.
    std::string ini = scenarioFile("CITY.INI");
    ASSERT_EQ(ini.size(), 2u + 2 * 72 + 2 + 2 * 72);
    EXPECT_EQ(le16(ini, 0), 2);
    EXPECT_EQ(le16(ini, 2), 40);
    EXPECT_EQ(le16(ini, 4), 8);
    EXPECT_EQ(textAt(ini, 6), "Alder");
    EXPECT_EQ(textAt(ini, 2 + 36), "Bows");
    EXPECT_EQ(textAt(ini, 2 + 72 + 4), "Cedar");
    const size_t G2 = 2 + 2 * 72;
    EXPECT_EQ(le16(ini, G2), 2);
    EXPECT_EQ(le16(ini, G2 + 2), 55);
    EXPECT_EQ(le16(ini, G2 + 4), 2);
    EXPECT_EQ(textAt(ini, G2 + 6), "Birch");
    EXPECT_EQ(le16(ini, G2 + 2 + 72), 100);
    EXPECT_EQ(textAt(ini, G2 + 2 + 72 + 4), "Cedar");

    // HERO.INI: slot 4 only; slot 6's army is not its own.
    std::string heroes = scenarioFile("HERO.INI");
    ASSERT_EQ(heroes.size(), 2u + 202);
    const size_t H = 2;
    EXPECT_EQ(le16(heroes, H + 0), 75);
    EXPECT_EQ(le16(heroes, H + 2), 13);
    EXPECT_EQ(le16(heroes, H + 4), 14);
    EXPECT_EQ(le16(heroes, H + 6), 2);
    EXPECT_EQ(textAt(heroes, H + 8), "Ysolde");
    EXPECT_EQ(le16(heroes, H + 24), 1);
    EXPECT_EQ(le16(heroes, H + 26), 2);
    EXPECT_EQ(le16(heroes, H + 28), 6);
    EXPECT_EQ(le16(heroes, H + 30), 321);
    EXPECT_EQ(heroes[H + 32], 1);
    EXPECT_EQ(heroes[H + 33], 1);
    EXPECT_EQ(le16(heroes, H + 34), 7);
    EXPECT_EQ(le16(heroes, H + 194), 5);
    EXPECT_EQ(le16(heroes, H + 196), 14);
    EXPECT_EQ(le16(heroes, H + 198), 2);
    EXPECT_EQ(le16(heroes, H + 200), 3);

    // ARMY.INI: the placed army alone, under the type's short name.
    std::string armies = scenarioFile("ARMY.INI");
    ASSERT_EQ(armies.size(), 2u + 20);
    EXPECT_EQ(le16(armies, 2), 75);
    EXPECT_EQ(le16(armies, 4), 11);
    EXPECT_EQ(le16(armies, 6), 12);
    EXPECT_EQ(le16(armies, 8), 3);
    EXPECT_EQ(le16(armies, 10), 2);
    EXPECT_EQ(textAt(armies, 12), "Pikes");

    // ITEM.INI: the hero's item, the ruin's, the loose one; not the one of
    // the hero left out.
    std::string items = scenarioFile("ITEM.INI");
    ASSERT_EQ(items.size(), 2u + 3 * 34);
    EXPECT_EQ(textAt(items, 2), "Sword");
    EXPECT_EQ(std::string(items.substr(2 + 9, 3)), std::string("\0\1\0", 3));
    EXPECT_EQ(textAt(items, 2 + 18), "Ysolde");
    EXPECT_EQ(textAt(items, 2 + 34), "Orb");
    EXPECT_EQ(std::string(items.substr(2 + 34 + 9, 3)), std::string("\0\0\1", 3));
    EXPECT_EQ(le16(items, 2 + 34 + 12), 60);
    EXPECT_EQ(textAt(items, 2 + 34 + 18), "Crypt");
    const size_t I = 2 + 68;
    EXPECT_EQ(textAt(items, I), "Ring");
    EXPECT_EQ(std::string(items.substr(I + 9, 3)), std::string("\1\0\0", 3));
    EXPECT_EQ(le16(items, I + 14), 17);
    EXPECT_EQ(le16(items, I + 16), 18);
    EXPECT_EQ(textAt(items, I + 18), "");
}

TEST_F(ScenarioWriter, AnEmptyScenarioKeepsHeroAndArmyFilesMissingButEmptiesPresentOnes) {
    ASSERT_TRUE(editor::writeScenarioData());
    EXPECT_EQ(scenarioFile("RUIN.DAT"), std::string(2, '\0'));
    EXPECT_EQ(scenarioFile("SITE.DAT"), std::string(2, '\0'));
    EXPECT_EQ(scenarioFile("CITY.INI"), std::string(4, '\0'));
    EXPECT_FALSE(scenarioHas("HERO.INI"));
    EXPECT_FALSE(scenarioHas("ARMY.INI"));

    testenv::writeFile("SCENARIO/WEST/HERO.INI", std::string("\1\0", 2) + std::string(202, 'h'));
    ASSERT_TRUE(editor::writeScenarioData());
    EXPECT_EQ(scenarioFile("HERO.INI"), std::string(2, '\0'));
    EXPECT_FALSE(scenarioHas("ARMY.INI"));
}

// The areas of a map: kept while the map and the cities are as they were,
// laid out again (every square's area and AREA.DAT) once either changed:
// every square but open water in the area of its nearest city, named after
// it, record 0 the wilderness.
TEST_F(ScenarioWriter, AChangedMapOrCityLaysOutTheAreasAgain) {
    ed.City[ed.nCity++] = city("Alder", 5, 5, 8, 1, 40);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) mapCellAt(x, y)->setArea(3);
    // As the loader leaves it.
    editor::noteAreaBasis();
    const std::string area = "area names";
    testenv::writeFile("SCENARIO/WEST/AREA.DAT", area);
    ASSERT_TRUE(editor::writeScenarioData());
    EXPECT_EQ(scenarioFile("AREA.DAT"), area) << "nothing changed: the areas stay";
    EXPECT_EQ(mapCellAt(1, 1)->area(), 3);

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* name;
    };
    const Case cases[] = {{"a painted square", [] { mapCellAt(7, 7)->setTerrain(1); }, "Alder lands"},
                          {"a moved city", [] { ed.City[0].file.x = 9; }, "Alder lands"},
                          {"a renamed city", [] { rec::setName(ed.City[0].file.name, "Birch"); }, "Birch lands"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::writeFile("SCENARIO/WEST/AREA.DAT", area);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) mapCellAt(x, y)->setArea(3);
        editor::noteAreaBasis();
        c.change();
        ASSERT_TRUE(editor::writeScenarioData());
        // AREA.DAT: the wilderness, then the city's lands.
        const std::string areas = scenarioFile("AREA.DAT");
        ASSERT_EQ(areas.size(), 2 * sizeof(AreaRecord));
        EXPECT_EQ(textAt(areas, 34), c.name);
        EXPECT_EQ(le16(areas, 34 + 32), 0);
        // The written map: open water in none, every other square in area 1.
        MapHeader h{};
        std::vector<MapCell> cells;
        rec::RecordReader f;
        const std::string bytes = scenarioFile("MAP.DAT");
        f.attach("MAP.DAT", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(f.header(h));
        cells.resize(size_t(h.cellCount));
        for (MapCell& cell : cells) ASSERT_TRUE(f.record(cell));
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x) {
                const MapCell& cell = cells[size_t(cellIndex(h, x, y))];
                const bool water = gTerrainTable.type[cell.terrain()].moveClass == 1 && cell.feature() == kFeatureNone;
                ASSERT_EQ(cell.area(), water ? 0 : 1) << x << "," << y;
            }
    }
}

TEST_F(ScenarioWriter, AHeroIsWrittenFromItsOwnArmyAfterAnEarlierRecordIsRemoved) {
    int first = army(1, 2, 3, 3, true);
    army(1, 2, 4, 4, true);
    int heroArmy = army(kHeroArmyType, 5, 20, 19, true, 0);
    hero(0, "Maren", heroArmy);
    ASSERT_TRUE(editor::removeArmyRecord(first));
    EXPECT_EQ(ed.Hero[0].army, heroArmy - 1);
    EXPECT_EQ(ed.nArmy, 3);
    ASSERT_TRUE(editor::writeScenarioData());
    std::string heroes = scenarioFile("HERO.INI");
    ASSERT_EQ(heroes.size(), 2u + 202);
    EXPECT_EQ(le16(heroes, 2 + 2), 20);
    EXPECT_EQ(le16(heroes, 2 + 4), 19);
    EXPECT_EQ(le16(heroes, 2 + 6), 5);
    std::string armies = scenarioFile("ARMY.INI");
    ASSERT_EQ(armies.size(), 2u + 20);
    EXPECT_EQ(le16(armies, 4), 4);

    // Removing the hero's own record leaves the hero without an army: it is
    // left out rather than written at another record's square.
    ASSERT_TRUE(editor::removeArmyRecord(ed.Hero[0].army));
    EXPECT_EQ(ed.Hero[0].army, -1);
    EXPECT_TRUE(editor::heroIniRecords().empty());
    EXPECT_FALSE(editor::removeArmyRecord(0));
    EXPECT_FALSE(editor::removeArmyRecord(ed.nArmy));
}

// A hero that flies without crossing both terrains, and one that crosses
// both without flying: each is written as it is, in its own field.
TEST_F(ScenarioWriter, AHerosFlyingAndItsCrossingAreWrittenApart) {
    hero(0, "Maren", army(kHeroArmyType, 5, 20, 19, true, 0));
    hero(1, "Oskar", army(kHeroArmyType, 5, 22, 19, true, 1));
    ed.Hero[0].hero.second = 1;  // flies
    ed.Hero[1].hero.second = 2;  // crosses both terrains
    ASSERT_TRUE(editor::writeScenarioData());
    std::string heroes = scenarioFile("HERO.INI");
    ASSERT_EQ(heroes.size(), 2u + 2 * 202);
    EXPECT_EQ(textAt(heroes, 2 + 8), "Maren");
    EXPECT_EQ(heroes[2 + 32], 1) << "Maren flies";
    EXPECT_EQ(heroes[2 + 33], 0);
    EXPECT_EQ(textAt(heroes, 2 + 202 + 8), "Oskar");
    EXPECT_EQ(heroes[2 + 202 + 32], 0) << "Oskar does not fly";
    EXPECT_EQ(heroes[2 + 202 + 33], 1);
}

TEST_F(ScenarioWriter, TheArmyTableHandsOutIndicesOneTo999) {
    for (int i = 1; i < editor::kEdArmySlots; ++i) ASSERT_EQ(editor::newArmyRecord(), i);
    EXPECT_EQ(editor::newArmyRecord(), -1);
    EXPECT_EQ(ed.nArmy, editor::kEdArmySlots);
}

// A scenario folder that cannot take a file: the old files stay whole and
// the notice names the file.
TEST_F(ScenarioWriter, AFolderThatRefusesAFileKeepsEveryOldFileAndSaysWhich) {
    const std::string old = "old bytes";
    for (const char* name : {"MAP.DAT", "RUIN.DAT", "CITY.DAT", "CITY.INI"})
        testenv::writeFile(std::string("SCENARIO/WEST/") + name, old);
    ed.City[ed.nCity++] = city("Alder", 5, 5, 8, 1, 40);

    struct Case {
        const char* what;
        std::function<bool()> refuse;
        std::function<void()> restore;
    };
    const std::vector<Case> cases = {
        {"a folder in ITEM.INI's place",
         [] { return std::filesystem::create_directory("SCENARIO/WEST/ITEM.INI"); },
         [] { std::filesystem::remove("SCENARIO/WEST/ITEM.INI"); }},
        {"a read-only folder",
         [] {
             ::chmod("SCENARIO/WEST", 0555);
             // Root writes into it all the same.
             return ::access("SCENARIO/WEST", W_OK) != 0;
         },
         [] { ::chmod("SCENARIO/WEST", 0755); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refuse()) {
            c.restore();
            continue;
        }
        std::string first;
        armSteps({check([&] { first = textOf(1); }), activate(3)});
        EXPECT_FALSE(editor::writeScenarioData());
        c.restore();
        EXPECT_TRUE(stepsDone());
        EXPECT_NE(first.find("SCENARIO\\WEST\\"), std::string::npos) << first;
        for (const char* name : {"MAP.DAT", "RUIN.DAT", "CITY.DAT", "CITY.INI"}) EXPECT_EQ(scenarioFile(name), old) << name;
        EXPECT_FALSE(scenarioHas("SITE.DAT"));
        for (const auto& e : std::filesystem::directory_iterator("SCENARIO/WEST"))
            EXPECT_EQ(e.path().filename().string().find(".tmp~"), std::string::npos) << e.path();
    }
}

}  // namespace
