// The computer side's armies with orders, moved: each pass of a computer
// turn groups the armies that share a square and an order and walks them
// towards the order's destination; every move of the computer player goes
// through `executePlannedMove`, which reacts to what stopped it (a city to
// attack, an enemy square, the target reached).
#pragma once
#include <cstdint>

// Army order codes (the order byte of an army's computer fields).
enum ArmyOrder : int {
    kOrderNone = 0,
    kOrderWait = 1,
    kOrderSearch = 2,
    kOrderCityPoint = 3,   // to the order's square, on the way to its city
    kOrderCityDirect = 4,  // next to the order's city, to attack it
    kOrderCityMove = 5,    // into the order's city (its square + (1, 1))
    kOrderToPoint = 6,     // cleared when met
    kOrderPoint = 7,       // to the order's square
};

// Verdicts of the order checks.
enum OrderVerdict : int {
    kVerdictMoveOn = 0,
    kVerdictInCity = 1,
    kVerdictVoid = 2,
    kVerdictIntoOwnCity = 3,
    kVerdictAttackDirect = 4,
    kVerdictAttackNow = 5,
};

// A planned move repeats after a battle it won at most this often.
constexpr int kPlannedMoveRepeats = 16;

// One pass (0 or 1) over the side's armies with orders, lowest index first.
void moveComputerArmies(int pass);
// Moves the side's selected stack towards (x, y); 0 for a square off the
// map, else 1. Afterwards every city of the side that an army entered by
// its lower-right square is cleaned up again.
int executePlannedMove(int x, int y);
// Walks the side's army alone to (x, y) with order 7 when a path within its
// moves left reaches the square: true when it stands there afterwards (the
// caller clears the order). An army joins a stack only by such a walk.
bool walkArmyTo(int army, int x, int y);
// Orders 3 and 4: the destination and the verdict (0, 1, 2 or 5).
int checkCityOrder(int army, int order, int& x, int& y);
// Order 5: the destination (the city's square + (1, 1)) and the verdict
// (1, 2 or 4; 0 when the city is the side's).
int checkOwnCityOrder(int army, int& x, int& y);
// The army and up to seven more of the side on its square with its order
// bytes, all marked grouped; the count by which they would over-fill the
// destination (0 when they may go).
int groupOrderedArmies(int army, int x, int y, int16_t* list8);
void attackOrderedCity();
// Attacks the city from (x, y) next to it (war declared first on a side at
// peace); a won city is razed, pillaged or kept (`takenCityAction`).
void attackCity(int city, int x, int y);
// What the side does with a city it has just taken, given the city's
// production worth: its worth counts only for a computer controller other
// than 0 and outside its quest city (an occupy quest's city is kept whole);
// a raze quest's city is razed when the quest hero stands in it, another
// city when `isAggressiveTarget` says so; the goal city of a hill game is
// never razed. From worth 20 a level-1 city is pillaged, a level-2 city
// above 80, a level-3 city above 160.
struct TakenCityAction {
    int worth = 0;
    bool raze = false, questRaze = false, pillage = false;
};
TakenCityAction takenCityAction(int city, int productionWorth, int strict);
// The square of the ring around the city nearest in a straight line to the
// army (the city's own square for a bad army or city).
void squareNextToCity(int army, int city, int& x, int& y);
// War declared on the city's owner before an attack on a side at peace.
void declareWarBeforeAttack(int owner);
// The stack was stopped by an enemy square: attacks it; true when the
// battle was won and the listed armies still standing may go on.
bool stopAtEnemySquare(int16_t* list8);
