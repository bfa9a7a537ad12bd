// The computer heroes' choices: where a human player chooses for a hero on
// a screen, a hero of a computer side chooses here and sends the requests
// the screen would send, so that every machine applies the same result.
#pragma once

#include "game/rules/hero_levels.h"

// The hero the level scan found rises: RequestSetHeroLevel (349) with the
// scan's level and points, then its points are spent.
void levelUpComputerHero(const HeroLevelScan& scan);
// Spends the hero army's ability points on its hero set's abilities. The
// choice of abilities comes with the computer heroes' advances; until then
// it spends nothing.
void spendHeroPoints(int army);
