// The special modes a scenario may be started in (g.scenarioKind): 4 a
// special city that the sides race for, 5 a side-colour artifact for every
// side, on its capital. Applied once, at the end of loading a scenario.
#pragma once
#include "game/state/effect.h"

constexpr int kSpecialCityMode = 4;
constexpr int kSideItemsMode = 5;
inline constexpr const char* kSpecialCityName = "Utopia";

// The special city: a city already named "Utopia" (any case); else the city
// farthest from every side's capital by max(|dx|, |dy|), distances above 4
// with a roll of 1..10 added, neutral cities with 100 added, the first on a
// tie. It is renamed, raised to level 3 with income 100 and, when neutral,
// guarded by 16 neutral armies of type 0. Its index goes to g.goalCity;
// -1 when the scenario has no city.
int placeSpecialCity();

// The two tables of effects the side artifacts draw from.
extern const EffectRecord kSideItemEffectsA[12];
extern const EffectRecord kSideItemEffectsB[12];
// The artifact of side 0..7 ("artwhite" ... "artblack").
const char* sideItemName(int side);

// For every present side 0-7: its artifact, from "<name>.ITM" of the items
// folder when the scenario has none (into the next free slot; with all 40
// slots used, over the first item that lies nowhere and that the set-up did
// not place, else the side goes without), takes one effect from each table
// and lies on the side's capital.
void giveSideItems();

// Runs the special mode of g.scenarioKind (6 and others: nothing).
void applySpecialMode();
