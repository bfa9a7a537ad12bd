// The computer side's cities tidied: each city's own armies sorted into a
// garrison and free armies and placed on the city's squares by role,
// foreign armies and armies beyond 32 removed (KillArmy), items on the
// city's squares picked up by its hero, and the armies left over sent off
// (vectored) or released for orders.
#pragma once

// Every city of the side played, from the highest index down, after the
// sides' income and upkeep are counted again. One pass over the army table
// finds every city's armies.
void cleanUpCities();
// One city of the side played (nothing for an index outside the cities).
void cleanUpCity(int city);
// Every standing city of the side whose lower-right square is occupied
// (where a move into the city ends), from the highest index down, from one
// pass over the army table.
void cleanUpEnteredCities();
// How many of the city's armies stay: 0..8.
int garrisonSize(int city);
// Sets the army's order, square and home city; the change is shown (the
// squares marked again) and mirrored only when something changed.
void placeArmy(int army, int order, int x, int y, int city);
// Which cities were cleaned in this computer turn (cleared at its start).
void clearCityCleanMarks();
bool cityCleanedThisTurn(int city);
