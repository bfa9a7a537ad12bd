// Checks of the records that travel whole in game messages, each by the
// values its readers index with: a record from a peer is used only when its
// check passes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/side.h"

struct ArmyRecord;
struct CityRecord;
struct GameRules;
struct GameOptions;
struct QuestRecord;

// Squares on the map or off it (-1, and -2 while vectoring), owner 0..8,
// hero index 0..39.
bool armyRecordFits(const ArmyRecord& a);
// Square within the map's room, level 0..3, owner 0..8, kind 0..3, texts
// ended in their fields, production slot 0..3 or none, list of at most 4,
// vectoring target a city index or none.
bool cityRecordFits(const CityRecord& c);
// Every die has at least one face and no negative count; the medal dice,
// which the rules divide by, are not 0.
bool gameRulesFit(const GameRules& r);
// No byte of the options is a count, an index or a divisor: every record fits.
bool gameOptionsFit(const GameOptions& o);
// A quest as it is set: active, not done, no count yet, level 0..5, kind
// 1..12, a hero army in use, the target in its kind's table (a city, ruin,
// site, item, hero army or army type; 0 for gold and for armies slain) and
// a target side 0..8.
bool questRecordFits(const QuestRecord& q);

// An army set: a side's starting resources and the types it may use, as a
// set file PGS\<name>.PGS holds it (228 bytes) and as SetSideSetup carries
// it after the side number. Bytes 14..225 are the side's army-set block.
#pragma pack(push, 1)
struct ArmySetRecord {
    int16_t valueA;   // 4..8; the side's +216
    uint8_t option1;  // the side's +232
    uint8_t option2;  // the side's +233
    int32_t gold;     // 0..32,000
    int16_t kind;     // 0..3; the side's mana kind (+220)
    int16_t manaMax;  // 0..30
    int16_t mana;     // 0..manaMax
    SideArmySet set;  // begins with the set's name
    uint8_t spare[2];
};
#pragma pack(pop)
static_assert(sizeof(ArmySetRecord) == 228);
static_assert(offsetof(ArmySetRecord, set) == 14);

// Value A 4..8, gold 0..32,000, kind 0..3, mana maximum 0..30 and mana
// within it, every name ended in its field.
bool armySetRecordFits(const ArmySetRecord& r);
// Reads the first 228 bytes of a set file in folder kind `kind` (PGS\ is
// kFolderArmySets); false, `out` untouched, when the file is missing,
// short or does not fit.
bool readArmySetFile(const char* name, int32_t kind, ArmySetRecord& out);
// Writes the record as the whole file; false when the name is refused or
// the file cannot be written.
bool writeArmySetFile(const char* name, int32_t kind, const ArmySetRecord& r);
