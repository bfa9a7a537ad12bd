// The computer heroes' choices: where a human player chooses for a hero on
// a screen, a hero of a computer side chooses here and sends the requests
// the screen would send, so that every machine applies the same result.
// Quests (which to take, whether the stack may go for its target now, the
// target's square), the sage's reward, the points of a new level, a quest's
// reward and the spells cast at the start of the side's turn.
//
// Every draw here is one machine's: the host thinks for the computer sides,
// so the rolls come from the local generator and only the requests travel.
#pragma once
#include <cstdint>

#include "game/rules/hero_levels.h"
#include "game/state/quest.h"

struct EffectRecord;
struct SageOffer;
struct SpellRecord;

// What a quest choice hands to the hero stack: the score of the quest taken
// (1333 a quest with a place to go, 100 one without a reachable fight), the
// target square (-1, -1 without a place), 1 when it has no place, and -1
// for every quest taken (the trace shows it as "Hero").
struct QuestGoal {
    int16_t score = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t noPlace = 0;
    int16_t hero = 0;
};

constexpr int kQuestScorePlace = 1333;
constexpr int kQuestScoreNoFight = 100;
// The odds a stack needs to fight for its quest's target.
constexpr int kQuestFightOdds = 90;
// The most passes of the point spending (a refused request spends nothing).
constexpr int kHeroPointPasses = 100;

// The rules these choices ask, replaceable by tests; null members use the
// rules' own (generateQuest, generateRewardOffer, rateEffectForComputer,
// combatOdds, readNamedSpell).
struct HeroChoiceRules {
    bool (*generateQuest)(int heroArmy, int level, QuestRecord* out, const int16_t* excluded, int n) = nullptr;
    bool (*generateReward)(int heroArmy, int level, QuestReward* out, const int16_t* excluded, int n) = nullptr;
    int (*rateEffect)(int army, const EffectRecord& e, int value) = nullptr;
    int (*combatOdds)(int x, int y) = nullptr;
    bool (*readSpell)(const EffectRecord& e, SpellRecord* out) = nullptr;
};
extern HeroChoiceRules gHeroChoiceRules;

// Quests. The side is the hero's owner for the choice and the side played
// (computerTurnState().aiSide) for the goal and the target.
//
// With the quests option on, a side without a quest whose hero stands in a
// city: the best of up to nine offers (three each of levels 2, 1 and 0),
// the city raised to the level the quest needs, then RequestSetQuest (370).
// 1 with `goalOut` filled when the quest was asked for, else 0.
int chooseQuestForHero(int hero, QuestGoal* goalOut);
// Three offers of `level`: 1 when one beat the goal's score (the record and
// the goal then hold it), else 0. A failed offer ends the level at once.
int chooseQuestAtLevel(int hero, QuestRecord& recordOut, int level, QuestGoal& goal);
// Whether the stack of the side's stack-task slot may go for its quest's
// target now; `oddsOut` the combat odds used (100 without a fight). A stack
// that stands in the city it had to travel to gives the quest up (371).
int checkQuestGoal(int slot, int* oddsOut);
// The side's quest target: its square and index (all -1 without one);
// non-zero when the quest has a square to go to.
int getQuestTargetSquare(int* xOut, int* yOut, int* indexOut);

// The sage's reward for a computer side's hero met at the sage `sageRuin`
// with gold worth `gold`: `choiceOut` 0 the gold, 1 the place at position
// `indexOut` of the offers, 2 map section `indexOut`.
void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choiceOut, int& indexOut);
// The hidden cities of the side played around each of the nine map
// sections' jittered centres.
void countHiddenCitiesBySection(int16_t (&counts)[9]);
// The hidden cities of the side played in a randomly sized rectangle round
// (cx, cy): from cx - (rx + 1d rx) over 2rx + 1d(2rx) squares, the same
// with ry downwards.
int countHiddenCitiesNear(int cx, int cy, int rx, int ry);

// The hero the level scan found rises: RequestSetHeroLevel (349) with the
// scan's level and points, then its points are spent.
void levelUpComputerHero(const HeroLevelScan& scan);
// On the host: the hero army's points go to the best ability its hero set
// allows (RequestUseHeroAbility, 350), pass after pass while points are
// left and an ability is allowed, at most 100 passes. Elsewhere nothing.
void spendHeroPoints(int army);
// A computer side's quest succeeded: the first reward offer for its
// quest's hero and level (RequestQuestReward, 372). Nothing when no offer
// can be made.
void grantQuestReward(int side);

// At the start of a computer side's turn each of its heroes may cast one
// of its spells; true when any did.
bool castComputerHeroSpells(int side);
// One hero: the best-rated spell it knows that the mana budget covers and
// that is not in force on it (RequestCastSpell, 352); true when it cast.
bool chooseHeroSpell(int army);
