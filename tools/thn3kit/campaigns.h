// The kit's campaigns: CAMPAIGN\<folder>\ with CAMPAIGN.DAT, the options and
// rewards of its scenarios and its texts (sources under data/campaigns/).
#pragma once
#include <string>

#include "tools/thn3kit/diag.h"

namespace kit {

// Writes every campaign into the current folder (the game folder).
bool writeCampaignsHere(const std::string& dataDir, Diag& diag);

}  // namespace kit
