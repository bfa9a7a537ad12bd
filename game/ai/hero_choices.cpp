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
