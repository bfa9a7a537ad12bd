// The scenario's surrender conditions, read from RESIGN.TXT at load.
#pragma once
#include <cstddef>
#include <cstdint>

enum SurrenderRule : int16_t { kDomination = 0, kDiplomatic = 1, kPowerful = 2, kOverwhelming = 3, kStrict = 4 };

#pragma pack(push, 1)
struct SurrenderConditions {
    int16_t rule;          // SurrenderRule, 1 by default
    int16_t cityCount;     // at most 8
    int16_t city[8];       // cities the winner must own
    int16_t sideCount;     // at most 8
    int16_t side[8];       // sides that must be out of play
    char offerText[256];
    char refusalText[256];
};
#pragma pack(pop)

static_assert(sizeof(SurrenderConditions) == 550);
static_assert(offsetof(SurrenderConditions, city) == 4);
static_assert(offsetof(SurrenderConditions, sideCount) == 20);
static_assert(offsetof(SurrenderConditions, offerText) == 38);
static_assert(offsetof(SurrenderConditions, refusalText) == 294);
