// Records the city tools hand between the rules and the screens: the
// mercenary offer of a side's turn start and the report of a plundered city.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// A band of mercenaries offered to a side: `type` is the side's army type
// (12..14), `count` 1..8, `price` in gold, 0 free.
struct MercenaryOffer {
    int16_t side;
    int16_t city;
    int16_t type;
    int16_t count;
    int16_t price;
};

// What pillaging (kind 1) or sacking (kind 2) a city brought: the gold, and
// the production types sold with their prices and names.
struct CityEventRecord {
    int16_t kind;
    int16_t city;
    int16_t gold;
    int16_t side;  // its low byte is the side
    uint8_t unused8[8];
    int16_t price[4];
    int16_t soldCount;  // 0..4
    int16_t keptCount;
    char name[4][9];
};
#pragma pack(pop)

static_assert(sizeof(MercenaryOffer) == 10);
static_assert(sizeof(CityEventRecord) == 64);
static_assert(offsetof(CityEventRecord, price) == 16);
static_assert(offsetof(CityEventRecord, soldCount) == 24);
static_assert(offsetof(CityEventRecord, name) == 28);
