// A computer side's attacks: a city of the side with an attack task
// (11..14) sends its armies against a target city (g.AiSide cityTarget)
// until its turns left (cityTurnsLeft) run out. Each computer turn the side
// plans (drops attacks that no longer make sense and forms or deletes
// attacks to reach its ideal number), checks each attacking city and moves
// its attackers along the city links, then counts the attacks down and
// plans again. Forming and deleting attacks also goes to the debug log.
// Every roll comes from the computer's generator (the local one).
#pragma once

// City tasks the planning reads and writes.
enum AttackCityTask : int {
    kCityTaskSearch = 2,
    kCityTaskNeutral = 3,
    kCityTaskActive = 5,       // 5..10 active
    kCityTaskActiveLast = 10,
    kCityTaskAttack = 11,      // 11..14 attacking
    kCityTaskAttackLast = 14,
    kCityTaskAttackHeld = 13,  // an attack that does not move
};

// A city of the side played, standing, with an attack task.
bool isAttackingCity(int city);
// The side in play, in contact with the side played and not itself, that
// it hates most (the hatred table rebuilt first; a roll of 1d100 each
// breaks equal hatred); -1 when there is none.
int mostHatedEnemy();

// The phase's three steps, in this order each computer turn.
void planAttacks();
void checkAttacks();
void decrementAttacks();

// The best pair of an attacking city and its target; false when there is
// none (the outs are then -1 or what `reverseAttack` kept).
bool chooseAttack(int& cityOut, int& targetOut);
// An attack formed from `chooseAttack`'s pair: task 11, the target, and
// 1d20 + 5 turns (1d10 + 5 for a side of controller 0).
bool formNewAttack();
// With fewer than 3 attacking cities: the side's non-attacking city nearest
// by path to an enemy city attacks it. Reports false even when it formed
// one, so one long attack at most forms per planning.
bool formLongAttack();
// The attacking city with the fewest turns left goes back to ACTIVE (the
// highest index first among equal counts). False when none attacks.
bool deleteAttack();
// Looks from the targets' side: the city not of the side (neutral or in
// contact) best linked to a free city of the side. The pair replaces the
// given one when the given target is none (-1) or the new target is not
// yet an attack target.
void reverseAttack(int& target, int& city);
// The city's armies that may attack, against the best legal linked enemy
// city (phase 1: only those within the stack's moves), or in phase 0 its
// own target when it is not linked. Returns 0 when nothing moved, else 100
// + the city attacked or headed for.
int checkAttackCity(int city, int phase);
// How strong a city's attackers are: half a stack (at least (limit + 1) / 2
// of them) or, in phase 0 only, a full one (the limit, or half a stack of
// a side whose income is below its upkeep).
struct AttackStack {
    bool half = false;
    bool full = false;
};
AttackStack attackStackOf(int count, int limit, int phase, bool pressed);
// Whether attackers with these odds may attack a linked city: a full stack
// always; half a stack above 74 on one of the first four links or one
// within its moves (not short); any stack from 90 within its moves; half a
// stack above 94.
bool mayAttackLink(const AttackStack& s, int odds, bool firstFour, bool isShort);
// The same for the city's own target when no link leads to it: a full
// stack; half a stack from 80; any stack from 95.
bool mayAttackTarget(const AttackStack& s, int odds);
// The city goes back to ACTIVE with no target and no turns left.
void endAttack(int city);
