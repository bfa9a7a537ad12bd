/*
 * Draws a merchant's offer for a side and carries out the purchase. decideItemOffer depends only
 * on the turn seed, the player index and the game state, so rollItemOffer can keep its result for
 * the dialog while buyItemRefusal computes it afresh when the purchase arrives. msgBuyItem then
 * changes gold, item and the side's purchase mark together, and only if nothing was refused.
 */
#include "game/rules/item_offer.h"

#include <algorithm>
#include <memory>

#include "engine/core/debug_log.h"
#include "game/rules/message_senders.h"
#include "game/rules/spells.h"
#include "game/rules/treasury_messages.h"
#include "game/rules/turn_calls.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"

namespace {

ItemOffer& keptOffer() {
    if (!gMachine.itemOffer) gMachine.itemOffer = std::make_shared<ItemOffer>();
    return *gMachine.itemOffer;
}

bool offerSide(int side) { return side >= 0 && side < kSides; }

}  // namespace

bool decideItemOffer(int side, int player, ItemOffer& out) {
    out = ItemOffer{};
    if (!offerSide(side)) return false;
    const int players = playerCount();
    // The order of draws is part of the result: chance, item, the surcharge for a human side only,
    // then hero. Machines that drew in another order would disagree about the offer.
    SeededGenerator draw = deriveTurnSeed(kSeedItemOffer, side);
    // A lone player has 8 in 100; three players give 18 in 100, but the next test lets only one of
    // them through.
    const int chance = players > 1 ? 6 * players : 8;
    if (draw.roll(1, 100, 0) > chance) return false;
    // Player indices take turns: with three players on turn 4, index 2 passes because 4 + 2
    // divides by 3.
    if (players > 1 && (currentTurn() + player) % players != 0) return false;

    int items[kItems];
    int n = 0;
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i)
        if (g.Item[i].state() == kItemNowhere) items[n++] = i;
    if (n == 0) return false;
    const int item = items[draw.roll(1, n, -1)];

    const int32_t value = std::max(getItemValue(item), 0);
    const SideRecord& s = g.Side[side];
    // A human side pays 1 to 33 percent over the value, a computer side two thirds of it. For a
    // value of 300, a roll of 20 gives 360 against 200; the side flag then makes these 72 and 40.
    int32_t price = s.control == kControlHuman ? value + value * draw.roll(1, 33, 0) / 100 : value * 2 / 3;
    if (s.flags & kSideItemsFifth) price /= 5;
    // No item is free, and the price fits the offer's int16_t.
    price = std::clamp<int32_t>(price, 1, kItemPriceMax);
    if (s.gold < price) return false;

    int heroes[kArmySlots];
    int h = 0;
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& army = g.Army[a];
        if (armyInUse(a) && army.owner() == side && army.isHero() && army.heroIndex() < kHeroes && army.x >= 0 &&
            army.y >= 0)
            heroes[h++] = a;
    }
    if (h == 0) return false;
    out.item = int16_t(item);
    out.price = int16_t(price);
    out.army = int16_t(heroes[draw.roll(1, h, -1)]);
    return true;
}

bool rollItemOffer(int side) {
    if (answerTurnCall("rollItemOffer")) return true;
    ItemOffer offer;
    // Without a new offer the kept one stays as it was, so pendingItemOffer means something only
    // after a true result.
    if (!decideItemOffer(side, ownPlayer(), offer)) return false;
    keptOffer() = offer;
    return true;
}

const ItemOffer& pendingItemOffer() { return keptOffer(); }

void openItemOfferScreen() {
    const int side = gTurnOrder.currentSide;
    if (offerSide(side) && g.Side[side].control != kControlHuman) {
        noteTurnCall("openItemOfferScreen");
        const ItemOffer& o = keptOffer();
        // An item of -1 marks an empty offer, for which nothing is sent.
        if (o.item >= 0) sendBuyItem(o.army, o.item, o.price);
        return;
    }
    closeTurnDialogAtOnce("openItemOfferScreen", presenter().openItemOfferScreen(), 80);
}

const char* buyItemRefusal(int army, int item, int price, int player) {
    if (army < 1 || army >= kArmySlots || !armyInUse(army) || !g.Army[army].isHero())
        return "an item for an army that is not a hero";
    const int side = g.Army[army].owner();
    if (!offerSide(side)) return "an item for a side out of range";
    if (!sidePlayedBy(side, player)) return "an item for a side another player plays";
    // The recomputed offer alone would not stop a second purchase: the bought item has left the
    // unowned list, so the same draws could then pick another one.
    if (gMachine.itemBoughtTurn[size_t(side)] == currentTurn()) return "a second item bought in one turn";
    ItemOffer offer;
    if (!decideItemOffer(side, player, offer)) return "an item the side was not offered";
    if (offer.army != army || offer.item != item || offer.price != price) return "an item other than the side's offer";
    if (g.Side[side].gold < price) return "an item the side's gold does not cover";
    return nullptr;
}

void msgBuyItem(int army, int item, int price, int sender) {
    if (const char* why = buyItemRefusal(army, item, price, sender)) {
        xLog(0, "game: BuyItem of item %d for army %d refused: %s\n", item, army, why);
        return;
    }
    const int side = g.Army[army].owner();
    gMachine.itemBoughtTurn[size_t(side)] = currentTurn();
    msgAddGold(side, -price);
    ItemRecord& it = g.Item[item];
    it.setState(kItemCarried);
    // The holder is the hero's index, not the army's slot.
    it.holder = int16_t(g.Army[army].heroIndex());
    // A carried item has no square of its own.
    it.x = it.y = -1;
}

void resetItemOffers() {
    gMachine.itemBoughtTurn.fill(0);
    gMachine.itemOffer.reset();
}
