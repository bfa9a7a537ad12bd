// The loader of the map editor on the kit's scenarios: one table of folders,
// each a kit sample with one file taken away or changed, that loads with
// empty lists, loads with records left out, or is refused with `ed`, the map
// and the terrain table as they were; and the marks of the loaded objects
// on the map, as the game marks the same tables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/object_marks.h"
#include "editor/scenario_loader.h"
#include "editor/screen_common.h"
#include "game/rules/placement_files.h"
#include "game/rules/scenario_loader.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/game_record.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

// Bytes of a file of SCENARIO\WEST\ changed in place.
void patch(const std::string& name, size_t at, const std::string& bytes) {
    // The bytes are replaced by as many others, so the file keeps its length and all later offsets
    // hold. A patch running past the end fails the test, but the assertion leaves only this
    // helper, not its caller.
    std::string s = testenv::readFile("SCENARIO/WEST/" + name);
    ASSERT_LE(at + bytes.size(), s.size()) << name;
    s.replace(at, bytes.size(), bytes);
    testenv::writeFile("SCENARIO/WEST/" + name, s);
}
// Two bytes, low byte first: 20481 (0x5001) gives 01 50 and -1 gives FF FF. Anything wider than 16
// bits loses its upper part.
std::string i16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// A file that is not there is no error here, so a case may drop one its sample lacks.
void drop(const std::string& name) { fs::remove("SCENARIO/WEST/" + name); }

// Builds the form the object files share: a 16-bit count, then the records as they lie in memory.
// The count is taken from the vector, so a file made here agrees with its own length unless it is
// patched later.
template <class T>
std::string bytesOf(const std::vector<T>& records) {
    std::string out = i16(int(records.size()));
    for (const T& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
}

// The state a refused load must leave as it found.
struct Snapshot {
    // The copies are made as the snapshot is constructed, so it has to be declared just before the
    // load it watches.
    std::unique_ptr<editor::EditorRecord> record = std::make_unique<editor::EditorRecord>(ed);
    MapHeader header = gMapHeader;
    // The whole cell array is kept, not only the width times height in use, so a stray write
    // beyond the map's edge shows as well.
    std::vector<MapCell> cells{gMapCells, gMapCells + kMapCellArea};
    std::unique_ptr<TerrainTable> terrain = std::make_unique<TerrainTable>(gTerrainTable);
    // Raw bytes are compared, so a change in any field of the four counts, even one no test names.
    bool same() const {
        return std::memcmp(record.get(), &ed, sizeof ed) == 0 && std::memcmp(&header, &gMapHeader, sizeof header) == 0 &&
               std::memcmp(cells.data(), gMapCells, sizeof gMapCells) == 0 &&
               std::memcmp(terrain.get(), &gTerrainTable, sizeof gTerrainTable) == 0;
    }
};

class ScenarioLoader : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
    }
    // SCENARIO\WEST\ as a copy of a kit sample.
    static void copySample(const char* sample) {
        // The old folder goes first: a FIFO, a link or a huge file left by the previous case would
        // otherwise still be there. The copy takes only the files directly in the sample's folder.
        fs::remove_all("SCENARIO/WEST");
        fs::copy(std::string("SCENARIO/") + sample, "SCENARIO/WEST");
    }
    // The loader is given no folder; it works on the current scenario, so the name must be set
    // first. A name that is not taken fails the test, but the load is still tried.
    static bool load(const char* folder) {
        EXPECT_TRUE(editor::setCurrentScenarioName(folder));
        return editor::loadScenarioForEditing();
    }
};

