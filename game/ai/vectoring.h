// Sending a computer side's army to one of its cities without walking it:
// the army leaves the map and arrives when the side's production brings it
// (game/rules/production.h).
#pragma once

// The transit code (-1..-5, the turns on the way) from the army's home city
// to the city: the rules' vectoring delay, -2 when they give none.
int vectorDelay(int army, int city);
// The army leaves the map for the city: x = y = its transit code, the city
// its transit target, its home city its previous city, its order cleared;
// the squares it left are marked again and the record mirrored. City -1 is
// a fault the debug log notes; nothing happens.
void vectorArmy(int army, int city);
