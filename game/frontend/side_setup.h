// What a side brings into a new game beyond SIDES.DAT: an army set (a
// 228-byte record from a set file, SetSideSetup 404), a property mask
// (SetSideProperties 505, edited in the side details dialog 129), the
// default sets of the computer sides and the equalising of their
// properties.
//
// Side properties: 22 bits of a side's mask; property j has a name (text
// 52/j) and two texts (53/j, 54/j), the second beginning with its point
// cost. Within a group (bits 0-2, 3-5, 6-7, 8-9, 11-12, 14-15, 16-17,
// 18-19) one property at most; 10, 13, 20 and 21 stand alone.
#pragma once
#include <cstdint>

struct ArmySetRecord;

inline constexpr int kSideDetailsDialog = 129;
inline constexpr int kSideDetailsScreen = 129;
inline constexpr int kSideProperties = 22;
inline constexpr uint32_t kSidePropertyBits = (1u << kSideProperties) - 1;

// The point cost of property `bit` (text 54's leading number), 0 outside
// 0..21; the points of a mask (bits above 21 count nothing).
int propertyCost(int bit);
int propertyPoints(uint32_t mask);
// The mask with `bit` added and the other bits of its group cleared.
uint32_t chooseProperty(uint32_t mask, int bit);
// A mask worth `level` points, drawn with the shared dice for levels 1-8.
uint32_t propertyMaskForLevel(int level);

// 404: the record into the side (value A, options, gold, kind, mana, the
// army-set block) and its name into the side's army-set slot; a side other
// than 0..7 or a record that does not fit changes nothing.
void msgSetSideSetup(int side, const ArmySetRecord& r);
// 505: the mask (bits 0-21 kept) into the side.
void msgSetSideProperties(int side, int32_t mask);
// The default set file of a side ("PGS" extension, in PGS\).
const char* defaultArmySetFile(int side);
// Once a present human side has an army set: every present side of
// computer kind 2 without one gets its default set, with a second's pause
// after each. Networked, only the host reads the files and sends 404.
void loadComputerArmySets();
// With the main menu's equalising switch on: every present side of
// computer kind 2 worth fewer points than the best side not off gets a mask
// of that level, with a second's pause after each.
void equaliseSideProperties();

// The side details (dialog 129): the side's properties chosen within the
// main menu's point limit; OK sends 505 when the mask changed. 0, or the
// screen stack's status.
int openSideDetailsScreen(int side);
// The dialog's work mask while it is open (tests).
uint32_t sideDetailsMask();
