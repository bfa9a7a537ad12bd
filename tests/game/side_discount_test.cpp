/*
 * Checks a side's discount in two halves: discountedPrice takes tenths off a cost, and
 * getSideDiscount finds how many tenths a side gets from its heroes and its flags. Each case
 * builds its own small world of heroes first, since the discount is worked out from the game
 * record.
 */
#include <gtest/gtest.h>

#include "game/rules/side_discount.h"
#include "game/state/effects.h"
#include "tests/game/world_fixture.h"

namespace {

using SideDiscount = testenv::World;

// The part taken off is what gets truncated: 15 at 1 loses 1, not 1.5, and costs 14; 7 at 9 loses
// 6 and costs 1.
TEST_F(SideDiscount, PricesTruncateTowardsZeroSoTheBuyerPaysTheLargerAmount) {
    struct Case {
        int32_t cost;
        int discount;
        int32_t want;
    } cases[] = {{15, 0, 15}, {15, 1, 14}, {15, 3, 11}, {10, 3, 7}, {32000, 9, 3200},
                 {32767, 9, 3277}, {0, 9, 0}, {7, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << " at " << c.discount);
        EXPECT_EQ(discountedPrice(c.cost, c.discount), c.want);
    }
}

// Bit 18 adds 2 and bit 19 adds 6. With both set only the 6 counts, so 2 gives 8, and 8 + 6 is cut
// to 9.
TEST_F(SideDiscount, TheBestHeroAndTheSidesPropertiesAddUpToNine) {
    struct Case {
        int ownAmount;      // the hero's own bargaining, 0 for none
        uint32_t flags;     // side flags
        int16_t want;
    } cases[] = {{0, 0, 0}, {3, 0, 3}, {3, 1u << 18, 5}, {3, 1u << 19, 9},
                 {2, (1u << 18) | (1u << 19), 8}, {8, 1u << 19, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownAmount << " flags " << c.flags);
        // Emptied for each case, or the heroes of earlier cases would still count for side 3.
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        addHero(3, 4, 4, 0);
        if (c.ownAmount) g.Hero[0].effect[2] = EffectRecord{12, int16_t(c.ownAmount), 0, {}};
        addHero(3, 6, 6, 1);  // a second hero without bargaining
        g.Side[3].flags = c.flags;
        EXPECT_EQ(getSideDiscount(3), c.want);
    }
}

TEST_F(SideDiscount, OnlyTheSidesOwnHeroesInUseCount) {
    int foreign = addHero(2, 4, 4, 0);
    g.Hero[0].effect[0] = EffectRecord{12, 4, 0, {}};
    EXPECT_EQ(getSideDiscount(3), 0);
    EXPECT_EQ(getSideDiscount(2), 4);
    g.Army[foreign].setInUse(false);
    EXPECT_EQ(getSideDiscount(2), 0);
    // Numbers outside the sides give no discount instead of reading past the array.
    for (int side : {-1, 8, 300}) EXPECT_EQ(getSideDiscount(side), 0);
}

}  // namespace
