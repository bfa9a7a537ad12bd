// Exploration on a hidden map: a computer side does not know where the
// cities are. Each turn it picks up to five explorer armies afresh (bonus
// for last turn's), gives each a city still hidden from it, walks it
// through the squares that uncover most unexplored land and lets it seize
// weak cities of its enemies on the way. Once no city is hidden any more,
// the whole map is revealed to the side, once. Without the hidden map the
// phase does nothing. The slots live in the side's g.AiSide explore block.
#pragma once

// The phase, step 7 of a computer turn.
void explorePhase();
// Last turn's explorers remembered (those still the side's, on the map,
// not heroes and without stack tasks), their orders cleared and every slot
// emptied.
void updateExplorers();
// Fills the next slot with the best free army; false when none was taken
// (or there are already as many explorers as hidden cities).
bool chooseExplorer();
// 2 x (250 - the straight-line distance to the nearest city hidden from
// the side); 0 when none is hidden.
int hiddenCityProximity(int x, int y);
// Each explorer gets its target city, may seize a city on the way and
// moves on, two passes at most.
void runExplorers();
// The slot's explorer is given the best hidden city no other slot targets
// (500 - distance + 1d20, + 10 for a city of a side that is no enemy); the
// slot is emptied when there is none.
void assignExplorerTarget(int slot);
// Moves the explorer (the selected stack) one turn's way towards the city:
// through the squares that uncover most land near it, otherwise towards it.
void moveExplorer(int army, int city);
// The destination scans (the army's square or the city's when nothing is
// better): near a city (below 15 squares) the reachable square of the 40 x
// 40 window round the army worth most (unexplored land, nearness to the
// city); far from it the reachable square of the window round the city.
void squareNearCity(int army, int& xOut, int& yOut, int cityX, int cityY);
void squareFarFromCity(int army, int& xOut, int& yOut, int cityX, int cityY);
// The explorer attacks the cheapest reachable city of an enemy side (odds
// 80 and more) or of the most hated side (at peace too, odds 95 and more,
// war declared by the attack), up to five times; true when it is done for
// this turn (a lost fight, no moves, or it stays as the seized city's
// garrison, three times in four).
bool searchArmyCapture(int army);

// Unexplored squares of the side in the 5 x 5 block centred on (x, y)
// (0..25; squares off the map never count).
int unexploredAround(int side, int x, int y);
