/*
 * Keeps the purchase of starting armies in step between machines. Placement and removal messages
 * change the shared army table and a per-side list of bought armies, while money and counters move
 * only on the machine whose side is buying. A barrier collects one done mark per player, and the
 * host then sends the message that closes the wait and opens the purchase. The state lives in the
 * machine context and is made on first use.
 */
#include "game/rules/army_purchase.h"

#include <algorithm>
#include <memory>

#include "engine/core/debug_log.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/state/army_creation.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/side_sets.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kApTypeSlots = 8;
constexpr int kApImpassable = 5;

int apMoveClass(int terrain) {
    // The answer -1 covers terrain outside the loaded table. It equals no movement class, so the
    // tests for water and impassable ground both let it through.
    if (terrain < 0 || terrain >= kTerrainTypes || terrain >= gTerrainTable.typeCount) return -1;
    return gTerrainTable.type[terrain].moveClass;
}
bool apWaterLike(int cls) { return cls == 1 || cls == 4; }

const ArmyTypeRecord* apType(int side, int slot) {
    if (side < 0 || side >= kSides || slot < 0 || slot >= kApTypeSlots) return nullptr;
    const ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
    // An empty short name marks an unused slot, which callers see as no type.
    return t.shortName[0] ? &t : nullptr;
}

bool apSideFlies(int side) {
    for (int slot = 0; slot < kApTypeSlots; ++slot)
        if (const ArmyTypeRecord* t = apType(side, slot); t && t->moveKind == kMoveFlies) return true;
    return false;
}

// Slot 0 is never handed out, so 0 can mean that the table is full.
int apFirstFreeArmy() {
    for (int i = 1; i < kArmySlots; ++i)
        if (!g.Army[i].inUse()) return i;
    return 0;
}

int apSideArmiesAt(int side, int x, int y) {
    int n = 0;
    for (int a = 1; a < std::min<int>(g.nArmy, kArmySlots); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.owner() == side && r.x == x && r.y == y) ++n;
    }
    return n;
}

// At least one player is counted, so the barrier never passes without a single mark.
int apPlayers() { return std::clamp(playerCount(), 1, kSides); }

}  // namespace

ArmyPurchaseState& armyPurchaseState() {
    if (!gMachine.armyPurchase) gMachine.armyPurchase = std::make_shared<ArmyPurchaseState>();
    return *gMachine.armyPurchase;
}

// The old state is replaced, not cleared; a reference taken from armyPurchaseState before this
// call must not be used after it.
void resetArmyPurchaseState() { gMachine.armyPurchase = std::make_shared<ArmyPurchaseState>(); }

int purchasePrice(int side, int typeSlot) {
    const ArmyTypeRecord* t = apType(side, typeSlot);
    return t ? std::max<int>(0, t->price) : 0;
}

int purchaseTypeCount(int side) {
    // Counting stops at the first gap: with slots 0, 1 and 3 named the answer is 2.
    int n = 0;
    while (n < kApTypeSlots && apType(side, n)) ++n;
    return n;
}

bool legalTerrain(int side, int terrain) {
    const int cls = apMoveClass(terrain);
    if (cls == kApImpassable) return false;
    if (apWaterLike(cls)) return apSideFlies(side);
    return true;
}

bool isLegalPurchaseSquare(int side, int typeSlot, int x, int y) {
    const MapCell* cell = mapCellAt(x, y);
    const ArmyTypeRecord* type = apType(side, typeSlot);
    if (!cell || !type) return false;
    // A computer side skips the tests of owner, terrain and exploration, but still needs an
    // existing square and type.
    if (g.Side[side].control != kControlHuman) return true;
    const int owner = cell->owner();
    if (owner < kSides && owner != side) return false;
    const int cls = apMoveClass(cell->terrain());
    const bool road = cell->feature() == int(kFeatureRoad);
    if (type->moveKind != kMoveFlies && !road && apWaterLike(cls)) return false;
    if (cls == kApImpassable && !road) return false;
    if (hiddenMapOn() && !cell->exploredBy(side)) return false;
    return !(owner == kNoSide && cell->feature() == int(kFeatureCity));
}

bool purchaseSquareHasRoom(int side, int typeSlot, int x, int y) {
    if (!isLegalPurchaseSquare(side, typeSlot, x, y)) return false;
    if (apSideArmiesAt(side, x, y) >= stackLimitOf(side) || apFirstFreeArmy() == 0) return false;
    int px = -1, py = -1;
    const bool flies = apType(side, typeSlot)->moveKind == kMoveFlies;
    // The placement may settle on a neighbouring square when the wanted one does not suit; such a
    // result counts as no room.
    return placeArmyNearSquare(side, x, y, &px, &py, flies) && px == x && py == y;
}

