/*
 * Leads the human sides of this machine, one after another, through spending their start budget on
 * armies. A pass in runArmyPurchase picks the next side, resets the shared armyPurchaseState,
 * shades the ground that side may not use and opens the popup; Done arms a timer that starts the
 * pass for the following side, and a pass that finds nobody ends in apFinish. Clicks and the
 * automatic placement change no army and no money here: they send requests, and
 * refreshArmyPurchase shows the state again afterwards. The shading borrows the map's fog bits, so
 * it has to be cleared before the game's own visibility is set up.
 */
#include "game/screens/army_purchase.h"

#include <algorithm>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/army_purchase.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_calls.h"
#include "game/screens/army_info.h"
#include "game/screens/main_screen.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/view_layout.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

// Three runs of eight ids hold one control for each type slot: labels 13-20, buttons 24-31 and
// figures 40-47. The labels end right before 21 and the buttons right before 32, so kApSlots
// cannot grow without new ids.
enum : int32_t {
    kApBudget = 3,
    kApSpent = 4,
    kApFirstTypeLabel = 13,
    kApRemoveCheck = 21,
    kApStrategicArea = 22,
    kApMapArea = 23,
    kApFirstTypeButton = 24,
    kApDone = 32,
    kApPlaceAll = 33,
    kApSideName = 35,
    kApShield = 36,
    kApMapItem = 37,
    kApStrategicItem = 38,
    kApFirstFigure = 40,
};
constexpr int kApSlots = 8;
// The side number is added to each base frame. A slot without a type uses 34 + 8 = 42, just below
// the chosen frames that begin at 43.
constexpr int kApShieldFrame = 17, kApSlotFrame = 34, kApChosenFrame = 43;
constexpr int kApPlacementMode = 3;
constexpr int kApViewX = 279, kApViewY = 79, kApViewW = 288, kApViewH = 240;
constexpr int kApStratX = 42, kApStratY = 79, kApStratW = 100, kApStratH = 125;
constexpr int kApBudgetText = 121, kApSpentText = 122, kApTypeText = 123, kApHandOverText = 124;
constexpr int kApWaitTitle = 461, kApWaitText = 37;
constexpr int kApAutoLimit = 500;
// The engine timer slot of the deferred next pass (0, 1 and 3 are taken).
constexpr int kApTimerSlot = 2;
// Carries the side from the Done button to apNextPass, since the timer callback takes no argument.
int gApNextSide = 0;

MapView& apView() {
    static MapView view;
    return view;
}
StrategicMapView& apOverview() {
    static StrategicMapView view;
    return view;
}

// Differs from popupOpen: the popup may be open but covered by another screen. The depth is tested
// first, so no screen id is asked of an empty stack.
bool apOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kScreenPurchase; }
bool apNetworked() { return playerCount() > 1; }

// The count comes from the game record; the clamp keeps every loop over g.City inside the table.
int apCityCount() { return std::clamp<int>(g.nCity, 0, kCities); }

bool apPlaysHere(int side) {
    const SideRecord& s = g.Side[side];
    // netPlayer counts only in a network game. On a single machine every human side still playing
    // is played here.
    return s.present && s.playing && s.control == kControlHuman && (!apNetworked() || s.netPlayer == ownPlayer());
}

// The not-allowed shading (the fog bit the map view shows while the popup
// is on top) for the buying side, everywhere.
void apShade(int side) {
    // Called with kSides, the first test fails for every cell and the whole map is cleared, which
    // is how apFinish removes the shading.
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y)) c->setFogged(side < kSides && !legalTerrain(side, c->terrain()));
}

void apRedrawMaps() {
    apOverview().redrawMode(kApPlacementMode, -1);
    apView().invalidate();
    // The calls below name a control by id alone, so they are made only while this popup is the
    // top screen. The two views above are marked either way.
    if (!apOnTop()) return;
    xMarkCtrlDirty(kApMapItem);
    xMarkCtrlDirty(kApStrategicItem);
    xScreenStack.xRedrawDirty();
}

