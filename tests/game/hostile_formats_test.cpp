// Hostile scenario files for the city, placement and item readers: each
// gives its code with its file name, or skips its record, and leaves every
// table within its room. Something in the place of a file the scenario may
// lack that is no file the reader takes (too large, a FIFO, a device, a
// folder, a link to nothing) fails as a file cut short does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "game/state/city_files.h"
#include "game/state/item_files.h"
#include "game/rules/placement_files.h"
#include "game/state/start_city_moves.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::bytesOf;

// Builds scenario files in memory from records that are good but for one fault, so that a refusal
// can be put down to that fault. A single test runs through a table of such files and checks the
// result, the error text and what the reader left in the game record.
class HostileFormatsTest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        resetStartCityMoves();
        std::filesystem::create_directories("ITEMS");
        // Gives each side, the neutral one included, a type named "pike", the name the army
        // records below use. An army is then skipped for its side or its square and not for an
        // unknown type.
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            ArmyTypeRecord& t = g.ArmyType[s * kArmyTypesPerSide];
            rec::setName(t.shortName, "pike");
            t.strength = t.hits = t.buildTime = t.view = 1;
            t.moves = 10;
        }
    }
    // Writes a 16-bit count and then the records. The count is not tied to the number of records,
    // so a case can announce two and supply one, or announce -1 and supply none.
    template <class Record>
    static std::string table(int16_t count, const std::vector<Record>& records) {
        std::string bytes(reinterpret_cast<const char*>(&count), 2);
        for (const Record& r : records) bytes += bytesOf(r);
        return bytes;
    }
    static CityFileRecord city(const char* name, int x, int y) {
        CityFileRecord r{};
        rec::setName(r.name, name);
        r.percent = 100;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.status = 1;
        return r;
    }
    static CityIniRecord capital(int side, const char* name) {
        CityIniRecord r{};
        r.percent = 100;
        r.side = int16_t(side);
        rec::setName(r.cityName, name);
        return r;
    }
    static HeroIniRecord hero(int side, int heroClass, int x, int y) {
        HeroIniRecord r{};
        r.percent = 100;
        r.side = int16_t(side);
        r.heroClass = int16_t(heroClass);
        r.x = int16_t(x);
        r.y = int16_t(y);
        rec::setName(r.name, "Vex");
        return r;
    }
    // The arguments start with the side, but the record holds x and y before it.
    static ArmyIniRecord army(int side, int x, int y) {
        return ArmyIniRecord{100, int16_t(x), int16_t(y), 1, int16_t(side), "pike"};
    }
    static DiplomIniRecord relation(int a, int b) { return DiplomIniRecord{100, int16_t(a), int16_t(b), 0, 0}; }
    // Counting starts at slot 1, so whatever slot 0 holds doesn't matter to the cases.
    static int armiesInUse() {
        int n = 0;
        for (int a = 1; a < kArmySlots; ++a) n += g.Army[a].inUse();
        return n;
    }
    static int heroesInPlay() {
        int n = 0;
        for (const HeroRecord& h : g.Hero) n += h.inPlay();
        return n;
    }
};

