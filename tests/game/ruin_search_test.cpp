// Ruin searches on one machine: the decision on a scripted die (the guardian
// fight and each content's dice), the outcome every machine applies, the
// search command's refusals and the check of a carried search record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "game/rules/battle.h"
#include "game/rules/ruin_search.h"
#include "game/state/record_io.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/turn_order_record.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/scripted_dice.h"

namespace {

constexpr int kSide = 0;
constexpr int kRuinX = 5, kRuinY = 5;

// Puts one hero alone on a ruin that has not been searched, with side 0 holding 100 gold. Tests
// either call decide, which stops at the decision, or search, which also applies the outcome to
// the world.
class RuinSearch : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        setDefaultRules(nullptr);
        // Turn 6 is past the early turns, so the guardian fight starts from the base of 85; the
        // early chance needs a turn below 5.
        setCurrentTurn(6);
        g.Side[kSide].control = kControlHuman;
        g.Side[kSide].netPlayer = 0;
        g.Side[kSide].gold = 100;
        // Tests that want a fight set the ruin's guardian to 2 and so meet this strength of 7.
        g.guardian[2] = GuardianRecord{"Troll", 7};
        ruin = addRuin(kRuinX, kRuinY, "Barrow");
        // With -1 there is no fight to lose, which is the starting point for tests about contents.
        g.Ruin[ruin].guardian = -1;
        if (MapCell* c = mapCellAt(kRuinX, kRuinY)) c->setFeature(kFeatureRuin);
        // Two numbers are in play from here on: the member hero is the army's number, while 3 is
        // the number of its hero record.
        hero = addHero(kSide, kRuinX, kRuinY, 3);
        select(kSide, {hero});
        gStackSelection[kSide].hero = int16_t(hero);
        rebuildMapOwnership();
        shows.install();
    }

    // Calls only the roll, so neither the ruin nor the side changes and a test may decide several
    // times in a row. Faces left over at the end mean that fewer dice were thrown than the test
    // expects.
    RuinSearchRecord decide(std::initializer_list<int> faces, std::string* asked = nullptr) {
        testenv::ScriptedDice dice(faces);
        RuinSearchRecord r;
        rollRuinSearch(ruin, hero, r);
        if (asked) *asked = dice.asked();
        EXPECT_EQ(dice.left(), 0u);
        return r;
    }

    // The whole search as the command makes it: the request, the host's
    // decision on the scripted die, the outcome.
    void search(std::initializer_list<int> faces) {
        // The script has to be in place before the command runs, because the decision is rolled
        // inside searchRuin.
        testenv::ScriptedDice dice(faces);
        searchRuin();
        EXPECT_EQ(dice.left(), 0u);
    }

    int count(const char* call) const { return int(std::count(shows.calls.begin(), shows.calls.end(), call)); }

    testenv::RecordingPresenter shows;
    int ruin = 0, hero = 0;
};