void apFill() {
    const ArmyPurchaseState& st = armyPurchaseState();
    const int side = st.purchaseSide;
    // Does nothing while the popup is covered or no side is buying; apNotify fills it again once
    // it is uncovered.
    if (side < 0 || side >= kSides || !apOnTop()) return;
    xSetCtrlText(kApSideName, rec::nameOf(g.Side[side].name).c_str());
    xSetCtrlCheck(kApRemoveCheck, st.removeMode ? 1 : 0);
    xSetCtrlImage(kApShield, kApShieldFrame + side);
    xSetCtrlText(kApBudget, formatTextNumber(xTextTable.xGetText(kApBudgetText, 0), st.budget - st.spent).c_str());
    xSetCtrlText(kApSpent,
                 formatTextNumbers(xTextTable.xGetText(kApSpentText, 0), {long(st.spent), long(st.boughtCount)}).c_str());
    for (int32_t id : {kApRemoveCheck, kApStrategicArea, kApMapArea, kApDone, kApPlaceAll}) xSetCtrlState(id, 0);
    const int types = purchaseTypeCount(side);
    for (int k = 0; k < kApSlots; ++k) {
        const bool exists = k < types;
        xSetCtrlText(kApFirstTypeLabel + k,
                     exists ? formatTextNumbers(xTextTable.xGetText(kApTypeText, 0),
                                                {long(st.boughtOfType[k]), long(purchasePrice(side, k))})
                                  .c_str()
                            : "");
        // The test for existence comes first so that no price is asked for a slot beyond the
        // side's types. With a budget of 100 and 30 spent, a type at 70 can still be bought and
        // one at 71 gets state 2.
        const bool affordable = exists && st.budget - st.spent >= purchasePrice(side, k);
        xSetCtrlState(kApFirstTypeButton + k, affordable ? 0 : 2);
        // The figure changes with the choice and with the money left, so it is drawn again along
        // with its button.
        xMarkCtrlDirty(kApFirstFigure + k);
    }
    xScreenStack.xRedrawDirty();
}

void apDrawSlot(int k, int x, int y) {
    const ArmyPurchaseState& st = armyPurchaseState();
    const int side = st.purchaseSide;
    if (side < 0 || side >= kSides) return;
    if (k >= purchaseTypeCount(side)) {
        drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, int16_t(side), int16_t(kApSlotFrame + 8));
        return;
    }
    // Must stay the same test as in apFill, or the figure and its button would disagree.
    const bool affordable = st.budget - st.spent >= purchasePrice(side, k);
    // For side 2 the chosen slot gets frame 43 + 2 = 45 and the others 34 + 2 = 36.
    const int frame = (k == st.selectedType ? kApChosenFrame : kApSlotFrame) + side;
    drawArmyFigure(int16_t(x), int16_t(y), int16_t(k), int16_t(side), int16_t(frame), 0, affordable ? -1 : 1);
}

void apDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kApMapItem) {
        apView().render();
    } else if (id == kApStrategicItem) {
        apOverview().requestRedraw();
        apOverview().draw(true, x, y);
    } else if (id >= kApFirstFigure && id < kApFirstFigure + kApSlots) {
        apDrawSlot(id - kApFirstFigure, x, y);
    }
}

void apRefresh(xcScreen*) { apFill(); }

// The buying side's last bought army on a square (0 none).
int apLastBoughtAt(int side, int x, int y) {
    // Searched from the back so that the newest purchase is found first. An entry whose army is no
    // longer in use or stands elsewhere is passed over, so the list may hold outdated numbers. The
    // side must be a valid index.
    const auto& made = armyPurchaseState().made[side];
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        const ArmyRecord& a = g.Army[*it];
        if (a.inUse() && a.x == x && a.y == y) return *it;
    }
    return 0;
}

void apClickSquare(int px, int py) {
    ArmyPurchaseState& st = armyPurchaseState();
    const int side = st.purchaseSide;
    if (side < 0 || side >= kSides) return;
    int x = -1, y = -1;
    apView().pixelToSquare(px, py, x, y);
    const MapCell* cell = mapCellAt(x, y);
    if (!cell) return;
    // Remove mode goes before the chosen type: while it is on, a click never buys. Each click asks
    // for one army to go, the newest on that square.
    if (st.removeMode) {
        if (const int army = apLastBoughtAt(side, x, y)) sendRequestRemoveBoughtArmy(side, army, g.Army[army].type());
        return;
    }
    const int slot = st.selectedType;
    // A slot of -1 means no type is chosen, and it is ruled out before a price is looked up with
    // it.
    if (slot < 0 || st.budget - st.spent < purchasePrice(side, slot)) return;
    // legalTerrain is also what apShade draws by, so a click on shaded ground is refused here.
    if (!isLegalPurchaseSquare(side, slot, x, y) || !legalTerrain(side, cell->terrain())) return;
    sendRequestPlaceBoughtArmy(side, slot, x, y);
}

