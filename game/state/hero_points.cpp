/*
 * Widens the stored 16-bit experience to long and clamps before narrowing: 1020 plus 10 stores
 * 1024, not 1030.
 */
#include "game/state/hero_points.h"

#include "game/state/army_table.h"
#include "game/state/game_record.h"

void addHeroPoints(int army, int amount) {
    if (!armyInUse(army) || !g.Army[army].isHero()) return;
    HeroRecord& h = g.Hero[g.Army[army].heroIndex() % kHeroes];
    long sum = long(h.experience) + amount;
    h.experience = int16_t(sum > 1023 ? 1024 : sum < 1 ? 0 : sum);
}
