/*
 * Takes an item from a hero of the side and credits half its value. msgSellItem changes nothing
 * until sellItemRefusal, which checks the request against the current tables, returns null.
 */
#include "game/rules/item_sale.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "game/rules/spells.h"
#include "game/rules/treasury_messages.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/side_queries.h"

namespace {

// Whether a hero army of the side in use carries the hero record `hero`.
bool sideHeroRecord(int side, int hero) {
    // Searches by army because the item names only its hero record, while the owning side is known
    // from the army.
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& army = g.Army[a];
        if (armyInUse(a) && army.isHero() && army.owner() == side && army.heroIndex() == hero) return true;
    }
    return false;
}

}  // namespace

const char* sellItemRefusal(int side, int item, int price, int player) {
    if (side < 0 || side >= kSides) return "a sale for a side out of range";
    if (!sidePlayedBy(side, player)) return "a sale for a side another player plays";
    if (item < 0 || item >= std::clamp<int>(g.nItem, 0, kItems)) return "an item outside the table";
    const ItemRecord& it = g.Item[item];
    // The state is tested first because the holder counts only while the item is carried.
    if (it.state() != kItemCarried || !sideHeroRecord(side, it.holder)) return "an item no hero of the side carries";
    if (getItemColourSide(item) != 0) return "a side-colour artifact, which is never sold";
    // The half rounds down, so a value of 75 sells for 37 and a request for 38 is refused.
    if (price != getItemValue(item) / 2) return "a price other than half the item's value";
    return nullptr;
}

void msgSellItem(int side, int item, int price, int sender) {
    if (const char* why = sellItemRefusal(side, item, price, sender)) {
        xLog(0, "game: SellItem of item %d refused: %s\n", item, why);
        return;
    }
    // This state is the one decideItemOffer looks for, so a merchant may offer the item again.
    g.Item[item].setState(kItemNowhere);
    msgAddGold(side, price);
    xLog(0, "game: side %d sold item %d for %d\n", side, item, price);
    presenter().refreshHeroItemsScreen(side);
}
