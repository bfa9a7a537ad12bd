// The map editor's loader on a small scenario with one of its files replaced
// by arbitrary bytes (the first byte picks the file): a refused load leaves
// the editor's record, the map and the terrain table as they were; a load
// leaves every table inside its room.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/scenario_loader.h"
#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/rules/placement_files.h"
#include "game/screens/progress.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/ruin_site_files.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"

namespace {

using editor::ed;

// The first input byte modulo the eleven names picks the file: 14 % 11 = 3 gives MAP.DAT.
// Reordering or adding names changes which file existing inputs replace.
const char* const kFiles[] = {"SIDES.DAT", "TERRAIN.DAT", "MISC.DAT", "MAP.DAT", "CITY.DAT", "CITY.INI",
                              "RUIN.DAT",  "SITE.DAT",    "ARMY.INI", "HERO.INI", "ITEM.INI"};

// One side and the neutral side with one army type, one kind of city, ruin
// and site, one terrain type, a 16 x 16 map with one of each object, an
// army, a hero and the hero's item (whose item file is missing).
void writeSample() {
    for (const char* folder : {"SCENARIO/FUZZ", "TERRAIN/DATA", "ARMY", "HERO", "CITY", "RUINS", "SITES", "ITEMS"})
        std::filesystem::create_directories(folder);
    SidesFileRecord sides[kSidesWithNeutral] = {};
    // The sides not listed stay zeroed and so not present. The name PIKE set here has to agree
    // with the army type file PIKE.ARM saved below.
    for (int s : {0, kNeutralSide}) {
        sides[s].present = 1;
        rec::setName(sides[s].name, "Side");
        rec::setName(sides[s].armySet.regular[0], "PIKE");
    }
    writeSidesFile(sides);
    ArmyTypeRecord pike{};
    rec::setName(pike.name, "Pikemen");
    rec::setName(pike.shortName, "PIKE");
    rec::saveRecordFile("PIKE.ARM", kFolderArmy, pike);
    TerrainDatHeader t{};
    t.typeCount = 1;
    rec::setName(t.typeName[0], "T0");
    writeTerrainHeader(t);
    writeTerrainRecord("T0", TerrainRecord{});
    // Each kind named here has its type file written below under the same name; renaming only one
    // of the two would leave the scenario naming a type that has no file.
    MiscFileRecord misc{};
    rec::setName(misc.ruinKind[0], "CRYPT");
    rec::setName(misc.siteKind[0], "WELL");
    rec::setName(misc.cityKind[0], "TOWN");
    writeMiscFile(misc);
    writeRuinType("CRYPT", RuinType{});
    writeSiteType("WELL", SiteType{});
    writeCityType("TOWN", CityType{});
    // writeMapFile takes no arguments and lays out the map from these globals, so they are filled
    // first.
    gMapHeader = mapHeaderFor(16, 16, 4);
    std::memset(gMapCells, 0, sizeof gMapCells);
    writeMapFile();
    // The placed objects stand on squares of their own inside the 16 x 16 map: army (2,2), hero
    // (3,3), city (5,5), ruin (9,9), site (11,11).
    CityFileRecord city{};
    rec::setName(city.name, "Alder");
    city.x = city.y = 5;
    city.status = 2;
    rec::RecordWriter cities;
    layCityFile(cities, {city});
    cities.save("CITY.DAT", kFolderScenario);
    rec::RecordWriter ini;
    CityIniRecord capital{};
    capital.percent = 100;
    // The entry is tied to its city by name, so this repeats the name laid in CITY.DAT.
    rec::setName(capital.cityName, "Alder");
    layCityIni(ini, {capital}, {});
    ini.save("CITY.INI", kFolderScenario);
    RuinFileRecord ruin{};
    rec::setName(ruin.name, "Crypt");
    ruin.x = ruin.y = 9;
    writeRuinFile({ruin});
    SiteFileRecord site{};
    rec::setName(site.name, "Well");
    site.x = site.y = 11;
    writeSiteFile({site});
    ArmyIniRecord army{};
    army.percent = 100;
    army.x = army.y = 2;
    army.number = 2;
    // Written in lower case, unlike the type's short name PIKE.
    rec::setName(army.typeName, "pike");
    writeArmyIni({army});
    HeroIniRecord hero{};
    hero.percent = 100;
    hero.x = hero.y = 3;
    rec::setName(hero.name, "Maren");
    writeHeroIni({hero});
    ItemPlacement item{};
    rec::setName(item.shortName, "SWORD");
    item.toHero = 1;
    // Repeats the hero's name from HERO.INI, which is how the item finds its bearer.
    rec::setName(item.target, "Maren");
    writeItemIni({item});
}

// Does its work for the first input only. The sample it writes serves the later inputs too, which
// is why the entry point puts back the file it replaces.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    // Static, because the service is handed over by address and has to outlive this call.
    static NoPictures none;
    setPictureService(&none);
    setProgressOpener([](const char*) {});
    // The resolver and the scenario's name are set before writeSample, which saves its files by
    // folder code and needs them to land where the entry point looks, in SCENARIO/FUZZ.
    xSetDataDirResolver(editor::resolveEditorPath);
    if (!editor::setCurrentScenarioName("FUZZ")) __builtin_trap();
    writeSample();
}

// A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// States what an accepted load must hold. A count equal to its table's size passes, as the table
// is then just full.
bool tablesFit() {
    if (ed.nCity < 0 || ed.nCity > kCities || ed.nRuin < 0 || ed.nRuin > kRuins || ed.nSite < 0 || ed.nSite > kSites)
        return false;
    if (ed.nArmy < 0 || ed.nArmy > editor::kEdArmySlots || ed.nItem < 0 || ed.nItem > editor::kEdItems) return false;
    // Slot 0 is passed over: armies are numbered from 1 and nArmy is one past the last, so nArmy =
    // 3 means armies 1 and 2.
    for (int i = 1; i < ed.nArmy; ++i)
        if (ArmyRecord::Owner::get(ed.Army[i].army.kind) >= unsigned(kSidesWithNeutral)) return false;
    // A hero in play must point at one of those armies. With nArmy at 0 or 1 there is none, so any
    // hero in play fails.
    for (const editor::EdHero& h : ed.Hero)
        if (h.hero.inPlay() && (h.army < 1 || h.army >= ed.nArmy)) return false;
    return mapHeaderFits(gMapHeader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Comes before setUpOnce, whose folders are made by relative path.
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    // An empty input has no byte to pick a file. Nothing has been replaced yet, so nothing needs
    // restoring.
    if (size == 0) return 0;
    const std::string file = std::string("SCENARIO/FUZZ/") + kFiles[data[0] % std::size(kFiles)];
    const std::string kept = readAll(file);
    fuzzsupport::put(file, data + 1, size - 1);
    // Copies the state as the previous input left it, which may be a loaded scenario rather than
    // an empty editor.
    auto before = std::make_unique<editor::EditorRecord>(ed);
    const MapHeader header = gMapHeader;
    // An accepted load may change the record and the header but must pass tablesFit; a refused one
    // must leave both the same byte for byte.
    if (editor::loadScenarioForEditing()) {
        if (!tablesFit()) __builtin_trap();
    } else if (std::memcmp(before.get(), &ed, sizeof ed) != 0 || std::memcmp(&header, &gMapHeader, sizeof header) != 0) {
        __builtin_trap();
    }
    // Restores the sample's file after either outcome, so that the next input again starts with a
    // single file replaced.
    fuzzsupport::put(file, reinterpret_cast<const uint8_t*>(kept.data()), kept.size());
    return 0;
}
