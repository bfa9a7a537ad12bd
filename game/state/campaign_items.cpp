#include "game/state/campaign_items.h"

bool giveCampaignItem(int) { return false; }
