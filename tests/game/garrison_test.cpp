// The computer side's cities tidied: how many armies a city keeps, where
// the clean-up puts them by role, what becomes of foreign armies, of armies
// beyond 32 and of those left over, the last hero's pick-ups; an army sent
// off by vectoring; the army values the ranking reads.
#include <gtest/gtest.h>

#include <vector>

#include "game/state/extra_options.h"
#include "game/ai/army_values.h"
#include "game/ai/garrison.h"
#include "game/ai/vectoring.h"
#include "game/state/game_record.h"
#include "game/rules/production.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "tests/game/planning_world.h"

namespace {

// The world has one computer-owned city, which covers four squares: x 6 to 7 and y 5 to 6. An
// income of 500 against no upkeep keeps the purse out of the decision unless a test changes it.
class Garrison : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        city = addCity(6, 5, kAi);
        gTally.income[kAi] = 500;
        gTally.upkeep[kAi] = 0;
    }
    // Entry k of the city's links: `target` at land distance d.
    void link(int k, int target, int d) {
        // Links live in the shared computer turn state and not in g, so they stay as set until a
        // test overwrites them.
        CityLinkEntry& e = computerTurnState().cityLinks[city][k];
        e.city = uint8_t(target);
        e.landDistance = uint8_t(d);
    }
    int city = -1;
};

