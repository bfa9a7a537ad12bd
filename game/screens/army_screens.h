// Three small army popups: the turn start's loss report (popup 54), the
// armies on their way to a city (popup 120) and the four colour slots of
// the random world's set-up (popup 128).
//
// The loss report opens at the start of a human side's turn whose loss mark
// was due (game/rules/army_losses.h), also when no army left: the heading
// (label 4), how many armies left (label 5) and a picture (control 3, frame
// 137); OK (2) closes it and the start of the turn goes on (stage 200).
//
// The city's armies show the owner's armies vectored to the city: those on
// their way (x -1, row 2) and those waiting to arrive (x -2, row 4), at most
// 24 figures a row; Close (3).
//
// The colour slots show four values (-1 an empty slot, else a colour 0-7):
// a line for each (labels 5-8), its colour box (9-12) and a button that
// moves the slot to the next colour no other slot holds (13-16); OK (2)
// sends each slot's value (SetRandomWorldSlot, host only), Cancel (3).
#pragma once
#include <array>
#include <vector>

inline constexpr int kArmyLossLayout = 54;
inline constexpr int kArmyLossButton = 2;
inline constexpr int kCityArmiesLayout = 120;
inline constexpr int kArmyEventLayout = 128;
// Figures drawn in a row of the city's armies.
inline constexpr int kCityArmiesShown = 24;

bool openArmyLossDialog();
bool openCityArmiesScreen(int city);
bool openArmyEventScreen(int kind, const std::array<int, 4>& values);

// The armies of the city's owner vectored to it, x = -1 (on their way) or
// x = -2 (waiting to arrive), in army order, at most kCityArmiesShown.
std::vector<int> armiesBoundFor(int city, int x);
// The slot's next colour: value + 1 modulo 8, skipping colours another slot
// holds; back at its own the slot keeps it. An empty slot stays empty.
int nextSlotColour(const std::array<int, 4>& values, int slot);
// The slots' values as the screen holds them now.
const std::array<int, 4>& armyEventSlots();
// A slot's value from outside (the random world's record): taken and shown
// when the colour slots are on top, else nothing.
void refreshArmyEventSlot(int slot, int value);
