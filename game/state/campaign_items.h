// Items that the heroes of a running campaign bring from one scenario into
// the next.
#pragma once

// Gives item `item` of g.Item, when a campaign hero brings it into this
// scenario, to that hero of the first human side in play; true when given.
// Campaigns are not built yet: no hero brings anything, so always false.
bool giveCampaignItem(int item);
