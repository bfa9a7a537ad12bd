// What a city's level and a razed site cost to raise, and the handlers that
// raise them. A price is always computed again from the shared record: the
// host answers a request (RequestRebuildCity 375, RequestPayPlaceOffer 398)
// with its own price, and every machine applies the answer alike.
#pragma once
#include <cstdint>

constexpr int kEventCityRebuilt = 27;

// Gold for raising the city to `level` (1 from razed): for a razed city the
// current side builds it; otherwise the owner. 0 when not possible (a
// neutral city, a level the city has already, a rule price of 0 or less).
// A computer side pays half of each rule price. Held to 0..32,000.
int getCityBuildCost(int city, int level);
// The same with the building side named.
int getCityBuildCostFor(int city, int level, int side);
// The one side whose armies in use stand on the city's four squares; -1
// when none or more than one.
int sideStandingInCity(int city);
// Gold for rebuilding a razed site: the rule price less the side's discount.
int getSiteRebuildPrice(int side);

// The host's check of RequestRebuildCity from `player`: the building side
// (level 1: the one side standing in the city, else the owner) is the
// player's, the level 1..3 above the city's, the price not 0 and covered by
// the side's gold. Null when it may be answered, with the host's price in
// `price`; otherwise why not.
const char* rebuildRequestRefusal(int city, int level, int player, int& price);
// RequestPayPlaceOffer: a razed site, a side of the player, gold for the
// host's price.
const char* placeOfferRefusal(int site, int side, int player, int& price);

// RebuildCity (456): level 1 gives the city to the one side standing in it
// (nothing at all happens without exactly one); the owner pays; the level is
// written into the city and its squares.
void msgRebuildCity(int city, int level, int price);
// PayPlaceOffer (457): the side pays and the site stands again.
void msgPayPlaceOffer(int site, int side, int price);
