// City production and vectoring. At the start of each side's turn the host
// answers RequestSideProduction (341) with SideProduction (438), and every
// machine applies it alike: armies stranded on water drown, armies sent
// between cities (vectored) travel off the map one step a turn and arrive
// round their destination (or go home when it was lost), and every city of
// the side counts down its build time and produces at the city or sends the
// army vectored to another city. Neutral cities count down at each turn
// change and restock their garrison from a draw of the turn seed, never from
// the shared dice.
//
// An army in transit has x = y = -1..-5, the turns it still travels; it is on
// no square and owns no map bits. The production report (g.ProductionReport)
// is kept only on the machine of the side whose turn it is.
#pragma once

constexpr int kDrownedCue = 13;

// Handler of SideProduction (438).
void msgSideProduction(int side);
// The production wait of this machine: set while it waits for its side's
// SideProduction; `clearProductionWait(keep)` clears it unless keep is set.
void setProductionWait();
bool productionWaitPending();
void clearProductionWait(bool keep);

// Handler of ProduceArmy (431): up to `count` armies of `type` for the city's
// owner round the city, stopping at the first that finds no square or slot.
// The number made.
int msgProduceArmy(int city, int type, int count, bool keepMoves, int special);
// One army of `type` in transit from `city` to `destination`; false when no
// slot is free.
bool sendVectoredArmy(int city, int type, int destination);
// The starting x of an army vectored between two cities of one owner, by
// their distance (largest of |dx|, |dy|) and whether the owner is human:
// -1 .. -5; -2 with the vectoring-distance option off; 0 for cities that are
// not both standing and of one owner.
int getVectorDelayClass(int from, int to);
// Handlers of VectorStackByCity (369) and VectorStack (448): the side's
// selected stack, standing in a city, leaves for the city's vectoring target
// or for the given city.
void msgVectorStackByCity(int side);
void msgVectorStack(int side, int destination);
// The neutral cities' countdown at a turn change, on every machine.
void countDownNeutralProduction();
// Starts a neutral city's next garrison army (GameOptions byte 6 bit 0).
void restockNeutralCity(int city);
// An army of the side on water that cannot stay there.
bool isStrandedOnWater(int side, int army);