void apCentreOn(int px, int py) {
    int x = 0, y = 0;
    apOverview().pixelToMap(px, py, &x, &y, nullptr, nullptr);
    apView().centreOn(x, y);
    apRedrawMaps();
}

void apNextPass() {
    // Cleared before the pass starts, so the callback runs once and cannot wipe a timer that the
    // new pass sets in the same slot.
    xTimer.xSetCallback(kApTimerSlot, nullptr, 0);
    // The side is at least 1 here, so this goes straight to runArmyPurchase without meeting the
    // other machines again.
    startArmyPurchase(gApNextSide);
}

uint16_t apEvent(xcEvent* ev) {
    ArmyPurchaseState& st = armyPurchaseState();
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id >= kApFirstTypeButton && ev->id < kApFirstTypeButton + kApSlots) {
                const int k = ev->id - kApFirstTypeButton;
                // Pressing the chosen type again drops the choice: with 2 chosen, button 2 gives
                // -1 and button 3 gives 3.
                st.selectedType = int16_t(st.selectedType == k ? -1 : k);
                apFill();
            } else if (ev->id == kApDone) {
                // The next pass opens other screens: it runs from the timer,
                // once this popup's event is over.
                gApNextSide = st.purchaseSide + 1;
                xTimer.xSetCallback(kApTimerSlot, apNextPass, 1);
            } else if (ev->id == kApPlaceAll) {
                autoPlaceArmies(st.purchaseSide);
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kApRemoveCheck) {
                st.removeMode = ev->value != 0;
                apFill();
            }
            return 0;
        case xEV_KEY: {
            // Indexed by key id minus 128: 128 scrolls up, 129 down, 130 left and 131 right, one
            // step at a time.
            static const int kDx[4] = {0, 0, -1, 1}, kDy[4] = {-1, 1, 0, 0};
            if (ev->id >= 128 && ev->id <= 131) {
                apView().scrollBy(kDx[ev->id - 128], kDy[ev->id - 128], 0, 0);
                apRedrawMaps();
            } else {
                commonScreenEvent(*ev, kScreenshotStep);
            }
            return 0;
        }
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            // The event's point is the popup's own, as the views' places are.
            if (ev->id == kApStrategicArea) apCentreOn(ev->x, ev->y);
            else if (ev->id == kApMapArea && ev->type == xEV_HOT_PRESSED) apClickSquare(ev->x, ev->y);
            return 0;
        case xEV_TICK:
            // The view is reset when the popup closes, so a tick must not render it before it is
            // set up again.
            if (apView().isSetUp()) apView().render();
            return 0;
        case xEV_HELP:
            if (ev->id >= kApFirstTypeButton && ev->id < kApFirstTypeButton + kApSlots &&
                st.purchaseSide >= 0 && st.purchaseSide < kSides) {
                showArmyTypeOfSide(ev->x, ev->y, st.purchaseSide, ev->id - kApFirstTypeButton);
                return 0;
            }
            commonScreenEvent(*ev, kHelpStep);
            return 0;
        default: return 0;
    }
}

void apNotify(int32_t code) {
    ArmyPurchaseState& st = armyPurchaseState();
    if (code == xNOTIFY_CLOSED) {
        // Done here too because the popup can close by a way other than apClose.
        st.popupOpen = false;
        apView().reset();
    }
    standardScreenNotify(code);
    // Fills in what changed while the popup was covered, when apFill returned without doing
    // anything.
    if (code == xNOTIFY_UNCOVERED) apFill();
}

void apClose() {
    // Only the top popup can be closed this way. The flag and the view are reset in any case, so
    // this may also be called when the popup never opened, as after a failed apOpen.
    if (apOnTop()) xScreenStack.xClosePopup();
    armyPurchaseState().popupOpen = false;
    apView().reset();
}

// The end of the purchase on this machine: the game begins.
void apFinish() {
    ArmyPurchaseState& st = armyPurchaseState();
    apClose();
    // 8 stands for no buying side; filling, slot drawing and map clicks all return early on it.
    st.purchaseSide = 8;
    g.startArmiesPlaced = 1;
    // Has to precede initMapVisibility: clearing the fog bits afterwards would undo whatever that
    // had set in them.
    apShade(kSides);
    initMapVisibility();
    layoutGameViews();
    xLog(0, "army purchase: done\n");
    openMainScreen(0);
}

