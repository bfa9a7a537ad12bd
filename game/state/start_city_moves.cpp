/*
 * Shifts scenario squares from a side's old city to its new one.
 */
#include "game/state/start_city_moves.h"

StartCityMove gStartCityMove[8];

void resetStartCityMoves() {
    for (StartCityMove& m : gStartCityMove) m = StartCityMove{0, -1, -1, -1, -1};
}

void applyStartCityMove(int& x, int& y) {
    for (const StartCityMove& m : gStartCityMove) {
        if (!m.on || m.oldX == -1 || m.oldY == -1 || m.newX == -1 || m.newY == -1) continue;
        // Old city (10, 5), new city (30, 8): square (11, 5) has dx 1, dy 0 and becomes (31, 8).
        int dx = x - m.oldX, dy = y - m.oldY;
        if (dx < 0 || dx > 1 || dy < 0 || dy > 1) continue;
        x = m.newX + dx;
        y = m.newY + dy;
        // Stopping here keeps a later entry from moving the square again.
        return;
    }
}
