// The start-city move table: when the sides chose their start cities before
// the game, each side's capital of the scenario (the old square) moves to
// the chosen city (the new square), and the heroes and items that the
// scenario places in or beside the old city go to the new one. Kept outside
// g, for the set-up only; the loader resets it.
#pragma once
#include <cstdint>

struct StartCityMove {
    uint8_t on;
    int16_t oldX, oldY;
    int16_t newX, newY;
};
extern StartCityMove gStartCityMove[8];

// Every entry off, all four numbers -1.
void resetStartCityMoves();
// A square on one of the four squares of a switched-on entry's old city goes
// to the same square of its new city; entries off, or with a -1, are passed.
void applyStartCityMove(int& x, int& y);
