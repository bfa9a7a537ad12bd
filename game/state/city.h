// The city record of g.City (at most 80 of 222 bytes) and the city type of
// a city kind (CITY\<kind>.CIT). A city covers (x, y) and the squares right,
// below and below-right of it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kCities = 80;
constexpr int kCityKinds = 4;

// The four squares of a city standing at (x, y), by corner: 0 at (x, y), 1
// right of it, 2 below, 3 below-right. Calls `fn(x, y, corner)` for each.
template <class Fn>
void forEachCitySquare(int x, int y, Fn fn) {
    for (int corner = 0; corner < 4; ++corner) fn(x + (corner & 1), y + (corner >> 1), corner);
}

#pragma pack(push, 1)
struct CityRecord {
    int16_t x;
    int16_t y;
    char name[32];
    char text[128];
    uint8_t status;            // level: 0 razed or gone, 1..3
    uint8_t owner;             // 8 neutral
    uint8_t kind;              // one of the four city kinds of MISC.DAT
    uint8_t income;
    uint8_t incomeValue;       // compared with the owner's side value
    uint8_t extra169;
    char productionName[4][9];
    uint8_t available[4];      // the owner has an army type of that name
    uint8_t listLength;
    uint8_t list[4];           // army-type slots, by build time then strength
    uint8_t productionType;    // army-type slot in production
    uint8_t countdown;         // turns left, 0 = nothing in production
    uint8_t destination;       // vectoring target, 255 none
    uint8_t extra218[4];
};

// Names of a city of this kind at levels 0 (razed) to 3.
struct CityType {
    char levelName[4][20];
};
#pragma pack(pop)

static_assert(sizeof(CityRecord) == 222);
static_assert(offsetof(CityRecord, name) == 4);
static_assert(offsetof(CityRecord, text) == 36);
static_assert(offsetof(CityRecord, status) == 164);
static_assert(offsetof(CityRecord, owner) == 165);
static_assert(offsetof(CityRecord, kind) == 166);
static_assert(offsetof(CityRecord, income) == 167);
static_assert(offsetof(CityRecord, productionName) == 170);
static_assert(offsetof(CityRecord, available) == 206);
static_assert(sizeof(CityType) == 80);