TEST_F(HostileFormatsTest, EachGivesItsCodeOrSkipsItsRecord) {
    // A good CITY.DAT for the cases whose fault lies in AREA.DAT or CITY.INI; without it the
    // reader would stop at the cities.
    auto twoCities = [] {
        writeScenarioFile("CITY.DAT", table<CityFileRecord>(2, {city("A", 1, 1), city("B", 8, 6)}));
    };
    CityFileRecord unterminated = city("A", 1, 1);
    // Fills the whole field and leaves no terminating zero, so reading it as a C string would run
    // on into the next fields.
    std::memset(unterminated.name, 'x', sizeof unterminated.name);
    CityFileRecord kind4 = city("A", 1, 1);
    kind4.kind = 4;
    HeroIniRecord shortHero = hero(0, 0, 2, 2);
    ItemPlacement unnamed{};
    std::memset(unnamed.shortName, 'r', sizeof unnamed.shortName);
    unnamed.toRandomSquare = 1;
    unnamed.percent = 100;

    // One case: lay writes the files, read calls the reader, and code and file name the error text
    // to expect. nothingDone is asked after a success as well as after a failure, to show that
    // refused input left no trace.
    struct Case {
        const char* what;
        std::function<void()> lay;
        std::function<int()> read;
        int code;  // 0: succeeds
        const char* file;
        std::function<bool()> nothingDone;
    };
    auto noCities = [] { return g.nCity == 0; };
    // City 0 is a real city, so a side without a capital has a negative number here.
    auto noCapitals = [] {
        for (int s = 0; s < kSides; ++s)
            if (g.Side[s].capital >= 0) return false;
        return true;
    };
    auto noHeroes = [] { return heroesInPlay() == 0; };
    auto noArmies = [] { return armiesInUse() == 0; };
    // Includes a side's state towards itself, which must be 1 like the others.
    auto allAtWar = [] {
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSides; ++b)
                if (g.Diplomacy[a].state[b] != 1) return false;
        return true;
    };
    // Something in a file's place that is no file the reader takes: the
    // reader fails on it (code 25 or 26) as on a file cut short, even where
    // the scenario may lack the file, and leaves it as it lies.
    namespace fs = std::filesystem;
    auto at = [](const char* file) { return std::string(testenv::kScenarioDir) + file; };
    // Makes a file of 64 GB by setting its size, without writing the data, so it takes hardly any
    // room where the file system supports sparse files. The cast comes before the shift because 64
    // << 30 doesn't fit an int. These helpers return the function that does the work, so nothing
    // is laid until the case runs.
    auto sparse = [=](const char* file) {
        return [=] {
            writeScenarioFile(file, "");
            fs::resize_file(at(file), uint64_t(64) << 30);
        };
    };
    // Opening a FIFO to read normally waits for a writer, and there is none here, so a reader that
    // simply opened it would hang the test instead of failing it.
    auto fifo = [=](const char* file) { return [=] { ASSERT_EQ(::mkfifo(at(file).c_str(), 0644), 0); }; };
    auto folder = [=](const char* file) { return [=] { fs::create_directory(at(file)); }; };
    // The target comes first in create_symlink. It need not exist, which is how the link to
    // nothing is made.
    auto linkTo = [=](const char* file, const char* target) { return [=] { fs::create_symlink(target, at(file)); }; };
    // Joins two steps into one, a before b. Both are copied into the result, since the functions
    // passed in are temporaries that are gone by the time the case runs.
    auto then = [](std::function<void()> a, std::function<void()> b) {
        return [=] {
            a();
            b();
        };
    };
    auto leftAsItLies = [=](const char* file, fs::file_type type) {
        return [=] {
            // symlink_status looks at the link itself; following it would report the link to
            // nothing as a missing file. The size is asked for a regular file alone, as a FIFO or
            // a link to nothing has none to give.
            const fs::file_status st = fs::symlink_status(at(file));
            return st.type() == type &&
                   (type != fs::file_type::regular || fs::file_size(at(file)) == uint64_t(64) << 30);
        };
    };
    auto noItemsTaken = [=] { return g.nItem == 0; };
    // Where read joins two readers with &&, the first must succeed for the second to run, and the
    // file name in the error text shows which of them failed. The city cases at x 15 and y 11 are
    // refused although those squares are on the map: a city needs room beyond its own corner.
    const Case cases[] = {
        {"AREA.DAT of 64 GB", then(twoCities, sparse("AREA.DAT")), [] { return readCityFile(1); }, kReadFileTooLarge,
         "AREA.DAT", leftAsItLies("AREA.DAT", fs::file_type::regular)},
        {"AREA.DAT a FIFO", then(twoCities, fifo("AREA.DAT")), [] { return readCityFile(1); }, kReadFileRefused,
         "AREA.DAT", leftAsItLies("AREA.DAT", fs::file_type::fifo)},
        {"CITY.INI a folder", then(twoCities, folder("CITY.INI")), [] { return readCityFile(1) && readCityIni(); },
         kReadFileRefused, "CITY.INI", noCapitals},
        {"HERO.INI a FIFO", fifo("HERO.INI"), [] { return readHeroIni(); }, kReadFileRefused, "HERO.INI",
         [=] {
             // Side 0 must not be marked as having its initial hero either, and the FIFO must
             // still be there.
             return heroesInPlay() == 0 && g.Side[0].initialHero == 0 &&
                    leftAsItLies("HERO.INI", fs::file_type::fifo)();
         }},
        {"ARMY.INI of 64 GB", sparse("ARMY.INI"), [] { return readArmyIni(); }, kReadFileTooLarge, "ARMY.INI",
         noArmies},
        {"DIPLOM.INI a link to nothing", then([] { g.Options.byte[7] = 0x08; }, linkTo("DIPLOM.INI", "NOWHERE.INI")),
         [] { return readDiplomIni(); }, kReadFileRefused, "DIPLOM.INI",
         leftAsItLies("DIPLOM.INI", fs::file_type::symlink)},
        {"ITEM.DAT a FIFO", fifo("ITEM.DAT"), [] { return setUpItems(); }, kReadFileRefused, "ITEM.DAT", noItemsTaken},
        {"ITEM.DAT a device", linkTo("ITEM.DAT", "/dev/null"), [] { return setUpItems(); }, kReadFileRefused,
         "ITEM.DAT", noItemsTaken},
        {"ITEM.DAT of 64 GB", sparse("ITEM.DAT"), [] { return setUpItems(); }, kReadFileTooLarge, "ITEM.DAT",
         noItemsTaken},
        {"ITEM.INI a folder",
         then(
             [] {
                 // ITEM.DAT and the item it lists are good, so the failure comes from ITEM.INI.
                 // The item count must still be 0, although "ok" could be read by then.
                 ItemListFile list{};
                 rec::setName(list.always[0], "ok");
                 writeScenarioFile("ITEM.DAT", bytesOf(list));
                 ItemRecord ok{};
                 rec::setName(ok.shortName, "ok");
                 testenv::writeFile("ITEMS/ok.ITM", bytesOf(ok));
             },
             folder("ITEM.INI")),
         [] { return setUpItems(); }, kReadFileRefused, "ITEM.INI", noItemsTaken},
        {"CITY.DAT 81 cities", [] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(81, {})); },
         [] { return readCityFile(1); }, kReadBadCount, "CITY.DAT", noCities},
        {"CITY.DAT -1 cities", [] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(-1, {})); },
         [] { return readCityFile(1); }, kReadBadCount, "CITY.DAT", noCities},
        {"CITY.DAT one byte", [] { writeScenarioFile("CITY.DAT", "\x01"); }, [] { return readCityFile(1); },
         kReadBadCount, "CITY.DAT", noCities},
        {"CITY.DAT missing", [] {}, [] { return readCityFile(1); }, kReadFileMissing, "CITY.DAT", noCities},
        {"CITY.DAT a record short", [] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(2, {city("A", 1, 1)})); },
         [] { return readCityFile(1); }, kReadShortRecord, "CITY.DAT", noCities},
        {"a city at the map's right edge",
         [] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(1, {city("A", 15, 1)})); },
         [] { return readCityFile(1); }, kReadShortRecord, "CITY.DAT", noCities},
        {"a city at the map's bottom edge",
         [] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(1, {city("A", 1, 11)})); },
         [] { return readCityFile(1); }, kReadShortRecord, "CITY.DAT", noCities},
        {"a city at -1", [] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(1, {city("A", -1, 1)})); },
         [] { return readCityFile(1); }, kReadShortRecord, "CITY.DAT", noCities},
        {"a city of kind 4", [=] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(1, {kind4})); },
         [] { return readCityFile(1); }, kReadShortRecord, "CITY.DAT", noCities},
        {"an unterminated city name", [=] { writeScenarioFile("CITY.DAT", table<CityFileRecord>(1, {unterminated})); },
         [] { return readCityFile(1); }, kReadShortRecord, "CITY.DAT", noCities},
        {"CITY.INI sides 9 and -1",
         [=] {
             g.Side[0].playing = 0;  // no fallback capital
             twoCities();
             // CITY.INI holds two groups, each with its own count. The second is empty but
             // present, so the file is whole and the reader succeeds while skipping both capitals.
             writeScenarioFile("CITY.INI", table<CityIniRecord>(2, {capital(9, "A"), capital(-1, "B")}) +
                                               table<CityIniRecord>(0, {}));
         },
         [] { return readCityFile(1) && readCityIni(); }, 0, "", noCapitals},
        {"CITY.INI a short count",
         [=] {
             twoCities();
             // One byte, where the count takes two.
             writeScenarioFile("CITY.INI", "\x01");
         },
         [] { return readCityFile(1) && readCityIni(); }, kReadBadCount, "CITY.INI", noCapitals},
        {"CITY.INI a short capital record",
         [=] {
             twoCities();
             // Two capitals are announced and one is there. That one is good, yet it must not take
             // effect once the next record turns out to be cut short.
             writeScenarioFile("CITY.INI", table<CityIniRecord>(2, {capital(0, "A")}));
         },
         [] { return readCityFile(1) && readCityIni(); }, kReadShortRecord, "CITY.INI", noCapitals},
        {"CITY.INI a short second-group record",
         [=] {
             twoCities();
             // The first group is empty and the second announces one record but has three bytes.
             // This gives kReadFileShort, unlike a cut in the first group, and the case claims
             // nothing about the capitals.
             writeScenarioFile("CITY.INI", table<CityIniRecord>(0, {}) + table<CityIniRecord>(1, {}) + "abc");
         },
         [] { return readCityFile(1) && readCityIni(); }, kReadFileShort, "CITY.INI", [] { return true; }},
        {"HERO.INI -1 heroes", [] { writeScenarioFile("HERO.INI", table<HeroIniRecord>(-1, {})); },
         [] { return readHeroIni(); }, kReadBadCount, "HERO.INI", noHeroes},
        {"HERO.INI a short record",
         [=] { writeScenarioFile("HERO.INI", table<HeroIniRecord>(1, {}) + bytesOf(shortHero).substr(0, 201)); },
         [] { return readHeroIni(); }, kReadShortRecord, "HERO.INI", noHeroes},
        {"HERO.INI sides 9 and -1, class 4, off the map",
         [] {
             // Each hero has one fault: side 9, side -1, class 4, or x 16, one past the last
             // column. The reader skips the four of them and still succeeds.
             writeScenarioFile("HERO.INI", table<HeroIniRecord>(4, {hero(9, 0, 2, 2), hero(-1, 0, 2, 2),
                                                                    hero(0, 4, 2, 2), hero(0, 0, 16, 2)}));
         },
         [] { return readHeroIni(); }, 0, "", noHeroes},
        {"ARMY.INI a short count", [] { writeScenarioFile("ARMY.INI", "\x05"); }, [] { return readArmyIni(); },
         kReadBadCount, "ARMY.INI", noArmies},
        {"ARMY.INI a short record", [] { writeScenarioFile("ARMY.INI", table<ArmyIniRecord>(1, {}) + "\x64"); },
         [] { return readArmyIni(); }, kReadShortRecord, "ARMY.INI", noArmies},
        {"ARMY.INI sides 9 and -1, off the map",
         [] {
             // Two armies have a side out of range and two stand just off the map, at x -1 and at
             // y 12, one past the last row.
             writeScenarioFile(
                 "ARMY.INI", table<ArmyIniRecord>(4, {army(9, 2, 2), army(-1, 2, 2), army(0, -1, 2), army(0, 2, 12)}));
         },
         [] { return readArmyIni(); }, 0, "", noArmies},
        {"DIPLOM.INI sides 9 and -1",
         [] {
             g.Options.byte[7] = 0x08;
             // Side 8, the neutral one, has no place in these relations and is skipped like 9 and
             // -1, so the table stays as it was for a file without records.
             writeScenarioFile("DIPLOM.INI",
                               table<DiplomIniRecord>(3, {relation(9, 0), relation(0, -1), relation(8, 1)}));
         },
         [] { return readDiplomIni(); }, 0, "", allAtWar},
        {"DIPLOM.INI -5 records",
         [] {
             g.Options.byte[7] = 0x08;
             writeScenarioFile("DIPLOM.INI", table<DiplomIniRecord>(-5, {}));
         },
         [] { return readDiplomIni(); }, kReadBadCount, "DIPLOM.INI", [] { return true; }},
        {"ITEM.INI an unterminated item name",
         [=] {
             ItemRecord it{};
             std::memset(it.shortName, 'r', sizeof it.shortName);
             testenv::writeFile("ITEMS/rrrrrrrrr.ITM", bytesOf(it));
             ItemListFile list{};
             // The first listed name has no terminating zero and the second is good. The reader
             // must pass over the first and go on to "ok", which then takes item slot 0.
             std::memset(list.always[0], 'r', sizeof list.always[0]);
             rec::setName(list.always[1], "ok");
             ItemRecord ok{};
             rec::setName(ok.shortName, "ok");
             testenv::writeFile("ITEMS/ok.ITM", bytesOf(ok));
             writeScenarioFile("ITEM.DAT", bytesOf(list));
             // Announces 30000 placements but holds one, whose name is unterminated and so matches
             // no item; "ok" must stay unplaced.
             writeScenarioFile("ITEM.INI", table<ItemPlacement>(30000, {unnamed}));
         },
         [] {
             // The result of setUpItems is left aside here. The case counts as a success if "ok"
             // is the one item taken, and the 1 returned stands for that.
             setUpItems();
             return g.nItem == 1 && std::string(g.Item[0].shortName) == "ok" ? 1 : 0;
         },
         0, "", [] { return g.Item[0].state() == kItemNowhere; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the last case laid must not reach the next. remove also takes away a FIFO or an
        // empty folder, and of a link it removes the link, so /dev/null is not touched.
        for (const char* f :
             {"CITY.DAT", "CITY.INI", "HERO.INI", "ARMY.INI", "DIPLOM.INI", "ITEM.DAT", "ITEM.INI", "AREA.DAT"})
            std::remove((std::string(testenv::kScenarioDir) + f).c_str());
        clearGameRecord();
        // Emptied so that a message from an earlier case can't pass for this one's.
        clearLoadErrorText();
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s == 0 ? 1 : 0;
            // Must be -1 and not 0, because noCapitals takes 0 for a capital in city 0.
            g.Side[s].capital = g.Side[s].homeCity = -1;
            ArmyTypeRecord& t = g.ArmyType[s * kArmyTypesPerSide];
            rec::setName(t.shortName, "pike");
            t.strength = t.hits = t.buildTime = t.view = 1;
            t.moves = 10;
        }
        // Comes after the reset, since some cases change the game record too, such as side 0's
        // playing flag or an option byte, and the reset would undo that.
        c.lay();
        int result = c.read();
        if (c.code == 0) {
            EXPECT_EQ(result, 1);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(c.code, c.file));
        }
        // Checked after failures as well: a refused count such as 81 or -1 must not remain in the
        // record, where later loops would run past the tables.
        EXPECT_TRUE(rec::countFits(g.nCity, kCities));
        EXPECT_TRUE(rec::countFits(g.nItem, kItems));
        EXPECT_TRUE(c.nothingDone());
    }
}

}  // namespace
