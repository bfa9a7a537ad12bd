#include "game/ai/hero_choices.h"

#include "game/rules/sage.h"

void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choiceOut, int& indexOut) {
    (void)army, (void)sageRuin, (void)gold, (void)offers;
    choiceOut = kSageGold;
    indexOut = 0;
}
