// Small routines the computer player's planning shares: distances and map
// steps, city lookups, whether a city was reached by the last path search,
// combat odds, who is an enemy, the side's selected stack and the orders of
// its armies, and the mirroring of changed army, city and selection records
// to the other machines. Every routine works for the side being played
// (computerTurnState().aiSide) unless it takes a side. 10000 stands for an
// infinite distance.
#pragma once
#include <cstdint>

struct GameMessage;

constexpr int kAiFarAway = 10000;

// The straight-line distance, the square root of dx^2 + dy^2, truncated.
int computeDistance(int x1, int y1, int x2, int y2);
// The standing city (any, with `anyLevel`) whose 2 x 2 block holds (x, y),
// lowest index first, when the square is a city tile; -1 otherwise.
int findCityAtSquare(int x, int y, bool anyLevel);
// The city nearest to (x, y) in a straight line (razed ones only with
// `includeRazed`; mode 3 only the side's enemies), first of equal
// distances; -1 none.
int aiFindNearestCity(int x, int y, bool includeRazed, int mode);
constexpr int kNearestEnemyCity = 3;
// Over the twelve squares around the city, the one of the side's last path
// search with the smallest distance, a class-3 square (the path finder's
// kSquareClass3) before any other (then `viaOther` is 1): its square and
// cost (distance - 10). False when no square around it was reached. `side`
// may also be the scratch searcher (kPathScratchSide, game/rules/path.h).
bool cityReachable(int city, int& stepX, int& stepY, int& viaOther, int& cost, int side);
// Four times ten trial battles of the side's selected stack against the
// square (the local generator's draws): wins x 100 / 40, so a multiple of
// 2.5 rounded down.
int combatOdds(int x, int y);
// How many times combatOdds has run in this program: the benchmarks' count.
uint64_t combatOddsRuns();
// The distance to the nearest army of an enemy side (visible to the side
// under the hidden map); the nearest other side's army goes to `otherOut`
// (may be null). 10000 when there is none. The neutral side's armies are
// not counted.
int nearestEnemyArmyDistance(int x, int y, int* otherOut);
// Whether the side played counts `side` as an enemy: never itself; with
// the goal city (scenario kind 4) held more than one turn, exactly its
// holder; always the neutral side; else a side it is at war with.
bool isEnemySide(int side);
bool isFlyingArmy(int army, int side);
bool isVisibleToSide(int x, int y, int side);
// Under the hidden map: no square of the city's block and its ring is
// explored by the side played.
bool cityHiddenFromSide(int city);
// Some city of the side played has an attack task (11..14) aimed at `city`.
bool isAttackTarget(int city);
// Moves the target one square towards (x, y) on each axis where it is
// below (to stop beside a city's 2 x 2 block).
void squareTowards(int x, int y, int& tx, int& ty);
// The side's armies in use standing on the city's top-left square: their
// number; the first eight go into both lists (either may be null).
int countCityAttackers(int city, int16_t* armiesOut, int16_t* attackersOut);

// The side's selected stack becomes these armies (0 entries skipped, and
// armies not in use or of another side, and the armies that do not stand on
// the first listed army's square): the leader is the army with the
// highest type number (the first of equal ones); the stack is sorted,
// updated, listed and marked as a player's selection is, then mirrored.
void selectAiStack(const int16_t* armies8);
void selectArmyAlone(int army);
// The army and up to seven others of the side on its square with the same
// order and order city and no stack task.
void selectArmyGroup(int army);
// A bounded search from the selected leader's square with the selection's
// movement values.
bool searchFromLeader(int limit);
// The order bytes (order, city or other index, x, y) of every army of the
// selected stack; and of one army, zeroed.
void setArmyOrders(int order, int index, int x, int y);
void clearArmyOrder(int army);
// Every army of the side on the map with no order takes the nearest
// standing city as its home city (-1 when none stands).
void assignArmyHomeCities();
// The city builds something and has begun it (time left differs from the
// army type's build time).
bool isCityProducing(int city);

// After the computer player changes an army, a city or the selection: the
// change is shown here and, in a network game, the record goes to the other
// machines (ArmyRecord 422, CityRecord 423, ComputerState 449) with a tenth
// of a second's wait.
void refreshArmy(int army);
void refreshCity(int city);
void mirrorStackSelection();
// ComputerState (449) on the machines other than the host: the current
// side's selection takes the record's armies, count, moves and movement
// values and is sorted, updated, listed and marked. Dropped unless the count
// is 0..8 and every army named is 0 or one of the current side's in use.
void msgComputerState(const GameMessage& m);
// Whether a 44-byte ComputerState record may be applied to `side`.
bool computerStateFits(const uint8_t* record, int side);
