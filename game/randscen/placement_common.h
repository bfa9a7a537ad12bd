// What the placement steps of a random world share: the dice as signed
// numbers, the terrain class of a square, distances, the side records of the
// world's SIDES.DAT and the production names drawn from them, and the city
// files written into the world's folder.
#pragma once
#include <string>
#include <vector>

#include "game/randscen/random_terrain.h"
#include "game/state/city_files.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

namespace randscen {

// One draw of the shared dice, as the signed number the tables use.
int roll(int count, int sides, int base);
// The class of the square's terrain by the table; 0 (impassable) off the map.
int squareClass(const RandomClassTable& classTable, int x, int y);
int chebyshev(int x1, int y1, int x2, int y2);
// Turns a square of class 2 into open ground (type 0, piece 0).
void clearSquare(const RandomClassTable& classTable, int x, int y);

// Side `side` (0..8) of the folder's SIDES.DAT; false when the file is
// missing or short.
bool readSideRecord(const std::string& folder, int side, SidesFileRecord& out);
// The army-type name in slot `slot` of a side record's army set (0-7 the
// regular types, 8-11 the four, 12-14 the three, 15 the special one); empty
// for a slot beyond them.
std::string sideArmyName(const SidesFileRecord& r, int slot);
// The army-type names of the record's first eight slots, up to the first
// empty one.
std::vector<std::string> sideRegularNames(const SidesFileRecord& r);

// The capital tables: one 1d10 per name, `names` of the four (from the
// first), each from the side record.
void drawCapitalProduction(int city, const SidesFileRecord& r, int names);
// Size 3, income 2d8 + 20 and four names from the side's record (when it
// can be read).
void makeCapital(int city, int side, const std::string& folder);
// A realm's further city: size 2, income 2d5 + 20, names 1-3 from the
// realm's side and the fourth on a 1d100 under 33.
void makeRealmCity(int city, int side, const std::string& folder);

// The CITY.INI record of a city (percent 100) or of no city (percent 0).
CityIniRecord cityIniRecord(int side, int city);
// CITY.DAT from every city of g, CITY.INI from the capitals of g.Side and
// the second group given, both into the folder.
bool saveRandomCityFiles(const std::string& folder, const std::vector<CityIniRecord>& further = {});
// Saves the bytes as folder\name (folder kind 0); a file that cannot be
// written is skipped.
bool saveInFolder(const std::string& folder, const char* name, const rec::RecordWriter& w);

// Whether a name is already borne in a table (case ignored); the loaders
// keep only the first of equal names.
template <class Record>
bool nameBorne(const Record* table, int count, const char* name);
// The name within `room` characters: whole, else its whole words that fit
// (a single word longer than the room keeps what fits of it).
std::string wholeWordsWithin(const std::string& name, size_t room);
// Makes a name unique among the first `count` records by a number at its
// end, within `room` characters, the name before the number losing whole
// words to make room for it.
template <class Record, size_t N>
void makeNameUnique(const Record* table, int count, char (&name)[N], size_t room);

}  // namespace randscen

#include "game/randscen/placement_common_impl.h"
