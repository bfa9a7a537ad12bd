/*
 * The one function grants nothing and answers false for every argument.
 */
#include "game/frontend/campaign_items.h"

bool giveCampaignItem(int) { return false; }
