// New armies on the map: the square an army is placed on round a square,
// the values a new army of a type starts with, and the creation of armies
// of a type round any square (spells, ruins, allies, set-up).
#pragma once
#include <cstdint>

// The 7 values of a new army: strength, moves, hits, build time, upkeep
// (1..16), view range (1..7) and blessed.
struct NewArmyValues {
    int strength;
    int moves;
    int hits;
    int buildTime;
    int upkeep;
    int view;
    bool blessed;
};

// The 25 squares tried round a square, in order.
extern const int8_t kPlacementOffsets[25][2];

// The first of the 25 squares round (x, y) where an army of `side` may be
// placed: free, or holding fewer of the side's armies than its stack limit;
// not another side's, nor a neutral city unless the side is neutral; not
// impassable, nor water unless `mayUseWater`, except in a city. True and
// the square, or false.
bool placeArmyNearSquare(int side, int x, int y, int* outX, int* outY, bool mayUseWater);
// The values of a new army of `type` (negative: summonable type -1 - type)
// for `side`, with the active sites of `city` (-1 none) and the side's
// blessing; false when the type does not exist.
bool getNewArmyValues(int city, int side, int type, NewArmyValues& out);
// Creates up to `count` armies of `type` for `side` round (x, y); stops at
// the first that finds no square or slot. A negative type is a summonable
// type; `special` marks summoned or allied armies. The number created.
int createArmy(int side, int x, int y, int type, int count, bool keepMoves, bool special);
