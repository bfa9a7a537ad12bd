/*
 * Checks the medal rules from the arithmetic of the chance to the notice a player sees. Most tests
 * build a battle record by hand, ask for its chance or candidates, or run a whole award, and read
 * the result from the army and from the award messages caught on the way. The later tests skip the
 * battle and call the message handler directly, then look at the medal count and the pending
 * notice. Rules, dice and world are globals, so the fixture sets what the tests depend on and
 * resets its own changes afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "game/rules/battle.h"
#include "game/rules/medals.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"

namespace {

// The observer is a plain function without a context argument, so it reaches the running test's
// list through this pointer. It is null between tests, which makes a stray message harmless to a
// list that no longer exists.
std::vector<int>* gAwarded = nullptr;
void observeAwards(int id, int, const uint8_t* payload, int) {
    // Only message 408 counts as an award; its payload begins with the army's number in 16 bits,
    // and the cast keeps the sign.
    if (id == 408 && gAwarded) gAwarded->push_back(int16_t(tavr::getU16(payload)));
}

class Medals : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Only regulars may win by default; a test that needs mercenaries or allies switches them
        // on itself.
        gGameRules.MedalsForRegulars = 1;
        gGameRules.MedalsForMercs = 0;
        gGameRules.MedalsForAllies = 0;
        gAwarded = &awarded;
        gMachine.observer = observeAwards;
        // Side 0 is both the attacker and the side on turn, and a notice depends on the latter.
        gTurnOrder.currentSide = 0;
    }
    void TearDown() override {
        gAwarded = nullptr;
        gMachine.observer = nullptr;
        gGameRules = GameRules{};
        World::TearDown();
    }
    // The attacker's record: side 0 with one unit per type given (armies
    // added on the map), `enemies` defenders.
    BattleRecord attack(std::initializer_list<int> types, int enemies) {
        BattleRecord r{};
        r.attackerSide = 0;
        r.defenderSide = 1;
        r.city = -1;
        int i = 0;
        for (int t : types) {
            BattleUnit& u = r.unit[i++];
            u.army = int16_t(t == kHeroArmyType ? addHero(0, 2, 2, 1) : addArmy(0, 2, 2, t));
            u.type = uint8_t(t);
            u.alive = 1;
        }
        r.attackerCount = int8_t(i);
        r.defenderCount = int8_t(enemies);
        return r;
    }
    std::vector<int> awarded;
};

// The expected values split into two parts: one enemy gives -3, two give 0, three or more give +3,
// and the difference enemies minus own is added, held within -3..3. So 5 against 2 is 3 + 3 = 6,
// and 1 against 3 is -3 - 2 = -5.
TEST_F(Medals, TheChanceFromTheCountsOfBothStacks) {
    struct Case {
        int enemies, own, want;
    } cases[] = {
        {0, 3, kNoMedalChance}, {-1, 1, kNoMedalChance},
        {1, 1, -3},  // one enemy, equal numbers
        {1, 3, -5}, {1, 4, -6},  // outnumbering by more than 2: -3 whatever the difference
        {2, 4, -2}, {2, 3, -1}, {2, 2, 0}, {3, 2, 4}, {4, 2, 5}, {5, 2, 6}, {8, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemies << " enemies, " << c.own << " own");
        EXPECT_EQ(medalChanceFromCounts(c.enemies, c.own), c.want);
    }
}

TEST_F(Medals, CandidatesFollowTheRulesAndLeaveOutHeroesFullMedalsAndSharedFigures) {
    // The results are unit indexes, not types: 0 is the regular, 1 the ally, 2 the mercenary, 3
    // the hero. Units 4 and 5 are regulars too, each ruled out by one field below.
    BattleRecord r = attack({0, 9, 13, kHeroArmyType, 2, 3}, 2);
    r.unit[4].medals = kMaxMedals;
    r.unit[5].specialType = 2;
    EXPECT_EQ(medalCandidates(r), (std::vector<int>{0}));
    gGameRules.MedalsForMercs = 1;
    gGameRules.MedalsForAllies = 1;
    // Regulars, then mercenaries, then allies.
    EXPECT_EQ(medalCandidates(r), (std::vector<int>{0, 2, 1}));
    r.unit[0].alive = 0;
    gGameRules.MedalsForRegulars = 0;
    EXPECT_EQ(medalCandidates(r), (std::vector<int>{2, 1}));
}

TEST_F(Medals, TheTypesBonusAndEveryHerosSetMoveTheChance) {
    BattleRecord r = attack({1, kHeroArmyType, kHeroArmyType}, 3);
    g.ArmyType[1].medalBonus = 10;
    // A figure holds twice the set number, plus one for the female, so both figures of a set share
    // its chance.
    r.unit[1].heroFigure = 2 * 1;      // set 1
    r.unit[2].heroFigure = 2 * 2 + 1;  // set 2, the female figure
    g.HeroSet[1].medalChance = 70;
    g.HeroSet[2].medalChance = 45;
    // 3 enemies: +3; 3 own: d = 0.
    EXPECT_EQ(medalChanceFor(r, 0), 3 + 10 + 20 - 5);
    r.unit[2].alive = 0;
    EXPECT_EQ(medalChanceFor(r, 0), 3 + 10 + 20);
}

TEST_F(Medals, TheHostAwardsWithItsOwnGeneratorAndTheSharedDiceStayPut) {
    BattleRecord r = attack({0}, 8);
    g.ArmyType[0].medalBonus = 200;  // sure to win
    // The shared dice must not move when the host rolls for a medal, so their state is compared
    // around the call.
    const DiceState before = xGetDiceState();
    EXPECT_TRUE(awardBattleMedal(r));
    const DiceState after = xGetDiceState();
    EXPECT_EQ(after.seed, before.seed);
    EXPECT_EQ(after.firstRoll, before.firstRoll);
    ASSERT_EQ(awarded, (std::vector<int>{r.unit[0].army}));
    EXPECT_EQ(g.Army[r.unit[0].army].bonus(), 1);
}

TEST_F(Medals, NoAwardWithoutAChanceOrACandidate) {
    BattleRecord r = attack({0}, 1);
    g.ArmyType[0].medalBonus = 0;  // -3: never below a roll of 0..99
    EXPECT_FALSE(awardBattleMedal(r));
    // Here the counts favour the attacker, but a lone hero leaves nobody to receive the medal.
    r = attack({kHeroArmyType}, 8);
    EXPECT_FALSE(awardBattleMedal(r));
    EXPECT_TRUE(awarded.empty());
}

TEST_F(Medals, TheSidesSecondRollGivesASecondChance) {
    // A chance of 50: over many battles the second roll wins clearly more.
    auto wins = [&](bool secondRoll) {
        g.Side[0].flags = secondRoll ? (1u << 20) : 0;
        // Both runs start from the same local seed, so the totals are repeatable.
        setLocalSeed(77);
        int n = 0;
        for (int k = 0; k < 300; ++k) {
            BattleRecord r = attack({0}, 2);
            g.ArmyType[0].medalBonus = 50;
            n += awardBattleMedal(r);
        }
        return n;
    };
    const int once = wins(false), twice = wins(true);
    // Wide margins around the expected 150 or so of 300 for one roll; two rolls should give about
    // 225.
    EXPECT_GT(once, 110);
    EXPECT_LT(once, 190);
    EXPECT_GT(twice, 195);  // about 75 in 100
}

TEST_F(Medals, AMedalRaisesTheCountOnceUpToFourAndWaitsForAHumanSidesPlayer) {
    const int army = addArmy(0, 3, 3, 2);
    g.Side[0].control = kControlHuman;
    for (int k = 0; k < 6; ++k) msgAwardMedal(army);
    EXPECT_EQ(g.Army[army].bonus(), kMaxMedals) << "a fifth medal changes nothing";
    // Pending is a flag, not a tally: six messages still leave 1.
    EXPECT_EQ(g.medalNotice[0].pending, 1);
    EXPECT_EQ(int(g.medalNotice[0].army), army);
    EXPECT_EQ(pendingMedalArmy(), army);
    takePendingMedal(0);
    EXPECT_EQ(pendingMedalArmy(), -1);
}

TEST_F(Medals, TheHandlerTakesAnyNonHeroTypeButLeavesComputerSidesWithoutANotice) {
    // The mercenary and ally rows win although their rules are off here: those rules filter the
    // candidates, and the handler does not check them again.
    struct Case {
        int side, type;
        bool human;
        int wantMedals;
        bool wantNotice;
    } cases[] = {
        {0, 13, true, 1, true},    // a mercenary (MedalsForMercs)
        {0, 9, true, 1, true},     // an ally (MedalsForAllies)
        {0, 4, false, 1, false},   // a computer side's
        {1, 4, true, 1, false},    // not the current side's
        {0, kHeroArmyType, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " type " << c.type);
        // Cases share sides, so an earlier notice must be cleared or it would show up in the next
        // row.
        g.medalNotice[c.side] = MedalNotice{};
        g.Side[c.side].control = c.human ? kControlHuman : 0;
        const int army = c.type == kHeroArmyType ? addHero(c.side, 4, 4, 2) : addArmy(c.side, 4, 4, c.type);
        msgAwardMedal(army);
        EXPECT_EQ(g.Army[army].bonus(), c.wantMedals);
        EXPECT_EQ(g.medalNotice[c.side].pending != 0, c.wantNotice);
    }
    const int gone = addArmy(0, 5, 5, 1);
    g.Army[gone].setInUse(false);
    msgAwardMedal(gone);
    EXPECT_EQ(g.Army[gone].bonus(), 0);
    // Numbers outside the usable slots have no result to compare; the handler just has to return
    // without touching an army.
    for (int bad : {0, -1, kArmySlots}) msgAwardMedal(bad);
}

TEST_F(Medals, ANoticeIsDueOnlyForTheSidesOwnArmyStillInUse) {
    g.Side[0].control = kControlHuman;
    const int army = addArmy(0, 3, 3, 2);
    msgAwardMedal(army);
    // The notice stays stored while owner and control change, so these checks show that both are
    // tested when it is read, not only when it is made.
    g.Army[army].setOwner(1);
    EXPECT_EQ(pendingMedalArmy(), -1) << "the army changed sides";
    g.Army[army].setOwner(0);
    g.Side[0].control = 1;
    EXPECT_EQ(pendingMedalArmy(), -1) << "the side is played by the computer now";
}

// The first letter decides, in either case and regardless of sound, so "Unicorn" gives 1; an empty
// or null name gives 0.
TEST_F(Medals, TheTypesNameTakesAnBeforeAVowel) {
    struct Case {
        const char* name;
        int want;
    } cases[] = {{"elves", 1}, {"Eagle", 1}, {"Dwarves", 0}, {"ogre", 1}, {"Unicorn", 1}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(medalNameVariant(c.name), c.want) << (c.name ? c.name : "null");
}

}  // namespace