// Runs every content through the dice. A die of 100 comes first even when no guardian is there.
// Gold is 500 + 3d500, so three ones give 503, and A-grade gold is 1000 + 3d1000, so 1000, 2 and 3
// give 2005. Mana is d4, or d8 + 2 when A-grade, where 8 gives 10. The sage's gem is d800 + 700,
// so 10 gives 710.
TEST_F(RuinSearch, TheDecisionFollowsTheGuardianTheGradeAndTheContent) {
    struct Row {
        const char* what;
        std::function<void(RuinRecord&)> set;
        std::initializer_list<int> faces;
        // The dice asked for, in order and with their sizes, so a right total reached with the
        // wrong dice still fails.
        const char* asked;
        // A lost fight leaves kind, itemOrType and amount at 0, whatever the ruin held.
        int lost, kind, itemOrType, amount;
    } rows[] = {
        {"no guardian is always beaten", [](RuinRecord& r) { r.content = kRuinGold; }, {100, 1, 1, 1}, "d100 d500 d500 d500",
         0, kRuinGold, 0, 503},
        {"strength 5 and one army against 7 at 85: 80 wins",
         [](RuinRecord& r) { r.guardian = 2, r.content = kRuinNothing; }, {80}, "d100", 0, kRuinNothing, 0, 0},
        {"and 81 loses", [](RuinRecord& r) { r.guardian = 2, r.content = kRuinGold; }, {81}, "d100", 1, 0, 0, 0},
        {"A-grade gold", [](RuinRecord& r) { r.content = kRuinGold, r.hidden = 1; }, {1, 1000, 2, 3},
         "d100 d1000 d1000 d1000", 0, kRuinGold, 0, 2005},
        {"normal mana", [](RuinRecord& r) { r.content = kRuinMana, r.itemOrAllies = 2; }, {1, 3}, "d100 d4", 0, kRuinMana,
         2, 3},
        {"A-grade mana", [](RuinRecord& r) { r.content = kRuinMana, r.hidden = 1; }, {1, 8}, "d100 d8", 0, kRuinMana, 0,
         10},
        {"an item", [](RuinRecord& r) { r.content = kRuinItem, r.itemOrAllies = 4; }, {1}, "d100", 0, kRuinItem, 4, 0},
        {"allies for a side without ally types give nothing",
         [](RuinRecord& r) { r.content = kRuinAllies, r.itemOrAllies = 9; }, {1}, "d100", 0, kRuinNothing, 0, 0},
        {"the ally type at most 7 + the side's two ally types",
         [](RuinRecord& r) {
             // Type 11 lies above the limit for two ally types, 7 + 2 = 9, so the result names
             // type 9. The d3 shows 3 and the amount is one more, 4.
             r.content = kRuinAllies, r.itemOrAllies = 11;
             g.nGroup4Type[kSide] = 2;
         },
         {1, 3}, "d100 d3", 0, kRuinAllies, 9, 4},
        {"A-grade allies",
         [](RuinRecord& r) {
             // With four ally types the limit is 7 + 4 = 11, so type 8 stays as it is. The A-grade
             // die is a d4, and 4 + 1 makes 5 armies.
             r.content = kRuinAllies, r.itemOrAllies = 8, r.hidden = 1;
             g.nGroup4Type[kSide] = 4;
         },
         {1, 4}, "d100 d4", 0, kRuinAllies, 8, 5},
        {"the sage's gem", [](RuinRecord& r) { r.content = kRuinSage, r.guardian = -2; }, {1, 10}, "d100 d800", 0,
         kRuinSage, 0, 710},
        {"a content past the known ones", [](RuinRecord& r) { r.content = 7; }, {1}, "d100", 0, kRuinNothing, 0, 0},
    };
    for (const Row& row : rows) {
        RuinRecord& r = g.Ruin[ruin];
        // The ruin is shared by all rows and each row sets only the fields it needs, so the fields
        // of the row before are cleared first.
        r.guardian = -1, r.content = 0, r.hidden = 0, r.itemOrAllies = 0;
        g.nGroup4Type[kSide] = 0;
        row.set(r);
        std::string asked;
        RuinSearchRecord out = decide(row.faces, &asked);
        EXPECT_EQ(asked, row.asked) << row.what;
        EXPECT_EQ(out.ruin, ruin) << row.what;
        EXPECT_EQ(out.army, hero) << row.what;
        // The hero record's number, not the army's number checked just above.
        EXPECT_EQ(out.hero, 3) << row.what;
        EXPECT_EQ(out.lost, row.lost) << row.what;
        EXPECT_EQ(out.kind, row.kind) << row.what;
        EXPECT_EQ(out.itemOrType, row.itemOrType) << row.what;
        EXPECT_EQ(out.amount, row.amount) << row.what;
    }
}

// The same fight as in the table but with the early base. The strengths take 5 off either base, 85
// - 5 = 80 there and 100 - 5 = 95 here. A roll equal to the chance still wins.
TEST_F(RuinSearch, EarlyTurnsSearchOnTheEarlyChance) {
    g.Ruin[ruin].guardian = 2;
    setCurrentTurn(4);  // below turn 5: base 100, so 95 against the troll
    EXPECT_EQ(decide({95}).lost, 0);
    EXPECT_EQ(decide({96}).lost, 1);
}

TEST_F(RuinSearch, TheNamedRewardIsCopiedWithItsNameEnded) {
    RuinRecord& r = g.Ruin[ruin];
    r.content = kRuinReward;
    std::memcpy(r.rewardName, "CROWNJEWL", 9);  // nine letters, no NUL of its own
    EffectRecord e{};
    e.opcode = 13;
    e.operand1 = 2;
    // The ruin keeps its effect as plain bytes, so it is copied in; the decision hands it back as
    // a typed record.
    std::memcpy(r.rewardValue, &e, sizeof e);
    RuinSearchRecord out = decide({1});
    EXPECT_STREQ(out.rewardName, "CROWNJEWL");
    EXPECT_EQ(out.effect.opcode, 13);
    EXPECT_EQ(out.effect.operand1, 2);
    // What the roll produces must also pass the check made on a carried record.
    EXPECT_TRUE(ruinSearchFits(out));
}

