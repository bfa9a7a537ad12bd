#include "game/ai/hero_choices.h"

#include "game/rules/message_senders.h"
#include "game/rules/sage.h"

void levelUpComputerHero(const HeroLevelScan& scan) {
    sendRequestSetHeroLevel(int(scan.army), int(scan.newLevel), int(scan.newPoints));
    spendHeroPoints(scan.army);
}

void spendHeroPoints(int) {}

void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choiceOut, int& indexOut) {
    (void)army, (void)sageRuin, (void)gold, (void)offers;
    choiceOut = kSageGold;
    indexOut = 0;
}

// --- Quests of computer heroes --------------------------------------------
// The heroes take no quest yet: every answer is "no quest".
int chooseQuestForHero(int, AiQuestGoal* goalOut) {
    if (goalOut) *goalOut = AiQuestGoal{};
    return 0;
}

int checkQuestGoal(int, int* oddsOut) {
    if (oddsOut) *oddsOut = 0;
    return 0;
}

int getQuestTargetSquare(int* xOut, int* yOut, int* indexOut) {
    if (xOut) *xOut = -1;
    if (yOut) *yOut = -1;
    if (indexOut) *indexOut = -1;
    return 0;
}
