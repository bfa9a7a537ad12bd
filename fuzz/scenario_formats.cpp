// The readers of a scenario's cities, placements, items, sides and headers,
// the rule lists and the combat options on arbitrary bytes. The first byte
// picks the file; the rest is its content, put in place in a scratch folder
// over a small fixed world (a 10 x 10 map of land, three cities, two sides
// in play with one army type each, two item files), and read by the game's
// reader, whose result must leave every table inside its room.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/debug_log.h"
#include "fuzz/support/choice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "engine/core/dice.h"
#include "game/state/combat_options.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/rules/placement_files.h"
#include "game/state/rule_lists.h"
#include "game/state/scenario_header.h"
#include "game/state/start_city_moves.h"
#include "game/state/terrain_data.h"

namespace {

using fuzzsupport::put;
using fuzzsupport::putRecord;

// The two item files are written once and stay for the whole process; the cases below put their
// bytes in other folders, so ring and orb remain readable.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});  // skipped records are logged
    for (const char* folder : {"SCENARIO/Fuzz", "ITEMS", "DATA"}) std::filesystem::create_directories(folder);
    registerGamePaths();
    setScenarioName("Fuzz");
    static NoPictures none;
    setPictureService(&none);
    for (const char* name : {"ring", "orb"}) {
        ItemRecord it{};
        rec::setName(it.shortName, name);
        it.x = it.y = -1;
        putRecord(std::string("ITEMS/") + name + ".ITM", it);
    }
    xSetSeed(7);
}

// The fixed world every input starts from.
void setWorld() {
    clearGameRecord();
    resetStartCityMoves();
    gMapHeader = mapHeaderFor(10, 10, 4);
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    gTerrainTable.typeCount = 2;
    gTerrainTable.type[1].moveClass = 1;
    // Every side gets a pike in the first slot of its own block of army types, but only sides 0, 1
    // and the neutral one are present and playing. Capital and home city are -1 for none, because
    // 0 would mean the first city.
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        g.Side[s].present = g.Side[s].playing = s < 2 || s == kNeutralSide;
        g.Side[s].capital = g.Side[s].homeCity = -1;
        ArmyTypeRecord& t = g.ArmyType[s * kArmyTypesPerSide];
        rec::setName(t.shortName, "pike");
        t.strength = t.hits = t.buildTime = t.view = 1;
        t.moves = 10;
    }
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        CityRecord& c = g.City[i];
        rec::setName(c.name, names[i]);
        // The cities stand at 1,1, 4,4 and 7,7. Even the last has its neighbour at x + 1, y + 1 on
        // the 10 x 10 map, as case 0 demands of cities it reads.
        c.x = int16_t(1 + 3 * i);
        c.y = int16_t(1 + 3 * i);
        c.status = 1;
        c.owner = kNeutralSide;
        rec::setName(c.productionName[0], "pike");
    }
    g.nCity = 3;
    markMapFeatures();
}

// Unlike assert, this also stops the program in a build with NDEBUG defined.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