void msgPlaceStartArmy(int side, int typeSlot, int x, int y) {
    if (!purchaseSquareHasRoom(side, typeSlot, x, y)) {
        xLog(0, "army purchase: side %d's type %d not placed at (%d, %d)\n", side, typeSlot, x, y);
        return;
    }
    // The slot is looked up before the creation, because the result of createArmy is only tested
    // for success. The check that the slot is in use afterwards confirms that the army landed
    // there.
    const int army = apFirstFreeArmy();
    if (createArmy(side, x, y, typeSlot, 1, false, false) != 1 || !g.Army[army].inUse()) return;
    ArmyPurchaseState& st = armyPurchaseState();
    st.made[side].push_back(int16_t(army));
    if (side == st.purchaseSide) {
        const int price = purchasePrice(side, typeSlot);
        st.spent = int16_t(st.spent + price);
        ++st.boughtCount;
        ++st.boughtOfType[typeSlot];
        // The chosen type is dropped once the rest cannot pay for another: a budget of 100 with 80
        // spent leaves 20, too little for a price of 30.
        if (st.selectedType >= 0 && st.budget - st.spent < purchasePrice(side, st.selectedType)) st.selectedType = -1;
        // Another request was on its way: the army just made goes back.
        if (st.spent > st.budget) sendRequestRemoveBoughtArmy(side, army, typeSlot);
    }
    presenter().refreshArmyPurchase();
}

void msgRemoveStartArmy(int side, int army, int typeSlot) {
    if (side < 0 || side >= kSides || army < 1 || army >= kArmySlots) return;
    ArmyPurchaseState& st = armyPurchaseState();
    auto& made = st.made[side];
    const auto it = std::find(made.begin(), made.end(), int16_t(army));
    const ArmyRecord& a = g.Army[army];
    // The number alone is not enough, since a slot can be reused: the army must also be on the
    // side's list, alive, owned by the side and of the type named, or the refund would be wrong.
    if (it == made.end() || !a.inUse() || a.owner() != side || a.type() != typeSlot) {
        xLog(0, "army purchase: army %d is not a bought army of side %d\n", army, side);
        return;
    }
    // The position is copied first because the record is deleted before the square is tidied.
    const int x = a.x, y = a.y;
    made.erase(it);
    deleteArmy(army, true);
    if (side == st.purchaseSide && typeSlot >= 0 && typeSlot < kApTypeSlots) {
        st.spent = int16_t(std::max(0, st.spent - purchasePrice(side, typeSlot)));
        st.boughtCount = int16_t(std::max(0, st.boughtCount - 1));
        st.boughtOfType[typeSlot] = int16_t(std::max(0, st.boughtOfType[typeSlot] - 1));
    }
    // The square is released only when no other army stands there. Its owner then becomes that of
    // a standing city, if there is one.
    if (MapCell* c = mapCellAt(x, y); c && findArmiesAt(x, y, nullptr) == 0) {
        c->setOccupied(false);
        c->setOwner(standingCityOwnerAt(x, y));
    }
    presenter().refreshArmyPurchase();
}

void checkArmyPurchaseBarrier() {
    ArmyPurchaseState& st = armyPurchaseState();
    for (int p = 0; p < apPlayers(); ++p)
        if (!st.purchaseDone[p]) return;
    // Each machine gathers the marks, but only player 0 announces the end, and only while its own
    // wait is on.
    if (ownPlayer() == 0 && st.waiting) sendEndArmyPurchase();
}

void msgArmyPurchaseDone(const GameMessage& m) {
    if (m.sender < 0 || m.sender >= kSides) return;
    armyPurchaseState().purchaseDone[m.sender] = 1;
    checkArmyPurchaseBarrier();
}

void msgEndArmyPurchase() {
    ArmyPurchaseState& st = armyPurchaseState();
    // A second end message finds the wait already over and does nothing, so the purchase is not
    // opened twice.
    if (!st.waiting) return;
    // The marks are cleared before the purchase runs, so the next barrier starts from none.
    std::fill(std::begin(st.purchaseDone), std::end(st.purchaseDone), uint8_t(0));
    st.waiting = false;
    presenter().closeNoticeScreen();
    presenter().runArmyPurchase(st.startSide);
}

void dropPlayerFromArmyPurchase(int player) {
    ArmyPurchaseState& st = armyPurchaseState();
    if (player < 0 || player >= kSides) return;
    // Marks follow the players' new numbers: when player 2 leaves, the mark of player 3 moves to
    // place 2.
    for (int p = player; p + 1 < kSides; ++p) st.purchaseDone[p] = st.purchaseDone[p + 1];
    st.purchaseDone[kSides - 1] = 0;
    // The player who left may have been the last one awaited, so the barrier is tested again.
    if (st.waiting) checkArmyPurchaseBarrier();
}

void registerArmyPurchaseHandlers() {
    on<434, msgPlaceStartArmy>();
    on<435, msgRemoveStartArmy>();
    // This handler takes the whole message because it needs the sender; the others receive
    // unpacked values.
    setMessageHandler(509, msgArmyPurchaseDone);
    on<510, msgEndArmyPurchase>();
    addPlayerLeftHook(dropPlayerFromArmyPurchase);
}
