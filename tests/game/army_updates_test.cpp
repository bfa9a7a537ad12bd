/*
 * Tests the functions that change an army in play: promotion, the three lowering calls, removal of
 * a blessing, the spread of leadership and a hero's new level. Lowering and promotion work as a
 * pair through the army's flags: lowering sets flags 11, 12 and 15, and promotion uses them to
 * restore what was lost and then clears them. Since many values share packed words, the tests also
 * read back fields that an update must leave alone.
 */
#include <gtest/gtest.h>

#include "game/rules/army_messages.h"
#include "game/state/army_updates.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;
using ArmyUpdates = World;

// The packed neighbours of the fields the updates change.
void expectNeighboursKept(const ArmyRecord& a, int owner, int type, int heroIndex) {
    EXPECT_EQ(a.owner(), owner);
    EXPECT_EQ(a.type(), type);
    EXPECT_EQ(a.heroIndex(), heroIndex);
    EXPECT_TRUE(a.inUse());
}

TEST_F(ArmyUpdates, PromotingRestoresWhatWasLoweredAndAddsAPoint) {
    int a = addArmy(3, 2, 2, 5);
    g.Army[a].setStrength(4);
    g.Army[a].setHits(2);
    g.Army[a].setBaseMoves(10);
    g.Army[a].setFlag(11, true);
    g.Army[a].setGiveBack(2);
    g.Army[a].setFlag(12, true);
    g.Army[a].setFlag(15, true);
    promoteArmy(a);
    const ArmyRecord& r = g.Army[a];
    EXPECT_EQ(r.strength(), 7);  // 4 + 2 given back + 1
    EXPECT_EQ(r.hits(), 3);
    EXPECT_EQ(r.baseMoves(), 15);
    EXPECT_EQ(r.giveBack(), 0);
    EXPECT_FALSE(r.flag(11) || r.flag(12) || r.flag(15));
    EXPECT_TRUE(r.flag(13));
    expectNeighboursKept(r, 3, 5, 0);
}

