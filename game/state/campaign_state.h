// The front end's campaign record: 2,264 bytes that a campaign game's saved
// game carries as one block, kept as read (the game does not look inside
// it), and the campaign's progress byte saved beside it.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct CampaignState {
    uint8_t bytes[2264];
};
#pragma pack(pop)
static_assert(sizeof(CampaignState) == 2264);

extern CampaignState gCampaignState;
extern uint8_t gCampaignProgress;
