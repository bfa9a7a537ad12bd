// The editor's record `ed`: every table of the scenario being edited, the
// editor's counterpart of the game's `g`. The scenario loader fills it from
// the scenario folder's files and the scenario writer puts them back; the
// pages edit it in between. It is never read or written as one block. The
// map itself is the game's gMapHeader/gMapCells and the terrain set the
// game's gTerrainTable: the editor runs no game, and the map view, the
// strategic map and the tile code read those.
#pragma once
#include <cstdint>

#include "game/state/army.h"
#include "game/state/army_type.h"
#include "game/state/city.h"
#include "game/state/city_files.h"
#include "game/state/game_options.h"
#include "game/state/hero.h"
#include "game/state/hero_set.h"
#include "game/state/item.h"
#include "game/state/misc_file.h"
#include "game/state/ruin.h"
#include "game/state/scenario_header.h"
#include "game/state/side.h"
#include "game/state/site.h"

namespace editor {

constexpr int kEdArmySlots = 1000;  // index 0 is never used
constexpr int kEdHeroes = 40;
constexpr int kEdItems = 256;
constexpr int kEdItemSlots = 3;  // items a hero or a ruin holds

#pragma pack(push, 1)
// An item: its .ITM record and the 16-bit value of its placement (the
// chance, in ITEM.INI). The name written back is the record's short name.
struct EdItem {
    ItemRecord item;
    int16_t chance;
};

// A city: its CITY.DAT record (kind at +166, city-type slot at +206) and
// what CITY.INI gives it.
struct EdCity {
    CityFileRecord file;
    uint8_t owner;          // 0..7, 8 neutral
    int16_t secondPercent;  // CITY.INI's percent
    uint8_t flag;           // 1: in CITY.INI's first group
    char furtherName[4][9];
    uint8_t editorBytes[4];  // 0, 0, 1, 255 when read
    // 1: a capital CITY.INI listed in its first group alone; it is written
    // back so (a city of a side is otherwise in the second group too).
    uint8_t firstGroupOnly;
    // Where CITY.INI listed the city in each group (1 the first record; 0
    // not listed): a save writes the records back in that order.
    int16_t iniPlace[2];
};

// A ruin: its RUIN.DAT record, its map mark and the items in it.
struct EdRuin {
    RuinFileRecord file;
    uint8_t mapMark;  // 255: unknown to every side
    uint8_t editorBytes[3];
    int16_t listIndex;
    EdItem items[kEdItemSlots];
};

// An army group or a hero on the map. The army record's kind, moves and
// use words carry the type (bits 0-4, 16 a hero), side (5-8), strength
// (9-12) and hits (13-15); the view (moves bits 1-3); the base moves (use
// bits 0-6), the hero's slot (use bits 8-13) and the placed flag (use bit 14).
struct EdArmy {
    ArmyRecord army;
    uint8_t count;
    uint8_t percent;
};

// A hero: its record (a slot is in use while HeroRecord::InPlay is set),
// the index of its army record and its items.
struct EdHero {
    HeroRecord hero;
    int16_t army;  // -1 none
    EdItem items[kEdItemSlots];
};
#pragma pack(pop)

static_assert(sizeof(EdItem) == 218);

struct EditorRecord {
    SideRecord Side[kSidesWithNeutral];
    SidesFileRecord sidesFile[kSidesWithNeutral];  // SIDES.DAT as read
    int16_t CurrentSide;
    CityType cityType[kCityKinds];
    int16_t nCity;
    EdCity City[kCities];
    GameOptions Options;  // left zero
    int16_t nArmyType[kSidesWithNeutral];
    int16_t nGroup3Type[kSidesWithNeutral];
    int16_t nGroup4Type[kSidesWithNeutral];
    int16_t nSpecialType[kSidesWithNeutral];
    int16_t nHeroSet[kSidesWithNeutral];
    ArmyTypeRecord ArmyType[kSidesWithNeutral * kArmyTypesPerSide];  // side x 16 + type
    HeroSetRecord HeroSet[kSides * kHeroSetsPerSide];                // side x 4 + type
    int16_t nArmy;  // one past the last index in use, 0 when empty
    EdArmy Army[kEdArmySlots];
    EdHero Hero[kEdHeroes];
    int16_t nRuin;
    EdRuin Ruin[kRuins];
    ::RuinType RuinType[kRuinKinds];
    int16_t nSite;
    SiteFileRecord Site[kSites];
    ::SiteType SiteType[kSiteKinds];
    int16_t nItem;
    EdItem Item[kEdItems];  // items lying on the map
    MiscFileRecord misc;    // MISC.DAT as read
    uint8_t randomScenario;  // always 0 in the editor
};

extern EditorRecord ed;

// Zero bytes, as at the start of a run.
void clearEditorRecord();

// The army type of an army record's type word (side x 16 + type), or null
// for a hero or a side outside 0..8.
const ArmyTypeRecord* armyTypeOf(const EdArmy& a);

// Appends an army record (index 1 up); -1 when the table is full (index
// 1000 is never handed out). The record is zero but its hero slot, 0.
int newArmyRecord();
// Removes army record i (1..nArmy-1): later records move down one place and
// every hero's army index follows; a hero whose army this was is left
// without one (-1), which the writer leaves out. False for an index not in
// use.
bool removeArmyRecord(int i);

}  // namespace editor
