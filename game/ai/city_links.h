// The city-link table: for every city its (at most) twelve most useful
// neighbouring cities with the land and flying distances of the way there
// and the first step of each, built once per loaded game and read by the
// computer player's planning instead of searching between all cities every
// turn. The same build divides the neutral cities among the sides (claims),
// finds each ruin's nearest city and sets up the sides' g.AiSide records.
// The table lives in the running machine's computer-player record
// (computerTurnState(): cityLinks, cityClaim, ruinNearestCity), not in g;
// the rules read it through cityLinkTarget and isCityLinkUsable
// (game/ai/computer_hooks.h).
//
// Every search of the build is the path finder's scratch searcher
// (kPathScratchSide): it owns no city, sees no fog and reads terrain and
// cities only, so the table depends on the terrain, the cities' squares and
// the cities standing at the first build, never on armies or on whose turn
// it is. The build writes nothing in g but g.AiSide and no map cell; its
// only draws are the claims' (the local generator).
#pragma once

// cityAux bits of a side's record, written after the sides are set up:
// the city is claimed by (or was owned by) this side at the first build,
// and the city was standing then. A loaded game builds the same table and
// takes its claims back from them.
constexpr unsigned kAuxClaimed = 0x01;
constexpr unsigned kAuxLiveAtBuild = 0x02;

// The whole build (marks the links built). With `fromRecords` the cities
// standing and the claims are those the sides' records kept (a loaded game
// whose records are set up): no claim is drawn and no record set up again.
void buildCityLinks(bool fromRecords = false);
// After a scratch search from `city`: every other standing city it reached
// goes into the build's scratch list with its quadrant and, for pass 0, its
// land step and distance, for pass 3 its flying ones. Returns how many.
int collectCityLinks(int city, int pass);
// Joins groups of cities that the land links leave apart (at most ten
// joins): from the nearest pair, a link each way along a land search of
// limit 200.
void connectCityGroups();
// Divides the standing neutral cities among the sides that own a city: up
// to 40 passes, each side claiming once a pass in an order drawn from the
// local generator.
void claimNeutralCities();
// The side claims the unclaimed standing neutral city nearest (by link) to
// one of the cities it owns or has claimed; false when there is none.
bool claimNearestNeutral(int side);
// Each ruin's nearest standing city by land (search limit 50) and its cost.
void findRuinNearestCities();
// Sets up every side's g.AiSide record whose set-up byte is 0.
void setUpAiSides();
// The table emptied (every entry 80, no claims, no ruin's city).
void clearCityLinks();
// Entry k of a city's row: the linked city (80 none) and the way's
// distance, the land path's, else the flying path's (0 none).
int cityLinkCity(int city, int link);
int cityLinkDistance(int city, int link);