void checkTables() {
    // The counts come first because the loops below use them as bounds for their tables.
    check(rec::countFits(g.nCity, kCities) && rec::countFits(g.nItem, kItems) && rec::countFits(g.nArmy, kArmySlots));
    for (int i = 0; i < g.nCity; ++i) {
        const CityRecord& c = g.City[i];
        check(c.owner <= kNeutralSide && c.listLength <= 4 && rec::nameTerminated(c.name));
        for (int k = 0; k < c.listLength; ++k) check(c.list[k] < kArmyTypesPerSide);
    }
    for (int s = 0; s < kSides; ++s) {
        int cap = g.Side[s].capital;
        check(cap >= -1 && cap < g.nCity);
        for (int n = 0; n < kSidesWithNeutral; ++n) check(g.Diplomacy[s].state[n] <= 2);
    }
    // Goes through all slots from 1 up rather than stopping at nArmy, so an army in use beyond the
    // count is checked as well.
    for (int a = 1; a < kArmySlots; ++a) {
        const ArmyRecord& army = g.Army[a];
        if (army.inUse()) check(army.owner() <= kNeutralSide && mapCellAt(army.x, army.y));
    }
    for (int i = 0; i < g.nItem; ++i) {
        const ItemRecord& it = g.Item[i];
        check(rec::nameTerminated(it.shortName));
        // What holder means depends on the state: a hero's index when carried, a ruin's when in a
        // ruin. With nRuin at 0 no holder can pass the second test, so an item in a ruin then
        // stops the run.
        if (it.state() == kItemCarried) check(it.holder >= 0 && it.holder < kHeroes);
        if (it.state() == kItemInRuin) check(it.holder >= 0 && it.holder < g.nRuin);
        if (it.state() == kItemOnMap) check(mapCellAt(it.x, it.y) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    const int which = fuzzsupport::takeChoice(data, size, 10);
    if (which < 0) return 0;
    setWorld();
    switch (which) {
        case 0:
            put("SCENARIO/Fuzz/CITY.DAT", data, size);
            // The cell one to the right and one down must be on the map too: a city at x = 9 on
            // the 10 wide map would fail. A refused file skips this test.
            if (readCityFile(1))
                for (int i = 0; i < g.nCity; ++i)
                    check(g.City[i].kind <= 3 && mapCellAt(g.City[i].x + 1, g.City[i].y + 1) != nullptr);
            break;
        case 1:
            // The last byte of the file also sets the option, so one input varies both. The mask
            // keeps bits 3 to 6: 0xFF gives 0x78, and an empty file gives 0.
            g.Options.byte[5] = uint8_t(size ? data[size - 1] & 0x78 : 0);
            for (int s = 0; s < kSides; ++s) g.Options.byte[9 + s] = 3;
            put("SCENARIO/Fuzz/CITY.INI", data, size);
            readCityIni();
            break;
        case 2:
            put("SCENARIO/Fuzz/HERO.INI", data, size);
            readHeroIni();
            break;
        case 3:
            g.Options.byte[5] = uint8_t(size ? data[size - 1] & 3 : 0);
            g.Options.byte[6] = 0x02;
            // setWorld leaves every city neutral and every side without a capital; here side 0
            // gets city 1 as both, so the reader meets an owned city beside neutral ones.
            g.City[1].owner = 0;
            g.Side[0].capital = 1;
            put("SCENARIO/Fuzz/ARMY.INI", data, size);
            readArmyIni();
            break;
        case 4:
            g.Options.byte[7] = 0x08;
            put("SCENARIO/Fuzz/DIPLOM.INI", data, size);
            readDiplomIni();
            break;
        case 5:
            // Case 6 leaves its ITEM.INI in the folder, which lasts between inputs. Removing it
            // keeps this case from depending on which inputs ran before.
            std::remove("SCENARIO/Fuzz/ITEM.INI");
            put("SCENARIO/Fuzz/ITEM.DAT", data, size);
            setUpItems();
            break;
        case 6: {
            ItemListFile list{};
            rec::setName(list.always[0], "ring");
            rec::setName(list.always[1], "orb");
            // Written anew for each input, because case 5 leaves arbitrary bytes under the same
            // name. The list names the two item files made in setUpOnce.
            putRecord("SCENARIO/Fuzz/ITEM.DAT", list);
            g.Ruin[0].x = g.Ruin[0].y = 8;
            rec::setName(g.Ruin[0].name, "Tomb");
            g.nRuin = 1;
            put("SCENARIO/Fuzz/ITEM.INI", data, size);
            setUpItems();
            break;
        }
        case 7: {
            put("SCENARIO/Fuzz/R.DAT", data, size);
            std::string out;
            if (composeRuleName("R.DAT", kFolderScenario, out)) check(out.size() <= 4 * 255);
            break;
        }
        case 8:
            put("SCENARIO/Fuzz/SIDES.DAT", data, size);
            readScenarioSides();
            for (const SideRecord& s : g.Side)
                check(rec::nameTerminated(s.name) && rec::nameTerminated(s.text) && rec::nameTerminated(s.flagName));
            break;
        case 9: {
            put("DATA/COMBAT.DAT", data, size);
            // Loading starts from the defaults, and the limits must hold whether or not the file
            // is accepted, as the loader's result is not looked at.
            CombatOptions o = defaultCombatOptions();
            loadCombatOptions(o);
            check(o.modeA >= 0 && o.modeA <= 3 && o.modeB >= 0 && o.modeB <= 3 && o.delay >= 0 && o.delay <= 10);
            break;
        }
    }
    // Each case ends here, also after a refused file, so a reader that gives up halfway must still
    // leave the tables within bounds.
    checkTables();
    return 0;
}
