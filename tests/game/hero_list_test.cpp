// The hero list's contents: a side's heroes in army order (40 fit, where a
// list of six overflowed), a hero in transit at its destination, the
// nearest hero with ties to the first, and what the shown hero has about it.
#include <gtest/gtest.h>

#include "game/rules/hero_list.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

class HeroListContents : public World {};

TEST_F(HeroListContents, EveryHeroOfTheSideInArmyOrder) {
    const int squares[7][2] = {{1, 1}, {5, 1}, {9, 1}, {1, 6}, {5, 6}, {9, 6}, {13, 9}};
    int ids[7];
    for (int i = 0; i < 7; ++i) {
        ids[i] = addHero(0, squares[i][0], squares[i][1], i);
        addHero(1, 2, 2, 10 + i);  // another side's
    }
    g.Army[ids[6]].x = -1;  // in transit to (13, 9)
    g.Army[ids[6]].destX = 13;
    g.Army[ids[6]].destY = 9;
    HeroList list;
    buildHeroList(0, list);
    ASSERT_EQ(list.count, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list.army[i], ids[i]);
        EXPECT_EQ(list.x[i], squares[i][0]);
        EXPECT_EQ(list.y[i], squares[i][1]);
    }
    // Nearest by max(|dx|, |dy|); the first of equals wins.
    struct Case {
        int x, y, hero;
    } cases[] = {{1, 1, 0}, {3, 1, 0}, {4, 1, 1}, {7, 3, 1}, {7, 4, 4}, {15, 11, 6}, {-40, -40, 0}};
    for (const Case& c : cases) EXPECT_EQ(findNearestListedHero(list, c.x, c.y), c.hero) << c.x << "," << c.y;
    EXPECT_EQ(listedHeroAt(list, 9, 6), 5);
    EXPECT_EQ(listedHeroAt(list, 2, 2), -1);

    // Forty heroes of one side all fit.
    g.nArmy = 0;
    std::memset(g.Army, 0, sizeof g.Army);
    for (int i = 0; i < kHeroes; ++i) addHero(2, i % 16, i / 16, i);
    list.current = 39;
    buildHeroList(2, list);
    EXPECT_EQ(list.count, 40);
    EXPECT_EQ(list.current, 39);
    HeroList none;
    buildHeroList(3, none);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(findNearestListedHero(none, 0, 0), -1);
}

TEST_F(HeroListContents, TheShownHeroesStackAndItems) {
    int hero = addHero(0, 4, 4, 2);
    int second = addHero(0, 8, 8, 3);
    int a = addArmy(0, 4, 4);
    int elsewhere = addArmy(0, 5, 4);
    g.Army[hero].group = g.Army[a].group = 7;
    int b = addArmy(0, 4, 4);  // another group on the square
    g.Army[b].group = 8;
    int ring = addItem("ring"), axe = addItem("axe"), cup = addItem("cup");
    giveItem(ring, 2);
    giveItem(cup, 3);
    g.Item[axe].setState(kItemOnMap);
    g.Item[axe].x = g.Item[axe].y = 4;
    HeroList list;
    buildHeroList(0, list);
    list.current = 0;
    gatherShownHero(list);
    ASSERT_EQ(list.stackCount, 2);
    EXPECT_EQ(list.stack[0], hero);
    EXPECT_EQ(list.stack[1], a);
    EXPECT_EQ(list.carriedCount, 1);
    EXPECT_EQ(list.carried[0], ring);
    EXPECT_EQ(list.groundCount, 1);
    EXPECT_EQ(list.ground[0], axe);
    list.current = 1;
    gatherShownHero(list);
    EXPECT_EQ(list.stack[0], second);
    EXPECT_EQ(list.carried[0], cup);
    EXPECT_EQ(list.groundCount, 0);
    (void)elsewhere;
}

}  // namespace
