/*
 * Turns the world state's requests into direct calls of the functions that carry them out, with
 * the arguments passed on unchanged.
 */
#include "game/rules/requests.h"

#include "game/state/army_table.h"
#include "game/state/fog.h"
#include "game/state/stack_selection.h"
#include "game/state/treasury.h"

void sendRequestFocusCity(int side, int city) { msgFocusCity(side, city); }
void sendRequestExploreRect(int side, int x, int y, int w, int h) { exploreRect(side, x, y, w, h); }
void sendDeselectStack(int side) { msgDeselectStack(side); }
void sendRequestDisbandArmy(int army) { msgDisbandArmy(army); }
