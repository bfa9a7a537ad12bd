// A hero's rise in level and its ability points: the scan at a side's turn
// start for heroes whose experience reached the next level, the use of an
// ability (UseHeroAbility, 462) and the host's checks of the requests that
// set a level (349) and spend points on an ability (350).
#pragma once
#include <cstdint>

#include "game/state/hero_set.h"

constexpr int kTopHeroLevel = 9;  // shown as 10

// The hero found by the scan: its army, hero record, the level it reaches
// (0-based) and the point total it then has, the level as shown (new level
// + 1) and the experience of the level after it.
struct HeroLevelScan {
    int16_t cursor = 1;
    int16_t side = -1;
    int16_t army = 0;
    int16_t hero = -1;
    int16_t newLevel = 0;
    int16_t newPoints = 0;
    int16_t shownLevel = 0;
    int16_t nextThreshold = 0;
};

// This machine's scan record.
HeroLevelScan& heroLevelScan();
// The scan starts at army 1 for the side.
void beginHeroLevelScan(int side);
// The next hero army of the side (from the scan's cursor on) in use whose
// experience reached the level after its own (below the top level): its
// levels and points are counted into the scan record, whose cursor then
// stands after it. False when none is left.
bool findNextHeroLevelUp(int side);
// The rise of one hero army, counted as the scan counts it: false when the
// army is no hero in use, is at the top level or has not the experience.
bool heroLevelUpOf(int army, HeroLevelScan& out);

// The hero set of a hero army (type | side << 2), for sides 0..7; null for
// another army.
const HeroSetRecord* heroSetOfArmy(int army);

// UseHeroAbility: the cost of the hero set's ability `slot` is taken from
// the hero's points and the ability's effect goes to the army; nothing for
// an army that is no hero in use, a slot outside 0..9 or too few points.
void msgUseHeroAbility(int army, int slot);

// The host's checks (null: acceptable). 349: the army is a hero of a side
// the sender plays and rises now; `answer` (6 bytes) then gets the army,
// level and points the host counts itself. 350: a slot 0..9 of a hero in
// use of a side the sender plays, whose points and state allow the ability.
const char* heroLevelRequestRefusal(const uint8_t* payload, int sender, uint8_t* answer);
const char* heroAbilityRequestRefusal(const uint8_t* payload, int sender);
