// Army sets: the designer of a PGS\<name>.PGS set (screen 81) and its
// price in points against the rules' ArmySetPoints.
//
// Contract: the designer works on a copy of one set with three catalogues
// made when it opens: the plain army types (ARMY\*.ARM without a .SHP of
// the same name: price / 11, level the build time, special when one of its
// terrain names is "DRAGON"), the types with a .SHP (price / 6, level 1)
// and the hero types (HERO\*.HER: strength x 8); each price at least 1. It
// does not open without a hero type, a plain type and a .SHP type, nor for
// a set that cannot be read or does not fit. A set is saved whole under a
// typed name (1-24 characters, not all blanks, a plain file name) and only
// while it costs no more than the points allowed. Costs add up in 32 bits.
// A slot button opens the type picker (popup 82) on the slot's catalogue
// with the slot's prices; what it takes goes into the slot when it closes.
// The armies, allies and levies fill in order (a press goes to the first
// empty slot before it) and offer "none" only while no later slot of the
// group is filled; the ship and the heroes are only replaced.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/carried_records.h"

inline constexpr int kArmySetLayout = 81;
inline constexpr int kArmySetScreen = 81;

struct ArmySetCatalogueEntry {
    char file[9] = {};     // the type's file name, without extension
    std::string display;   // the name shown
    int16_t cost = 1;
    uint8_t level = 1;
    bool special = false;
};

// The set being designed and its catalogues: [0] plain army types, [1] the
// types with a .SHP, [2] hero types.
struct ArmySetDesign {
    ArmySetRecord set{};
    std::vector<ArmySetCatalogueEntry> catalogue[3];
};

// The groups of a set's slots, in the order they are priced: 1 (eight army
// types), 2 (three), 3 (four), 4 (one .SHP type), 5 (four hero types).
int armySetGroupSlots(int group);
// The name in a group's slot ("" for a slot beyond the group).
const char* armySetSlotName(const ArmySetRecord& set, int group, int slot);
void setArmySetSlotName(ArmySetRecord& set, int group, int slot, const char* name);

// The design the designer works on.
ArmySetDesign& armySetDesign();
// Builds the three catalogues from the game folder; false when one is empty.
bool buildArmySetCatalogues(ArmySetDesign& design);

// The other slots of the group holding the same name (case ignored), only
// those before `slot` when `onlyBefore`; 0 for an empty name.
int countArmySetDuplicates(const ArmySetDesign& design, const char* name, int group, int slot, bool onlyBefore);
int countArmySetDuplicates(const char* name, int group, int slot, bool onlyBefore);
// The points of a set.
int32_t armySetCost(const ArmySetDesign& design);
int32_t armySetCost();
// Loads PGS\<file> with the catalogues and compares its cost with the
// rules' ArmySetPoints; false for a set that cannot be read or does not fit.
bool isArmySetWithinPoints(const char* file);

// A name typed for a set: 1-24 characters, not only blanks, and a plain
// file name.
bool armySetNameAcceptable(const char* name);

// Opens the designer on PGS\<file> (null: a new, cleared set); false when it
// cannot open (no set, no catalogues, no screen).
bool openArmySetDesignerScreen(const char* file);
// Told of a set saved under a file name other than the one opened (the set
// chooser adds it to its list); null for none.
using ArmySetSavedFn = void (*)(const char* file);
void setArmySetSavedHook(ArmySetSavedFn hook);

// Connects the designer with the set chooser and the set picker
// (game/frontend/set_screens): the chooser's point check, Edit and the
// picker's duplicate count go to the designer, and a set the designer saves
// under a new name is listed and chosen in the chooser. Once, at start-up.
void connectArmySetScreens();
