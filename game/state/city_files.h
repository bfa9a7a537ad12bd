// The cities of a scenario: CITY.DAT lists the cities that may exist,
// CITY.INI gives each side its capital and, by the city mode of the game
// options, further start cities; AREA.DAT names the areas of the map. All
// cities start neutral and CITY.INI hands them out. The production of a
// city is four army-type names, resolved against the owner's types into
// availability flags and a list sorted by build time, then strength.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/city.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

#pragma pack(push, 1)
// One record of CITY.DAT.
struct CityFileRecord {
    char name[32];
    char text[128];
    int16_t percent;  // chance to exist; 100 or more: always
    int16_t x;        // left square of the 2 x 2 city
    int16_t y;        // top square
    uint8_t status;
    uint8_t income;
    uint8_t incomeValue;  // mana kind
    uint8_t extra169;     // mana amount
    char productionName[4][9];
    uint8_t kind;  // 0..3
    uint8_t spare207;
};

// One record of either group of CITY.INI.
struct CityIniRecord {
    int16_t percent;
    int16_t side;  // 0..7
    char cityName[32];
    char armyName[4][9];  // added to the city's production names; empty: none
};
#pragma pack(pop)

static_assert(sizeof(CityFileRecord) == 208);
static_assert(offsetof(CityFileRecord, percent) == 160);
static_assert(offsetof(CityFileRecord, status) == 166);
static_assert(offsetof(CityFileRecord, productionName) == 170);
static_assert(offsetof(CityFileRecord, kind) == 206);
static_assert(sizeof(CityIniRecord) == 72);
static_assert(offsetof(CityIniRecord, cityName) == 4);
static_assert(offsetof(CityIniRecord, armyName) == 36);

// The city mode: g.Options byte 5 bits 3-5 as a masked byte.
enum CityMode : int { kCityModeIni = 0, kCityModeAll = 8, kCityModeCapitals = 16, kCityModeCounts = 24 };
int cityMode();

// Reads CITY.DAT into g.City (unless the city mode is 24 with bit 6 set and
// `force` is 0: then the cities already set up stay), then asks for a new
// AREA.DAT when the scenario has none, or is hand-made and more than a third
// of its squares lie in no area. 20 missing, 22 a short, negative or too
// large count, 23 a short record, an unterminated name, a city not wholly
// on the map or a kind above 3; an AREA.DAT there but refused (25 too
// large, 26 no file that can be read) fails and is left as it lies. With
// `writeAreas` false nothing is written (the kit's check reads a folder it
// must leave as it is). 1 or 0.
int readCityFile(int force, bool writeAreas = true);
// The records of an opened CITY.DAT, checked as above against the map of
// gMapHeader; 1, or 0 with the error text set (nothing in `out`).
int readCityFileRecords(rec::RecordReader& f, std::vector<CityFileRecord>& out);
// The count that opens an opened CITY.DAT, checked as above (code 22); 1,
// or 0 with the error text set.
int readCityFileCount(rec::RecordReader& f, int16_t& out);
// CITY.INI as read: the first group (the capitals) and the second (further
// start cities), each record naming a side 0..7.
struct CityIniGroups {
    std::vector<CityIniRecord> capitals;
    std::vector<CityIniRecord> further;
};
// The one reader of CITY.INI, the game's and the editor's. The first group:
// 22 a missing, negative or too large count, 23 a short record. The second,
// read when `withFurther` is set: none when the file ends before its count,
// 22 a negative count, 21 a short record. A record naming a side outside
// 0..7 is left out (with a line in the debug log). 1, or 0 with the error
// text set (`out` then empty).
int readCityIniGroups(rec::RecordReader& f, CityIniGroups& out, bool withFurther);
// Hands out the capitals and start cities by CITY.INI, read as above (its
// second group only in city mode 0; a CITY.INI there but refused fails),
// and the city mode. 1 or 0.
int readCityIni();

void chooseFallbackCapital(int side);
void setSideCapital(int side, int city);
void assignCityToSide(int side, int city);
void distributeStartCities(const int16_t counts[8]);
void resolveCityProduction(int city, int side);
void addProductionName(int city, int side, const char* name, int slot);

// The files of a generated scenario from the cities of g: CITY.DAT with one
// record per city, CITY.INI with one capital record per side (percent 0 and
// no name for a side without a capital) and an empty second group.
bool layCityFile(rec::RecordWriter& w, const std::vector<CityFileRecord>& cities);
// A city of g as its CITY.DAT record (always there: percent 100).
CityFileRecord cityFileRecordOf(const CityRecord& c);
bool layCityIni(rec::RecordWriter& w, const std::vector<CityIniRecord>& capitals,
                const std::vector<CityIniRecord>& further);
bool writeCityFiles();

// AREA.DAT: one record per area.
void layAreaFile(rec::RecordWriter& w, const std::vector<AreaRecord>& areas);
bool writeAreaFile(const std::vector<AreaRecord>& areas);
