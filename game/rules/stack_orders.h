// The two orders a player gives about a stack's armies: ReorderStack (353),
// the groups the stack dialog formed, and ArmyTypeOrder (441), the order of a
// side's army types that decides which army leads a stack.
//
// Contract: both handlers take the message with its sender and check all of
// it before anything is written: a refused message is logged and changes
// nothing. ReorderStack needs 1-8 rows, every army 1..g.nArmy - 1 and in
// use, all of one owner that the sender plays, group ids 0-254.
// ArmyTypeOrder needs a side the sender plays and 15 values 0-14.
#pragma once
#include <cstdint>

struct GameMessage;
struct StackPanelList;

// The list as it travels: 16-bit values little-endian, in the record's order.
void packStackList(const StackPanelList& list, uint8_t* out60);
void unpackStackList(const uint8_t* in60, StackPanelList& list);

// Whether a list may be applied for player `player` (the checks above).
bool reorderStackAcceptable(const StackPanelList& list, int player);
// Applies an accepted list: each row's army takes the low byte of its group
// id; the owner's stack is selected again with the first selected row's army.
void applyReorderStack(const StackPanelList& list);
bool armyTypeOrderAcceptable(int side, const int16_t* values, int player);

// Handlers of 353 and 441.
void msgReorderStack(const GameMessage& m);
void msgArmyTypeOrder(const GameMessage& m);
