// The front end's campaign record: 2,264 bytes that a campaign game's saved
// game carries as one block, and the campaign's progress byte saved beside
// it. Its tail holds the army types the campaign carries forward and their
// upgrade levels (the campaign army upgrade writes them); the rest is kept
// as read.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CampaignState {
    uint8_t bytes[2096];
    char armyType[8][9];         // the carried types' file names, empty: none
    int16_t upgradeLevel[8][6];  // per carried type, the level of kinds 1-5 (0 unused)
};
#pragma pack(pop)
static_assert(sizeof(CampaignState) == 2264);
static_assert(offsetof(CampaignState, armyType) == 2096);
static_assert(offsetof(CampaignState, upgradeLevel) == 2168);

extern CampaignState gCampaignState;
extern uint8_t gCampaignProgress;
