// A hero's rise in level and its points: the turn start's scan, the use of
// an ability, the host's checks of the requests that set a level or spend
// points; and the end of a quest and its reward as every machine applies them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/rules/computer_player_port.h"
#include "game/rules/hero_levels.h"
#include "game/rules/message_senders.h"
#include "game/rules/quest_messages.h"
#include "game/state/game_rules.h"
#include "game/state/side_sets.h"
#include "tests/game/quest_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

constexpr int kStrengthOpcode = 8;

// The computer player's points spent, by army.
struct PointsSpender : ComputerPlayer {
    std::vector<int> spent;
    void spendHeroPoints(int army) override { spent.push_back(army); }
};

// Levels, points and abilities are tested against small round tables, so each expected number can
// be worked out by hand. Side 0 starts as human; a test sets its control to 0 to see the computer
// side's path.
class HeroLevels : public testenv::QuestWorld {
protected:
    void SetUp() override {
        QuestWorld::SetUp();
        shows.install();
        setComputerPlayer(&ai);
        g.Side[0].control = kControlHuman;
        HeroSetRecord& set = g.HeroSet[0];
        // T(n) = 100 n, P(n) = n; ability 0 gives 1 strength for 3 points.
        for (int n = 0; n <= 10; ++n) {
            set.experienceTable[n] = int16_t(100 * n);
            set.pointsTable[n] = int16_t(n);
        }
        // Only slot 0 is filled here. The ability test counts on slot 1 staying empty.
        set.ability[0] = EffectRecord{kStrengthOpcode, 1, 0, {}};
        set.abilityCost[0] = 3;
        g.Hero[0].experience = 0;
    }
    void TearDown() override {
        // `ai` is a member of the fixture and dies with it, so the global pointer must be cleared
        // first or it would dangle into the next test.
        setComputerPlayer(nullptr);
        QuestWorld::TearDown();
    }
    // Goes through the army's hero index and returns a reference, so writing to the result changes
    // the game state itself.
    HeroRecord& heroRecord() { return g.Hero[g.Army[hero].heroIndex()]; }
    // Compares whole strings: "openHeroAbilitiesScreen" and "openHeroAbilitiesScreen resume" are
    // counted apart.
    int count(const char* name) const { return int(std::count(shows.calls.begin(), shows.calls.end(), name)); }
    testenv::RecordingPresenter shows;
    PointsSpender ai;
};

// A scan is begun once and then asked for the next hero until it answers false; each find leaves
// its result in the shared scan record. Finding changes no hero: the levels are only set by a
// later request.
TEST_F(HeroLevels, ScanRisesThroughEveryThresholdReachedAndSkipsTheTopLevel) {
    const int second = addHero(0, 5, 5, 1);
    const int top = addHero(0, 6, 6, 2);
    const int enemy = addHero(1, 7, 7, 3);
    heroRecord().experience = 250;  // levels 1 and 2 at once: points 0 + 1 + 2
    g.Hero[1].experience = 50;      // short of level 1
    g.Hero[2].setLevel(kTopHeroLevel);
    g.Hero[2].experience = 1024;
    // Enough for several levels, so only its belonging to side 1 keeps this hero out of the scan.
    g.Hero[3].experience = 900;
    beginHeroLevelScan(0);
    ASSERT_TRUE(findNextHeroLevelUp(0));
    // The record is shared and the next find works on it too, so these values are read before
    // calling it again.
    const HeroLevelScan& s = heroLevelScan();
    EXPECT_EQ(s.army, hero);
    EXPECT_EQ(s.newLevel, 2);
    EXPECT_EQ(s.newPoints, 3);
    // The shown level is one above the stored one: 2 is shown as 3. The next threshold is T(3) =
    // 300, which 250 does not reach.
    EXPECT_EQ(s.shownLevel, 3);
    EXPECT_EQ(s.nextThreshold, 300);
    EXPECT_FALSE(findNextHeroLevelUp(0)) << "the short, the top-level and the other side's heroes are not found";
    g.Hero[1].experience = 150;
    // A finished scan must be begun anew. The first hero was found but never raised, so it comes
    // up again before the second.
    beginHeroLevelScan(0);
    ASSERT_TRUE(findNextHeroLevelUp(0));
    ASSERT_TRUE(findNextHeroLevelUp(0));
    EXPECT_EQ(heroLevelScan().army, second) << "army order, each once";
    EXPECT_FALSE(findNextHeroLevelUp(0));
    (void)top, (void)enemy;
}

