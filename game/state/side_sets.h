// The sides' army types and hero sets: each side's army set (in its side
// record) names 16 army types ("%s.ARM", ARMY folder) and, for sides 0-7,
// four hero sets ("%s.HER", HERO folder). Reading them fills g.ArmyType and
// g.HeroSet, derives each type's movement kind, builds the sides' picture
// strips, collects the summonable army types, and applies a campaign's
// RULES%d.INI adjustments and the sides' bonus words.
#pragma once
#include <cstdint>

#include <string>

#include "game/state/army.h"
#include "game/state/army_type.h"
#include "game/state/hero_set.h"
#include "game/state/side.h"

// Army types that spells can summon: five that every game has, then those
// that the summon effects of the spells of the sides' hero sets name. Kept
// outside g; loading a saved game rebuilds it.
constexpr int kSummonables = 15;
constexpr int kBuiltInSummonables = 5;
struct SummonableTable {
    int count = 0;
    char name[kSummonables][10] = {};
    ArmyTypeRecord type[kSummonables] = {};
};
extern SummonableTable gSummonables;

// A side's adjustments of its types, from RULES%d.INI and its bonus word;
// HERO.INI applies the first three to its heroes.
struct SideAdjustments {
    int16_t strength;
    int16_t hits;
    int16_t movement;
    int16_t buildTime;
    int16_t price;
    uint8_t revealMap;  // the side is to know the whole map; the loader applies it
};
extern SideAdjustments gSideAdjust[kSides];

// What the front end tells about a running campaign: without one (the
// default) no RULES%d.INI is read. `adjust` 0 reads none, 1 halves the
// adjustments, other values take them whole.
struct CampaignRulesSetting {
    bool running = false;
    int scenario = 0;
    uint8_t adjust = 0;
};
void setCampaignRulesSetting(const CampaignRulesSetting& s);

// Movement kinds: 0 none, 1 flag A, 2 flag B, 3 both, 4 flies.
constexpr uint8_t kMoveFlies = 4;
uint8_t armyMoveKind(const ArmyTypeRecord& t);
uint8_t heroMoveKind(const HeroSetRecord& h);

// Reads one army type from "<name>.ARM" into the side's slot, or into
// `target` when given (a summonable type, whose picture goes to bitmap 164 in
// cell `slot`). With flag 0 its picture, named by its short name, is copied
// into the side's strip (bitmap 47 + side, cell slot). 20 missing, 21 short,
// 23 a short name without its terminator in 9 bytes, 24 a missing picture.
int readArmyType(int side, int slot, const char* name, int flag, ArmyTypeRecord* target);
// The same from a whole file name of a folder kind ("DATA\\EGG.DAT" with
// kind 0, the egg type that the message line's phrase hands out).
int readArmyTypeFile(int side, int slot, const char* file, int folderKind, int flag, ArmyTypeRecord* target);
// Reads one hero set from "<name>.HER" into the side's set `type`; with flag
// 0 its two pictures go into strip cells 16 + 2 type and 17 + 2 type.
int readHeroSet(int side, int type, const char* name, int flag);

// The whole side-set stage of the loader; flag as for readArmyType. 1, or 0
// with the error text set. Flag 2 (a loaded game) only copies the pictures
// of the types already in g into the side strips; a missing picture leaves
// its cell as it is.
constexpr int kSideSetPicturesOnly = 2;
int readSideSets(int flag);
// Copies the pictures of the given sides' army types and hero sets into the
// side strips (sides not present left out); a missing picture leaves its
// cell as it is. Always 1.
int loadSideSetPictures(const SideRecord (&sides)[kSidesWithNeutral],
                        const ArmyTypeRecord (&types)[kSidesWithNeutral * kArmyTypesPerSide],
                        const HeroSetRecord (&heroSets)[kSides * kHeroSetsPerSide]);

// The order of a side's army types 0-14 (the side record's order values; the
// stack's leader is the army whose type has the largest). A type is listed
// when its record names a picture.
constexpr int kOrderedArmyTypes = 15;
bool armyTypeListed(int side, int type);
// The listed types by their order values, smallest first (ties by type);
// returns their count. `out` has room for 15.
int listArmyTypesByOrder(int side, int16_t* out);
// Re-sorts listed types by the default ranking: ascending by build time, then
// strength, then hits of the loaded records; ties keep their order.
void sortArmyTypesByDefault(int side, int16_t* list, int count);
// Renumbers the side's values 0-14 into the default ranking: each listed
// type its position, the others 0. Values 15 and 16 (type 15, heroes) stay.
// The last step of reading a scenario's side sets.
void normalizeArmyTypeOrder(int side);

// The steps of readSideSets after the type files, each on its own.
int collectSummonables(int flag);
void applyCampaignRules();
void applySideBonuses();
// One RULES%d.INI line applied to a side; false (the side left alone) for
// "null" and for a line whose twelve positions are not all of their kind.
bool applyCampaignLine(int side, const char* line, uint8_t adjust);

// The picture file an army's figure comes from: the short name of its army
// type (of the summonable type on the summonables' sheet) in the ARMY folder,
// or a hero's picture of its hero set in the HERO folder. The name is empty
// when the army has none.
struct ArmyPicture {
    std::string name;
    int folderKind = 0;
};
ArmyPicture armyPicture(const ArmyRecord& a);

// Loads the whole picture file of an army into bitmap `bitmap` (the moving
// and waiting figures of a selected stack's leader come from it); false when
// there is none or it does not load.
bool loadArmyPicture(int bitmap, const ArmyRecord& a);

// Writers of the type files.
bool writeArmyType(const char* name, const ArmyTypeRecord& t);
