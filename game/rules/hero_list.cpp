/*
 * Builds the list of a side's heroes, finds entries in it by square, and gathers what belongs to
 * the one shown. The list holds copies of army numbers and positions, so it must be rebuilt after
 * armies move or change before the searches can be relied on. Gathering reads the live records
 * through the listed army number.
 */
#include "game/rules/hero_list.h"

#include <algorithm>
#include <cstdlib>

#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/world_lookups.h"

void buildHeroList(int side, HeroList& list) {
    list.count = 0;
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots) && list.count < kHeroes; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || !r.isHero() || r.owner() != side) continue;
        list.army[list.count] = int16_t(a);
        // An army with a negative x is listed at its destination, so a hero off the map still has
        // a square to show.
        list.x[list.count] = r.x >= 0 ? r.x : r.destX;
        list.y[list.count] = r.x >= 0 ? r.y : r.destY;
        ++list.count;
    }
    // Keeps the chosen place when the list shrinks: entry 4 of a list cut to three heroes becomes
    // entry 2.
    list.current = list.count ? std::clamp(list.current, 0, list.count - 1) : 0;
}

int findNearestListedHero(const HeroList& list, int x, int y) {
    int best = -1, bestDistance = 10000;
    for (int i = 0; i < list.count; ++i) {
        // The larger of the two offsets counts, so a diagonal step costs one: from (3, 4) to (6,
        // 5) is 3. On a tie the earlier entry stays.
        int d = std::max(std::abs(list.x[i] - x), std::abs(list.y[i] - y));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int listedHeroAt(const HeroList& list, int x, int y) {
    for (int i = 0; i < list.count; ++i)
        if (list.x[i] == x && list.y[i] == y) return i;
    return -1;
}

void gatherShownHero(HeroList& list) {
    list.stackCount = list.groundCount = list.carriedCount = 0;
    // The counts are already 0 here, so a hero gone since the list was built shows nothing instead
    // of the previous hero's things.
    if (list.current < 0 || list.current >= list.count || !armyInUse(list.army[list.current])) return;
    const ArmyRecord& hero = g.Army[list.army[list.current]];
    // The armies of the hero's group on its square, the hero first.
    list.stack[list.stackCount++] = list.army[list.current];
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots) && list.stackCount < 8; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (a == list.army[list.current] || !r.inUse() || r.owner() != hero.owner()) continue;
        // Armies of another group on the same square are left out, and the stack ends at eight
        // including the hero.
        if (r.x == hero.x && r.y == hero.y && r.group == hero.group) list.stack[list.stackCount++] = int16_t(a);
    }
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i) {
        const ItemRecord& it = g.Item[i];
        if (it.state() == kItemCarried && it.holder == hero.heroIndex()) list.carried[list.carriedCount++] = int16_t(i);
        else if (it.state() == kItemOnMap && it.x == hero.x && it.y == hero.y)
            list.ground[list.groundCount++] = int16_t(i);
    }
}