// Each case starts from TWINFEN loaded, damages a fresh copy of it in WEST, and loads that. A
// refusal is checked against the snapshot, a success by the case's own check.
TEST_F(ScenarioLoader, EachFolderLoadsOrIsRefusedWithNothingChanged) {
    struct Case {
        const char* what;
        // Runs while `ed` and the map still hold TWINFEN, the sample WEST was copied from, so a
        // case may look up cities, sides and army types there to build its files.
        std::function<void()> change;
        bool loads;
        std::function<void()> check;
    };
    // Stands in the check column of the refused cases, where the snapshot decides.
    auto none = [] {};
    const std::vector<Case> cases = {
        {"no object files",
         [] {
             for (const char* f : {"RUIN.DAT", "SITE.DAT", "CITY.DAT", "CITY.INI", "ARMY.INI", "HERO.INI", "ITEM.INI"})
                 drop(f);
         },
         true,
         [] {
             EXPECT_EQ(ed.nCity, 0);
             EXPECT_EQ(ed.nRuin, 0);
             EXPECT_EQ(ed.nSite, 0);
             EXPECT_EQ(ed.nArmy, 0);
             EXPECT_EQ(ed.nItem, 0);
             // Heroes have no count of their own: the array is of fixed size, and an empty slot is
             // one whose hero is not in play.
             for (const editor::EdHero& h : ed.Hero) EXPECT_FALSE(h.hero.inPlay());
         }},
        {"no MAP.DAT", [] { drop("MAP.DAT"); }, false, none},
        // A file the scenario may lack, there but no file the reader takes,
        // is refused as the game's loader refuses it.
        {"a RUIN.DAT that is a FIFO",
         [] {
             drop("RUIN.DAT");
             // Opening a FIFO for reading waits until someone writes to it, so a loader that
             // simply opened the file would hang here and not fail.
             ASSERT_EQ(::mkfifo("SCENARIO/WEST/RUIN.DAT", 0644), 0);
         },
         false, none},
        {"a HERO.INI of 64 GB",
         [] {
             drop("HERO.INI");
             testenv::writeFile("SCENARIO/WEST/HERO.INI", "");
             // Setting the length writes no data, so on a file system that keeps holes the 64 GB
             // take next to no disk. A loader that made room for the whole length would show it at
             // once.
             fs::resize_file("SCENARIO/WEST/HERO.INI", uint64_t(64) << 30);
         },
         false, none},
        {"an ITEM.INI that is a folder",
         [] {
             drop("ITEM.INI");
             fs::create_directory("SCENARIO/WEST/ITEM.INI");
         },
         false, none},
        {"a CITY.DAT that is a link to nothing",
         [] {
             drop("CITY.DAT");
             // A test for existence that follows links would call this file absent, and absent
             // files are allowed. The case holds the loader to telling the two apart.
             fs::create_symlink("NOWHERE.DAT", "SCENARIO/WEST/CITY.DAT");
         },
         false, none},
        {"no TERRAIN.DAT", [] { drop("TERRAIN.DAT"); }, false, none},
        {"no MISC.DAT", [] { drop("MISC.DAT"); }, false, none},
        {"a short MISC.DAT",
         [] {
             testenv::writeFile("SCENARIO/WEST/MISC.DAT", testenv::readFile("SCENARIO/WEST/MISC.DAT").substr(0, 347));
         },
         false, none},
        {"a map of 20,481 cells", [] { patch("MAP.DAT", 8, i16(20481)); }, false, none},
        {"a map 129 wide", [] { patch("MAP.DAT", 0, i16(129)); }, false, none},
        {"a map 161 high", [] { patch("MAP.DAT", 2, i16(161)); }, false, none},
        {"rows of 1 << 8 cells, 160 high", [] { patch("MAP.DAT", 2, i16(160) + i16(256) + i16(8)); }, false, none},
        {"81 cities", [] { patch("CITY.DAT", 0, i16(81)); }, false, none},
        {"a negative ruin count", [] { patch("RUIN.DAT", 0, i16(-1)); }, false, none},
        {"51 sites", [] { patch("SITE.DAT", 0, i16(51)); }, false, none},
        {"more heroes declared than the file holds", [] { patch("HERO.INI", 0, i16(30000)); }, false, none},
        {"a city name without its end", [] { patch("CITY.DAT", 2, std::string(32, 'N')); }, false, none},
        {"a ruin name without its end", [] { patch("RUIN.DAT", 2, std::string(16, 'R')); }, false, none},
        {"a CITY.INI without its second group",
         [] {
             std::string s = testenv::readFile("SCENARIO/WEST/CITY.INI");
             int16_t n = le16(s, 0);
             // The first group is a two-byte count and n records of 72 bytes, so the cut falls
             // right behind it: with 5 cities the file keeps 2 + 5 * 72 = 362 bytes. A missing
             // second group is taken as an empty one.
             testenv::writeFile("SCENARIO/WEST/CITY.INI", s.substr(0, 2 + size_t(n) * 72));
         },
         true, [] { EXPECT_GT(ed.nCity, 0); }},
        {"a city type named none", [] { patch("MISC.DAT", 311, std::string("none\0\0\0\0\0", 9)); }, true,
         [] { EXPECT_EQ(ed.cityType[0].levelName[0][0], 0); }},
        {"an army of side 9 and armies in cities",
         [] {
             // A neutral army in the first city owned by a side, one of
             // its owner there, one of side 9.
             std::vector<ArmyIniRecord> armies(3);
             for (ArmyIniRecord& a : armies) {
                 a.percent = 100;
                 a.number = 1;
             }
             const editor::EdCity* owned = nullptr;
             // Finds the first city held by a side, passing over neutral ones. The city is read
             // from the loaded TWINFEN, and WEST has the same cities at the same places.
             for (int i = 0; i < ed.nCity && !owned; ++i)
                 if (ed.City[i].owner < kSides) owned = &ed.City[i];
             ASSERT_NE(owned, nullptr);
             int owner = owned->owner;
             for (ArmyIniRecord& a : armies) {
                 // A city covers two squares by two. The right-hand one is used, so an army must
                 // be matched to the whole city and not only to its corner.
                 a.x = int16_t(owned->file.x + 1);
                 a.y = owned->file.y;
             }
             armies[0].side = kNeutralSide;
             // Army types lie side by side in one table, so side * kArmyTypesPerSide is the first
             // type of that side.
             rec::copyName(armies[0].typeName, ed.ArmyType[kNeutralSide * kArmyTypesPerSide].shortName);
             armies[1].side = int16_t(owner);
             // The type's name is written in small letters to show that the loader finds it
             // whatever the case; the check expects type 0 of the owner.
             std::string lower = rec::nameOf(ed.ArmyType[owner * kArmyTypesPerSide].shortName);
             for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
             rec::setName(armies[1].typeName, lower.c_str());
             // Equal to the owner's army in everything but its side, so only the side number can
             // be why it is left out.
             armies[2] = armies[1];
             armies[2].side = 9;
             testenv::writeFile("SCENARIO/WEST/ARMY.INI", bytesOf(armies));
             // A hero adds an army record too. Without the file, nArmy counts the armies alone.
             drop("HERO.INI");
         },
         true,
         [] {
             // Armies are kept from record 1 on, and the count includes record 0: one army kept
             // gives 2. The neutral army and the one of side 9 are both left out.
             ASSERT_EQ(ed.nArmy, 2);
             EXPECT_NE(ArmyRecord::Owner::get(ed.Army[1].army.kind), unsigned(kNeutralSide));
             EXPECT_EQ(ArmyRecord::Type::get(ed.Army[1].army.kind), 0u);
         }},
        {"another side's army on each of a city's four squares",
         [] {
             const editor::EdCity* owned = nullptr;
             for (int i = 0; i < ed.nCity && !owned; ++i)
                 if (ed.City[i].owner < kSides) owned = &ed.City[i];
             ASSERT_NE(owned, nullptr);
             std::vector<ArmyIniRecord> armies(4);
             for (size_t i = 0; i < armies.size(); ++i) {
                 ArmyIniRecord& a = armies[i];
                 a.percent = 100;
                 a.number = 1;
                 // i runs over the four squares: 0 is (0,0), 1 is (1,0), 2 is (0,1) and 3 is (1,1)
                 // from the city's corner.
                 a.x = int16_t(owned->file.x + int(i % 2));
                 a.y = int16_t(owned->file.y + int(i / 2));
                 a.side = kNeutralSide;
                 rec::copyName(a.typeName, ed.ArmyType[kNeutralSide * kArmyTypesPerSide].shortName);
             }
             testenv::writeFile("SCENARIO/WEST/ARMY.INI", bytesOf(armies));
             // With no hero and no army kept, the count stays 0 and does not become 1 for an
             // unused record 0.
             drop("HERO.INI");
         },
         true, [] { EXPECT_EQ(ed.nArmy, 0) << "none of them is taken into the city"; }},
        {"an item without its file and one with it, on the map",
         [] {
             std::vector<ItemPlacement> items(2);
             rec::setName(items[0].shortName, "nosuch");
             rec::setName(items[1].shortName, "amulet");
             for (ItemPlacement& p : items) {
                 // The item is meant for a random square, yet it carries a place for the editor.
                 // The check expects that place, (7,8), and the chance of 40.
                 p.toRandomSquare = 1;
                 p.percent = 40;
                 p.editorX = 7;
                 p.editorY = 8;
             }
             testenv::writeFile("SCENARIO/WEST/ITEM.INI", bytesOf(items));
         },
         true,
         [] {
             // An item whose file is missing is kept with the name it was placed under, so it is
             // not lost from the scenario. Only the one with a file gets its full name.
             ASSERT_EQ(ed.nItem, 2);
             EXPECT_STREQ(ed.Item[0].item.shortName, "nosuch");
             EXPECT_STREQ(ed.Item[1].item.shortName, "amulet");
             EXPECT_NE(ed.Item[1].item.name[0], 0) << "read from its file";
             for (int i = 0; i < 2; ++i) {
                 EXPECT_EQ(ed.Item[i].item.state(), unsigned(kItemOnMap));
                 EXPECT_EQ(ed.Item[i].item.x, 7);
                 EXPECT_EQ(ed.Item[i].item.y, 8);
                 EXPECT_EQ(ed.Item[i].chance, 40);
             }
         }},
        {"heroes and armies the game leaves out: class 4, no number, off the map",
         [] {
             int side = 0;
             while (side < kSides && !(ed.Side[side].present && ed.Side[side].playing)) ++side;
             // The loop may run out without finding a side that is both present and playing. The
             // index would then be kSides, one past the last side.
             ASSERT_LT(side, kSides);
             const int16_t width = gMapHeader.width, height = gMapHeader.height;
             std::vector<HeroIniRecord> heroes(4);
             // All four heroes start out good and three are then spoiled in one way each, so each
             // missing hero has a single reason. The armies below are built the same way.
             for (HeroIniRecord& h : heroes) {
                 h.percent = 100;
                 h.x = h.y = 3;
                 h.side = int16_t(side);
                 rec::setName(h.name, "Kept");
             }
             heroes[0].heroClass = 4;
             // Columns run from 0 to width - 1, so this is the first one off the map; the armies
             // use height likewise for the rows.
             heroes[1].x = width;
             heroes[2].y = -1;
             std::vector<ArmyIniRecord> armies(4);
             for (ArmyIniRecord& a : armies) {
                 a.percent = 100;
                 a.number = 1;
                 a.x = a.y = 4;
                 a.side = int16_t(side);
                 rec::copyName(a.typeName, ed.ArmyType[side * kArmyTypesPerSide].shortName);
             }
             armies[0].number = 0;
             armies[1].x = -1;
             armies[2].y = height;
             testenv::writeFile("SCENARIO/WEST/HERO.INI", bytesOf(heroes));
             testenv::writeFile("SCENARIO/WEST/ARMY.INI", bytesOf(armies));
         },
         true,
         [] {
             // One army at record 1 and the hero's own at record 2, with record 0 counted, make 3.
             // Their x, 4 and 3, tell which is which.
             ASSERT_EQ(ed.nArmy, 3) << "the last army and the last hero alone, from record 1";
             EXPECT_EQ(ed.Army[1].army.x, 4);
             EXPECT_EQ(ed.Army[2].army.x, 3);
             // The hero kept is the fourth in the file but takes slot 0: slots go to the heroes
             // kept, with no gaps for those left out.
             EXPECT_TRUE(ed.Hero[0].hero.inPlay());
             EXPECT_FALSE(ed.Hero[1].hero.inPlay());
         }},
        {"values beyond the editor's fields",
         [] {
             int side = 0;
             while (side < kSides && !(ed.Side[side].present && ed.Side[side].playing)) ++side;
             ASSERT_LT(side, kSides);
             std::vector<HeroIniRecord> heroes(1);
             HeroIniRecord& h = heroes[0];
             // The values are held at the field's limit and not cut to its low bits. Cut to a
             // byte, 300 would become 44; the check wants 100 for this chance and 255 for the
             // army's number below.
             h.percent = 300;
             h.x = h.y = 3;
             h.side = int16_t(side);
             rec::setName(h.name, "Strong");
             // Likewise 20 must end as 15, where its low four bits alone would give 4, and 200
             // moves must end as 127, not 72.
             h.strength = 20;
             h.hits = 9;
             h.moves = 200;
             h.view = -1;
             std::vector<ArmyIniRecord> armies(1);
             ArmyIniRecord& a = armies[0];
             a.percent = -5;
             a.number = 300;
             a.x = a.y = 4;
             a.side = int16_t(side);
             rec::copyName(a.typeName, ed.ArmyType[side * kArmyTypesPerSide].shortName);
             testenv::writeFile("SCENARIO/WEST/HERO.INI", bytesOf(heroes));
             testenv::writeFile("SCENARIO/WEST/ARMY.INI", bytesOf(armies));
         },
         true,
         [] {
             ASSERT_EQ(ed.nArmy, 3);
             const editor::EdArmy& army = ed.Army[1];
             EXPECT_EQ(army.count, 255) << "as many as the editor's field holds";
             EXPECT_EQ(army.percent, 0) << "never";
             const editor::EdArmy& hero = ed.Army[2];
             EXPECT_EQ(hero.percent, 100) << "always";
             EXPECT_EQ(hero.army.strength(), 15);
             EXPECT_EQ(hero.army.hits(), 7);
             EXPECT_EQ(hero.army.baseMoves(), 127);
             EXPECT_EQ(hero.army.view(), 0) << "the hero set's, as in the game";
         }},
        {"41 heroes",
         [] {
             int side = 0;
             while (side < kSides && !(ed.Side[side].present && ed.Side[side].playing)) ++side;
             ASSERT_LT(side, kSides);
             std::vector<HeroIniRecord> heroes(41);
             // Each hero has its own name, so the check can tell that the first forty were kept in
             // file order and the last one dropped.
             for (size_t i = 0; i < heroes.size(); ++i) {
                 heroes[i].percent = 100;
                 heroes[i].x = 5;
                 heroes[i].y = int16_t(i % 20);
                 heroes[i].side = int16_t(side);
                 rec::setName(heroes[i].name, ("Hero" + std::to_string(i)).c_str());
             }
             testenv::writeFile("SCENARIO/WEST/HERO.INI", bytesOf(heroes));
             drop("ARMY.INI");
         },
         true,
         [] {
             for (const editor::EdHero& h : ed.Hero) EXPECT_TRUE(h.hero.inPlay());
             // Forty heroes and record 0 make 41. The number equals the heroes in the file only by
             // chance.
             EXPECT_EQ(ed.nArmy, 41);
             EXPECT_STREQ(ed.Hero[39].hero.name, "Hero39");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `ed` holds another scenario when each case starts.
        ASSERT_TRUE(load("TWINFEN")) << loadErrorText();
        copySample("TWINFEN");
        c.change();
        // Taken after the case has changed its files and before the load, so any difference found
        // later is the loader's doing.
        Snapshot before;
        const bool loaded = load("WEST");
        EXPECT_EQ(loaded, c.loads);
        if (loaded) c.check();
        else EXPECT_TRUE(before.same());
        // Holds for both outcomes: a refused load must close its progress box just as a finished
        // one does.
        EXPECT_NE(screenId(), editor::popupScreen(15)) << "the progress box stays open";
    }
}

// MISC.DAT is taken by the editor's loader as the game's reader takes it:
// the same files refused for the same reason, and of a file taken the same
// names, each ended within its field (a city kind named by nine characters
// without an end is the type of its first eight, for both).
TEST_F(ScenarioLoader, MiscFileIsTakenAsTheGameTakesIt) {
    // A city type of an 8-character name, in this run's own CITY\.
    if (fs::is_symlink("CITY")) {
        // CITY may be a link to the kit's folder, and a file added through it would land in the
        // kit. It is replaced by a real folder holding a link to each file. The target has to be
        // read before the link is removed.
        const fs::path kitCity = fs::read_symlink("CITY");
        fs::remove("CITY");
        fs::create_directory("CITY");
        for (const auto& e : fs::directory_iterator(kitCity))
            fs::create_symlink(e.path(), fs::path("CITY") / e.path().filename());
    }
    fs::copy_file("CITY/KEEP.CIT", "CITY/LONGKEEP.CIT");
    // These bytes are compared later with the loaded city type, to show that the type came from
    // this file.
    const std::string keep = testenv::readFile("CITY/LONGKEEP.CIT");

    // Each field is filled to its last byte, leaving no zero to end it. Every text is exactly as
    // long as what it replaces, so the fields behind keep their places.
    auto unended = [](std::string s) {
        s.replace(0, 6, "PPPPPP");                 // gold prefix
        s.replace(158, 16, std::string(16, 'G'));  // guardian 0's name
        s.replace(311, 9, "LONGKEEPX");            // city kind 0
        return s;
    };
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> change;
        bool taken;
        bool longKeep = false;  // city kind 0 is LONGKEEP
    } cases[] = {
        {"the kit's file", [](const std::string& s) { return s; }, true},
        {"a tail after the record", [](const std::string& s) { return s + "tail"; }, true},
        {"names without their end", unended, true, true},
        {"347 bytes", [](const std::string& s) { return s.substr(0, 347); }, false},
        {"an empty file", [](const std::string&) { return std::string(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copySample("TWINFEN");
        testenv::writeFile("SCENARIO/WEST/MISC.DAT", c.change(testenv::readFile("SCENARIO/WEST/MISC.DAT")));
        ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
        // The reason is cleared before each reader, so a text left by the first cannot pass for
        // the second's. The game's is copied out because the next clearing would take it away.
        clearLoadErrorText();
        const int game = readMiscFile();
        const std::string gameReason = loadErrorText();
        clearLoadErrorText();
        const bool loaded = load("WEST");
        EXPECT_EQ(game, c.taken ? 1 : 0);
        EXPECT_EQ(loaded, c.taken) << loadErrorText();
        if (!c.taken) {
            EXPECT_NE(gameReason.find("MISC.DAT"), std::string::npos) << gameReason;
            // The editor's message must contain the game's reason but may say more around it.
            EXPECT_NE(std::string(loadErrorText()).find(gameReason), std::string::npos) << loadErrorText();
            continue;
        }
        EXPECT_EQ(rec::nameOf(ed.misc.goldPrefix), rec::nameOf(g.goldPrefix));
        EXPECT_EQ(rec::nameOf(ed.misc.goldSuffix), rec::nameOf(g.goldSuffix));
        for (int k = 0; k < kRuinKinds; ++k) {
            EXPECT_EQ(rec::nameOf(ed.misc.ruinKind[k]), rec::nameOf(g.ruinType[k].name)) << k;
            // The names are held twice in the editor, in the record read from MISC.DAT and in the
            // ruin types. Both must agree with the game.
            EXPECT_EQ(rec::nameOf(ed.RuinType[k].name), rec::nameOf(g.ruinType[k].name)) << k;
            EXPECT_EQ(rec::nameOf(ed.misc.guardian[k].name), rec::nameOf(g.guardian[k].name)) << k;
        }
        for (int k = 0; k < kSiteKinds; ++k)
            EXPECT_EQ(rec::nameOf(ed.misc.siteKind[k]), rec::nameOf(g.siteType[k].name)) << k;
        for (int k = 0; k < kCityKinds; ++k)
            EXPECT_EQ(rec::nameOf(ed.misc.cityKind[k]), rec::nameOf(g.cityKindName[k])) << k;
        if (!c.longKeep) continue;
        EXPECT_EQ(rec::nameOf(g.cityKindName[0]), "LONGKEEP");
        // The field has six bytes and the last is given up for the end, so six letters come back
        // as five.
        EXPECT_EQ(rec::nameOf(g.goldPrefix), "PPPPP");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ed.cityType[0]), sizeof ed.cityType[0]), keep);
    }
}

// CITY.INI is read by one reader for the game and the editor: the same
// damaged files are refused by both, and a record naming a side outside
// 0..7 leaves its city neutral in both (the editor gave it an owner of
// that number). The game reads both groups in city mode 0, as here.
TEST_F(ScenarioLoader, TheGameAndTheEditorReadOneCityIniAlike) {
    copySample("QUADMERE");
    const std::string kit = testenv::readFile("SCENARIO/WEST/CITY.INI");
    // The second group starts right behind the first: two bytes of count, then that many records.
    // Later offsets into the file are all taken from here.
    const size_t firstEnd = 2 + size_t(le16(kit, 0)) * sizeof(CityIniRecord);
    // Makes sure that the second count and something behind it are there before le16 reads at
    // firstEnd.
    ASSERT_GT(kit.size(), firstEnd + 2) << "the sample has a second group";
    const int further = le16(kit, firstEnd);
    ASSERT_TRUE(load("WEST")) << loadErrorText();
    // A city CITY.INI leaves neutral.
    std::string neutral;
    // A city that no group gives to a side is needed: if a bad record were obeyed, its owner would
    // visibly change from neutral.
    for (int i = 0; i < ed.nCity && neutral.empty(); ++i)
        if (ed.City[i].owner == kNeutralSide) neutral = rec::nameOf(ed.City[i].file.name);
    ASSERT_FALSE(neutral.empty());
    auto naming = [&](int side) {
        CityIniRecord r{};
        r.percent = 100;
        r.side = int16_t(side);
        rec::setName(r.cityName, neutral.c_str());
        return std::string(reinterpret_cast<const char*>(&r), sizeof r);
    };
    // The second count is left out of both parts, so each case can put its own between them.
    const std::string firstGroup = kit.substr(0, firstEnd), secondRecords = kit.substr(firstEnd + 2);
    // A count raised by one is taken when a record is added with it and refused when none is. A
    // single byte where the second count should stand is too little for a count, and the file is
    // read as having no second group.
    struct Case {
        const char* what;
        std::string file;
        bool taken;
    } cases[] = {
        {"the kit's file", kit, true},
        {"no second group", firstGroup, true},
        {"a negative second-group count", firstGroup + i16(-1) + secondRecords, false},
        {"a second group shorter than its count", firstGroup + i16(further + 1) + secondRecords, false},
        {"a second-group count cut short", firstGroup + std::string(1, '\1'), true},
        {"a capital of side 9 last in the first group",
         i16(le16(kit, 0) + 1) + kit.substr(2, firstEnd - 2) + naming(9) + kit.substr(firstEnd), true},
        {"a start city of side -1", firstGroup + i16(further + 1) + secondRecords + naming(-1), true},
    };
    registerGamePaths();
    // The service is handed over as a pointer to this local, so it must be taken back before the
    // test ends.
    NoPictures none;
    setPictureService(&none);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::writeFile("SCENARIO/WEST/CITY.INI", c.file);
        // The game and the editor look for files through one shared resolver. Each case sets the
        // editor's before its load and the game's before the other, or the second reader would
        // search by the first one's rules.
        xSetDataDirResolver(editor::resolveEditorPath);
        clearLoadErrorText();
        const bool edited = load("WEST");
        const std::string editorReason = loadErrorText();
        registerGamePaths();
        // The game's tables still hold the case before, so they are emptied and reset ahead of
        // each load.
        sampleload::emptyGameForLoad("WEST");
        resetForNewGame();
        ASSERT_EQ(cityMode(), kCityModeIni);
        // The return value names the stage at which the load stopped. A refusal must come from
        // CITY.INI itself, not from some other file.
        const int stage = loadScenarioCore();
        EXPECT_EQ(edited, c.taken) << editorReason;
        EXPECT_EQ(stage, c.taken ? int(kLoadedOk) : int(kStageCityIni)) << loadErrorText();
        if (!c.taken) {
            EXPECT_NE(editorReason.find("CITY.INI"), std::string::npos) << editorReason;
            // rfind from position 0 asks whether the text begins with the reason; the game may add
            // more behind it. An empty reason would pass this, which is why CITY.INI is looked for
            // in it first.
            EXPECT_EQ(std::string(loadErrorText()).rfind(editorReason, 0), 0u)
                << "the same reason: " << loadErrorText() << " / " << editorReason;
            continue;
        }
        // Each side is searched by the city's name, so nothing depends on the game and the editor
        // numbering their cities alike.
        const int city = findCityByName(neutral.c_str());
        ASSERT_GE(city, 0);
        EXPECT_EQ(g.City[city].owner, kNeutralSide) << "in the game";
        for (int i = 0; i < ed.nCity; ++i) {
            if (rec::nameOf(ed.City[i].file.name) == neutral) {
                EXPECT_EQ(ed.City[i].owner, kNeutralSide) << "in the editor";
            }
        }
    }
    setPictureService(nullptr);
    xSetDataDirResolver(editor::resolveEditorPath);
}

