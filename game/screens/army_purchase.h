// The start-of-game army purchase popup (popup 10, control list 13, so it
// reports itself as screen 13, `kScreenPurchase`, whose fog the map view
// shows as the shading of ground the side may not buy onto).
//
// Contract: a new game whose start armies are bought opens no main game
// screen until the purchase is over: `startArmyPurchase(0)` runs the first
// pass (in a network game after every machine reached it), each pass lets
// the next side this machine plays buy, and when none is left the armies
// count as placed, the shading is cleared, the map's visibility is set up,
// the game's views are laid out again and the main game screen opens for
// the new game. The computer sides (every side, with the option that
// places all) are placed by the host alone. The popup has its own small
// map view and overview, which share the main ones' pictures: only one of
// them is on the screen at a time.
#pragma once

inline constexpr int kArmyPurchaseLayout = 10;

// Entry: a pass from side `fromSide` on; from side 0 in a network game the
// machines first meet (ArmyPurchaseDone, EndArmyPurchase).
void startArmyPurchase(int fromSide);
// One pass: the host places the computer sides (fromSide 0), then the first
// side from `fromSide` on that a human plays here buys in the popup; none
// left ends the purchase.
void runArmyPurchase(int fromSide);
// Spends what is left of the side's budget: the cheapest type in the
// capital and then in each other city while the money lasts, then the
// dearest type that fits in whichever city (the capital, or another with
// fewer armies on its four squares) until nothing fits or no square there
// has room. Each army is a request to the host; a network game waits a
// moment after each. Not re-entered.
void autoPlaceArmies(int side);
// The popup filled again (after a placement or removal); nothing when it
// is not open.
void refreshArmyPurchase();
// Whether the popup is open.
bool armyPurchaseOpen();
