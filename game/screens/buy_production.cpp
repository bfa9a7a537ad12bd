/*
 * Lets the player buy a unit type for a city's production list. The choice is a type and a slot
 * held in gBp, which the event, drawing and refresh handlers share. The buy button merely sends
 * the order; showPurchaseChange, called when the purchase is made, clears the choice and shows the
 * new list. City, slot and discount must be set before the popup opens, because its callbacks read
 * them. A request to close that comes while another screen is on top is kept and carried out in
 * bpNotify.
 */
#include "game/screens/buy_production.h"

#include <algorithm>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/city_orders.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_discount.h"
#include "game/screens/army_info.h"
#include "game/screens/city_screens.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/army_creation.h"
#include "game/state/game_record.h"
#include "game/state/move_undo.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

// The figures, prices and buttons are numbered in runs, eight for types and four for slots, and
// are reached by adding an index to the first.
enum : int32_t {
    kBpTitle = 1, kBpGold = 2, kBpTypeFigure = 3, kBpSlotFigure = 12, kBpPrice = 16, kBpType = 24, kBpSlot = 32,
    kBpClose = 37, kBpBuy = 38, kBpDiscount = 39,
};
constexpr int kBpTitleText = 125, kBpGoldText = 126, kBpDiscountText = 28, kBpLostText = 22;
constexpr int kBpNormalBack = 34, kBpChosenBack = 43;
constexpr int kBpTypes = 8;

// -1 means none chosen. The pending pair remembers a close asked for while the screen was covered.
struct BuyState {
    int city = -1;
    int type = -1;
    int slot = -1;
    int discount = 0;
    bool pendingClose = false;
    int pendingCity = -1;
};
BuyState gBp;

bool bpOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kBuyProductionNumber; }
bool bpValidCity() { return gBp.city >= 0 && gBp.city < std::min<int>(g.nCity, kCities); }
// Anything above the ordinary sides is brought down to kSides, the neutral owner, for which
// bpTypeCount gives 0, so nothing is on offer.
int bpOwner() { return bpValidCity() ? std::min<int>(g.City[gBp.city].owner, kSides) : 0; }
int bpSlots() { return bpValidCity() ? std::min<int>(g.City[gBp.city].listLength, 4) : 0; }
int bpTypeCount() { return bpOwner() < kSides ? std::clamp<int>(g.nArmyType[bpOwner()], 0, kBpTypes) : 0; }
bool bpListed(int type) {
    // The type is in the low four bits of a list entry; the rest is masked off, so an entry of 19
    // counts as type 3.
    for (int k = 0; k < bpSlots(); ++k)
        if ((g.City[gBp.city].list[k] & 15) == type) return true;
    return false;
}
bool bpAffordable(int type) {
    const int32_t price = cityProductionPrice(bpOwner(), type);
    // A negative price means the type cannot be bought; a price equal to the side's gold can still
    // be paid.
    return price >= 0 && price <= g.Side[bpOwner()].gold;
}
// The range test comes first, so the price is not looked up for a type the side does not have.
bool bpOffered(int type) { return type < bpTypeCount() && bpAffordable(type) && !bpListed(type); }
void bpResetChoice() {
    gBp.type = -1;
    // The first free slot is chosen for the player: two entries give slot 2. A full list gives -1,
    // and the player must pick the entry to replace.
    gBp.slot = bpSlots() < 4 ? bpSlots() : -1;
}

void bpRefresh(xcScreen*) {
    for (int t = 0; t < kBpTypes; ++t) xSetCtrlState(kBpType + t, bpOffered(t) ? 0 : 2);
    // While the list has room, the chosen slot equals its length and the slot buttons stay in
    // state 2. With a full list, 4 is above both -1 and any slot picked, so all four can be
    // pressed, also to change the pick.
    for (int k = 0; k < 4; ++k) xSetCtrlState(kBpSlot + k, bpSlots() > gBp.slot ? 0 : 2);
    xSetCtrlState(kBpBuy, gBp.slot < 0 || gBp.type < 0 ? 2 : 0);
    xSetCtrlState(kBpClose, 0);
    xScreenStack.xRedrawDirty();
}

void bpShowAgain() {
    fillBuyProductionScreen(false);
    bpRefresh(nullptr);
}

void bpHelp(const xcEvent& ev) {
    int type = -1;
    // A type or slot button with a unit behind it describes that unit, an empty one does nothing,
    // and other controls fall through to the ordinary help.
    if (ev.id >= kBpType && ev.id < kBpType + kBpTypes && ev.id - kBpType < bpTypeCount()) type = ev.id - kBpType;
    else if (ev.id >= kBpSlot && ev.id < kBpSlot + 4 && ev.id - kBpSlot < bpSlots())
        type = g.City[gBp.city].list[ev.id - kBpSlot] & 15;
    else if ((ev.id >= kBpType && ev.id < kBpType + kBpTypes) || (ev.id >= kBpSlot && ev.id < kBpSlot + 4))
        return;
    if (type < 0) {
        showControlHelp(ev);
        return;
    }
    NewArmyValues v{};
    // The values are those a new unit of this type would have in this city, not the bare ones of
    // the type.
    getNewArmyValues(gBp.city, bpOwner(), type, v);
    ArmyTypeValues shown;
    shown.strength = v.strength;
    shown.movement = v.moves;
    shown.hits = v.hits;
    showArmyTypeWithStats(ev.x, ev.y, bpOwner(), type, shown);
}

