// The campaign choice (dialog 46), opened by the main menu's Campaign
// button on one machine: the worlds (the default world and the world files
// of WORLD\), the campaigns of the chosen world, the campaign difficulty
// (radios 13-15, back to 1 at every opening) and the chosen campaign's
// picture. Choose (9), or a double click on a campaign, makes it the
// running campaign and opens the campaign page with its start.
#pragma once
#include <string>
#include <vector>

inline constexpr int kCampaignPickerDialog = 46;

struct CampaignChoiceLine {
    std::string folder;  // the folder under CAMPAIGN
    std::string title;   // shown in the list
};

// The campaigns listed for a world line (0 the default world, 1.. the world
// files in the order shown): each CAMPAIGN.DAT found under CAMPAIGN\ (up to
// four folders deep) that is whole and readable, whose folder's WORLD.DAT
// names the world (any case) or, without WORLD.DAT, on a line of the
// default world (line 0, or a world whose text or identifier is the default
// world's name); in the order of the search. A campaign whose WORLD.DAT is
// too short to name a world is left out, its reader's error text added to
// `refused` when given; the dialog shows the first in a notice as it opens.
std::vector<CampaignChoiceLine> listCampaignsForWorld(int worldLine, std::vector<std::string>* refused = nullptr);

// 0, or the screen stack's status when the dialog cannot open.
int openCampaignPickerScreen();
// The folder the dialog would choose now (empty while none is selected).
const std::string& chosenCampaignFolder();