TEST_F(HeroLevels, HostCountsTheLevelItselfAndRefusesWhatDoesNotRise) {
    heroRecord().experience = 120;
    // With 120 experience the hero passes T(1) = 100 but not T(2) = 200, so the host sets level 1
    // and pays P(1) = 1 point, whatever the request says.
    sendRequestSetHeroLevel(hero, 9, 500);  // the asker claims more than it has
    EXPECT_EQ(heroRecord().level(), 1) << "the host's own count";
    EXPECT_EQ(heroRecord().levelValue, 1);
    // The same request again: at level 1 the next threshold is 200, so a repeated message cannot
    // pay the points twice.
    sendRequestSetHeroLevel(hero, 9, 500);
    EXPECT_EQ(heroRecord().level(), 1) << "no second rise without the experience";
    EXPECT_EQ(heroRecord().levelValue, 1);
    // An army that is not a hero has no level to set; its type must stay as it was.
    const int soldier = addArmy(0, 3, 3);
    sendRequestSetHeroLevel(soldier, 2, 2);
    EXPECT_EQ(g.Army[soldier].type(), 0);
}

TEST_F(HeroLevels, AbilityTakesItsCostAndRefusesWhatCannotBePaid) {
    const int strength = g.Army[hero].strength();
    // The cost is 3, so 4 points leave 1 and 2 points are refused untouched. The two bad slots
    // come with 9 points, so that a lack of points cannot be the reason for refusing them.
    struct Case {
        const char* what;
        int points, slot;
        bool taken;
    } cases[] = {
        {"enough points", 4, 0, true},
        {"one point short", 2, 0, false},
        {"a slot past the ten", 9, 12, false},
        {"an empty slot", 9, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted case raised the strength by 1, so it is put back to keep the cases
        // independent.
        g.Army[hero].setStrength(strength);
        heroRecord().levelValue = int16_t(c.points);
        sendRequestUseHeroAbility(hero, c.slot);
        EXPECT_EQ(g.Army[hero].strength(), strength + (c.taken ? 1 : 0));
        EXPECT_EQ(heroRecord().levelValue, c.points - (c.taken ? 3 : 0));
    }
    // The handler on its own (a host's answer) checks the points again.
    heroRecord().levelValue = 1;
    // Called directly, this skips the host's check of the request. One point is less than the cost
    // of 3, so the handler must refuse by itself and never take the points below zero.
    msgUseHeroAbility(hero, 0);
    EXPECT_EQ(heroRecord().levelValue, 1);
}

TEST_F(HeroLevels, LevelOfTheCurrentHumanSideOpensTheAbilitiesOrGoesOnWithTheTurn) {
    heroRecord().experience = 100;
    shows.abilitiesOpen = true;
    sendRequestSetHeroLevel(hero, 1, 1);
    EXPECT_EQ(count("openHeroAbilitiesScreen resume"), 1);
    g.Side[0].control = 0;  // a computer side's level opens nothing
    // Back at level 0 the same 100 experience is enough for a rise again, so the request is a fair
    // one and only the side's control differs. The count stays at 1.
    heroRecord().setLevel(0);
    sendRequestSetHeroLevel(hero, 1, 1);
    EXPECT_EQ(count("openHeroAbilitiesScreen resume"), 1);
}

TEST_F(HeroLevels, AbandonedQuestPausesTheSideByItsDifficulty) {
    // The pause is 2 plus the remainder of the level divided by 3: level 4 leaves 1 and gives 3,
    // level 5 leaves 2 and gives 4. Levels 3 to 5 thus repeat the pauses of 0 to 2.
    for (auto [level, pause] : {std::pair{0, 2}, {3, 2}, {1, 3}, {4, 3}, {2, 4}, {5, 4}}) {
        SCOPED_TRACE(level);
        // Ending the quest cleared its active mark, so each case needs a fresh record or its
        // request would be refused.
        g.Quest[0] = QuestRecord{};
        g.Quest[0].active = 1;
        g.Quest[0].heroArmy = int16_t(hero);
        g.Quest[0].level = int16_t(level);
        shows.statusLines.clear();
        sendRequestEndQuest(0);
        EXPECT_FALSE(g.Quest[0].active);
        EXPECT_EQ(g.questWait[0], pause);
        EXPECT_EQ(shows.statusLines.size(), 2u);
        EXPECT_EQ(shows.eventKinds.back(), 26);
    }
    // The last case left a pause of 4; with zero here, a request wrongly let through would show.
    g.questWait[0] = 0;
    sendRequestEndQuest(0);
    EXPECT_EQ(g.questWait[0], 0) << "no active quest: refused";
}

// Adds what the rewards draw on: experience for each difficulty, one ruin unknown to all sides, an
// army type and a summonable kind. The amounts 10, 20 and 40 differ, so the sum received tells
// which difficulty was used.
class QuestRewardsApplied : public HeroLevels {
protected:
    void SetUp() override {
        HeroLevels::SetUp();
        gGameRules.XPForEasyQuest = 10;
        gGameRules.XPForAverageQuest = 20;
        gGameRules.XPForHardQuest = 40;
        // Emptying the ruin list first makes the ruin added next the only one on the map.
        g.nRuin = 0;
        ruin = addRuin(30, 30, "Barrow");
        g.Ruin[ruin].knownBy = 0;
        // Type 8 gets a name so that it counts as a real army type; the refusal test asks for type
        // 9 as one that does not.
        ArmyTypeRecord& t = g.ArmyType[8];
        std::snprintf(t.name, sizeof t.name, "Pikes");
        std::snprintf(t.shortName, sizeof t.shortName, "PIKE");
        gSummonables.count = kBuiltInSummonables;
        std::snprintf(gSummonables.type[1].name, sizeof gSummonables.type[1].name, "Wolves");
        std::snprintf(gSummonables.type[1].shortName, sizeof gSummonables.type[1].shortName, "WOLF");
    }
    // Starts from an empty record, so nothing of an earlier quest carries over. A paid reward ends
    // the quest, so this is needed before each new request that should be accepted.
    void activeQuest(int level) {
        g.Quest[0] = QuestRecord{};
        g.Quest[0].active = 1;
        g.Quest[0].heroArmy = int16_t(hero);
        g.Quest[0].level = int16_t(level);
    }
    // Counts from index 1, leaving entry 0 out, and skips records not in use, whose owner means
    // nothing.
    int armiesOf(int side) const {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a) n += g.Army[a].inUse() && g.Army[a].owner() == side;
        return n;
    }
    int ruin = 0;
};