TEST_F(Garrison, TheGarrisonFollowsThreatAgeTaskAndPurse) {
    int enemyCities[7];
    // Side 0 owns these cities, so a link to one of them counts as a link to an enemy until a row
    // hands it to the computer side.
    for (int k = 0; k < 7; ++k) enemyCities[k] = addCity(k * 2, 0, 0);
    g.City[enemyCities[6]].y = 10;
    // One row is one situation, and neighbouring rows mostly differ in a single input so that its
    // effect can be read off. Controller 0, for instance, keeps 2 instead of 0 in an early quiet
    // city and 4 instead of 2 in an aged one.
    struct Case {
        const char* what;
        int turn, control, age, task, links, farLinks, enemyX;  // enemyX < 0: no enemy army
        int scenarioKind, income, owned;
        int size;
    } cases[] = {
        {"early, quiet, controller 0", 3, 0, 0, 0, 6, 0, -1, 0, 500, 1, 2},
        {"early, quiet, controller 1", 3, 1, 0, 0, 6, 0, -1, 0, 500, 1, 0},
        {"early with an enemy near", 3, 1, 0, 0, 6, 0, 8, 0, 500, 1, 6},
        {"later with no enemy near but a war", 7, 1, 0, 0, 6, 0, -1, 0, 500, 1, 6},
        {"six close links", 7, 1, 0, 0, 6, 0, 8, 0, 500, 1, 6},
        {"two close links, controller 0", 7, 0, 0, 0, 2, 0, 8, 0, 500, 1, 5},
        {"four far links count one", 7, 1, 0, 0, 0, 4, 8, 0, 500, 1, 2},
        {"aged", 7, 1, 3, 0, 6, 0, 8, 0, 500, 1, 2},
        {"aged, controller 0", 7, 0, 3, 0, 6, 0, 8, 0, 500, 1, 4},
        {"aged but before turn 6", 5, 1, 3, 0, 6, 0, 8, 0, 500, 1, 6},
        {"searching", 7, 1, 0, 2, 6, 0, 8, 0, 500, 1, 2},
        {"neutral task", 7, 1, 0, 3, 6, 0, 8, 0, 500, 1, 2},
        {"pressed, two cities", 7, 1, 0, 0, 6, 0, 8, 0, 50, 2, 1},
        {"pressed, three cities", 7, 1, 0, 0, 6, 0, 8, 0, 50, 3, 3},
        {"the hill city", 3, 1, 0, 0, 0, 0, -1, 4, 500, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCurrentTurn(c.turn);
        g.Side[kAi].control = int16_t(c.control);
        g.AiSide[kAi].cityAge[city] = uint8_t(c.age);
        g.AiSide[kAi].cityTask[city] = uint8_t(c.task);
        // All links are emptied first, since a row with two links would otherwise inherit the rest
        // from the row before.
        for (int k = 0; k < kLinksPerCity; ++k) link(k, kLinkNone, 0);
        for (int k = 0; k < c.links; ++k) link(k, enemyCities[k], 10);
        // Far links use entries from 6 up, so they never overwrite the close ones in entries 0 to
        // 5.
        for (int k = 0; k < c.farLinks; ++k) link(6 + k, enemyCities[k], 40);
        // 0 stands for "no army placed" and is tested below before deleting.
        const int army = c.enemyX >= 0 ? addArmy(0, c.enemyX, 5) : 0;
        g.scenarioKind = int16_t(c.scenarioKind);
        g.goalCity = int16_t(c.scenarioKind == 4 ? city : -1);
        gTally.income[kAi] = int16_t(c.income);
        gTally.upkeep[kAi] = 10;
        // The count includes the home city, so owned - 1 linked cities change hands. With three
        // owned, two of the six links no longer lead to an enemy.
        for (int k = 0; k < c.owned - 1; ++k) g.City[enemyCities[k]].owner = kAi;
        EXPECT_EQ(garrisonSize(city), c.size);
        // Ownership goes back to side 0 and the enemy army is removed, so the next row starts from
        // the same board.
        for (int k = 0; k < 6; ++k) g.City[enemyCities[k]].owner = 0;
        if (army) deleteArmy(army, false);
    }
    g.scenarioKind = 0;
    // A number below or past the city table gives a garrison of 0 instead of a look outside the
    // table.
    EXPECT_EQ(garrisonSize(-1), 0);
    EXPECT_EQ(garrisonSize(g.nCity), 0);
}

TEST_F(Garrison, TheCleanUpPlacesKillsVectorsAndReleases) {
    setCurrentTurn(2);
    g.Side[kAi].control = 0;  // an early quiet city keeps 2
    // The two types are set far apart in value so the clean-up can tell weak from strong. Both
    // results fit strength plus twice the hits: 1 + 2 = 3 and 5 + 6 = 11.
    ArmyTypeRecord& weak = g.ArmyType[kAi * kArmyTypesPerSide + 0];
    weak.strength = 1, weak.hits = 1;
    ArmyTypeRecord& strong = g.ArmyType[kAi * kArmyTypesPerSide + 1];
    strong.strength = 5, strong.hits = 3;
    ASSERT_EQ(armyTypeValue(0, 0), 3);
    ASSERT_EQ(armyTypeValue(1, 0), 11);
    // 33 of the side's armies on the city's lower-right square: the two of
    // the lowest index are too many (32 with the hero) and are killed.
    int own[33];
    for (int k = 0; k < 33; ++k) {
        own[k] = ours(7, 6);
        // Even entries are weak and odd ones strong, with 0 to 12 moves left in turn. Once entries
        // 0 and 1 are killed, entries 13 and 26 are the two with no moves, which is why the
        // garrison of two is expected to show 0.
        g.Army[own[k]].setType(k % 2);
        g.Army[own[k]].setMovesLeft(k % 13);
        g.Army[own[k]].aiCity = int8_t(city);
    }
    order(own[32], 5, city);  // moving into this very city: the order ends
    const int foreign = addArmy(0, 6, 6);
    const int hero = addHero(kAi, 7, 6, 0);
    g.Army[hero].aiCity = int8_t(city);
    // One item lies at the hero's feet, one on another square of the city and one just outside it,
    // which separates "in the city" from "under the hero".
    const int item = addItem("GEM"), far = addItem("RING"), outside = addItem("CUP");
    g.Item[item].setState(kItemOnMap);
    g.Item[item].x = 7, g.Item[item].y = 6;
    g.Item[far].setState(kItemOnMap);
    g.Item[far].x = 7, g.Item[far].y = 5;
    g.Item[outside].setState(kItemOnMap);
    g.Item[outside].x = 8, g.Item[outside].y = 6;
    rebuildMapOwnership();

    cleanUpCity(city);
    EXPECT_FALSE(armyInUse(foreign)) << "a foreign army in the city is killed";
    EXPECT_FALSE(armyInUse(own[0]));
    EXPECT_FALSE(armyInUse(own[1]));
    // Two armies over the limit (33 and the hero make 34, and 32 may stay) plus the foreign one.
    EXPECT_EQ(count(450), 3);
    // The hero took the items on the city's squares (the host's answers,
    // 459, applied), the one at its feet and the one on another square, not
    // the one beside the city.
    EXPECT_EQ(count(459), 2);
    EXPECT_EQ(g.Item[item].state(), kItemCarried);
    EXPECT_EQ(g.Item[far].state(), kItemCarried);
    EXPECT_EQ(g.Item[outside].state(), kItemOnMap);
    EXPECT_TRUE(traced("[8] cleanUpCity 0, 'City0' Armies 32 heros 1 Garrison 2"));

    int garrison = 0, top = 0, right = 0, vectored = 0, released = 0;
    // Each survivor is sorted by where it ended up: lower left for the garrison, the two upper
    // squares, off the map when vectored, or still on the lower-right square when released.
    for (int k = 2; k < 33; ++k) {
        const ArmyRecord& r = g.Army[own[k]];
        ASSERT_TRUE(r.inUse());
        if (r.x == 6 && r.y == 6) {
            ++garrison;
            EXPECT_EQ(r.movesLeft(), 0) << "the garrison has the fewest moves left";
        } else if (r.x == 6 && r.y == 5) ++top;
        else if (r.x == 7 && r.y == 5) ++right;
        else if (r.x < 0) {
            ++vectored;
            EXPECT_EQ(r.type(), 1) << "only strong armies are vectored";
            // While an army travels, both coordinates hold the same negative number and
            // transitCity tells where it will appear.
            EXPECT_EQ(r.x, r.y);
            EXPECT_EQ(r.transitCity, city);
        } else {
            ++released;
            EXPECT_EQ(r.type(), 0);
            EXPECT_EQ(r.x, 7);
            EXPECT_EQ(r.y, 6);
            EXPECT_EQ(r.aiOrder, 0);
            EXPECT_EQ(r.aiCity, city);
        }
    }
    EXPECT_EQ(g.Army[hero].x, 6) << "the hero goes first onto the city's square";
    EXPECT_EQ(g.Army[hero].y, 5);
    EXPECT_EQ(garrison, 2);
    // A square holds eight armies, and the hero already takes one place here.
    EXPECT_EQ(top, 7) << "seven beside the hero";
    EXPECT_EQ(right, 8);
    // Of 32 survivors, the hero, the garrison of 2, and 7 and 8 armies on the upper squares leave
    // 14, which are either vectored or released.
    EXPECT_EQ(vectored + released, 32 - 1 - 2 - 7 - 8);
    EXPECT_EQ(g.Army[own[32]].aiOrder, 0);
    EXPECT_TRUE(cityCleanedThisTurn(city));
    // The map follows: occupied where armies stand.
    EXPECT_TRUE(cell(6, 6).occupied());
    EXPECT_TRUE(cell(6, 5).occupied());
    EXPECT_TRUE(cell(7, 5).occupied());
    EXPECT_EQ(cell(7, 6).occupied(), released > 0);
}

TEST_F(Garrison, ArmiesLeftOverNeverMakeASquareHoldMoreThanAStack) {
    setCurrentTurn(2);
    g.Side[kAi].control = 0;  // an early quiet city keeps 2
    ArmyTypeRecord& weak = g.ArmyType[kAi * kArmyTypesPerSide + 0];
    weak.strength = 1, weak.hits = 1;
    // Thirty weak armies crowd the square the placement fills first: the
    // ones left over find room on the city's other squares.
    std::vector<int> own;
    // Thirty is under the limit of 32, so none is killed, and four squares of eight give 32
    // places. Being weak, none is vectored, so all must be found in the city.
    for (int k = 0; k < 30; ++k) {
        own.push_back(ours(6, 5));
        g.Army[own.back()].setType(0);
        g.Army[own.back()].setMovesLeft(k % 7);
    }
    rebuildMapOwnership();
    cleanUpCity(city);
    int onSquare[2][2] = {}, off = 0;
    for (int a : own) {
        const ArmyRecord& r = g.Army[a];
        ASSERT_TRUE(r.inUse());
        if (r.x >= 6 && r.x <= 7 && r.y >= 5 && r.y <= 6) ++onSquare[r.y - 5][r.x - 6];
        else ++off;
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_LE(onSquare[y][x], 8) << "square " << 6 + x << "," << 5 + y;
    EXPECT_EQ(off, 0) << "the city had room for all thirty";
}

TEST_F(Garrison, ArmiesWithStackTasksKeepTheirOwnSquare) {
    setCurrentTurn(2);
    g.Side[kAi].control = 0;
    const int tasked = ours(7, 6);
    // The mark sets this army apart: it goes to the upper-right square, while the three plain
    // armies fill the garrison of 2 and then the upper-left square.
    g.Army[tasked].setAiStackMarks(1);
    const int a = ours(7, 6), b = ours(7, 6), c = ours(7, 6);
    cleanUpCity(city);
    EXPECT_EQ(g.Army[tasked].x, 7);
    EXPECT_EQ(g.Army[tasked].y, 5);
    EXPECT_EQ(g.Army[tasked].aiCity, city);
    int onTop = 0, garrison = 0;
    for (int id : {a, b, c}) {
        onTop += g.Army[id].x == 6 && g.Army[id].y == 5;
        garrison += g.Army[id].x == 6 && g.Army[id].y == 6;
    }
    EXPECT_EQ(garrison, 2);
    EXPECT_EQ(onTop, 1);
}

TEST_F(Garrison, VectoringTakesAnArmyOffTheMapForItsCity) {
    const int other = addCity(12, 5, kAi);
    const int a = ours(7, 6);
    // The city the army belongs to becomes originCity once it is sent off; the order's target
    // plays no part in that.
    g.Army[a].aiCity = int8_t(city);
    order(a, 3, other, 1, 1);
    rebuildMapOwnership();
    ASSERT_TRUE(cell(7, 6).occupied());
    setVectoringOn(gExtraOptions, true);
    // The delay is negative and is stored as both x and y of the army, which takes it off the map,
    // as checked below.
    EXPECT_EQ(vectorDelay(a, other), -2);
    EXPECT_EQ(vectorDelay(a, 0 + 99), -2) << "no delay class: -2";
    vectorArmy(a, other);
    const ArmyRecord& r = g.Army[a];
    EXPECT_EQ(r.x, -2);
    EXPECT_EQ(r.y, -2);
    EXPECT_EQ(r.transitCity, other);
    EXPECT_EQ(r.originCity, city);
    EXPECT_EQ(r.aiOrder, 0);
    EXPECT_EQ(r.aiValue1, 0);
    // It was the only army on the square, so the map cell has to be freed together with the move.
    EXPECT_FALSE(cell(7, 6).occupied());
    const int b = ours(7, 6);
    vectorArmy(b, -1);
    EXPECT_EQ(g.Army[b].x, 7) << "city -1: nothing";
}

TEST_F(Garrison, ArmyValuesReadTheTypeAndNeverAHero) {
    ArmyTypeRecord& t = g.ArmyType[kAi * kArmyTypesPerSide + 2];
    // The record is wiped first so that the flags expected below come from these six values alone.
    t = ArmyTypeRecord{};
    t.strength = 3, t.hits = 2, t.moves = 24, t.buildTime = 2, t.moveKind = 4;
    t.ability.opcode = 5;
    const unsigned w = sideArmyTypeAbilities(2);
    EXPECT_EQ(w, kAbilityFlyingQuick | kAbilityFlyingStrong | kAbilityQuick | kAbilityStrong | kAbilityFive |
                     kAbilityAny | kAbilityFast | kAbilityVeryFast);
    // Strength 3, twice the 2 hits, and 4 for the special ability.
    EXPECT_EQ(armyTypeValue(2, 0), 3 + 4 + 4);
    setLocalSeed(9);
    // A second argument of 1 adds a roll of 1 to 4 to the fixed value of 11, giving 12 to 15.
    const int rolled = armyTypeValue(2, 1);
    EXPECT_GE(rolled, 12);
    EXPECT_LE(rolled, 15);
    t.strength = 2, t.ability.opcode = 0, t.moveKind = 3, t.buildTime = 3, t.moves = 10;
    EXPECT_EQ(sideArmyTypeAbilities(2), kAbilitySpecial);
    // The hero type and a negative type both give 0, with or without the roll.
    EXPECT_EQ(armyTypeValue(kHeroArmyType, 1), 0);
    EXPECT_EQ(armyTypeValue(-1, 0), 0);
}

}  // namespace
