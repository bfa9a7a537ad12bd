// How a computer side grows: the army type it explores with, the groups it
// sends from its cities to the neutral cities linked to them, what each of
// its cities builds (buying a production slot when a better type is wanted)
// and the raising of its cities' levels. Every routine works for the side
// being played (computerTurnState().aiSide); every change of the game is a
// game message or, for a city's production, the host's rule part mirrored.
#pragma once

// Chooses the side's searching army type once (while g.AiSide's
// searchArmyType is 128): among its first eight types the best explorer
// (quick to build, fast, hardy, flying). Also clears the turn's raise flag.
void chooseSearchingArmyType();

// Among the side's buyable types 0-7 whose ability word has one of the
// `wanted` bits, the one of highest armyTypeValue(type, 0), the first of
// equal ones; -1 none.
int chooseProductionType(unsigned wanted);

// Why the side may not spend `price` on the city now: 0 it may; 1 the gold
// does not exceed the price (or, with no hero of the side in play, less than
// 1,000 would remain); 2 no hero in play, the city has no slot and less than
// 1,500 would remain; 3 the city is younger than 5 turns and has a slot
// (not asked with `skipAge`); 4 the first three turns of a kind-2 scenario;
// 5 a kind-3 scenario's city that already has a slot.
int mayBuyProduction(int price, int city, int skipAge);

// Buys the type for the city (BuyCityProduction, 368, at the side's
// discount) when it may: into the first free slot, with four slots over
// the last slot of lowest value. Nothing when the city lists the type
// already. True when the purchase was sent.
bool buyCityProduction(int city, int type);

// The slot the city should build, by its task (-1 none), buying a slot
// when the city lacks what it needs.
int chooseProductionSlot(int city);

// Every city of the side, from the highest index down: a city without a
// slot buys a quick type when it can; a city whose production runs keeps
// it; the others start the chosen slot (the last when none is chosen).
void prodCity();

// The neutral-city phase: the neutral armies' strength per city, the
// side's armies already heading for each city, then up to ten runs of
// neutralPhase until a run sends nothing. Returns the runs made.
int runNeutralPhase();
// One run: each city of the side (run 0 all, later runs only cities with
// task 0 or 1) sends groups to its linked neutral cities, or becomes
// ACTIVE when it has none. Returns the groups sent.
int neutralPhase(int run);

// Raises the city to `level` (RequestRebuildCity, 375) when the turn's
// raise is not spent (or `force`) and the purchase is allowed; 1 when the
// city has the level already or the raise was sent, else 0.
int buyQuestInCity(int city, int level, int force);
// Once a turn, with 200 gold or more: the side's city most worth raising
// goes up a level (from 1 straight to 3 when the gold covers it).
void buildUpCities();

// The odds the neutral phase weighs a group by (the group is then the
// side's selected stack): tests stand in their own; null is combatOdds.
// Setting it forgets the odds taken so far this turn.
void setNeutralOddsProbe(int (*odds)(int x, int y));

// Per-turn scratch of the neutral phase (tests read it): the neutral
// armies' strength counted on each city and the side's armies heading for
// it.
int neutralStrengthOf(int city);
int armiesSentTo(int city);
