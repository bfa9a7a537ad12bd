// The front end's campaign record: 2,264 bytes that a campaign game's saved
// game carries as one block, and the campaign's progress byte saved beside
// it (the campaign difficulty, 0-2). It holds the heroes the campaign side
// carries from one scenario into the next, with the names of the items they
// held, and the army types the campaign carries forward with their upgrade
// levels (the campaign army upgrade writes them).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/effect.h"

inline constexpr int kCarriedHeroes = 3;
inline constexpr int kCarriedItems = 16;

#pragma pack(push, 1)
// A hero as the won scenario left it: its army's number there, its hero
// record's values and its army's values.
struct CarriedHero {
    int16_t army;
    int16_t unused[3];  // -1
    char name[16];
    int16_t female;     // the hero record's first byte: bit 5
    int16_t heroSet;    // bits 6-7
    int16_t level;      // bits 0-3
    int16_t experience;
    uint8_t flies;      // the second byte: bit 0
    uint8_t bothTerrains;  // bit 1
    EffectRecord effect[10];
    int16_t strength;   // the army's
    int16_t moves;      // its base moves
    int16_t hits;
    int16_t view;
};

struct CampaignState {
    int16_t carriedCount;  // 0-3
    CarriedHero carried[kCarriedHeroes];
    uint8_t carriedFlags[kCarriedHeroes][3];  // the army's poisoned, diseased, blessed flags
    char carriedItems[kCarriedHeroes][kCarriedItems][9];  // empty: none
    uint8_t reserved[1047];
    char armyType[8][9];         // the carried types' file names, empty: none
    int16_t upgradeLevel[8][6];  // per carried type, the level of kinds 1-5 (0 unused)
};
#pragma pack(pop)
static_assert(sizeof(CarriedHero) == 202);
static_assert(sizeof(CampaignState) == 2264);
static_assert(offsetof(CampaignState, carried) == 2);
static_assert(offsetof(CampaignState, carriedFlags) == 608);
static_assert(offsetof(CampaignState, carriedItems) == 617);
static_assert(offsetof(CampaignState, armyType) == 2096);
static_assert(offsetof(CampaignState, upgradeLevel) == 2168);

extern CampaignState gCampaignState;
extern uint8_t gCampaignProgress;
