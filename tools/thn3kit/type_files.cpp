/*
 * Turns a compiled TypeSet into the files the game reads, through the game's own record writers.
 * makeGameFolders has to run first where the folders may be missing, since writeTypeFiles only
 * writes into them. Paths are relative, so the current folder must be the game folder. File names
 * come from the names inside the records or from the names kept beside them. terrainHeaderOf
 * writes nothing: it gathers the set's terrain names and classes into a header for its caller.
 */
#include "tools/thn3kit/type_files.h"

#include <filesystem>

#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/misc_file.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/side_sets.h"
#include "game/state/spell.h"
#include "game/state/terrain_bonus_file.h"
#include "game/state/terrain_data.h"

namespace kit {

void makeGameFolders() {
    for (const char* folder : {"ARMY", "HERO", "CITY", "RUINS", "SITES", "ITEMS", "SPELL", "TERRAIN/DATA", "TERRAIN/SUBTYPE", "DATA",
                               "WORLD", "EdData", "SCENARIO", "PGS"}) {
        // The overload with an error code does not throw, so a folder that cannot be made does not
        // stop the others. One that already exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
}

// Expects a set that compiled without errors: compileTerrain then allows no more than
// kTerrainThirdGroup overlays, which bounds the loop over thirdName.
TerrainDatHeader terrainHeaderOf(const TypeSet& types) {
    TerrainDatHeader h{};
    h.typeCount = int16_t(types.terrainCount);
    // The two roads, ordinary and diagonal, which compileTerrain insists on.
    h.secondCount = 2;
    h.thirdCount = int16_t(types.overlay.size());
    // Goes over the whole array and not just typeCount, so unused slots get their empty names too.
    for (int i = 0; i < kTerrainTypes; ++i) {
        rec::copyName(h.typeName[i], types.terrain[i].record.name);
        h.moveClass[i] = types.terrain[i].moveClass;
    }
    for (int i = 0; i < 2; ++i) rec::copyName(h.secondName[i], types.road[i].record.name);
    for (size_t i = 0; i < types.overlay.size(); ++i) rec::copyName(h.thirdName[i], types.overlay[i].record.name);
    for (int i = 0; i < 3; ++i) {
        rec::copyName(h.specialName[i], types.specialName[i]);
        rec::copyName(h.moveKindName[i], types.moveKindName[i]);
        rec::copyName(h.pictureName[i], types.pictureName[i]);
    }
    h.woodsA = types.woodsA;
    h.woodsB = types.woodsB;
    return h;
}

bool writeTypeFiles(const TypeSet& types, Diag& diag) {
    // The result compares error counts, so errors from earlier steps do not make this one fail. A
    // file that cannot be written is reported and the rest are still tried.
    size_t before = diag.errors().size();
    auto failed = [&](const std::string& file) { diag.error(Origin{file}, "cannot be written"); };
    auto terrain = [&](const TerrainType& t) {
        // A slot without a name is a number the set does not use, and there is no file name to
        // write it under.
        if (t.record.name[0] && !writeTerrainRecord(t.record.name, t.record))
            failed(std::string("TERRAIN/DATA/") + t.record.name + ".TER");
    };
    for (const auto& t : types.terrain) terrain(t);
    for (const auto& t : types.road) terrain(t);
    for (const auto& t : types.overlay) terrain(t);
    for (const auto& b : types.bonusTexts)
        if (!writeTerrainBonusFile(b.name, b, kFolderTerrainSubtype)) failed(std::string("TERRAIN/SUBTYPE/") + b.name + ".STT");
    for (const auto& a : types.armies)
        if (!writeArmyType(a.shortName, a)) failed(std::string("ARMY/") + a.shortName + ".ARM");
    // A ship's mark: its short name, in a file of its own.
    for (const std::string& ship : types.ships) {
        // Eight letters and the closing zero, the longest short name armyFields lets through.
        char mark[9] = {};
        rec::setName(mark, ship.c_str());
        if (!rec::saveRecordFile((ship + ".SHP").c_str(), kFolderArmy, mark)) failed("ARMY/" + ship + ".SHP");
    }
    for (const auto& [name, h] : types.heroes)
        if (!writeHeroSet(name.c_str(), h)) failed("HERO/" + name + ".HER");
    for (const auto& [kind, t] : types.cities)
        if (!writeCityType(kind.c_str(), t)) failed("CITY/" + kind + ".CIT");
    for (const auto& t : types.ruins)
        if (!writeRuinType(t.name, t)) failed(std::string("RUINS/") + t.name + ".RUI");
    for (const auto& t : types.sites)
        if (!writeSiteType(t.name, t)) failed(std::string("SITES/") + t.name + ".SIT");
    for (const auto& i : types.items)
        if (!writeItemRecord(i)) failed(std::string("ITEMS/") + i.shortName + ".ITM");
    // The egg is optional; without one no file is written, and one from an earlier run is left
    // alone.
    if (types.egg && !rec::saveRecordFile("DATA\\EGG.DAT", kFolderCurrent, *types.egg)) failed("DATA/EGG.DAT");
    for (const auto& s : types.spells)
        if (!writeSpellFile(s.name, s)) failed(std::string("SPELL/") + s.name + ".SPL");
    return diag.errors().size() == before;
}

}  // namespace kit
