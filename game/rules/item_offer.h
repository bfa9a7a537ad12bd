// The merchant of a side's turn start: by chance one unowned item is offered
// to one of the side's heroes on the map for gold (BuyItem 403).
//
// The draws come from the turn seed (kind 5, the side), never from the
// shared dice, with the player index of the machine that draws: every
// machine recomputes a purchase's offer with the index of its sender and
// applies only the offer it computes, once per side and turn, while the
// side's gold covers it.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ItemOffer {
    int16_t item = -1;
    int16_t price = 0;
    int16_t army = 0;  // the hero army that is offered the item
};
#pragma pack(pop)
static_assert(sizeof(ItemOffer) == 6);

constexpr int kSeedItemOffer = 5;
// The side property that makes the merchant's prices a fifth.
constexpr uint32_t kSideItemsFifth = 1u << 10;
constexpr int kItemPriceMax = 32000;

// The offer `player`'s machine draws for the side this turn; false when none
// (no chance, no unowned item, no hero on the map, too little gold).
bool decideItemOffer(int side, int player, ItemOffer& out);
// The turn start: the offer this machine draws, kept for its dialog.
bool rollItemOffer(int side);
// The offer kept by the last rollItemOffer that made one.
const ItemOffer& pendingItemOffer();
// The turn start's dialog: a computer side buys at once; a human side sees
// the presenter's dialog (which resumes the turn's start at stage 80).
void openItemOfferScreen();

// Whether BuyItem (army, item, price) from `player` may apply: the offer
// that player's machine drew for the army's side, bought once a turn, the
// side's gold covering it. Null when it may; else why not.
const char* buyItemRefusal(int army, int item, int price, int player);
// Handler of BuyItem, every machine: the side pays and the item goes to the
// army's hero (picture bits kept).
void msgBuyItem(int army, int item, int price, int sender);
// A new game: nothing bought yet.
void resetItemOffers();
