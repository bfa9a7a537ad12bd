// The mercenary offer of a side's turn start: whether a band of the side's
// mercenary army types (12..14) is offered, where, how many and at what
// price. The decision draws only from the turn seed (kind 4, the side), so
// every machine computes the same offer and the shared dice never move; the
// host answers an acceptance (RequestProduceArmy 339) only when it is the
// offer it computes itself.
#pragma once
#include <cstdint>

#include "game/state/city_tool_records.h"
#include "game/state/turn_seed.h"

// g.Options byte 8: the mercenaries option.
constexpr int kOptionByteMercenaries = 8;
constexpr uint8_t kOptionMercenaries = 0x02;
// The effect of a hero that draws mercenaries.
constexpr int kOpMercenaries = 55;
// Side flag bits: mercenaries at a fifth, or three fifths, of the price.
constexpr uint32_t kSideMercsFifth = 1u << 12;
constexpr uint32_t kSideMercsThreeFifths = 1u << 11;

// The rule tables, by row (the rules' quality and price levels 0..4).
extern const int8_t kMercQualityTable[5][15];
extern const int16_t kMercPriceTable[5][13];
extern const int8_t kMercPriceShift[6];

// True with `offer` filled when the side is offered mercenaries this turn.
bool decideMercenaryOffer(int side, MercenaryOffer& offer);

// The host's check of RequestProduceArmy (city, type, count, flag) from
// `player`: the side's offer of this turn, once per side and turn, played
// by the player, its gold covering the price. Null when it may be answered,
// with the side and price; otherwise why not.
const char* mercenaryRequestRefusal(const uint8_t* payload, int player, int& side, int& price);
// The host's record of the offers it answered.
void resetMercenaryAnswers();
