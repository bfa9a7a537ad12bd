// What the campaign side (the first side in play that a person plays)
// carries from one won scenario of a campaign into the next: up to three
// heroes with the names of the items they held, kept in `gCampaignState`,
// and the upgrades of its army types. Everything here does nothing while no
// campaign runs (the campaign name is empty).
#pragma once

// The campaign side, or -1 when no side in play is a person's.
int findCampaignSide();

// Chooses the carried heroes of the won scenario: the campaign side's
// heroes on the map (at most six, in army order), highest level first, at
// equal level the most experienced first, equal ones in army order; the
// first three are kept with their values and the names of at most 16 items
// each of them holds (in item order).
void collectCarriedHeroes();

// Gives item `item` of g.Item, when a carried hero brings it into this
// scenario (its name is among the first carried hero's names that holds it),
// to that hero on the map: the campaign side's hero of the same name (any
// case), level, hero set, sex and experience. True when given.
bool giveCampaignItem(int item);

// Applies the recorded army upgrades to the campaign side's types, the
// first type of each recorded name (any case): strength +2 per level held
// to 1..9, moves +5 per level held to 1..50, hits +1 per level held to
// 1..4, view +3 per level held to 1..7, build time -1 per level held to
// 1..5.
void applyCampaignUpgrades();