// Follows one won search through every place it leaves a trace: ruin, map square, gold,
// experience, screen and event list. The 50 goes to the fight die and the rest add up to 500 + 100
// + 200 + 300 = 1100 gold.
TEST_F(RuinSearch, AWonSearchMarksTheRuinAndGivesTheGold) {
    g.Ruin[ruin].content = kRuinGold;
    const int points = g.Hero[3].experience;
    search({50, 100, 200, 300});
    EXPECT_TRUE(g.Ruin[ruin].searched);
    // The search is marked twice, in the ruin record and in a bit of the map square, and both must
    // agree.
    EXPECT_TRUE(MapCell::RuinSearched::get(mapCellAt(kRuinX, kRuinY)->data));
    EXPECT_EQ(g.Side[kSide].gold, 100 + 500 + 600);
    EXPECT_EQ(g.Hero[3].experience, points + gGameRules.XPForSearching);
    ASSERT_EQ(shows.ruinSearches.size(), 1u);
    EXPECT_EQ(shows.ruinSearches[0].amount, 1100);
    EXPECT_NE(std::find(shows.eventKinds.begin(), shows.eventKinds.end(), 6), shows.eventKinds.end());
    ASSERT_FALSE(shows.eventTexts.empty());
    // Without this an empty name would match an empty event text and the next check would prove
    // nothing.
    EXPECT_FALSE(rec::nameOf(g.Hero[3].name).empty());
    EXPECT_EQ(shows.eventTexts.back(), rec::nameOf(g.Hero[3].name)) << "the event list names the hero";
    // No request may stay open once its outcome has been applied.
    EXPECT_EQ(pendingRuinSearch(), -1);

    // Searched: the command asks nothing more.
    search({});
    // Still one entry, and the empty script shows that no die was scripted for this second call.
    EXPECT_EQ(shows.ruinSearches.size(), 1u);
    EXPECT_EQ(g.Side[kSide].gold, 1200);
}

TEST_F(RuinSearch, ALostHeroIsDeletedAndCountedAgainstItsSide) {
    g.Ruin[ruin].guardian = 2;
    g.Ruin[ruin].content = kRuinGold;
    // Lost heroes are stored in plane 2 (the record's layout).
    const int tally = g.SideTally[kSide][2][kSide];
    // One above the chance of 80. The script holds a single face, because a lost fight rolls
    // nothing for the gold.
    search({81});
    EXPECT_FALSE(armyInUse(hero));
    EXPECT_EQ(g.SideTally[kSide][2][kSide], tally + 1);
    // The ruin stays unsearched after a loss, and its gold is not paid out.
    EXPECT_FALSE(g.Ruin[ruin].searched);
    EXPECT_EQ(g.Side[kSide].gold, 100);
}

// One hero visits three neighbouring ruins in turn, standing on another square for each search.
TEST_F(RuinSearch, EachContentReachesTheSideOrTheHero) {
    // Mana: current, maximum and the side's base all grow.
    g.Ruin[ruin].content = kRuinMana;
    // Both start at 10, and the d4 showing 3 raises each of them to 13.
    g.Side[kSide].mana = g.Side[kSide].manaMax = 10;
    search({1, 3});
    EXPECT_EQ(g.Side[kSide].mana, 13);
    EXPECT_EQ(g.Side[kSide].manaMax, 13);

    // An item: the hero carries it.
    int item = addItem("orb");
    int second = addRuin(6, 5, "Tomb");
    g.Ruin[second].guardian = -1;
    g.Ruin[second].content = kRuinItem;
    g.Ruin[second].itemOrAllies = uint8_t(item);
    // The hero is moved by writing its record, so the map's ownership is rebuilt afterwards to
    // match the new square.
    g.Army[hero].x = 6;
    rebuildMapOwnership();
    search({1});
    EXPECT_EQ(g.Item[item].state(), kItemCarried);
    // The holder is the hero record's number, 3, and not the number of its army.
    EXPECT_EQ(g.Item[item].holder, 3);

    // Allies: armies of the type join the hero's square.
    int third = addRuin(7, 5, "Keep");
    g.Ruin[third].guardian = -1;
    g.Ruin[third].content = kRuinAllies;
    g.Ruin[third].itemOrAllies = 9;
    // Two ally types put the limit at 7 + 2 = 9, just enough for type 9 to be kept.
    g.nGroup4Type[kSide] = 2;
    // Army types lie in one block per side, so a type number counts from the start of its side's
    // block.
    ArmyTypeRecord& ally = g.ArmyType[kSide * kArmyTypesPerSide + 9];
    std::strcpy(ally.shortName, "Wolf");
    ally.strength = 4;
    g.Army[hero].x = 7;
    rebuildMapOwnership();
    search({1, 2});
    int16_t list[8];
    // The hero itself and the allies, where the d3 showing 2 gives 2 + 1 = 3 armies.
    EXPECT_EQ(findArmiesAt(7, 5, list), 1 + 3);
}

