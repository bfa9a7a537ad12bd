// The army table g.Army: handing out and freeing slots, removing an army
// with everything that hangs on it (remembered stacks, the selection, a
// hero's spells and items), the leader of a stack, group ids, army sounds
// and the disbanding of a stack. Slot 0 is never handed out; g.nArmy is one
// more than the highest slot ever used.
//
// Handlers that take an army refuse an index outside 1..g.nArmy - 1 or a
// slot not in use, whatever the sender checked.
#pragma once
#include "game/state/army.h"
#include "game/state/army_type.h"

constexpr int kStackLimit = 8;  // armies a square may hold

// Whether `army` names a slot of the table that is in use.
bool armyInUse(int army);
// The armies a side may stack on one square.
int stackLimitOf(int side);
// The army-type record an army follows: the side's type, or the summonable
// type when the army's type number indexes that table; null when neither
// holds the number.
const ArmyTypeRecord* armyTypeOf(const ArmyRecord& a);

// The first free slot, initialised, owned by `side`, active and in use;
// null when slots 1..999 are all taken. The caller sets position, kind,
// moves and hero.
ArmyRecord* allocArmy(int side);
// The slot number of a record of g.Army.
int armyIndexOf(const ArmyRecord* a);
// Resets the per-turn and status fields.
void initArmyRecord(ArmyRecord& a);
// Removes an army: disbanded (true) or killed. A hero's items are dropped
// where it stood, or lost at sea; a side-colour artifact lost at sea drifts
// ashore.
void deleteArmy(int army, bool disbanded);
// A side-colour artifact lost at sea at (x, y) walks ashore: a random walk
// from (x, y), each step longer the longer it walks, drawn from the turn
// seed's generator for the item (`deriveTurnSeed(kSeedItemDrift, item)`),
// so every machine finds the same square without touching the shared dice;
// the first square not of water or an impassable class takes it. After
// kDriftAttempts steps it goes to its side's capital instead; without one
// it stays lost.
void driftArtifactAshore(int item, int x, int y);
// The leader of the armies at (x, y) (the first of the highest army-type
// order value of the first army's side); 0 when none. `count` gets the
// number of armies there.
int findStackLeader(int x, int y, int* count);
// The smallest group id 2..254 that no army of the side on the map bears;
// 0 when all are taken. `alsoTaken` (count ids) lists ids a dialog's copy
// of a stack uses beside them.
int findFreeGroupId(int side, const int16_t* alsoTaken = nullptr, int count = 0);
// Handler of ClearLoneGroupIds: an army of the side alone in its group
// leaves it.
void clearLoneGroupIds(int side);
// Plays the army's sound for an event, when its type has one.
void playArmySound(int army, int event);

constexpr int kDisbandQuestionText = 251;
constexpr int kDisbandedText = 252;
constexpr int kDrownedItemCue = 13;
constexpr int kArmySoundCue = 9;
// The attempts of a drowned artifact's drift before it goes to its side's
// capital.
constexpr int kDriftAttempts = 1000;
