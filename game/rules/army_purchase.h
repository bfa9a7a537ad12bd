// The start-of-game army purchase, the part every machine shares: where a
// side may place a bought army, and the handlers of the placements, the
// removals and the purchase's barrier. The purchase popup (game/screens)
// keeps its choices in the same state, per machine.
//
// Contract: the host answers RequestPlaceBoughtArmy (360) with PlaceStartArmy
// (434) and RequestRemoveBoughtArmy (361) with RemoveStartArmy (435), the
// same values. 434 tests the square with the same inputs on every machine
// (the owner, the terrain, the side's explored bit, the room on the square
// and in the army table), so every machine creates the same army or none;
// an illegal square creates and sends nothing. Each machine keeps the
// armies 434 made per side, and 435 removes only one of them: the army it
// names, of the side, whose type is the value sent; the buying machine is
// refunded that type's price. Only the buying machine sends the 361 of an
// overspend (the army just made).
#pragma once
#include <cstdint>
#include <vector>

struct GameMessage;

struct ArmyPurchaseState {
    int16_t purchaseSide = 8;  // the side buying on this machine (8: none)
    int16_t budget = 0, spent = 0, boughtCount = 0;
    int16_t boughtOfType[8] = {};
    int16_t selectedType = -1;
    bool removeMode = false;
    bool hotSeatHide = false;
    bool popupOpen = false;
    bool autoPlacing = false;
    bool waiting = false;  // the network barrier's notice is up
    int16_t startSide = 0;
    uint8_t purchaseDone[8] = {};
    std::vector<int16_t> made[8];  // the armies 434 made, per side, in order
};
// This machine's purchase state, made on first use.
ArmyPurchaseState& armyPurchaseState();
void resetArmyPurchaseState();

// Whether `side` may place an army on squares of a terrain type: not on
// impassable ground (movement class 5), nor on water or its like (classes
// 1 and 4) unless one of the side's types flies. It only shades the map;
// `isLegalPurchaseSquare` decides a click.
bool legalTerrain(int side, int terrain);
// Whether an army of the side's type slot may be bought onto (x, y): a
// computer side anywhere; a human side on nobody's square or its own; not
// on water or its like unless the type flies or a road crosses it; not on
// impassable ground unless a road crosses it; with the hidden map, only on
// squares the side has explored; never into a neutral city.
bool isLegalPurchaseSquare(int side, int typeSlot, int x, int y);
// Whether 434 may create an army of the type there now: a legal square,
// fewer than a stack of the side's armies on it, a free slot in the army
// table, and a placement that lands on the square itself.
bool purchaseSquareHasRoom(int side, int typeSlot, int x, int y);
// The price of a side's type slot (0 for no type).
int purchasePrice(int side, int typeSlot);
// The number of type slots the side has (named types from slot 0, at most 8).
int purchaseTypeCount(int side);

// Handlers.
void msgPlaceStartArmy(int side, int typeSlot, int x, int y);  // 434
void msgRemoveStartArmy(int side, int army, int typeSlot);     // 435
void msgArmyPurchaseDone(const GameMessage& m);                // 509
void msgEndArmyPurchase();                                     // 510
// The barrier: the player's mark and the later players' moved down one;
// while the purchase waits, the check runs again.
void dropPlayerFromArmyPurchase(int player);
// Every player marked: the host sends EndArmyPurchase.
void checkArmyPurchaseBarrier();
void registerArmyPurchaseHandlers();
