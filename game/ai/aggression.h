// Whether the computer side turns aggressive, and whether a city it takes
// is worth razing rather than keeping. Only with razing allowed (option
// byte 7, bits 1 and 2).
#pragma once

// Once a computer turn: while no side in play is aggressive yet, a roll of 1
// on 1d20 makes the side played aggressive (level 1).
void rollAggression();
// Rolls 1d20 first. False without razing, and for a side that is not
// aggressive unless `strict` (the attacking stack is full). Otherwise the
// score (-2 not aggressive, +1 strict against a side's city, +1 over 5
// cities, +1 over 15, +1 worth below 150, + the city's close enemy links -
// its close own links, 2 up to distance 14, 1 to 30) and the side's level
// must exceed 4, and rolls of 19 and 20 say no. A roll of 1 raises a level
// of 1..3 by one.
bool isAggressiveTarget(int city, int strict);
