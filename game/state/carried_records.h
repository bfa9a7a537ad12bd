// Checks of the records that travel whole in game messages, each by the
// values its readers index with: a record from a peer is used only when its
// check passes.
#pragma once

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