uint16_t bpEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id >= kBpType && ev->id < kBpType + kBpTypes) {
                // Tested again at the press, since the button states date from the last refresh
                // and the gold may have changed since.
                if (!bpOffered(ev->id - kBpType)) return 0;
                gBp.type = ev->id - kBpType;
                bpShowAgain();
            } else if (ev->id >= kBpSlot && ev->id < kBpSlot + 4) {
                gBp.slot = ev->id - kBpSlot;
                bpShowAgain();
            } else if (ev->id == kBpClose) {
                xScreenStack.xClosePopup();
            } else if (ev->id == kBpBuy && gBp.type >= 0 && gBp.slot >= 0) {
                // The screen stays open and the choice stands until showPurchaseChange reports the
                // purchase.
                sendBuyCityProduction(gBp.city, bpOwner(), gBp.type, gBp.slot, gBp.discount);
            }
            return 0;
        case xEV_HELP: bpHelp(*ev); return 0;
        default: commonScreenEvent(*ev, kScreenshotStep | kTickStep); return 0;
    }
}

void bpDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (!bpValidCity()) return;
    const int s = bpOwner();
    if (id >= kBpTypeFigure && id < kBpTypeFigure + kBpTypes) {
        const int t = id - kBpTypeFigure;
        if (t >= bpTypeCount()) {
            drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(s), int16_t(kBpNormalBack + s));
        } else if (!bpOffered(t)) {
            drawArmyFigure(int16_t(x), int16_t(y), int16_t(t), int16_t(s), int16_t(kBpNormalBack + s), 0, 0);
        } else {
            drawArmyFigure(int16_t(x), int16_t(y), int16_t(t), int16_t(s),
                           int16_t((t == gBp.type ? kBpChosenBack : kBpNormalBack) + s));
        }
    } else if (id >= kBpSlotFigure && id < kBpSlotFigure + 4) {
        const int k = id - kBpSlotFigure;
        const int16_t back = int16_t((k == gBp.slot ? kBpChosenBack : kBpNormalBack) + s);
        const int16_t what = k < bpSlots() ? int16_t(g.City[gBp.city].list[k] & 15) : kNoFigure;
        drawArmyFigure(int16_t(x), int16_t(y), what, int16_t(s), back);
    }
}

void bpNotify(int32_t code) {
    if (code != 6) {
        standardScreenNotify(code);
        return;
    }
    // Carries out a close that was put off. Without one, the screen still closes if the city has
    // gone or no longer belongs to the side whose turn it is. After a close the fill below finds
    // another screen on top and does nothing.
    if (gBp.pendingClose) closeBuyProductionScreenFor(gBp.pendingCity);
    else if (bpOnTop() && (!bpValidCity() || g.City[gBp.city].owner != g.currentSide)) xScreenStack.xClosePopup();
    fillBuyProductionScreen(true);
    if (bpOnTop()) bpRefresh(nullptr);
    xScreenStack.xRedrawDirty();
}

}  // namespace

void fillBuyProductionScreen(bool full) {
    if (!bpOnTop() || !bpValidCity()) return;
    const int s = bpOwner();
    // The title is written on a full fill alone, as the city does not change while the screen is
    // open; prices, gold and figures are renewed each time.
    if (full)
        xSetCtrlText(kBpTitle, formatTextName(xTextTable.xGetText(kBpTitleText, 0),
                                              rec::nameOf(g.City[gBp.city].name).c_str())
                                   .c_str());
    for (int k = 0; k < 4; ++k) xMarkCtrlDirty(kBpSlotFigure + k);
    for (int t = 0; t < kBpTypes; ++t) {
        // Controls beyond the side's types are blanked, and a negative price is shown as 0.
        xSetCtrlText(kBpPrice + t, t < bpTypeCount() ? formatGold(std::max(cityProductionPrice(s, t), 0)) : "");
        xMarkCtrlDirty(kBpTypeFigure + t);
    }
    if (gBp.discount > 0)
        xSetCtrlText(kBpDiscount, formatTextNumber(xTextTable.xGetText(kBpDiscountText, 0), gBp.discount).c_str());
    xSetCtrlText(kBpGold, formatTextName(xTextTable.xGetText(kBpGoldText, 0), formatGold(g.Side[s].gold)).c_str());
}

bool openBuyProductionScreen(int city) {
    if (city < 0 || city >= std::min<int>(g.nCity, kCities)) return false;
    clearMoveUndo();
    gBp = BuyState{};
    gBp.city = city;
    // Needs the city set on the line before, as the free slot is found from its list.
    bpResetChoice();
    gBp.discount = getSideDiscount(g.currentSide);
    addCityChangeHook(refreshCityScreens);
    if (openScreenPopup(kBuyProductionLayout, bpEvent, bpRefresh, standardScreenCursor, bpNotify, bpDraw) != 0) {
        gBp = BuyState{};
        return false;
    }
    // Must come after the popup has opened: the fill returns at once unless this screen is on top.
    fillBuyProductionScreen(true);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void closeBuyProductionScreenFor(int city) {
    // Set first and taken back if the screen is on top; when it is covered, the request stays for
    // bpNotify. A request for another city is dropped while the screen is on top.
    gBp.pendingClose = true;
    gBp.pendingCity = city;
    if (!bpOnTop()) return;
    gBp.pendingClose = false;
    if (gBp.city != city) return;
    xScreenStack.xClosePopup();
    addStatusMessage(xTextTable.xGetText(kBpLostText, 0), 20);
    addStatusMessage(xTextTable.xGetText(kBpLostText, 1), 20);
}

void showPurchaseChange(int city, bool bought) {
    // A purchase for another city, or one that was not made, leaves the player's present choice
    // alone.
    if (!bought || !bpOnTop() || gBp.city != city) return;
    bpResetChoice();
    bpShowAgain();
}

int buyProductionType() { return gBp.type; }
int buyProductionSlot() { return gBp.slot; }
int buyProductionDiscount() { return gBp.discount; }