// Whether every side knows the whole map follows the hidden-map bit of the
// editor's options alone; the options outlive the load.
TEST_F(ScenarioLoader, EverySideKnowsTheMapUnlessTheOptionsHideIt) {
    // 0x10 is the one bit that counts: alone it hides the map, while 0xEF, every other bit set,
    // does not.
    const struct {
        uint8_t byte2;
        uint8_t knows;
    } cases[] = {{0x00, 1}, {0x10, 0}, {0xEF, 1}, {0xFF, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte2));
        ed.Options.byte[2] = c.byte2;
        // Set beforehand so that a 0 afterwards proves the load cleared it, and that the side
        // records were really filled anew.
        for (SideRecord& side : ed.Side) side.heroDisbanded = 1;
        ASSERT_TRUE(load("TWINFEN")) << loadErrorText();
        EXPECT_EQ(ed.Options.byte[2], c.byte2);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            EXPECT_EQ(ed.Side[s].knowsWholeMap, c.knows) << s;
            EXPECT_EQ(ed.Side[s].heroDisbanded, 0) << s;
        }
    }
}

// The map marks of the loaded objects are the game's for the same tables.
TEST_F(ScenarioLoader, MarksTheObjectsAsTheGameMarksItsOwn) {
    ASSERT_TRUE(load("TWINFEN")) << loadErrorText();
    ASSERT_GT(ed.nCity, 0);
    ASSERT_GT(ed.nRuin, 0);
    ASSERT_GT(ed.nSite, 0);
    // The game marks the same gMapCells, so the editor's result has to be copied out before
    // markMapFeatures runs.
    std::vector<MapCell> editorCells(gMapCells, gMapCells + kMapCellArea);
    g.nCity = ed.nCity;
    for (int i = 0; i < ed.nCity; ++i) {
        const editor::EdCity& e = ed.City[i];
        // Each record is emptied before its few fields are filled, so nothing left in the game's
        // tables can sway its marks.
        g.City[i] = CityRecord{};
        g.City[i].x = e.file.x;
        g.City[i].y = e.file.y;
        g.City[i].owner = e.owner;
        g.City[i].status = e.file.status;
        g.City[i].kind = e.file.kind;
    }
    g.nRuin = ed.nRuin;
    for (int i = 0; i < ed.nRuin; ++i) {
        g.Ruin[i] = RuinRecord{};
        g.Ruin[i].x = ed.Ruin[i].file.x;
        g.Ruin[i].y = ed.Ruin[i].file.y;
        g.Ruin[i].kind = ed.Ruin[i].file.kind;
        g.Ruin[i].knownBy = ed.Ruin[i].mapMark;
    }
    g.nSite = ed.nSite;
    for (int i = 0; i < ed.nSite; ++i) {
        g.Site[i] = SiteRecord{};
        g.Site[i].x = ed.Site[i].x;
        g.Site[i].y = ed.Site[i].y;
        g.Site[i].kind = ed.Site[i].kind;
        g.Site[i].state = ed.Site[i].state;
    }
    std::memcpy(g.siteType, ed.SiteType, sizeof g.siteType);
    // No armies take part, so the marks come from cities, ruins and sites alone.
    g.nArmy = 0;
    markMapFeatures();
    int cityCells = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const MapCell& game = *mapCellAt(x, y);
            // The cell's distance from the start of gMapCells is its index, and the copy has the
            // same layout, so both references are to one square.
            const MapCell& mine = editorCells[size_t(mapCellAt(x, y) - gMapCells)];
            ASSERT_EQ(mine.feature(), game.feature()) << x << "," << y;
            ASSERT_EQ(mine.siteMark(), game.siteMark()) << x << "," << y;
            // The data is compared only for features numbered from the ruin's up; for city squares
            // the owner is compared instead.
            if (game.feature() >= int(kFeatureRuin)) {
                ASSERT_EQ(mine.data, game.data) << x << "," << y;
            }
            if (game.feature() == int(kFeatureCity)) {
                ++cityCells;
                ASSERT_EQ(mine.owner(), game.owner()) << x << "," << y;
            }
        }
    // Four squares for each city: the comparison above would also hold if both sides had marked
    // none, and this rules that out.
    EXPECT_EQ(cityCells, 4 * ed.nCity);
    // Marking twice changes nothing; marks of objects gone are cleared.
    ed.nCity = ed.nRuin = ed.nSite = 0;
    // The map still carries the game's marks and the three counts are now 0, so this call has
    // nothing to set and must clear them all.
    editor::markObjectsOnMap();
    for (int i = 0; i < gMapHeader.cellCount; ++i) {
        int f = gMapCells[i].feature();
        EXPECT_TRUE(f != kFeatureCity && f != kFeatureRuin && f != kFeatureSite) << i;
        EXPECT_FALSE(gMapCells[i].siteMark()) << i;
    }
}

}  // namespace