TEST_F(ArmyUpdates, LimitsHoldAtTheEdges) {
    struct Case {
        const char* what;
        void (*apply)(int);
        int strength, hits, baseMoves;
        int wantStrength, wantHits, wantMoves;
    };
    const Case cases[] = {
        {"promote at 9", promoteArmy, 9, 4, 50, 9, 4, 50},
        {"promote hits field 7", promoteArmy, 5, 7, 48, 6, 4, 48},
        {"lower strength at 1", lowerArmyStrength, 1, 2, 10, 1, 2, 10},
        {"lower hits at 1", lowerArmyHits, 5, 1, 10, 5, 1, 10},
        {"lower moves at 2", lowerArmyMoves, 5, 2, 2, 5, 2, 0},
        {"lower moves at 60", lowerArmyMoves, 5, 2, 60, 5, 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int a = addArmy(1, 1, 1, 7);
        g.Army[a].setStrength(c.strength);
        g.Army[a].setHits(c.hits);
        g.Army[a].setBaseMoves(c.baseMoves);
        // With no flags set, promotion has nothing to restore. Strength still gains its point, 5
        // to 6, but stops at 9, and a hits field of 7 is brought down to 4. Lowering stops at 1
        // for strength and hits and at 0 for moves.
        g.Army[a].flags = 0;
        c.apply(a);
        EXPECT_EQ(g.Army[a].strength(), c.wantStrength);
        EXPECT_EQ(g.Army[a].hits(), c.wantHits);
        EXPECT_EQ(g.Army[a].baseMoves(), c.wantMoves);
        expectNeighboursKept(g.Army[a], 1, 7, 0);
    }
}

TEST_F(ArmyUpdates, ABlessingAtStrengthNineIsTakenBackToEight) {
    int a = addArmy(0, 1, 1);
    g.Army[a].setStrength(9);
    g.Army[a].setBonus(5);
    promoteArmy(a);
    EXPECT_EQ(g.Army[a].strength(), 9);
    EXPECT_TRUE(g.Army[a].flag(13));
    // The promotion could not raise 9, yet it set flag 13, and with that flag set this call takes
    // a point, giving 8. It clears the flag, so the second call changes nothing.
    clearArmyBlessing(a);
    EXPECT_EQ(g.Army[a].strength(), 8);
    EXPECT_FALSE(g.Army[a].flag(13));
    EXPECT_EQ(g.Army[a].bonus(), 0);
    clearArmyBlessing(a);
    EXPECT_EQ(g.Army[a].strength(), 8);
}

TEST_F(ArmyUpdates, LoweringMarksTheArmy) {
    int a = addArmy(0, 1, 1);
    lowerArmyStrength(a);
    lowerArmyHits(a);
    lowerArmyMoves(a);
    EXPECT_EQ(g.Army[a].strength(), 4);
    EXPECT_EQ(g.Army[a].hits(), 1);
    EXPECT_EQ(g.Army[a].baseMoves(), 9);
    EXPECT_TRUE(g.Army[a].flag(11) && g.Army[a].flag(12) && g.Army[a].flag(15));
}

TEST_F(ArmyUpdates, APromotedHeroGainsAPointUpTo1024) {
    int h = addHero(0, 1, 1, 4);
    g.Hero[4].experience = 1023;
    promoteArmy(h);
    EXPECT_EQ(g.Hero[4].experience, 1024);
    promoteArmy(h);
    EXPECT_EQ(g.Hero[4].experience, 1024);
    expectNeighboursKept(g.Army[h], 0, kHeroArmyType, 4);
}

TEST_F(ArmyUpdates, PackedNeighboursSurviveEveryUpdate) {
    int h = addHero(6, 2, 2, 37);
    ArmyRecord& a = g.Army[h];
    a.setHits(3);
    a.setView(5);
    a.setUpkeep(9);
    a.setMovesLeft(70);
    a.setBaseMoves(20);
    a.setFlag(3, true);
    a.setAiStackMarks(0xA);
    struct Step {
        const char* what;
        void (*apply)(int);
    } steps[] = {{"promote", promoteArmy}, {"bless off", clearArmyBlessing}, {"lower strength", lowerArmyStrength},
                 {"led", [](int) { markLedArmies(); }}, {"lower moves", lowerArmyMoves}};
    // All steps work on the same record, one after another, so promotion's flag 13 is there for
    // the next step to remove. lowerArmyHits is not in the list because it would change the hits
    // value checked below.
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.apply(h);
        expectNeighboursKept(a, 6, kHeroArmyType, 37);
        EXPECT_EQ(a.hits(), 3);
        EXPECT_EQ(a.view(), 5);
        EXPECT_EQ(a.upkeep(), 9);
        EXPECT_EQ(a.movesLeft(), 70);
        EXPECT_TRUE(a.flag(3));
        EXPECT_EQ(a.aiStackMarks(), 0xA);
    }
}

TEST_F(ArmyUpdates, UpdatesIgnoreArmiesNotInUse) {
    int a = addArmy(0, 1, 1);
    deleteArmy(a, false);
    // The record is copied after the deletion, because the calls must leave a freed slot exactly
    // as deleteArmy left it.
    ArmyRecord before = g.Army[a];
    for (auto f : {promoteArmy, lowerArmyStrength, lowerArmyHits, clearArmyBlessing, lowerArmyMoves}) {
        f(a);
        f(0);
        f(-4);
        f(kArmySlots + 3);
    }
    EXPECT_EQ(std::memcmp(&before, &g.Army[a], sizeof before), 0);
}

