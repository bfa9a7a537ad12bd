// The hero list's contents: one side's heroes in army-table order with
// their squares, and for the hero shown its stack, the items it carries and
// the items at its feet. The screen (game/screens/hero_list_screen) shows
// it; the lookups are here so that they hold without a screen.
#pragma once
#include <cstdint>

#include "game/state/army.h"
#include "game/state/hero.h"
#include "game/state/item.h"

struct HeroList {
    int current = 0;             // the shown hero's place in the list
    int count = 0;               // heroes listed
    int16_t army[kHeroes] = {};  // every hero of a side fits (at most 40 exist)
    int16_t x[kHeroes] = {}, y[kHeroes] = {};
    int stackCount = 0;
    int16_t stack[8] = {};  // the shown hero's stack
    int groundCount = 0;
    int16_t ground[kItems] = {};  // items lying on its square
    int carriedCount = 0;
    int16_t carried[kItems] = {};  // items it carries
};

// Lists every hero army of the side in use, from army 1 upward; a hero in
// transit (off the map) is listed at its destination. `current` is kept
// within the list.
void buildHeroList(int side, HeroList& list);
// The listed hero nearest to (x, y) by max(|dx|, |dy|); the first of equals.
// -1 for an empty list.
int findNearestListedHero(const HeroList& list, int x, int y);
// The shown hero's stack, carried items and the items on its square.
void gatherShownHero(HeroList& list);
// The listed hero standing on (x, y), the first in list order; -1 none.
int listedHeroAt(const HeroList& list, int x, int y);
