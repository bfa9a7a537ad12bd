// The game's scenario loader as a whole, on a small scenario with one of its
// files replaced by arbitrary bytes (the first byte picks the file, among
// the scenario's own and the type files its sides and kinds name): every
// reader runs after the others as a load runs them, so a file that one
// reader lets through meets the readers after it. A refused load leaves
// nothing outside its tables; a load leaves every count within its table,
// every army with an owner and every square on the map.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/rules/placement_files.h"
#include "game/rules/scenario_loader.h"
#include "game/screens/progress.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/state/ruin_site_files.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"

namespace {

const char* const kFiles[] = {
    "SCENARIO/FUZZ/TERRAIN.DAT", "SCENARIO/FUZZ/MISC.DAT", "SCENARIO/FUZZ/MAP.DAT",  "SCENARIO/FUZZ/CITY.DAT",
    "SCENARIO/FUZZ/CITY.INI",    "SCENARIO/FUZZ/RUIN.DAT", "SCENARIO/FUZZ/SITE.DAT", "SCENARIO/FUZZ/ARMY.INI",
    "SCENARIO/FUZZ/HERO.INI",    "SCENARIO/FUZZ/ITEM.INI", "SCENARIO/FUZZ/AREA.DAT", "SCENARIO/FUZZ/RESIGN.TXT",
    "SCENARIO/FUZZ/HEROID0.DAT", "SCENARIO/FUZZ/DIPLOM.INI", "ARMY/PIKE.ARM",        "CITY/TOWN.CIT",
    "RUINS/CRYPT.RUI",           "SITES/WELL.SIT",         "TERRAIN/DATA/T0.TER"};

// Two sides and the neutral side with one army type, one kind of city, ruin
// and site, one terrain type, a 16 x 16 map with a city for each side, a
// ruin and a site, an army and a hero.
void writeSample() {
    for (const char* folder : {"SCENARIO/FUZZ", "TERRAIN/DATA", "ARMY", "HERO", "CITY", "RUINS", "SITES", "ITEMS"})
        std::filesystem::create_directories(folder);
    SidesFileRecord sides[kSidesWithNeutral] = {};
    for (int s : {0, 1, kNeutralSide}) {
        sides[s].present = 1;
        rec::setName(sides[s].name, s == 1 ? "Ember" : "Side");
        rec::setName(sides[s].armySet.regular[0], "PIKE");
    }
    writeSidesFile(sides);
    ArmyTypeRecord pike{};
    rec::setName(pike.name, "Pikemen");
    rec::setName(pike.shortName, "PIKE");
    pike.strength = 4;
    pike.moves = 12;
    pike.hits = 2;
    pike.buildTime = 1;
    rec::saveRecordFile("PIKE.ARM", kFolderArmy, pike);
    // The types every game can summon.
    for (const char* summoned : {"skeleton", "wights", "wraiths", "undead_b", "unddragn"}) {
        rec::setName(pike.shortName, summoned);
        rec::saveRecordFile((std::string(summoned) + ".ARM").c_str(), kFolderArmy, pike);
    }
    TerrainDatHeader t{};
    t.typeCount = 1;
    rec::setName(t.typeName[0], "T0");
    writeTerrainHeader(t);
    writeTerrainRecord("T0", TerrainRecord{});
    MiscFileRecord misc{};
    rec::setName(misc.ruinKind[0], "CRYPT");
    rec::setName(misc.siteKind[0], "WELL");
    rec::setName(misc.cityKind[0], "TOWN");
    writeMiscFile(misc);
    writeRuinType("CRYPT", RuinType{});
    writeSiteType("WELL", SiteType{});
    writeCityType("TOWN", CityType{});
    gMapHeader = mapHeaderFor(16, 16, 4);
    std::memset(gMapCells, 0, sizeof gMapCells);
    writeMapFile();
    std::vector<CityFileRecord> cities(2);
    for (int c = 0; c < 2; ++c) {
        rec::setName(cities[size_t(c)].name, c ? "Birch" : "Alder");
        cities[size_t(c)].x = cities[size_t(c)].y = int16_t(3 + 8 * c);
        cities[size_t(c)].status = 2;
    }
    rec::RecordWriter cityFile;
    layCityFile(cityFile, cities);
    cityFile.save("CITY.DAT", kFolderScenario);
    rec::RecordWriter ini;
    CityIniRecord capital{};
    capital.percent = 100;
    rec::setName(capital.cityName, "Alder");
    layCityIni(ini, {capital}, {});
    ini.save("CITY.INI", kFolderScenario);
    RuinFileRecord ruin{};
    rec::setName(ruin.name, "Crypt");
    ruin.x = ruin.y = 9;
    ruin.percent = 100;
    writeRuinFile({ruin});
    SiteFileRecord site{};
    rec::setName(site.name, "Well");
    site.x = site.y = 13;
    site.percent = 100;
    writeSiteFile({site});
    ArmyIniRecord army{};
    army.percent = 100;
    army.x = army.y = 2;
    army.number = 2;
    rec::setName(army.typeName, "pike");
    writeArmyIni({army});
    HeroIniRecord hero{};
    hero.percent = 100;
    hero.x = hero.y = 4;
    rec::setName(hero.name, "Maren");
    writeHeroIni({hero});
    writeItemIni({});
}

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    registerGamePaths();
    static NoPictures none;
    setPictureService(&none);
    setProgressOpener([](const char*) {});
    if (!setScenarioName("FUZZ")) __builtin_trap();
    writeSample();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool tablesFit() {
    if (g.nCity < 0 || g.nCity > kCities || g.nRuin < 0 || g.nRuin > kRuins || g.nSite < 0 || g.nSite > kSites ||
        g.nArmy < 0 || g.nArmy > kArmySlots || g.nItem < 0 || g.nItem > kItems)
        return false;
    for (int i = 0; i < g.nCity; ++i)
        if (!mapCellAt(g.City[i].x, g.City[i].y) || g.City[i].owner > kNeutralSide) return false;
    for (int i = 0; i < g.nRuin; ++i)
        if (!mapCellAt(g.Ruin[i].x, g.Ruin[i].y)) return false;
    for (int i = 0; i < g.nSite; ++i)
        if (!mapCellAt(g.Site[i].x, g.Site[i].y)) return false;
    for (int i = 1; i < g.nArmy; ++i)
        if (ArmyRecord::Owner::get(g.Army[i].kind) >= unsigned(kSidesWithNeutral)) return false;
    return mapHeaderFits(gMapHeader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    if (size == 0) return 0;
    const std::string file = kFiles[data[0] % std::size(kFiles)];
    const bool existed = std::filesystem::exists(file);
    const std::string kept = readAll(file);
    fuzzsupport::put(file, data + 1, size - 1);

    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    gSaveHeader = SaveHeader{};
    clearLoadErrorText();
    if (readScenarioSides()) {
        xRollDice(1, 1, 0);
        xSetSeed(4711);
        resetForNewGame();
        if (loadScenarioCore() == kLoadedOk && !tablesFit()) __builtin_trap();
    }
    if (existed) fuzzsupport::put(file, reinterpret_cast<const uint8_t*>(kept.data()), kept.size());
    else std::filesystem::remove(file);
    return 0;
}