TEST_F(QuestRewardsApplied, EachKindPaysItsRewardAndTheQuestExperience) {
    // The reward lists kind, object, amount and a fourth value. The fourth usually carries the
    // difficulty, with 5 paid like 2, but for armies it is their type, 8, so the experience of 20
    // comes from the quest's own level 1. The experience reward adds its amount to the quest's: 5
    // + 20 = 25.
    struct Case {
        const char* what;
        QuestReward reward;
        int experience;  // added to the hero's
        int gold, armies, points, mana;
        bool ruinKnown;
    } cases[] = {
        {"declined, easy", {0, 0, 0, 0}, 10, 0, 0, 0, 0, false},
        {"declined, hard (code 5)", {0, 0, 0, 5}, 40, 0, 0, 0, 0, false},
        {"gold, average", {1, 0, 300, 1}, 20, 300, 0, 0, 0, false},
        {"armies by the quest's level", {2, 0, 2, 8}, 20, 0, 2, 0, 0, false},
        {"ruin knowledge", {4, 0, 0, 0}, 10, 0, 0, 0, 0, true},
        {"points", {5, 0, 3, 2}, 40, 0, 0, 3, 0, false},
        {"allies of kind 2", {6, 2, 1, 0}, 10, 0, 1, 0, 0, false},
        {"experience", {7, 0, 5, 1}, 25, 0, 0, 0, 0, false},
        {"mana", {8, 0, 2, 0}, 10, 0, 0, 0, 2, false},
    };
    g.Options.byte[7] |= kOptionRuinKnowledge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activeQuest(1);
        QuestReward r = c.reward;
        // The table holds 0 in place of the ruin, whose real index is only known once the fixture
        // has added it.
        if (r.kind == 4) r.object = int16_t(ruin);
        g.Ruin[ruin].knownBy = 0;
        heroRecord().experience = 0;
        heroRecord().levelValue = 0;
        g.Side[0].gold = 0;
        g.Side[0].mana = g.Side[0].manaMax = g.Side[0].manaBase = 0;
        // Armies given in earlier cases stay on the map, so only the difference is compared.
        const int before = armiesOf(0);
        sendRequestQuestReward(0, r.kind, r.object, r.amount, r.fourth);
        EXPECT_EQ(heroRecord().experience, c.experience);
        EXPECT_EQ(g.Side[0].gold, c.gold);
        EXPECT_EQ(armiesOf(0) - before, c.armies);
        EXPECT_EQ(heroRecord().levelValue, c.points);
        EXPECT_EQ(g.Side[0].mana, c.mana);
        // Both mana and its maximum start at 0, so the reward has to raise the maximum along with
        // the mana.
        EXPECT_EQ(g.Side[0].manaMax, c.mana);
        // `knownBy` holds one bit for each side, and side 0's is the lowest.
        EXPECT_EQ(((g.Ruin[ruin].knownBy & 1) != 0), c.ruinKnown);
        EXPECT_FALSE(g.Quest[0].active) << "a second request is refused";
        const int xp = heroRecord().experience;
        // The quest is over after the first payment, so the same message sent twice must not pay
        // twice.
        sendRequestQuestReward(0, r.kind, r.object, r.amount, r.fourth);
        EXPECT_EQ(heroRecord().experience, xp);
    }
}