TEST_F(ArmyUpdates, LeadershipReachesTheArmiesOnTheLeadersSquare) {
    g.ArmyType[0 * kArmyTypesPerSide + 6].ability.opcode = kOpcodeLeadership;
    int itemHero = addHero(0, 1, 1, 0);
    int withItem = addArmy(0, 1, 1);
    int spellHero = addHero(0, 3, 3, 1);
    int withSpell = addArmy(0, 3, 3);
    int ownHero = addHero(0, 5, 5, 2);
    int withOwn = addArmy(0, 5, 5);
    int typeLed = addArmy(0, 7, 7, 6);
    int besideTypeLed = addArmy(0, 7, 7);
    int alone = addArmy(0, 9, 9);
    g.Army[alone].setFlag(14, true);  // stale from last turn
    int item = addItem("banner");
    g.Item[item].effect[1].opcode = kOpcodeLeadership;
    giveItem(item, 0);
    g.ActiveSpell[0].inUse = 1;
    g.ActiveSpell[0].caster = int16_t(spellHero);
    g.ActiveSpell[0].effect[3].opcode = kOpcodeLeadership;
    g.Hero[2].effect[9].opcode = kOpcodeLeadership;
    // Leadership from a carried item, an active spell or the hero's own effects, here in effect
    // slots 1, 3 and 9, also reaches the other army on the square. From the army type's ability it
    // marks the army itself but not its neighbour. The flags are worked out anew, so the stale one
    // on alone goes.
    markLedArmies();
    for (int id : {itemHero, withItem, spellHero, withSpell, ownHero, withOwn, typeLed}) EXPECT_TRUE(g.Army[id].flag(14)) << id;
    EXPECT_FALSE(g.Army[besideTypeLed].flag(14));
    EXPECT_FALSE(g.Army[alone].flag(14));
}

TEST_F(ArmyUpdates, SideTurnFlagsAreCleared) {
    g.questTurnCounter[3] = 7;
    g.questWait[5] = 4;
    g.sideReserve[0] = 9;
    clearSideTurnFlags();
    EXPECT_EQ(g.questTurnCounter[3], 0);
    EXPECT_EQ(g.questWait[5], 0);
    EXPECT_EQ(g.sideReserve[0], 9);
}

// The wanted values fit a factor of 1 below level 5, 2 from level 5 and 3 from level 8, applied as
// new over old: 6 to 8 gives 10 * 3 / 2 = 15, and 7 to 8 gives 5 * 3 / 2 = 7. From 3 to 9, 20000 *
// 3 is more than int16_t holds, so it stops at 32767.
TEST_F(ArmyUpdates, ALevelStepStrengthensTheHerosSpells) {
    struct Case {
        int from, to;
        int16_t operand, want;
    };
    const Case cases[] = {
        {4, 9, 10, 30},      // below 6 to above 8: tripled
        {4, 5, 10, 20},      // doubled
        {6, 8, 10, 15},      // grows by half
        {7, 8, 5, 7},        // integer half
        {5, 7, 10, 10},      // no step crossed
        {8, 9, 10, 10},      // already past both
        {3, 9, 20000, 32767} // saturates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        int h = addHero(1, 2, 2, 5);
        g.Hero[5].setLevel(c.from);
        g.ActiveSpell[6] = ActiveSpellRecord{};
        g.ActiveSpell[6].inUse = 1;
        g.ActiveSpell[6].caster = int16_t(h);
        g.ActiveSpell[6].effect[2].operand1 = c.operand;
        g.ActiveSpell[6].effect[2].operand2 = c.operand;
        msgSetHeroLevel(h, c.to, 77);
        EXPECT_EQ(g.Hero[5].level(), c.to);
        EXPECT_EQ(g.Hero[5].levelValue, 77);
        EXPECT_TRUE(g.Hero[5].inPlay());
        EXPECT_EQ(g.ActiveSpell[6].effect[2].operand1, c.want);
        EXPECT_EQ(g.ActiveSpell[6].effect[2].operand2, c.want);
        // Frees the army so that hero 5 can be added again for the next row.
        deleteArmy(h, false);
    }
}

TEST_F(ArmyUpdates, TheHeroLevelHandlerRefusesOtherArmies) {
    int a = addArmy(0, 1, 1);
    // An ordinary army reads hero index 0, so without a check of the army's type the call would
    // change Hero[0]; its level is set to 2 to show that.
    g.Hero[0].setLevel(2);
    msgSetHeroLevel(a, 6, 1);
    msgSetHeroLevel(0, 6, 1);
    msgSetHeroLevel(999, 6, 1);
    EXPECT_EQ(g.Hero[0].level(), 2);
}

}  // namespace
