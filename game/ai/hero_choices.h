// The computer heroes' choices: where a human player chooses for a hero on
// a screen, a hero of a computer side chooses here and sends the requests
// the screen would send, so that every machine applies the same result.
#pragma once

#include <cstdint>

#include "game/rules/hero_levels.h"

struct SageOffer;

// The hero the level scan found rises: RequestSetHeroLevel (349) with the
// scan's level and points, then its points are spent.
void levelUpComputerHero(const HeroLevelScan& scan);
// Spends the hero army's ability points on its hero set's abilities. The
// choice of abilities comes with the computer heroes' advances; until then
// it spends nothing.
void spendHeroPoints(int army);
// A computer side's hero met the sage of `sageRuin` with a gem worth
// `gold`: the kind it takes (0 the gold, 1 the secret of a listed ruin, 2 a
// map section) in `choiceOut` and the line in `indexOut`. The gold: it
// spends nothing the other machines would have to follow.
void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choiceOut, int& indexOut);

// --- Quests of computer heroes --------------------------------------------
// Where a quest's target lies for a hero's stack: its score, square (-1
// none), whether it has no place, and one more value.
struct AiQuestGoal {
    int16_t score = 0;
    int16_t x = -1, y = -1;
    int16_t noPlace = 0;
    int16_t fifth = -1;
};
// 1 when a quest was requested for the side of the hero (army) standing in
// a city (goalOut filled), else 0.
int chooseQuestForHero(int hero, AiQuestGoal* goalOut);
// 1 when the stack of the side's stack-task slot may go for the quest's
// target now; oddsOut (may be null) the combat odds used.
int checkQuestGoal(int slot, int* oddsOut);
// The side's quest target square and index (all -1 none); non-zero when
// the quest has a target square.
int getQuestTargetSquare(int* xOut, int* yOut, int* indexOut);