TEST_F(QuestRewardsApplied, DoubledByOpcode57AndPointsSpentOnlyForComputerSides) {
    activeQuest(2);
    heroRecord().effect[0] = EffectRecord{57, 1, 0, {}};
    // A hard quest gives 40, and the effect with opcode 57 doubles it to 80.
    sendRequestQuestReward(0, 0, 0, 0, 2);
    EXPECT_EQ(heroRecord().experience, 80);
    shows.abilitiesOpen = true;
    activeQuest(1);
    sendRequestQuestReward(0, 5, 0, 2, 1);
    EXPECT_EQ(count("openHeroAbilitiesScreen"), 1) << "the human side spends them on the screen";
    EXPECT_TRUE(ai.spent.empty());
    // The same reward as before, now for a computer side: the points go to the computer player
    // once, and the screen count does not move.
    g.Side[0].control = 0;
    activeQuest(1);
    sendRequestQuestReward(0, 5, 0, 2, 1);
    EXPECT_EQ(ai.spent, std::vector<int>{hero});
    EXPECT_EQ(count("openHeroAbilitiesScreen"), 1);
    // A computer side's gold shows no text.
    activeQuest(1);
    // Cleared because the earlier rewards may have written lines of their own.
    shows.statusLines.clear();
    sendRequestQuestReward(0, 1, 0, 200, 1);
    EXPECT_TRUE(shows.statusLines.empty());
}

TEST_F(QuestRewardsApplied, HostRefusesRewardsTheTablesCouldNotOffer) {
    struct Case {
        const char* what;
        QuestReward reward;
    } cases[] = {
        {"gold beyond any table", {1, 0, 9000, 1}},
        {"armies of a type that is none", {2, 0, 2, 9}},
        {"allies of kind 0", {6, 0, 1, 0}},
        {"a kind past 8", {9, 0, 1, 0}},
        {"a ruin the side knows", {4, 0, 0, 0}},
    };
    // Bit 0 marks the ruin as known to side 0, so offering knowledge of it is no longer a possible
    // reward.
    g.Ruin[ruin].knownBy = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activeQuest(1);
        QuestReward r = c.reward;
        if (r.kind == 4) r.object = int16_t(ruin);
        heroRecord().experience = 0;
        sendRequestQuestReward(0, r.kind, r.object, r.amount, r.fourth);
        // A refusal must leave the quest active and pay no experience, so a fair request can still
        // follow.
        EXPECT_TRUE(g.Quest[0].active);
        EXPECT_EQ(heroRecord().experience, 0);
    }
}

}  // namespace
