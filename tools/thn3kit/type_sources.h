// The type sets of the kit as their sources under data/types/ describe them:
// the terrain set, army types, hero sets, city, ruin and site kinds, items,
// spells, the ruin guardians and the eight sides' army sets. Each is compiled
// into the game's own records, which the game's writers then put into the
// game folder (type_files.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/state/terrain_bonus_file.h"

#include "game/state/army_type.h"
#include "game/state/city.h"
#include "game/state/hero_set.h"
#include "game/state/item.h"
#include "game/state/ruin.h"
#include "game/state/side.h"
#include "game/state/site.h"
#include "game/state/spell.h"
#include "game/state/terrain_table.h"
#include "game/state/verdict_file.h"
#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/source.h"

namespace kit {

struct TerrainType {
    TerrainRecord record{};
    int16_t moveClass = 0;
    uint8_t colour[3] = {};  // the strategic pictures' colour of the terrain
};

// One side's set as the scenarios place it: its names and the army and
// hero types of its army set.
struct SideSet {
    int side = 0;
    std::string name, text;
    std::string shield[3];
    std::string advisor;  // the side's picture name: ADVISOR\<name>.BMP and .AVR
    SideArmySet armySet{};
};

// An advisor of the battle odds: the look of the picture (a side's colours)
// and the strings of the verdict file (verdict_file.h; the unread ones empty).
struct Advisor {
    std::string name;
    int look = 0;
    std::string line[kVerdictStrings];
};

struct TypeSet {
    // The terrain set: slots 0..21 (an empty name is an empty slot).
    TerrainType terrain[kTerrainTypes];
    int terrainCount = 0;  // A: one past the last named slot
    TerrainType road[2];   // the ordinary and the diagonal road set
    std::vector<TerrainType> overlay;
    char specialName[3][9] = {};
    char moveKindName[3][32] = {};
    char pictureName[3][9] = {};
    uint8_t woodsA = 0, woodsB = 0;

    // The texts naming where a terrain bonus comes from, one "%s.STT" per
    // terrain word of the army types besides CITY and FIELD.
    std::vector<TerrainBonusFile> bonusTexts;
    std::vector<ArmyTypeRecord> armies;
    // The egg type of DATA\EGG.DAT (egg.kit).
    std::optional<ArmyTypeRecord> egg;
    // The short names of the army types that are ships: each has an
    // ARMY\<name>.SHP beside its .ARM, which marks it so for the army-set
    // designer.
    std::vector<std::string> ships;
    std::vector<std::pair<std::string, HeroSetRecord>> heroes;  // file name, set
    std::vector<std::pair<std::string, CityType>> cities;  // kind name, type (four)
    std::vector<RuinType> ruins;                            // eight
    std::vector<SiteType> sites;                            // eight
    GuardianRecord guardian[kRuinKinds] = {};
    std::vector<ItemRecord> items;
    std::vector<SpellRecord> spells;
    SideSet sides[kSidesWithNeutral];
    std::vector<Advisor> advisors;
    std::string goldPrefix, goldSuffix = "gp";
    // The name of the default world (also text 4 of the game) and its
    // display name, for WORLD\<name>.DAT.
    std::string worldName, worldDisplay;

    const ArmyTypeRecord* army(const std::string& shortName) const;
    const ItemRecord* item(const std::string& shortName) const;
    int terrainByName(const std::string& name) const;  // -1 none
};

// Small helpers over a parsed source record, shared with the scenario sources.
struct FieldReader {
    const Record& r;
    Diag& diag;
    const Field* find(const char* key) const;
    int64_t num(const char* key, int64_t fallback, int64_t lo, int64_t hi) const;
    std::string text(const char* key, const std::string& fallback, size_t maxLen) const;
    // A text of names separated by blanks.
    std::vector<std::string> names(const char* key) const;
    // Every field's key must be one of `keys`.
    void only(std::initializer_list<const char*> keys) const;
    void only(const std::vector<std::string>& keys) const;
};

// Parses every file of the type sources; false (with errors) when any is
// wrong. The cross references are checked too: every type a side names,
// every spell a hero set names, every army a spell summons exists.
bool compileTypeSet(const std::string& typesDir, TypeSet& out, Diag& diag);

}  // namespace kit