// The second die still sets the gem, 700 + 1, but the search itself pays nothing: gold stays at
// 100 and the sage's screen opens instead. The event kind is 7, where a gold find gives 6.
TEST_F(RuinSearch, TheSageIsAnEventWithoutAmountAndVisitsTheHumanSide) {
    g.Ruin[ruin].content = kRuinSage;
    g.Ruin[ruin].guardian = -2;
    search({1, 1});
    EXPECT_TRUE(g.Ruin[ruin].searched);
    EXPECT_NE(std::find(shows.eventKinds.begin(), shows.eventKinds.end(), 7), shows.eventKinds.end());
    EXPECT_EQ(count("openSageScreen"), 1);
    EXPECT_EQ(g.Side[kSide].gold, 100);
}

// The effect does nothing for the hero, yet the search counts as done and the reward is still
// shown by name.
TEST_F(RuinSearch, ARewardTheHeroCannotTakeStillSearchesTheRuin) {
    RuinRecord& r = g.Ruin[ruin];
    r.content = kRuinReward;
    std::strcpy(r.rewardName, "SHARD");
    EffectRecord e{};
    e.opcode = 60;  // nothing a hero can be given
    std::memcpy(r.rewardValue, &e, sizeof e);
    search({1});
    EXPECT_TRUE(r.searched);
    ASSERT_EQ(shows.ruinSearches.size(), 1u);
    EXPECT_EQ(shows.ruinSearches[0].kind, kRuinReward);
    EXPECT_STREQ(shows.ruinSearches[0].rewardName, "SHARD");
}

// Without a selection the command ends before any roll, leaves two status lines and does not touch
// the ruin.
TEST_F(RuinSearch, WithNothingSelectedTheStatusLineSaysSo) {
    gStackSelection[kSide] = StackSelection{};
    search({});
    EXPECT_EQ(shows.statusLines.size(), 2u);
    EXPECT_FALSE(g.Ruin[ruin].searched);
}

TEST_F(RuinSearch, ACarriedRecordIsCheckedByItsTables) {
    // A record that fits as it stands. Each row spoils it in one respect, so a refusal can be
    // traced to that alone.
    auto base = [] {
        RuinSearchRecord r{};
        r.ruin = 3, r.army = 12, r.hero = 5;
        return r;
    };
    struct Row {
        const char* what;
        std::function<void(RuinSearchRecord&)> change;
        bool fits;
    } rows[] = {
        {"a plain request", [](RuinSearchRecord&) {}, true},
        {"ruin 50", [](RuinSearchRecord& r) { r.ruin = 50; }, false},
        {"a negative army", [](RuinSearchRecord& r) { r.army = -1; }, false},
        {"hero 40", [](RuinSearchRecord& r) { r.hero = 40; }, false},
        {"kind 7", [](RuinSearchRecord& r) { r.kind = 7; }, false},
        {"a negative amount", [](RuinSearchRecord& r) { r.kind = kRuinGold, r.amount = -5; }, false},
        {"item 40", [](RuinSearchRecord& r) { r.kind = kRuinItem, r.itemOrType = 40; }, false},
        {"ally type 7", [](RuinSearchRecord& r) { r.kind = kRuinAllies, r.itemOrType = 7; }, false},
        {"ally type 11", [](RuinSearchRecord& r) { r.kind = kRuinAllies, r.itemOrType = 11; }, true},
        {"a name not ended",
         [](RuinSearchRecord& r) {
             r.kind = kRuinReward;
             // Fills the whole field, so no NUL is left anywhere in it.
             std::memset(r.rewardName, 'A', sizeof r.rewardName);
         },
         false},
        {"a name with a path",
         [](RuinSearchRecord& r) {
             r.kind = kRuinReward;
             // This name does end within its field; it is the path in it that has to be refused.
             std::strcpy(r.rewardName, "../X");
         },
         false},
        {"opcode 61",
         [](RuinSearchRecord& r) {
             r.kind = kRuinReward;
             // A good name, so that only the opcode can be the cause of the refusal.
             std::strcpy(r.rewardName, "GEM");
             r.effect.opcode = 61;
         },
         false},
    };
    for (const Row& row : rows) {
        RuinSearchRecord r = base();
        row.change(r);
        EXPECT_EQ(ruinSearchFits(r), row.fits) << row.what;
    }
}

}  // namespace
