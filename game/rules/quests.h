// Quests for heroes: generating a quest at a level (0..5), its title and
// description, and the reward offers of a quest that succeeded. Every draw
// here is the machine's local generator: one machine generates, and what it
// chose travels in RequestSetQuest (370) and RequestQuestReward (372).
#pragma once
#include <cstdint>
#include <string>

#include "game/state/quest.h"

constexpr int kMaxQuestTargets = 256;
constexpr int kQuestTries = 100;

// Whether `side` may be given quests against `other`: never itself; at war
// (state 2), or its own proposal toward it above 1. The neutral side 8 counts.
bool mayFightSide(int side, int other);
// The armies standing on the city's four squares.
int countArmiesInCity(int city);
// Room for `n` armies of `side` on (x, y) and the eight squares round it.
bool hasRoomForArmies(int side, int x, int y, int n);
// How many armies of the side's army type `type` `n` buys: n divided by the
// type's tier byte (at least 1; 1 when the tier is 0).
int countArmiesByPrice(int side, int type, int n);

// A quest for the hero army at the level, into `out` (null: only whether
// one can be had); candidates whose kind is among `excluded` are passed over.
bool generateQuest(int heroArmy, int level, QuestRecord* out, const int16_t* excluded, int nExcluded);
// The quest's title (texts 57-68, by kind and level) and description (texts
// 69-80 with the target's name, and for kinds 3, 5 and 12 the progress).
std::string getQuestTitle(const QuestRecord& quest);
std::string getQuestDescription(const QuestRecord& quest);

// One reward offer for the hero's quest at the level; reward kinds among
// `excluded` are passed over. False when none can be made in 100 tries.
bool generateRewardOffer(int heroArmy, int level, QuestReward* out, const int16_t* excluded, int nExcluded);
std::string getRewardOfferText(const QuestReward& offer);
// Whether the host could have seen the reward offered to the side by the
// tables above (kind 0, the declined choice, with its level 0..5 too).
bool rewardCouldBeOffered(int side, const QuestReward& reward);
