// The hero list (popup 19, control list 22): the current side's heroes one
// at a time, with the stack, the numbers and the items of the one shown and
// the overview map marking them. Previous and Next go round the list, a
// click on the overview shows the nearest hero, a carried item activated is
// dropped and an item at the hero's feet activated is taken (through the
// host's requests). A battle on a listed hero's square closes the list or
// moves it on (`closeHeroListAt`, a square-change hook).
#pragma once

#include "game/rules/hero_list.h"

inline constexpr int kHeroListLayout = 19;
inline constexpr int kHeroListScreen = 22;

// Opens the list for the side, showing the hero nearest the centre of the
// map view; false (nothing opened) when the side has no hero.
bool openHeroListScreen(int side);
// After a battle on (x, y): the list closes when the shown hero stood there,
// else a listed hero there drops out of the list. Waits for the list to be
// on top when a popup lies over it.
void closeHeroListAt(int x, int y);
// The list is shown again when it shows the army's hero (rebuilt; closed
// when no hero is left).
void refreshHeroListFor(int army);
// What the list holds (tests).
const HeroList& shownHeroList();
