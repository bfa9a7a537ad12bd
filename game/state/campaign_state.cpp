/*
 * Holds the single campaign block and progress byte, shared by all users.
 */
#include "game/state/campaign_state.h"

CampaignState gCampaignState;
uint8_t gCampaignProgress = 0;
