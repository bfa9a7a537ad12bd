// The army-type order screen (popup 104, screen 104): the current side's
// army types (those whose records name a picture) as figures in a grid of
// five columns, first in order at the top left. The army that leads a stack
// is the one whose type comes last. A press picks a type; a press on another
// swaps the two; Earlier (6) and Later (7) move the picked type one place;
// Default (12) puts the types in the default ranking; OK (2) sends the order
// as ArmyTypeOrder (441): each listed type its place, the others 0. A right
// press shows the type's information. Cancel (3) keeps the order as it was.
#pragma once
#include <cstdint>

inline constexpr int kArmyTypeOrderLayout = 104;
inline constexpr int kArmyTypeOrderScreen = 104;
enum : int32_t {
    kTypeOrderOk = 2,
    kTypeOrderCancel = 3,
    kTypeOrderEarlier = 6,
    kTypeOrderLater = 7,
    kTypeOrderGrid = 8,
    kTypeOrderGridPress = 11,
    kTypeOrderDefault = 12,
};
inline constexpr int kTypeOrderCell = 50;  // pixels a grid cell takes each way

struct ArmyTypeOrderState {
    int side = -1;
    int16_t type[15] = {};  // in display order; -1 past count
    int count = 0;
    int picked = -1;           // the picked place, -1 none
    bool movedByArrows = false;
};

// Opens the screen for the current side; false when it cannot open.
bool openArmyTypeOrderScreen();
const ArmyTypeOrderState& armyTypeOrderState();
// A press on the grid at the grid's own point; `right` for the right button.
void pressArmyTypeGrid(int localX, int localY, bool right);
// The 15 values OK sends for the shown order.
void armyTypeOrderValues(int16_t* out15);
void resetArmyTypeOrderScreen();
