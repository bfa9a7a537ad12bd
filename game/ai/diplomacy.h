// The diplomacy a computer side decides late in its turn: whom to make war
// on, whom to leave in peace and whom to move to the middle state, from its
// attacks, its hatred and permanent bias and the cities each side holds.
// Every change goes out as the side's proposal (`setDiplomacyState`,
// game/ai/hatred.h); the states follow at the side's next turn start.
#pragma once

// The whole decision for the side played, once per computer turn. The
// goal-city game (kind 4, its city held by a side) and the capitals game
// (kind 6) have their own rules; otherwise nothing changes with the
// diplomacy option off (option byte 7 bit 3), though the most hated enemy
// is still worked out.
void decideDiplomacy();
// Goal-city game, the goal held by side O: O is at war with everyone;
// every other side at war with O and, once it owns more than 8 cities,
// with each side of 4 cities or fewer, and in the middle state with the
// rest.
void decideHillDiplomacy();
// War asked of every other side in play.
void declareWarOnAll();
