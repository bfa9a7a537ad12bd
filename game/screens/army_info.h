// The army-type information popup (popup 92, screen 92): what an army type,
// an army or a hero type is worth: its name, figure on the side's backdrop,
// strength, hits and movement badges, kind icon, the terrain bonus with the
// level or count and the gold value, and its first ability. It takes no
// action: a key (other than Ctrl+S, a screenshot) or a click outside its
// controls closes it.
//
// Contract: each `show...` sets the values shown and opens the popup, centred
// on (x, y) when both are 0 or more; the city, production, mercenary, hero
// and report screens open it this way. A type outside the side's table, a
// side outside 0-8 or an army not in use opens nothing (false).
//
// The unit information popup (popup 33, screen 33) describes one army of
// the current side's selected stack, by its row in the stack's list
// (`listSelectedStack`): its type's picture, name, kind, bonus and ability,
// its base and effective strength and hits and its moves left, and six
// stack buttons: 9 pick it in, 10 leave it out (two armies or more), 11
// select it, 12 deselect the stack, 13 select the whole stack as one group
// (when not all share row 0's group), 14 split the stack (when neighbours
// share a group). The click that opened it arms it; then a release acts on
// the usable control under the pointer or closes it; a key closes it.
#pragma once
#include <cstdint>
#include <string>

#include "game/state/effect.h"

inline constexpr int kArmyInfoLayout = 33;
inline constexpr int kArmyInfoScreen = 33;
inline constexpr int kArmyTypeInfoLayout = 92;
inline constexpr int kArmyTypeInfoScreen = 92;

// What the popup shows, set before it opens.
struct ArmyTypeInfo {
    std::string name;
    std::string bonusName;
    int bonusValue = 0;
    int kind = 0;  // 0-4; icons for 1-4
    EffectRecord ability{};
    int figure = 0;  // drawArmyFigure's `what` for `side`
    int side = 0;
    int strength = 0, hits = 0, movement = 0;
    int level = 0;  // the level or count, shown when above 0
    int gold = 0;   // shown when above 0
    uint8_t badge[5] = {};
};

// The five values a production or purchase record gives.
struct ArmyTypeValues {
    int strength = 0, movement = 0, hits = 0, level = 0, gold = 0;
};

bool showArmyTypeWithStats(int x, int y, int side, int type, const ArmyTypeValues& values);
bool showArmyTypeOfArmy(int x, int y, int army);
bool showArmyTypeOfSide(int x, int y, int side, int type);
bool showHeroTypeOfSide(int x, int y, int side, int set, int type);
// Opens the popup with the values the last `show...` set.
bool openArmyTypeScreen(int x, int y);
const ArmyTypeInfo& shownArmyTypeInfo();

// Opens the unit information for row `row` of the selected stack, centred on
// (x, y) when both are 0 or more; a hero's row opens the hero details.
// False when nothing opened.
bool openArmyInfoScreen(int x, int y, int row);
// The states (0 usable, 2 disabled) of buttons 9-14 for a row of the stack.
void armyInfoButtonStates(int row, int16_t* out6);
