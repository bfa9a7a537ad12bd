#include "tools/thn3kit/random_set.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/platform/files.h"
#include "game/map/terrain_colours.h"
#include "game/state/data_dir.h"
#include "game/state/effect.h"
#include "game/state/item_files.h"
#include "game/state/misc_file.h"
#include "game/state/record_io.h"
#include "game/state/rule_lists.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"
#include "tools/thn3kit/type_files.h"

namespace kit {
namespace {

constexpr const char* kSetFolder = "RANDOM\\GRASS\\";
// The samples' slot for each of the generator's codes 0-5: meadow, mere,
// crags (rough, cleared around places), dunes (hills), fells (mountains,
// walkers climb them), fen (marsh).
constexpr int kSlotOfCode[6] = {0, 1, 5, 3, 4, 2};
constexpr int kMoveClassOfCode[6] = {0, 1, 5, 3, 4, 2};
// The neutral side's fifteenth type: the dead a kind's Utopia is guarded by.
constexpr const char* kSummonedDead = "skeleton";

bool save(const std::string& name, const rec::RecordWriter& w) {
    return w.save((std::string(kSetFolder) + name).c_str(), kFolderCurrent);
}

void terrainFiles(const TypeSet& random, const xPaletteFile& palette, Diag& diag) {
    rec::RecordWriter w;
    if (!layTerrainHeader(w, terrainHeaderOf(random))) {
        diag.error(Origin{"RANDOM/GRASS/TERRAIN.DAT"}, "the terrain set does not fit");
        return;
    }
    const TerrainColourFile colours = terrainColoursOf(random, palette);
    // One set for the three graphics modes.
    for (const char* name : {"TERRAIN.DAT", "TERRAIN0.DAT", "TERRAIN1.DAT"})
        if (!save(name, w)) diag.error(Origin{std::string("RANDOM/GRASS/") + name}, "cannot be written");
    for (const char* name : {"TERRCOL.DAT", "TERRCOL0.DAT", "TERRCOL1.DAT"})
        if (!plat::writeFileAtomic(std::string(kSetFolder) + name, &colours, sizeof colours))
            diag.error(Origin{std::string("RANDOM/GRASS/") + name}, "cannot be written");
}

// Eight sides files: every side present, the first played by this
// machine's player and the others by the computer, as in the samples; they
// differ in the treasury, the mana and the start armies of a realm.
void sidesFiles(const TypeSet& types, Diag& diag) {
    for (int v = 0; v < 8; ++v) {
        SidesFileRecord sides[kSidesWithNeutral] = {};
        for (int side = 0; side < kSidesWithNeutral; ++side) {
            const SideSet& set = types.sides[size_t(side)];
            SidesFileRecord& r = sides[side];
            r.present = 1;
            rec::setName(r.name, set.name.c_str());
            rec::setName(r.text, set.text.c_str());
            for (int k = 0; k < 3; ++k) rec::setName(r.shield[k], set.shield[k].c_str());
            rec::setName(r.pictureName, set.advisor.c_str());
            r.armySet = set.armySet;
            if (side == kNeutralSide) {
                rec::setName(r.armySet.special, kSummonedDead);
                continue;
            }
            r.control = side == 0 ? kControlHuman : int16_t(0);
            r.setup206 = int16_t(1 + v % 3);
            r.gold = 300 + 100 * v;
            r.mana = int16_t(v % 2 ? 2 : 0);
            r.manaMax = int16_t(v % 2 ? 10 : 0);
            r.manaValue = int16_t(v % 2 ? 1 + side % 3 : 0);
            r.setupBytes[2] = uint8_t(v >= 4);
        }
        rec::RecordWriter w;
        laySidesFile(w, sides);
        const std::string name = v == 0 ? "SIDES.DAT" : "SIDES" + std::to_string(v) + ".DAT";
        if (!save(name, w)) diag.error(Origin{"RANDOM/GRASS/" + name}, "cannot be written");
    }
}

// Four item lists from the samples' items that are no side artefact.
void itemFiles(const TypeSet& types, Diag& diag) {
    std::vector<std::string> items;
    for (const auto& item : types.items) {
        const std::string name = rec::nameOf(item.shortName);
        if (name.rfind("art", 0) != 0) items.push_back(name);
    }
    if (items.empty()) {
        diag.error(Origin{"RANDOM/GRASS/ITEM.DAT"}, "the samples have no items");
        return;
    }
    const char* const files[4] = {"ITEM.DAT", "ITEM0.DAT", "ITEM1.DAT", "ITEM2.DAT"};
    for (size_t v = 0; v < 4; ++v) {
        ItemListFile list{};
        list.percent = int16_t(40 + 10 * v);
        for (size_t i = 0; i < 6; ++i) rec::setName(list.always[i], items[(v * 5 + i) % items.size()].c_str());
        for (size_t i = 0; i < 8; ++i) rec::setName(list.chance[i], items[(v * 5 + 6 + i) % items.size()].c_str());
        rec::RecordWriter w;
        if (!layItemList(w, list) || !save(files[v], w))
            diag.error(Origin{std::string("RANDOM/GRASS/") + files[v]}, "cannot be written");
    }
}

// MISC.DAT twice. The water sites are kind 0, the landings: the first kind
// whose type marks its square, where a walker boards and lands (the game's
// link sites between shores are of that kind too).
void miscFiles(const TypeSet& types, Diag& diag) {
    MiscFileRecord m{};
    rec::setName(m.goldPrefix, types.goldPrefix.c_str());
    rec::setName(m.goldSuffix, types.goldSuffix.c_str());
    for (int i = 0; i < kRuinKinds; ++i) rec::copyName(m.ruinKind[i], types.ruins[size_t(i)].name);
    int harbour = -1;
    for (int i = 0; i < kSiteKinds && harbour < 0; ++i)
        if (types.sites[size_t(i)].effect.opcode == kEffectSiteMark) harbour = i;
    if (harbour < 0) {
        diag.error(Origin{"RANDOM/GRASS/MISC.DAT"}, "no site kind marks its square: the water sites need one");
        return;
    }
    for (int i = 0, k = 1; i < kSiteKinds; ++i) {
        const int slot = i == harbour ? 0 : k++;
        rec::copyName(m.siteKind[slot], types.sites[size_t(i)].name);
    }
    for (int i = 0; i < kRuinKinds; ++i) m.guardian[i] = types.guardian[i];
    for (int i = 0; i < kCityKinds; ++i) rec::setName(m.cityKind[i], types.cities[size_t(i)].first.c_str());
    for (const char* name : {"MISC.DAT", "MISC2.DAT"})
        if (!writeMiscFile((std::string(kSetFolder) + name).c_str(), kFolderCurrent, m))
            diag.error(Origin{std::string("RANDOM/GRASS/") + name}, "cannot be written");
}

void nameFiles(const SampleKit::Names& names, Diag& diag) {
    for (const auto& [file, list] : {std::pair{"CITYNAME.TXT", &names.cities}, std::pair{"RUINNAME.TXT", &names.ruins},
                                     std::pair{"HeroNmM.Dat", &names.hiredMale},
                                     std::pair{"HeroNmF.Dat", &names.hiredFemale}})
        if (!writeRuleList((std::string(kSetFolder) + file).c_str(), kFolderCurrent, *list))
            diag.error(Origin{std::string("RANDOM/GRASS/") + file}, "cannot be written");
}

}  // namespace

TypeSet randomTerrainTypes(const TypeSet& types) {
    TypeSet random = types;
    for (int code = 0; code < 6; ++code) {
        random.terrain[code] = types.terrain[kSlotOfCode[code]];
        random.terrain[code].moveClass = int16_t(kMoveClassOfCode[code]);
    }
    return random;
}

void writeRandomSet(const SampleKit& kit, const xPaletteFile& palette, Diag& diag) {
    const TypeSet random = randomTerrainTypes(kit.types);
    terrainFiles(random, palette, diag);
    sidesFiles(kit.types, diag);
    itemFiles(kit.types, diag);
    miscFiles(kit.types, diag);
    nameFiles(kit.names, diag);
}

}  // namespace kit
