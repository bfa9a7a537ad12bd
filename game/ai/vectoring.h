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

// The turn's vectoring: with an attacking city (tasks 11..14) the side feeds
// its attacks from its quiet cities (a second half of a stack more when its
// controller is not 0); without one, its NEUTRAL and SEARCH cities.
void vectorProduction();
// Takes the receiving cities one by one (attacking ones keyed by 1d4 + the
// turns left, the others by 1d10, the smallest first) and vectors up to
// half a stack to each (`half` 0 the larger half, 1 the rest; at most 2 for
// controller 0). In a goal-city game the held goal city is fed first.
void vectorToCities(int half, int toNeutral);
// Up to `count` of the side's armies at home in quiet cities (tasks 5..10),
// the best by value less 20 a turn on the way, go to the city; one hero at
// most, none when one is heading there already; unless `anyDelay`, only
// armies fewer than 3 turns away. Returns how many went.
int vectorArmies(int count, int city, int anyDelay);
// A hero of the side has the city as its home city, or is on its way there.
bool sideHeroHeadingFor(int city);
