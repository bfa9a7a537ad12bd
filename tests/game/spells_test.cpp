// Casting: the lasting slot and its power factor, summons, the random item,
// the area spells' reach and limits, allies, ability texts and the computer
// player's rating.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/effect_rules_fixture.h"

namespace {

using testenv::effect;
using testenv::spellOf;

// Adds counters and a summoning helper to the shared effect world. Tests usually cast through
// applySpell and then compare slots, armies or items with a full expected state, so unwanted side
// effects show up too.
class Spells : public testenv::EffectWorld {
protected:
    static int slotsInUse() {
        int n = 0;
        for (const ActiveSpellRecord& s : g.ActiveSpell) n += s.inUse ? 1 : 0;
        return n;
    }
    static int armiesInUse() {
        int n = 0;
        // Starts at 1, because index 0 does not stand for an army; a selection's leader of 0
        // likewise means none.
        for (int i = 1; i < g.nArmy; ++i) n += g.Army[i].inUse() ? 1 : 0;
        return n;
    }
    // A summoned army of side `side` of summonable kind `kind` (0..4) at (x, y).
    static int summoned(int side, int x, int y, int kind = 0) {
        int id = addArmy(side, x, y, kind);
        // The value includes the low bit, which SummonsByDiceFollowTheSeedAndTheirRange checks as
        // the mark of a summoned army.
        g.Army[id].special = 3;
        return id;
    }
};

TEST_F(Spells, PowerFactorByGrade) {
    // The factor steps up at grades 5 and 8. Later tests build on this: a hero of grade 6 casts
    // with P = 2 and one of grade 8 with P = 3.
    const int want[16] = {1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int grade = 0; grade < 16; ++grade) EXPECT_EQ(spellPowerFactor(grade), want[grade]) << grade;
}

TEST_F(Spells, RecordsThatActAtOnceTakeNoSlot) {
    int h = hero(5, 5, 0, 1);
    g.Side[0].control = kControlHuman;
    for (int op : {0, 22, 25, 29, 35, 36, 58, 59, 60}) {
        // Both records carry the same opcode, so no lasting record can claim a slot for the spell.
        // In a mixed spell a record such as 22 is stored along with the rest, as the next test
        // shows.
        SpellRecord s = spellOf("Once", 9, {effect(op, 1, 0, "skeleton"), effect(op, 1, 0, "skeleton")});
        applySpell(h, s);
        EXPECT_EQ(slotsInUse(), 0) << op;
        EXPECT_FALSE(g.Army[h].caster()) << op;
    }
}

TEST_F(Spells, LastingRecordsAreStoredTimesThePower) {
    int h = hero(5, 5, 0, 6);  // P = 2
    g.ActiveSpell[0].inUse = 1;  // the first free slot is taken
    g.ActiveSpell[0].caster = int16_t(h);
    // With P = 2 the operands of 13 go from 3, 4 to 6, 8, and those of 70 from 2, -3 to 4, -6.
    // Opcode 46 is the exception: its first operand is stored as 2, not as 5 times 2.
    SpellRecord s = spellOf("Wardings", 7, {effect(13, 3, 4), effect(46, 5, 1), effect(22, 1, 0, "skeleton"),
                                            effect(70, 2, -3)});
    applySpell(h, s);
    const ActiveSpellRecord& slot = g.ActiveSpell[1];
    ASSERT_EQ(slot.inUse, 1);
    EXPECT_EQ(slot.caster, h);
    // The upkeep is stored as given; the power scales the operands but not the cost.
    EXPECT_EQ(slot.upkeep, 7);
    EXPECT_STREQ(slot.name, "Wardings");
    struct Want {
        int opcode, a, b;
    } want[] = {{13, 6, 8}, {46, 2, 2}, {22, 2, 0}, {70, 4, -6}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(slot.effect[k].opcode, want[k].opcode) << k;
        EXPECT_EQ(slot.effect[k].operand1, want[k].a) << k;
        EXPECT_EQ(slot.effect[k].operand2, want[k].b) << k;
    }
    EXPECT_TRUE(g.Army[h].caster());

    // Operands times the power saturate; a full table keeps nothing.
    applySpell(h, spellOf("Huge", 1, {effect(17, 20000, -20000)}));
    // 20000 times 2 is 40000, outside 16 bits, so it stops at the limit instead of wrapping to a
    // negative number. Slots 0 and 1 are taken, so this spell lands in slot 2.
    EXPECT_EQ(g.ActiveSpell[2].effect[0].operand1, 32767);
    EXPECT_EQ(g.ActiveSpell[2].effect[0].operand2, -32768);
    for (ActiveSpellRecord& a : g.ActiveSpell) a.inUse = 1;
    ActiveSpellRecord before[kActiveSpells];
    // Comparing the whole table byte for byte catches a cast that overwrites some slot when none
    // is free.
    std::memcpy(before, g.ActiveSpell, sizeof before);
    applySpell(h, s);
    EXPECT_EQ(std::memcmp(before, g.ActiveSpell, sizeof before), 0);
}

TEST_F(Spells, PowerLoweredBeforeASummonSummonsFewer) {
    // Each 54 lowers the power by one for the records after it, and 22 summons 2 times the power
    // at its turn. From P = 3, a 54 placed last leaves 6 summoned, one placed first gives 4, and
    // two give 2.
    struct Case {
        const char* name;
        std::vector<EffectRecord> records;
        int summoned;
        int at;      // where the 54 is
        int stored;  // its stored operand: 1 times the power after the loop
    } cases[] = {
        {"54 after: P = 3 for the summon", {effect(22, 2, 0, "skeleton"), effect(54, 1)}, 6, 1, 2},
        {"54 first: P = 2", {effect(54, 1), effect(22, 2, 0, "skeleton")}, 4, 0, 2},
        {"twice: P = 1", {effect(54, 1), effect(54, 1), effect(22, 2, 0, "skeleton")}, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts cover the whole army table, so armies of the row before must go. nArmy = 1
        // means that there are none.
        for (int i = 1; i < g.nArmy; ++i) g.Army[i] = ArmyRecord{};
        g.nArmy = 1;
        for (ActiveSpellRecord& a : g.ActiveSpell) a = ActiveSpellRecord{};
        int h = hero(5, 5, 0, 8);  // P = 3
        SpellRecord s{};
        for (size_t k = 0; k < c.records.size(); ++k) s.effect[k] = c.records[k];
        applySpell(h, s);
        EXPECT_EQ(armiesOfType(0, 0, true), c.summoned);
        EXPECT_EQ(g.ActiveSpell[0].effect[c.at].operand1, c.stored);
    }
}

TEST_F(Spells, SummonsByDiceFollowTheSeedAndTheirRange) {
    int h = hero(5, 5, 0, 1);
    for (uint32_t seed : {1u, 77u, 4242u, 60000u}) {
        // Keeps the caster and clears the rest, so that the count after the cast is just what this
        // cast summoned.
        for (int i = 1; i < g.nArmy; ++i)
            if (i != h) g.Army[i] = ArmyRecord{};
        xSetSeed(seed);
        applySpell(h, spellOf("Raise", 0, {effect(22, 2, 4, "skeleton")}));
        int first = armiesOfType(0, 0, true);
        EXPECT_GE(first, 2);
        EXPECT_LE(first, 4);
        for (int i = 1; i < g.nArmy; ++i)
            if (i != h) g.Army[i] = ArmyRecord{};
        // Setting the same seed again must repeat the roll, since the count comes from the shared
        // dice.
        xSetSeed(seed);
        applySpell(h, spellOf("Raise", 0, {effect(22, 2, 4, "skeleton")}));
        EXPECT_EQ(armiesOfType(0, 0, true), first) << "one seed, one count";
    }

    // A negative first operand summons nothing rather than a wrapped count.
    for (int i = 1; i < g.nArmy; ++i)
        if (i != h) g.Army[i] = ArmyRecord{};
    xSetSeed(5);
    applySpell(h, spellOf("Void", 0, {effect(22, -30000, 1, "skeleton"), effect(22, -4, 0, "skeleton")}));
    // The roll gives at most 1 army and the fixed -4 gives none, so with the hero at most 2 are in
    // use.
    EXPECT_LE(armiesInUse(), 2) << "the roll lies in -30000..1";

    // A second operand below the first counts first - 1 and rolls nothing.
    for (int i = 1; i < g.nArmy; ++i)
        if (i != h) g.Army[i] = ArmyRecord{};
    xSetSeed(99);
    applySpell(h, spellOf("Odd", 0, {effect(22, 4, 2, "Wolves")}));
    // The first operand is 4 and the second 2, so the count is 4 - 1 = 3. The unchanged seed below
    // shows that no die was thrown for it.
    EXPECT_EQ(armiesOfType(0, 1, false), 3);
    EXPECT_EQ(xGetSeed(), 99u);
    for (int i = 1; i < g.nArmy; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (a.inUse() && i != h) {
            EXPECT_EQ(a.special & 1, 1) << "summoned";
            EXPECT_LE(std::abs(a.x - 5) + std::abs(a.y - 5), 4) << "round the caster";
        }
    }
}

TEST_F(Spells, SummonNamesAreLookedUpInTheSideThenTheSummonables) {
    int h = hero(5, 5, 0, 1);
    applySpell(h, spellOf("Mixed", 0, {effect(22, 1, 0, "WOLVES"), effect(22, 2, 0, "Wraiths"),
                                       effect(22, 5, 0, "ghoul"), effect(22, 5, 0, "")}));
    EXPECT_EQ(armiesOfType(0, 1, false), 1) << "the side's type, case ignored";
    EXPECT_EQ(armiesOfType(0, 2, true), 2) << "summonable type 2";
    // The hero, one army of the side's own type and two summonables make 4.
    EXPECT_EQ(armiesInUse(), 4) << "unknown and empty names summon nothing";
}

TEST_F(Spells, TheRandomItemComesFromTheCounter) {
    int h = hero(5, 5, 0, 1);  // P = 1
    int inRuin = addItem("ring", 1);
    int tooGreat = addItem("crown", 2);
    int held = addItem("sword", 0);
    giveItem(held, 7);
    int ruin = addRuin(1, 1, "Tomb");
    // The link is held on both sides, in the ruin's content and in the item's state and holder.
    // Taking the item must undo both, or the ruin would still promise an item that is gone.
    g.Ruin[ruin].content = kRuinItem;
    g.Item[inRuin].setState(kItemInRuin);
    g.Item[inRuin].holder = int16_t(ruin);
    // The counter moves on by one and is reduced by the number of candidates: (5 + 1) mod 1 is 0.
    g.itemCounter = 5;
    applySpell(h, spellOf("Gift", 0, {effect(36)}));
    EXPECT_EQ(g.itemCounter, 0) << "one candidate: the counter is stored as 0";
    EXPECT_EQ(g.Item[inRuin].state(), kItemCarried);
    // Here 0 names the casting hero and not nobody. The same field held the ruin's number before,
    // so it has to be rewritten.
    EXPECT_EQ(g.Item[inRuin].holder, 0);
    EXPECT_EQ(g.Ruin[ruin].content, kRuinNothing) << "its ruin is emptied";
    EXPECT_EQ(g.Item[tooGreat].state(), kItemNowhere);

    // An item lying on the map is a candidate as well as one hidden in a ruin.
    g.Item[inRuin].setState(kItemOnMap);
    applySpell(h, spellOf("Gift", 0, {effect(36)}));
    EXPECT_EQ(g.itemCounter, 0);
    EXPECT_EQ(g.Item[inRuin].state(), kItemCarried);

    // Three candidates: the counter moves one on and picks that position.
    int a = addItem("a", 0), b = addItem("b", 0);
    g.Item[inRuin].setState(kItemNowhere);
    // Candidates count from 0 in item order: the ring, a, b. (1 + 1) mod 3 is 2, which picks b.
    g.itemCounter = 1;
    applySpell(h, spellOf("Gift", 0, {effect(36)}));
    EXPECT_EQ(g.itemCounter, 2);
    EXPECT_EQ(g.Item[b].state(), kItemCarried);
    EXPECT_EQ(g.Item[a].state(), kItemNowhere);

    // None left: nothing changes.
    for (int i : {inRuin, a, tooGreat}) giveItem(i, 9);
    ItemRecord items[kItems];
    std::memcpy(items, g.Item, sizeof items);
    applySpell(h, spellOf("Gift", 0, {effect(36)}));
    EXPECT_EQ(g.itemCounter, 2);
    EXPECT_EQ(std::memcmp(items, g.Item, sizeof items), 0);
}

TEST_F(Spells, SlayingTakesSummonedArmiesInReachUpToGradePlusOne) {
    int h = hero(8, 6, 0, 2);  // G = 2: at most 3, tier at most 2
    // Summoned and one step away, but it belongs to a selected stack whose move is requested, so
    // it is expected to survive.
    int spared = summoned(1, 8, 7);
    select(1, {spared});
    setMoveRequested(1, true);
    int near1 = summoned(3, 9, 6);
    int plain = addArmy(1, 9, 7);
    int tier3 = summoned(1, 7, 6, 2);
    int far = summoned(1, 12, 8);  // 6 away
    int neutral = summoned(8, 8, 5);
    int offMap = summoned(1, -1, -1);
    // Stands on the caster's square and belongs to the caster's side. It still dies: the spell
    // does not spare its own side.
    int own = summoned(0, 8, 6, 1);
    int near2 = summoned(2, 10, 7);  // 3 away
    // At distance 1 + 2 = 3 it would qualify, but the three allowed go to armies with lower
    // indices, so the order of creation matters in this test.
    int fourth = summoned(2, 9, 8);  // within reach but past the limit
    select(2, {near2});
    EXPECT_EQ(slayArmiesNear(h, 3), 3);
    for (int id : {near1, own, near2}) EXPECT_FALSE(g.Army[id].inUse()) << id;
    for (int id : {h, spared, plain, tier3, far, neutral, offMap, fourth}) EXPECT_TRUE(g.Army[id].inUse()) << id;
    EXPECT_EQ(gStackSelection[2].leader, 0) << "a side that lost armies loses its selection";
    EXPECT_EQ(gStackSelection[1].leader, spared) << "a side that lost none keeps it";

    setMoveRequested(1, false);
    EXPECT_EQ(slayArmiesNear(h, 0), 0) << "reach 0: the caster's square only, where only the hero stands";
}

TEST_F(Spells, DestroyingItemsInReach) {
    int h = hero(8, 6, 0, 4);  // G = 4: at most 5, grade at most 2
    // Held by the caster, so it must survive although it lies at distance 0 and its class is low
    // enough.
    giveItem(addItem("mine", 0), 0);
    int other = hero(9, 6, 1, 1, 0, 1);
    int carried = addItem("axe", 2);
    // The axe is given no square of its own; it is within reach through its carrier at (9, 6), one
    // step from the caster.
    giveItem(carried, 1);
    auto lying = [&](const char* name, int x, int y, int cls) {
        int i = addItem(name, cls);
        g.Item[i].setState(kItemOnMap);
        g.Item[i].x = int16_t(x);
        g.Item[i].y = int16_t(y);
        return i;
    };
    int near = lying("cup", 8, 8, 0);
    int great = lying("crown", 8, 7, 3);
    // Four steps from the caster, one beyond the reach of 3.
    int far = lying("bell", 8, 10, 0);
    int colour = lying("artred", 7, 6, 0);
    g.scenarioKind = 5;
    // The two are the carried axe and the cup. The crown's class 3 is above the limit of 2.
    EXPECT_EQ(destroyItemsNear(h, 3), 2);
    EXPECT_EQ(g.Item[carried].state(), kItemNowhere);
    EXPECT_EQ(g.Item[near].state(), kItemNowhere);
    EXPECT_EQ(g.Item[0].state(), kItemCarried) << "the caster's own";
    EXPECT_EQ(g.Item[great].state(), kItemOnMap);
    EXPECT_EQ(g.Item[far].state(), kItemOnMap);
    EXPECT_EQ(g.Item[colour].state(), kItemOnMap) << "side colours are spared while they are the goal";
    g.scenarioKind = 0;
    // The rest in reach is gone or still exempt, so the single loss is the item that scenario kind
    // 5 had protected.
    EXPECT_EQ(destroyItemsNear(h, 3), 1);
    EXPECT_EQ(g.Item[colour].state(), kItemNowhere);
    (void)other;
}

TEST_F(Spells, DispellingOtherCastersOfLowerGrade) {
    int h = hero(8, 6, 0, 3);  // G = 3: at most 4 slots, caster grade at most 2
    int low = hero(9, 7, 1, 2, 0, 1);
    int equal = hero(9, 6, 2, 3, 0, 1);
    int far = hero(14, 6, 3, 0, 0, 1);
    // Writes just the slot and leaves the caster's mark on the army alone, so the later check on
    // low proves that dispelling sets the marks anew.
    auto cast = [](int slot, int caster) {
        g.ActiveSpell[slot] = ActiveSpellRecord{};
        g.ActiveSpell[slot].inUse = 1;
        g.ActiveSpell[slot].caster = int16_t(caster);
    };
    cast(0, h);
    // One slot more than the limit of 4: slots 1 to 4 are freed and slot 5 stays. Slot 0 is the
    // caster's own, 6 belongs to a hero of equal grade and 7 to one out of reach.
    for (int s = 1; s <= 5; ++s) cast(s, low);
    cast(6, equal);
    cast(7, far);
    EXPECT_EQ(dispelSpellsNear(h, 3), 4);
    const bool want[8] = {true, false, false, false, false, true, true, true};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(bool(g.ActiveSpell[s].inUse), want[s]) << s;
    EXPECT_TRUE(g.Army[low].caster()) << "the casters are marked again";
    // Slot 5 is still a valid target for a living caster, so the 0 below can come only from the
    // caster being gone.
    deleteArmy(h, true);
    EXPECT_EQ(dispelSpellsNear(h, 3), 0) << "a freed caster has no square";
}

TEST_F(Spells, AreaSpellsWhenCast) {
    int h = hero(8, 6, 0, 2);
    int victim = summoned(1, 9, 6);
    int item = addItem("cup", 0);
    g.Item[item].setState(kItemOnMap);
    g.Item[item].x = 8;
    g.Item[item].y = 7;
    // The operand is the reach. The army and the cup are each one step away, so both records must
    // act during the cast itself.
    applySpell(h, spellOf("Purge", 4, {effect(58, 2), effect(59, 2)}));
    EXPECT_FALSE(g.Army[victim].inUse());
    EXPECT_EQ(g.Item[item].state(), kItemNowhere);
}

TEST_F(Spells, RevealAndTheArmiesOnTheCastersSquare) {
    int h = hero(8, 6, 0, 5);  // P = 2: r = 4 + 4 / 2 = 6
    int led = addArmy(0, 8, 6);
    int blessed = addArmy(0, 8, 6);
    g.Army[blessed].setFlag(13, true);
    int away = addArmy(0, 9, 6);
    applySpell(h, spellOf("Sight", 0, {effect(29, 4), effect(16), effect(25)}));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Half of r = 6 is 3, so x runs from 8 - 3 = 5 up to but not including 11. Every cell
            // is checked, because an error of one at an edge is the likely mistake.
            bool inside = x >= 5 && x < 11 && y >= 3 && y < 9;
            EXPECT_EQ(cell(x, y).exploredBy(0), inside) << x << "," << y;
        }
    EXPECT_TRUE(g.Army[led].flag(14));
    EXPECT_FALSE(g.Army[away].flag(14));
    EXPECT_EQ(g.Army[led].strength(), 6) << "promoted";
    EXPECT_EQ(g.Army[blessed].strength(), 5) << "already blessed";
    EXPECT_EQ(g.Army[away].strength(), 5);
    EXPECT_EQ(g.ActiveSpell[0].inUse, 1) << "16 lasts";

    // The largest reach, with fog, for the side whose turn it is: the whole
    // map, at once.
    g.Options.byte[2] |= kOptionFog;
    g.currentSide = 0;
    // With P = 2 the same formula gives 32767 + 16383 = 49150, more than 16 bits hold and far more
    // than the map, so the area has to be cut to the map before it is walked.
    applySpell(h, spellOf("Dawn", 0, {effect(29, 32767)}));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_TRUE(cell(x, y).exploredBy(0)) << x << "," << y;
}

TEST_F(Spells, AFreedCasterCastsNothing) {
    int h = hero(8, 6, 0, 2);
    deleteArmy(h, true);
    // Mixes a record that acts at once with a lasting one: the freed index must yield neither an
    // army nor a slot.
    applySpell(h, spellOf("Raise", 0, {effect(22, 3, 0, "skeleton"), effect(13)}));
    EXPECT_EQ(armiesInUse(), 0);
    EXPECT_EQ(slotsInUse(), 0);
}

TEST_F(Spells, AlliesByGradeAndCount) {
    // The expected armies add up to half the count, rounded up: count 15 gives 8, 7 gives 4 and 13
    // gives 7. Grade and count are first brought into range, so 0 and 0 still grant one army.
    struct Case {
        int grade, count;
        int kinds[5];
    } cases[] = {
        {9, 40, {0, 0, 4, 2, 2}},  // read as grade 5, count 15
        {0, 0, {1, 0, 0, 0, 0}},   // grade 1, count 1
        {3, 7, {0, 3, 1, 0, 0}},
        {4, 13, {1, 2, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        for (int i = 1; i < g.nArmy; ++i) g.Army[i] = ArmyRecord{};
        int total = grantAllies(0, c.grade, c.count, 8, 6);
        int sum = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(armiesOfType(0, k, true), c.kinds[k]) << c.grade << "/" << c.count << " kind " << k + 1;
            sum += c.kinds[k];
        }
        EXPECT_EQ(total, sum);
    }
    EXPECT_EQ(grantAllies(12, 1, 1, 8, 6), 0) << "no such side";
}

TEST_F(Spells, DescribingAnAbility) {
    std::string title = "old", body = "old";
    // Gold leaves both strings as they were, whereas opcode 0 further down empties them, so a
    // caller cannot rely on the text being cleared.
    describeEffect(effect(10, 5), title, body);
    EXPECT_EQ(title + body, "oldold") << "gold has no description";
    describeEffect(effect(11, 5), title, body);
    EXPECT_EQ(title, "t370");
    EXPECT_EQ(body, "T370 5");
    describeEffect(effect(0), title, body);
    EXPECT_EQ(title + body, "");

    SpellRecord s = spellOf("Blaze", 6, {effect(13)});
    rec::setName(s.description, "Burns all.");
    ASSERT_TRUE(writeSpellFile("blaze", s));
    g.currentSide = 0;
    g.Side[0].mana = 12;
    g.Side[0].manaMax = 30;
    g.Side[0].manaBase = 4;
    // Opcode 20 names a spell file. The text joins the file's description and cost with the mana
    // of the side whose turn it is, so currentSide must be set first.
    describeEffect(effect(20, 0, 0, "blaze"), title, body);
    EXPECT_EQ(title, "Blaze");
    EXPECT_EQ(body, "Burns all.\ncost 6\nmana 12 of 30, +4");
    // The strings still hold the text for Blaze, so the check shows that a file that cannot be
    // found clears them.
    describeEffect(effect(20, 0, 0, "gone"), title, body);
    EXPECT_EQ(title + body, "");
}

TEST_F(Spells, TheComputersRatingLeavesTheSharedDiceAlone) {
    int h = hero(8, 6, 0, 2);
    heroOf(h).effect[0] = effect(1, 3);
    xSetSeed(4321);
    // The ratings are thrown away; the loop runs through opcodes 0 to 61 to show that none of them
    // moves the shared seed.
    for (int op = 0; op <= 61; ++op) rateEffectForComputer(h, effect(op, 2), 2);
    EXPECT_EQ(xGetSeed(), 4321u);

    // A distance of zero or less gives a flat 1000, with no roll and no division by the distance.
    EXPECT_EQ(rateEffectForComputer(h, effect(1, 2), 0), 1000);
    EXPECT_EQ(rateEffectForComputer(h, effect(1, 2), -5), 1000);
    struct Case {
        EffectRecord ability;
        int distance;
        long e;  // the base score; the roll makes 81..120 % of it
    } cases[] = {
        {effect(1, 5), 1, 22 * 5 - 2 * 3},
        {effect(15), 2, 200},
        {effect(5, 4), 7, 19 * 4},
        {effect(29), 1, 0},
        {effect(1, 30000), 1, 32767},  // the product is clamped, not wrapped
    };
    for (const Case& c : cases)
        for (int i = 0; i < 20; ++i) {
            int v = rateEffectForComputer(h, c.ability, c.distance);
            // For a base of 104 at distance 1 the roll lies between 84 and 124. Divided by 1 + 3,
            // the rating must fall in 21..31. The cap comes before the division, so the clamped
            // row can reach at most 32767 / 4 = 8191.
            long lo = std::min<long>(81 * c.e / 100, 32767), hi = std::min<long>(120 * c.e / 100, 32767);
            EXPECT_GE(v, lo / (c.distance + 3)) << c.ability.opcode;
            EXPECT_LE(v, hi / (c.distance + 3)) << c.ability.opcode;
        }
}

}  // namespace
