// The heroes a campaign side carries out of a won scenario appear in the
// next one, before its items are placed (so that they get their items
// back).
#pragma once

// Creates every carried hero of `gCampaignState` for the campaign side as
// a hire of no cost creates a hero: at the side's capital, else at its
// first city; a hero is left out (logged) when the side holds no city.
// Nothing while no campaign runs. The number of heroes placed.
int restoreCarriedHeroes();
