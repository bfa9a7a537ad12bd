// The scenario's surrender conditions (g.surrender), from its RESIGN.TXT.
//
// RESIGN.TXT is a plain text file in sections:
//   [OPTION]        the first line: DOMINATION, DIPLOMATIC, POWERFUL,
//                   OVERWHELMING or THANEGAR2 (any case; another word: 1)
//   [SIDES]         a side name a line: a side present and playing by that
//                   name (any case) must be out of play for an offer
//   [CITIES]        a city name a line: the winner must hold that city
//   [RESIGNOFFER]   the offer's text, lines up to an empty one or a "["
//   [RESIGNREFUSE]  the words after a refusal, likewise
// Lines of a text are joined with one blank after each and cut at 255
// characters; at most 8 sides and 8 cities are kept. A file without an
// [OPTION] section gives the defaults whatever else it holds.
#pragma once

#include "engine/core/file.h"

// At the load of a scenario: in a campaign game RESIGN<n>.TXT (n the
// campaign's scenario number) in the campaign's folder first, then
// RESIGN.TXT in the scenario's folder, then EDPICTS\RESIGN.TXT.
void loadSurrenderConditions();
// The defaults (rule 1, no cities, no sides, texts 288 and 289), then the
// file's conditions over them; null: the defaults alone.
void readIt(xcLineFile* file);

// A battle gave `city` to `side`: each entry of the city list that names it
// is marked met (g.surrenderTaken), on every machine alike.
void markSurrenderCityTaken(int city, int side);
// Entry `entry` of the city list was taken in battle and `side` holds it.
bool surrenderCityTaken(int entry, int side);
