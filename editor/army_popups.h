// The army group popup (24) and the hero popup (26), which the map page
// opens on a square in its army and hero modes. Each edits working copies
// of the square's records: OK keeps them, Cancel drops a record the popup
// made, Delete takes the record out of the table through the model (the
// heroes' links follow).
//
// A new group on a hero's square takes the hero's side, cannot change it and
// holds at most seven armies; a hero joins at most seven armies of a side.
#pragma once
#include <cstdint>

#include "editor/ed_record.h"

namespace editor {

inline constexpr int32_t kArmyPopup = 24;
inline constexpr int32_t kHeroPopup = 26;
inline constexpr int kArmiesWithHero = 7;
inline constexpr int kArmyTotalNotice = 1000;

// Popup 24 on the square's group (or a new one): 0 when it opened, 1 when
// the table is full.
uint16_t openArmyPopup(int x, int y);
// Popup 26 on the square's hero (or a new one): 0 when it opened, 1 with no
// side in the scenario, no room on the square, no free hero or a full table.
uint16_t openHeroPopup(int x, int y);
// Whether the open popup's copies differ from those it opened with.
bool armyPopupHoldsChanges();
bool heroPopupHoldsChanges();

// The hero's level from its experience: the first level n of 0-8 with
// table[n] <= experience < table[n + 1], else 9.
int heroLevelFromExperience(const HeroSetRecord& set, int experience);
// From the hero set of the hero's type and the army's side: the level from
// the experience, or the experience from the level (its level's lowest),
// and the four statistics.
void updateHeroFromSet(EdArmy& army, EdHero& hero, bool statistics, bool levelFromExperience,
                       bool experienceFromLevel);

// The sum of the counts of the placed records.
int placedArmyTotal();

}  // namespace editor
