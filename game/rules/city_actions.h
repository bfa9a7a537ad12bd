// What a side does to a city or a place it stands at, and the gold sides
// pledge to each other. Each handler is applied alike on every machine (the
// host answers the requests 343, 344, 345, 397 and 490 with them) and checks
// its arguments before it writes anything.
//
// Gold is never created here: every price is held to 0..32,000 (a negative
// one counts 0) and summed in 32 bits, the worth handed over to 32,000, and a
// pledge may only rise by what the giver holds.
#pragma once

constexpr int kNotYourCityText = 36;
constexpr int kRazedText = 140;
constexpr int kRazedNameText = 141;
constexpr int kCityInRuinsText = 142;
// How long the status lines of city actions stay, in tenths of a second.
constexpr int kActionTenths = 30;

constexpr int kEventCityRazed = 19;
constexpr int kEventSiteSearched = 20;
constexpr int kEventCityPillaged = 21;
constexpr int kEventCitySacked = 22;
constexpr int kQuestEventPlunder = 8;
constexpr int kDiplomacyRazed = 3;

// The price of the army type "<name>.ARM" of the army folder, held to
// 0..32,000. 0 when the name is not ended within its 9 bytes, is refused as
// a file name, or the army type reader refuses the file.
int readArmyFile(const char (&name)[9]);
// What pillaging the city sells for: price / 3 of each named slot that is
// not kept. 0 for a city outside the table.
int getCityProductionWorth(int city);
// What sacking the city sells for: price / 2 of each kept slot and price / 3
// of each other named slot.
int getCitySackWorth(int city);

// Handlers of RazeCity (464), PillageCity (466), SackCity (465),
// SearchSite (463), MoveStackToCity (491) and TransferGold (407).
void msgRazeCity(int city, int side, int value);
void msgPillageCity(int city, int side);
void msgSackCity(int city, int side);
void msgSearchSite(int site, int side);
void msgMoveStackToCity(int side, int city);
// A pledge of `amount` from `side` to `other`: kDeliverPromise (-2) hands
// the pledge as it stands to `other` and clears it; another negative amount
// clears it without touching gold; otherwise the giver gets back the old pledge
// and pays the new one. Refused (nothing changes, logged) for a side outside
// 0..7, a pledge to oneself, or a rise the giver's gold does not cover.
void msgTransferGold(int side, int other, int amount);
