#include "game/rules/turn_order.h"

namespace {
int gTurn = 1;
}

int currentTurn() { return gTurn; }
void setCurrentTurn(int turn) { gTurn = turn; }
