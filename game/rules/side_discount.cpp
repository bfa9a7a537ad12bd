/*
 * Turns hero bargaining and a side's flags into a discount in tenths, and that discount into a
 * price. getSideDiscount keeps the strongest single hero of the side, so several bargaining heroes
 * do not add up.
 */
#include "game/rules/side_discount.h"

#include <algorithm>

#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"

namespace {

constexpr int kBargainOpcode = 12;
constexpr uint32_t kGreatBargainFlag = 1u << 19;
constexpr uint32_t kBargainFlag = 1u << 18;

int heroBargain(int army) {
    const ArmyRecord& a = g.Army[army];
    EffectRecord own{};
    int value = findHeroEffect(army, kBargainOpcode, &own) ? own.operand1 : 0;
    value += bestActiveEffect(army, a.x, a.y, kBargainOpcode);
    value += bestItemEffect(army, a.x, a.y, kBargainOpcode);
    return value;
}

}  // namespace

int16_t getSideDiscount(int side) {
    if (side < 0 || side >= kSides) return 0;
    int best = 0;
    for (int i = 1; i < std::min<int>(g.nArmy, kArmySlots); ++i) {
        if (!armyInUse(i) || g.Army[i].owner() != side || !g.Army[i].isHero()) continue;
        best = std::max(best, heroBargain(i));
    }
    uint32_t flags = g.Side[side].flags;
    // The greater flag hides the lesser one: a side with both gets 6, not 8.
    if (flags & kGreatBargainFlag)
        best += 6;
    else if (flags & kBargainFlag)
        best += 2;
    return int16_t(std::min(best, 9));
}

int32_t discountedPrice(int32_t cost, int discount) {
    // The product is taken in 64 bits so a large cost cannot overflow it. Cost 25 at discount 3:
    // 75 / -10 is -7, so the price is 18.
    return cost + int32_t(int64_t(cost) * discount / -10);
}
