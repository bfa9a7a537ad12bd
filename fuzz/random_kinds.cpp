// The special kinds of a random world on arbitrary sources: the first byte
// picks the kind (1-9) and the number of cities, the next two the slots; the
// rest is cut into SIDES.DAT (nine side records), side 0's hero set (one
// hero set record) and ITEM.DAT (one item list), each as long as the input
// lasts. Every kind must write
// its files without reading past a record or naming a city outside the
// table, and every hero and army record it writes names a side 0-8.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/randscen/placement.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/placement_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/hero_set.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

namespace {

const std::string kFolder = "RANDSCEN\\Fuzz";

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    fuzzsupport::InScratchFolder here;
    for (const char* folder : {"RANDSCEN/Fuzz", "HERO"}) std::filesystem::create_directories(folder);
    registerGamePaths();
}

// A table the kind wrote, read back by the record helpers every such
// table is read with: whole, every record as `good` wants it.
template <class T>
void checkTable(const char* name, bool (*good)(const T&)) {
    rec::RecordReader f;
    if (!f.openIfPresent((kFolder + "\\" + name).c_str(), kFolderCurrent)) return;
    std::vector<T> records;
    if (!rec::readCountedRecords(f, records)) __builtin_trap();
    for (const T& r : records)
        if (!good(r)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    fuzzsupport::InScratchFolder here;
    if (size < 3) return 0;
    const int kind = 1 + data[0] % 9;
    const int cities = (data[0] / 9) % 28;
    int16_t slots[4] = {int16_t(int8_t(data[1])), int16_t(int8_t(data[2])), int16_t(data[1] % 8), int16_t(data[2] % 8)};
    data += 3;
    size -= 3;
    for (const char* f : {"SIDES.DAT", "ITEM.DAT", "CITY.DAT", "CITY.INI", "HERO.INI", "ARMY.INI", "DIPLOM.INI",
                          "ITEM.INI"})
        std::filesystem::remove(std::string("RANDSCEN/Fuzz/") + f);
    const size_t sides = std::min<size_t>(size, sizeof(SidesFileRecord) * kSidesWithNeutral);
    fuzzsupport::put("RANDSCEN/Fuzz/SIDES.DAT", data, sides);
    // Every side's first hero set, by the name the game's reader gives its
    // record, is this one.
    const size_t hero = std::min<size_t>(size - sides, sizeof(HeroSetRecord));
    SidesFileRecord records[kSidesWithNeutral];
    rec::RecordReader sidesFile;
    sidesFile.attach("SIDES.DAT", std::vector<uint8_t>(data, data + sides));
    const int read = readSidesRecords(sidesFile, records);
    for (int s = 0; s < read; ++s) {
        const std::string name = rec::nameOf(records[s].armySet.heroType[0]);
        if (!name.empty() && isPlainName(name.c_str()))
            fuzzsupport::put(std::string("HERO/") + name + ".HER", data + sides, hero);
    }
    const size_t items = std::min<size_t>(size - sides - hero, sizeof(ItemListFile));
    fuzzsupport::put("RANDSCEN/Fuzz/ITEM.DAT", data + sides + hero, items);

    clearGameRecord();
    layOutRandomMap(2);
    xSetDiceState({uint32_t(kind * 7919 + cities), false});
    g.nCity = int16_t(cities);
    for (int i = 0; i < cities; ++i) {
        CityRecord& c = g.City[i];
        c = CityRecord{};
        c.x = int16_t(4 + (i % 6) * 9);
        c.y = int16_t(4 + (i / 6) * 14);
        std::snprintf(c.name, sizeof c.name, "C%d", i);
        c.owner = 8;
    }
    for (int s = 0; s < kSides; ++s) g.Side[s].capital = int16_t(s < cities ? s : -1);
    RandomWorldSettings settings = defaultRandomWorldSettings(1);
    settings.kind = int16_t(kind);
    std::copy(std::begin(slots), std::end(slots), settings.slots);
    writeRandomScenarioKind(settings, kFolder);

    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].capital < -1 || g.Side[s].capital >= g.nCity) __builtin_trap();
    checkTable<HeroIniRecord>("HERO.INI", [](const HeroIniRecord& h) {
        return h.side >= 0 && h.side < 8 && h.strength <= 9 && h.hits <= 4 && h.moves <= 30;
    });
    checkTable<ArmyIniRecord>("ARMY.INI", [](const ArmyIniRecord& a) { return a.side >= 0 && a.side <= 8; });
    checkTable<DiplomIniRecord>("DIPLOM.INI",
                                [](const DiplomIniRecord& d) { return d.sideA != d.sideB && d.sideA < 8 && d.sideB < 8; });
    return 0;
}
