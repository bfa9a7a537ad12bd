#include "game/ai/hero_choices.h"

#include "game/rules/message_senders.h"

void levelUpComputerHero(const HeroLevelScan& scan) {
    sendRequestSetHeroLevel(int(scan.army), int(scan.newLevel), int(scan.newPoints));
    spendHeroPoints(scan.army);
}

void spendHeroPoints(int) {}
