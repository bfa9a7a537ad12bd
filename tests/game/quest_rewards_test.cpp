// Reward offers by level and generosity, room for armies round a square,
// armies bought by the tier byte, the quest record's check and the host's
// checks of quest requests on one machine.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "game/rules/message_senders.h"
#include "game/state/carried_records.h"
#include "game/state/map_file.h"
#include "tests/game/quest_fixture.h"

namespace {

// Draws many random reward offers for one hero and checks which kinds, amounts and army types turn
// up as level, options and map change, then tests the room, price and quest checks by themselves.
// The set-up makes side 0 human and gives it army types 8, 9 and 12, which the expected offers
// rely on. Tests change g and draw again, so the order of changes within a test matters.
class QuestRewards : public testenv::QuestWorld {
protected:
    void SetUp() override {
        QuestWorld::SetUp();
        g.Side[0].control = kControlHuman;
        // A type counts as present only while its short name is not empty, which a later test uses
        // to take types away. The build time of 2 is the tier that army counts are divided by.
        for (int t : {8, 9, 12}) {
            ArmyTypeRecord& type = g.ArmyType[t];
            std::snprintf(type.shortName, sizeof type.shortName, "T%d", t);
            std::snprintf(type.name, sizeof type.name, "Type%d", t);
            type.buildTime = 2;
        }
    }
    // What many offers at a level give, by kind.
    std::map<int, std::vector<QuestReward>> offers(int level, int n = 300) {
        std::map<int, std::vector<QuestReward>> out;
        for (int i = 0; i < n; ++i) {
            QuestReward r{};
            if (generateRewardOffer(hero, level, &r, nullptr, 0)) out[r.kind].push_back(r);
        }
        return out;
    }
};

TEST_F(QuestRewards, GoldAndAlliesFollowLevelAndGenerosity) {
    struct Case {
        int level, generosity;
        // Each range runs from one above a base to twice that base: level 0 with generosity 2 has
        // base 300, so 301 to 600.
        int goldLo, goldHi;
        int allyKind;  // -1: none offered at this level
    } cases[] = {
        {0, 0, 101, 200, 0}, {0, 2, 301, 600, 1}, {0, 4, 601, 1200, 2},
        {1, 0, 301, 600, 1}, {1, 2, 701, 1400, 2}, {1, 4, 1101, 2200, 4},
        {2, 0, 601, 1200, 2}, {2, 3, 1601, 3200, 4}, {2, 4, 2001, 4000, 4},
        {3, 1, 101, 200, -1}, {4, 1, 801, 1600, -1}, {5, 1, 1201, 2400, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", generosity " << c.generosity);
        gGameRules.QuestGenerosity = int16_t(c.generosity);
        auto got = offers(c.level);
        // Stops the row when no gold came up, as the loop below would then check nothing.
        ASSERT_FALSE(got[kRewardGold].empty());
        for (const QuestReward& r : got[kRewardGold]) {
            EXPECT_GE(r.amount, c.goldLo);
            EXPECT_LE(r.amount, c.goldHi);
        }
        if (c.allyKind < 0) {
            EXPECT_TRUE(got[kRewardAllies].empty());
        } else {
            ASSERT_FALSE(got[kRewardAllies].empty());
            for (const QuestReward& r : got[kRewardAllies]) EXPECT_EQ(r.object, c.allyKind + 1);  // kinds 1..5
        }
    }
}

TEST_F(QuestRewards, ArmiesComeByTheTierByteAndTheRoomRoundTheHero) {
    gGameRules.QuestGenerosity = 4;  // N = 7 at levels 0..2 and 3
    auto got = offers(0);
    ASSERT_FALSE(got[kRewardArmies].empty());
    for (const QuestReward& r : got[kRewardArmies]) {
        EXPECT_EQ(r.fourth, 8);
        // Whole division: 7 / 2 gives 3, the remainder is lost.
        EXPECT_EQ(r.amount, 3) << "7 / tier 2";
    }
    ASSERT_FALSE(got[kRewardStrongArmies].empty());
    EXPECT_EQ(got[kRewardStrongArmies][0].fourth, 12);
    // Level 4 draws from the group: types 8 and 9 stand, so type 7 + 1 or 2.
    std::set<int> types;
    auto four = offers(4);
    for (const QuestReward& r : four[kRewardArmies]) types.insert(r.fourth);
    // Equality asks for both types to appear among the draws, and for no third one.
    EXPECT_EQ(types, (std::set<int>{8, 9}));
    // Without room round the hero: no armies at all.
    paint(0, 0, 5, 5, testenv::kWater);
    auto dry = offers(0);
    EXPECT_TRUE(dry[kRewardArmies].empty());
    EXPECT_TRUE(dry[kRewardStrongArmies].empty());
    // A side without the types: none either.
    paint(0, 0, 5, 5, testenv::kLand);
    for (int t = 8; t < 16; ++t) g.ArmyType[t].shortName[0] = 0;
    EXPECT_TRUE(offers(3)[kRewardArmies].empty());
}

TEST_F(QuestRewards, ComputerSidesCampaignsAndManaLimitTheKinds) {
    // Level 0 offers hero advances; a campaign does not.
    EXPECT_FALSE(offers(0)[kRewardHeroAdvance].empty());
    // The flag is switched on and off again within the test, so the return of kind five at level 1
    // shows that the flag alone held it back.
    g.campaignFlag = 1;
    EXPECT_TRUE(offers(0)[kRewardHeroAdvance].empty());
    EXPECT_TRUE(offers(1)[kRewardKindFive].empty());
    g.campaignFlag = 0;
    EXPECT_FALSE(offers(1)[kRewardKindFive].empty());
    // Kind 8 only with the mana option and a side of some mana value.
    EXPECT_TRUE(offers(2)[kRewardKindEight].empty());
    g.Options.byte[7] |= 0x80;
    // The option alone is not enough while the side's mana value is unset.
    EXPECT_TRUE(offers(2)[kRewardKindEight].empty());
    g.Side[0].manaValue = 2;
    auto eight = offers(2)[kRewardKindEight];
    ASSERT_FALSE(eight.empty());
    for (const QuestReward& r : eight) EXPECT_EQ(r.amount, 2) << "generosity 2";
    // Ruin knowledge: only with the option, a ruin the side does not know.
    const int ruin = addRuin(30, 30, "R");
    EXPECT_TRUE(offers(0)[kRewardRuinKnowledge].empty());
    g.Options.byte[7] |= 0x10;
    auto lore = offers(0)[kRewardRuinKnowledge];
    ASSERT_FALSE(lore.empty());
    EXPECT_EQ(lore[0].object, ruin);
    // Bit 0 belongs to side 0. This is the only ruin added, so once it is known nothing is left to
    // offer.
    g.Ruin[ruin].knownBy = 1;
    EXPECT_TRUE(offers(0)[kRewardRuinKnowledge].empty());
    // A computer side passes over most of what needs a further roll: armies,
    // which need none, come up far more often, experience far less.
    auto human = offers(0, 600);
    g.Side[0].control = 0;
    auto computer = offers(0, 600);
    EXPECT_GT(computer[kRewardArmies].size() + computer[kRewardStrongArmies].size(),
              2 * (human[kRewardArmies].size() + human[kRewardStrongArmies].size()));
    EXPECT_LT(2 * computer[kRewardHeroAdvance].size(), human[kRewardHeroAdvance].size());
}

TEST_F(QuestRewards, OffersAlreadyMadeAreNotMadeAgain) {
    const int16_t taken[] = {kRewardGold, kRewardAllies, kRewardArmies, kRewardStrongArmies, kRewardHeroAdvance,
                             kRewardRuinKnowledge};
    QuestReward r{};
    EXPECT_FALSE(generateRewardOffer(hero, 0, &r, taken, 6)) << "every kind of level 0 offered";
    // Only the first entry of the list is read with a count of 1, so gold alone is ruled out.
    EXPECT_TRUE(generateRewardOffer(hero, 0, &r, taken, 1));
    EXPECT_NE(r.kind, kRewardGold);
}

TEST_F(QuestRewards, RoomCountsFreeSquaresRoundTheHero) {
    makeMap(16, 12);
    struct Case {
        const char* what;
        std::function<void()> world;
        int x, y;
        // Eight armies fit on each of the nine squares from x-1 to x+1 and y-1 to y+1, giving 72.
        // The corner keeps four squares, 32. Two own armies take two places, 70. One foreign army
        // closes its whole square, 64, and a city closes its block of four, 40.
        int room;  // the most armies that fit
    } cases[] = {
        {"open land", [] {}, 5, 5, 72},
        {"the map's corner", [] {}, 0, 0, 32},
        {"water round it", [] { paint(4, 4, 6, 5, testenv::kWater); }, 5, 5, 24},
        {"deep water and peaks count nothing", [] { paint(4, 4, 6, 4, testenv::kDeepWater);
                                                   paint(4, 6, 6, 6, testenv::kPeaks); }, 5, 5, 24},
        {"own armies on the square", [] { addArmy(0, 5, 5); addArmy(0, 5, 5); }, 5, 5, 70},
        {"another side's square", [] { addArmy(1, 5, 5); }, 5, 5, 64},
        {"a neutral city's squares", [] { addCity(5, 5, kNeutralSide); }, 5, 5, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeMap(16, 12);
        // Armies and cities of the row before must go, or they would still take up room in this
        // one.
        for (int a = 1; a < g.nArmy; ++a) g.Army[a].setInUse(false);
        g.nCity = 0;
        c.world();
        // Ownership is rebuilt after the row has placed its armies and cities and before the room
        // is asked for.
        rebuildMapOwnership();
        EXPECT_TRUE(hasRoomForArmies(0, c.x, c.y, c.room));
        // Asking for one more than the expected number pins the exact limit; the first check alone
        // would pass with more room.
        EXPECT_FALSE(hasRoomForArmies(0, c.x, c.y, c.room + 1));
    }
}

TEST_F(QuestRewards, ArmiesByPriceDivideByTheTier) {
    struct Case {
        // Tier 0 gives one army instead of a division by zero, and tier 9 gives one although 7 / 9
        // is 0. In between the division rounds down, as in 7 / 3 = 2.
        int tier, n, count;
    } cases[] = {{0, 7, 1}, {1, 7, 7}, {2, 7, 3}, {3, 7, 2}, {9, 7, 1}};
    for (const Case& c : cases) {
        g.ArmyType[8].buildTime = uint8_t(c.tier);
        EXPECT_EQ(countArmiesByPrice(0, 8, c.n), c.count) << c.tier;
    }
}

TEST_F(QuestRewards, AQuestRecordFitsOnlyAsGenerated) {
    const int city = addCity(12, 2, 1);
    QuestRecord good{};
    good.active = 1;
    good.heroArmy = int16_t(hero);
    good.kind = 7;
    good.target = int16_t(city);
    good.targetSide = 1;
    // The unspoilt record has to pass first, or the refusals below would prove nothing about the
    // fields they change.
    EXPECT_TRUE(questRecordFits(good));
    struct Case {
        const char* what;
        // A row spoils a fresh copy of the good record. The last three change kind and target
        // together, since what a target may be depends on the kind.
        void (*spoil)(QuestRecord&);
    } cases[] = {
        {"not active", [](QuestRecord& q) { q.active = 0; }},
        {"done", [](QuestRecord& q) { q.done = 1; }},
        {"a count", [](QuestRecord& q) { q.count = 3; }},
        {"level 6", [](QuestRecord& q) { q.level = 6; }},
        {"kind 13", [](QuestRecord& q) { q.kind = 13; }},
        {"kind 0", [](QuestRecord& q) { q.kind = 0; }},
        {"a city past the table", [](QuestRecord& q) { q.target = 80; }},
        {"target side 9", [](QuestRecord& q) { q.targetSide = 9; }},
        {"an army not a hero", [](QuestRecord& q) { q.heroArmy = 0; }},
        {"gold with a target", [](QuestRecord& q) { q.kind = 3; q.target = 4; }},
        {"an army type 16", [](QuestRecord& q) { q.kind = 12; q.target = 16; }},
        {"a hero target that is no hero army", [](QuestRecord& q) { q.kind = 11; q.target = 999; }},
    };
    for (const Case& c : cases) {
        QuestRecord q = good;
        c.spoil(q);
        EXPECT_FALSE(questRecordFits(q)) << c.what;
    }
}

TEST_F(QuestRewards, TheHostSetsQuestsOnlyWithinTheRules) {
    const int city = addCity(12, 2, 1);
    QuestRecord q{};
    ASSERT_TRUE(generateQuest(hero, 0, &q, nullptr, 0));
    (void)city;
    ASSERT_TRUE(questRecordFits(q)) << "kind " << q.kind;
    const int other = addHero(1, 20, 20, 3);
    // The copy differs from a fitting record only in its hero, who belongs to side 1, so the
    // refusal comes from the ownership.
    QuestRecord foreign = q;
    foreign.heroArmy = int16_t(other);
    sendRequestSetQuest(0, &foreign);
    EXPECT_EQ(g.Quest[0].active, 0) << "another side's hero";
    sendRequestQuestDone(0);
    EXPECT_EQ(g.Quest[0].done, 0) << "no quest to be done";
    sendRequestSetQuest(0, &q);
    // The record arrives unchanged, active already being 1 as questRecordFits demands. The same
    // request form was refused above for the foreign hero.
    EXPECT_EQ(std::memcmp(&g.Quest[0], &q, sizeof q), 0);
    QuestRecord second = q;
    second.kind = 3;
    second.target = 0;
    second.amount = 300;
    sendRequestSetQuest(0, &second);
    EXPECT_EQ(g.Quest[0].kind, q.kind) << "a side with a quest gets no second one";
    // A clear request with the value 2 is turned down, while 0 is accepted at the end.
    sendRequestClearQuest(0, 2);
    EXPECT_EQ(g.Quest[0].active, 1) << "value 2";
    // The same request had no effect before the quest was set.
    sendRequestQuestDone(0);
    EXPECT_EQ(g.Quest[0].done, 1);
    sendRequestClearQuest(0, 0);
    EXPECT_EQ(g.Quest[0].active, 0);
}

}  // namespace
