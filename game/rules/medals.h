// Medals after a won battle: the host may award one medal to one army of the
// winning stack (AwardMedal, 408); every machine raises the army's medal
// count (bits 0-2 of its flags word, 0-4), and a human side's player is
// shown the medal notice when it next acts on the main screen.
//
// The award is drawn on the host alone, with its local generator, so the
// shared dice stay where they are; the other machines only apply 408.
#pragma once
#include <vector>

struct BattleRecord;

inline constexpr int kMaxMedals = 4;
// medalChanceFromCounts's answer when no medal can be won (no enemy unit).
inline constexpr int kNoMedalChance = -1000;

// The chance in percent from the number of enemy units and own units
// alone: -3, 0 or +3 by the enemy count (1, 2, 3 or more), then -3 when the
// own stack outnumbers the enemy by more than 2, else the difference
// enemy - own, -2..+3. kNoMedalChance when there was no enemy.
int medalChanceFromCounts(int enemies, int own);

// The attacker's units (indices into the record) that may win a medal, in
// the order the award picks from: regulars (type below 8) under
// MedalsForRegulars, mercenaries (12-15) under MedalsForMercs, allies
// (8-11) under MedalsForAllies; each present, with fewer than 4 medals and
// not of the shared figure set. Heroes never.
std::vector<int> medalCandidates(const BattleRecord& r);

// The whole chance for the attacker's unit `unit`: the counts' chance plus
// the bonus of the unit's army type and, for every present hero of the
// stack, its hero set's medal chance - 50. kNoMedalChance without an enemy.
int medalChanceFor(const BattleRecord& r, int unit);

// The award after the attacker won (host only): one candidate picked at
// random, a percent roll below its chance (a second roll when bit 20 of the
// side's property flags is set) sends AwardMedal. True when it was sent.
bool awardBattleMedal(const BattleRecord& r);

// Handler of AwardMedal (408): an army in use, not a hero, of a side 0-7,
// with fewer than 4 medals gets one more; when its side is the current
// side and human, the side's medal notice waits for it.
void msgAwardMedal(int army);

// The current side's waiting medal notice, when it is still due: the side
// human, the army in use, its own and not a hero. -1 when none.
int pendingMedalArmy();
// Forgets the side's waiting notice (the notice opening).
void takePendingMedal(int side);

// The variant of the notice's line naming the army type: 1 when the name
// begins with a vowel (either case), else 0.
int medalNameVariant(const char* name);