bool apOpen() {
    ArmyPurchaseState& st = armyPurchaseState();
    // A popup left open by the previous side is used again, and its views keep their set-up.
    if (st.popupOpen) return true;
    if (openScreenPopup(kArmyPurchaseLayout, apEvent, apRefresh, screenCursor, apNotify, apDraw) != 0) {
        xLog(1, "army purchase: popup %d does not open\n", kArmyPurchaseLayout);
        return false;
    }
    st.popupOpen = true;
    // Within the popup: its drawing is placed by the popup's origin.
    apView().setup(kApViewX, kApViewY, kApViewW, kApViewH, nullptr);
    apOverview().init(kApStratX, kApStratY, kApStratW, kApStratH, &apView(), nullptr);
    return true;
}

int apCheapest(int side) {
    int best = -1;
    for (int k = 0; k < purchaseTypeCount(side); ++k) {
        const int p = purchasePrice(side, k);
        // Keeps the index, not the price, and skips types priced 0 or less. The strict comparison
        // leaves a tie with the lower index: prices 8, 5, 5 give 1. Without any priced type the
        // result is -1.
        if (p > 0 && (best < 0 || p < purchasePrice(side, best))) best = k;
    }
    return best;
}

int apDearestWithin(int side, int money) {
    int best = -1;
    for (int k = 0; k < purchaseTypeCount(side); ++k) {
        const int p = purchasePrice(side, k);
        // With prices 4, 9, 12 and 10 to spend this yields index 1; with 3 to spend nothing fits
        // and -1 is returned.
        if (p > 0 && p <= money && (best < 0 || p > purchasePrice(side, best))) best = k;
    }
    return best;
}

int apArmiesOnCity(int city) {
    const CityRecord& c = g.City[city];
    int n = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) n += findArmiesAt(c.x + dx, c.y + dy, nullptr);
    return n;
}

// The first of a city's four squares where an army of the type may go now.
bool apCitySquare(int side, int city, int type, int& x, int& y) {
    // Callers pass a side's capital unchecked, so a number outside the table is turned away here.
    // x and y are written only when a square is found.
    if (city < 0 || city >= apCityCount()) return false;
    const CityRecord& c = g.City[city];
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (purchaseSquareHasRoom(side, type, c.x + dx, c.y + dy)) {
                x = c.x + dx;
                y = c.y + dy;
                return true;
            }
    return false;
}

// One army asked for; a network game gives the host's answer a moment.
void apBuy(int side, int type, int x, int y) {
    sendRequestPlaceBoughtArmy(side, type, x, y);
    // autoPlaceArmies chooses its next city by the armies in the record, so the answer should have
    // arrived before it counts again.
    if (apNetworked()) xTimer.xWait(1, 2, 1);
}

}  // namespace

bool armyPurchaseOpen() { return armyPurchaseState().popupOpen; }

void refreshArmyPurchase() {
    if (!armyPurchaseState().popupOpen) return;
    // Both maps are marked even while the popup is covered. The dirty controls need no redraw call
    // here, as apFill ends with one.
    apView().invalidate();
    apOverview().redrawMode(kApPlacementMode, -1);
    if (apOnTop()) {
        xMarkCtrlDirty(kApMapItem);
        xMarkCtrlDirty(kApStrategicItem);
    }
    apFill();
}

void autoPlaceArmies(int side) {
    ArmyPurchaseState& st = armyPurchaseState();
    if (side < 0 || side >= kSides || st.autoPlacing) return;
    // Turns away a nested call until the last line clears it; two runs at once would both spend
    // the same money.
    st.autoPlacing = true;
    const bool buying = side == st.purchaseSide;
    // The buying side has only its remainder left, any other side its full start budget. From here
    // on this local copy is lowered with each request, whether or not the request is granted.
    int money = buying ? st.budget - st.spent : g.Options.startBudget[side];
    const int capital = g.Side[side].capital;
    const int cheapest = apCheapest(side);
    int x = 0, y = 0;
    // First stage, one cheapest army for each city. With 20 to spend at price 4, a capital and
    // three other cities with room take 16, and the last 4 go to the second stage.
    if (cheapest >= 0 && money >= purchasePrice(side, cheapest)) {
        const int price = purchasePrice(side, cheapest);
        if (apCitySquare(side, capital, cheapest, x, y)) {
            apBuy(side, cheapest, x, y);
            money -= price;
        }
        for (int c = 0; c < apCityCount() && money >= price; ++c) {
            if (c == capital || g.City[c].owner != side || !apCitySquare(side, c, cheapest, x, y)) continue;
            apBuy(side, cheapest, x, y);
            money -= price;
        }
    }
    // Second stage: the type is chosen anew each round because the money shrinks. The round limit
    // bounds the loop whatever the budget, and a pending quit ends it early.
    for (int n = 0; n < kApAutoLimit && money >= 1 && !xQuitPending(); ++n) {
        const int type = apDearestWithin(side, money);
        if (type < 0) break;
        int city = capital;
        // Without a valid capital the count starts so high that any owned city beats it. The
        // strict comparison below leaves ties with the capital, then with the lower city number:
        // counts of 3, 2 and 2 choose the first city with 2.
        int fewest = capital >= 0 && capital < apCityCount() ? apArmiesOnCity(capital) : 1 << 30;
        for (int c = 0; c < apCityCount(); ++c) {
            if (c == capital || g.City[c].owner != side) continue;
            const int here = apArmiesOnCity(c);
            if (here < fewest) {
                fewest = here;
                city = c;
            }
        }
        // Ends the whole loop, not just the round: nothing has changed, so the next round would
        // pick the same city and type. It also covers a side with no city at all.
        if (!apCitySquare(side, city, type, x, y)) break;
        apBuy(side, type, x, y);
        money -= purchasePrice(side, type);
    }
    st.autoPlacing = false;
}

void runArmyPurchase(int fromSide) {
    ArmyPurchaseState& st = armyPurchaseState();
    int humans = 0;
    for (int s = 0; s < kSides; ++s) humans += apPlaysHere(s) ? 1 : 0;
    // The map is hidden between turns only if several people share this machine and at least one
    // of the two option bits is set.
    st.hotSeatHide = humans > 1 && (g.Options.byte[2] & 0x30) != 0;
    st.selectedType = -1;
    st.removeMode = false;
    st.spent = st.boughtCount = st.budget = 0;
    std::fill(std::begin(st.boughtOfType), std::end(st.boughtOfType), int16_t(0));
    // Set before the sides are placed automatically, so that autoPlaceArmies takes none of them
    // for the buying side and gives each its full start budget.
    st.purchaseSide = 8;
    const bool placeAll = (g.Options.byte[3] & 0x01) != 0;
    // Later passes start from side 1 or higher, so player 0 places these sides once. With placeAll
    // the human sides are placed too, no buyer is looked for and the purchase ends in this same
    // pass.
    if (ownPlayer() == 0 && fromSide == 0)
        for (int s = 0; s < kSides; ++s) {
            const SideRecord& r = g.Side[s];
            if (r.present && r.playing && (r.control != kControlHuman || placeAll)) autoPlaceArmies(s);
        }
    if (!placeAll)
        for (int s = std::max(0, fromSide); s < kSides && st.purchaseSide == 8; ++s)
            if (apPlaysHere(s)) st.purchaseSide = int16_t(s);
    gViewMode = 2;
    if (st.purchaseSide >= kSides) {
        apFinish();
        return;
    }
    const int side = st.purchaseSide;
    g.currentSide = int16_t(side);
    g.viewingSide = int16_t(side);
    st.budget = g.Options.startBudget[side];
    if (st.budget < 0) {
        apFinish();
        return;
    }
    xLog(0, "army purchase: side %d buys for %d\n", side, int(st.budget));
    if (st.hotSeatHide) {
        // Takes the previous side's map off the screen before the notice appears. It also lowers
        // the open flag, so that apOpen below builds the popup afresh.
        apClose();
        xLog(0, "army purchase: the map is hidden until side %d's player is there\n", side);
        openNoticeScreen(rec::nameOf(g.Side[side].name).c_str(), xTextTable.xGetText(kApHandOverText, 0));
    }
    apShade(side);
    applyFogBits(side, false);
    // Without the popup nobody could press Done, so the purchase is ended instead of leaving the
    // game waiting.
    if (!apOpen()) {
        apFinish();
        return;
    }
    if (g.Side[side].capital >= 0 && g.Side[side].capital < apCityCount())
        apView().centreOn(g.City[g.Side[side].capital].x, g.City[g.Side[side].capital].y);
    refreshArmyPurchase();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void startArmyPurchase(int fromSide) {
    noteTurnCall("startArmyPurchase");
    ArmyPurchaseState& st = armyPurchaseState();
    if (!apNetworked() || fromSide != 0) {
        runArmyPurchase(fromSide);
        return;
    }
    // The waiting state and the notice are in place before the message goes out, so even an
    // immediate answer finds them. This call returns without running a pass.
    st.startSide = 0;
    st.waiting = true;
    openNoticeScreen(xTextTable.xGetText(kApWaitTitle, 0), xTextTable.xGetText(kApWaitText, 0), 0, 0, 0, 1);
    sendArmyPurchaseDone();
}
