// Effect records: the text of every opcode in both forms, the may-give rule
// for a fresh, a capped and a full hero, and what applying writes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/game/effect_rules_fixture.h"

namespace {

using testenv::effect;
using testenv::spellOf;

// Checks the rules for effect records through three calls: getEffectText for the wording,
// canGiveEffect for whether a hero may be offered a record, and applyEffectToArmy for what is
// written. The tests build heroes in the fixture's shared global state, change one condition at a
// time, and compare fields or whole records byte by byte. kRows drives the two broad tests: text
// and form feed the wording test, giveClass feeds the offer test. An offer limit and an apply
// limit are separate rules, so a record can be refused as an offer and still take effect when
// applied.
class EffectRecords : public testenv::EffectWorld {
protected:
    void SetUp() override {
        // The base call comes first: it loads the text table, names side 0's types and sets the
        // bonus limit to 4, and the cases below count on all of these.
        EffectWorld::SetUp();
        // Both option bits and goldFlag gate an offer: this bit gates opcode 20, the next line and
        // goldFlag gate opcode 55. With them on, a refusal in the tests has to come from the hero
        // or the record.
        g.Options.byte[kOptionByteSpells] |= kOptionLearnSpells;
        g.Options.byte[kOptionByteCommand] |= kOptionCommandAbility;
        g.Side[0].goldFlag = 1;
        // The names differ in case from the types they match: the built-in "skeleton" and side 0's
        // "Wolves". A failed write is fatal here, so no test body runs without the spell.
        ASSERT_TRUE(writeSpellFile("Bolt", spellOf("Bolt", 3, {effect(22, 1, 0, "SKELETON"), effect(22, 1, 0, "wolves")})));
    }
};

// The form of an opcode's text: what the long and the short form show.
enum Form { kNone, kFirst, kBoth, kName, kSpell, kSilent };

// One row of the opcode table. Rows with kSilent have text number 0, because no text is looked up
// for them.
struct OpcodeRow {
    int opcode;
    int text;
    Form form;
    // Classes 0 to 18 are offered to a fresh hero and pick the limit that capFor sets. Both 19 and
    // -1 mean never offered; -1 marks opcodes 58 to 60.
    int giveClass;
};

// Opcodes 1..60 with their text numbers, operand forms and may-give classes.
const OpcodeRow kRows[] = {
    {1, 361, kFirst, 0},   {2, 362, kFirst, 0},   {3, 363, kFirst, 0},   {4, 364, kFirst, 0},
    {5, 366, kFirst, 0},   {6, 365, kFirst, 0},   {7, 372, kFirst, 1},   {8, 371, kFirst, 2},
    {9, 380, kNone, 3},    {10, 373, kFirst, 4},  {11, 370, kFirst, 4},  {12, 379, kFirst, 5},
    {13, 368, kNone, 6},   {14, 369, kFirst, 7},  {15, 367, kNone, 8},   {16, 382, kNone, 8},
    {17, 383, kFirst, 19}, {18, 384, kFirst, 19}, {19, 381, kNone, 19},  {20, 376, kSpell, 9},
    {21, 386, kFirst, 19}, {22, 385, kName, 19},  {23, 374, kFirst, 10}, {24, 375, kFirst, 19},
    {25, 387, kNone, 19},  {26, 388, kFirst, 19}, {27, 389, kFirst, 19}, {28, 390, kFirst, 11},
    {29, 377, kBoth, 19},  {30, 378, kFirst, 12}, {31, 391, kFirst, 19}, {32, 392, kFirst, 19},
    {33, 393, kFirst, 19}, {34, 394, kFirst, 19}, {35, 0, kSilent, 19},  {36, 0, kSilent, 19},
    {37, 395, kFirst, 19}, {38, 396, kFirst, 19}, {39, 397, kFirst, 19}, {40, 398, kFirst, 19},
    {41, 399, kFirst, 13}, {42, 402, kFirst, 13}, {43, 401, kFirst, 13}, {44, 403, kFirst, 14},
    {45, 404, kFirst, 14}, {46, 405, kFirst, 14}, {47, 406, kFirst, 14}, {48, 407, kFirst, 14},
    {49, 408, kFirst, 14}, {50, 409, kFirst, 14}, {51, 410, kFirst, 14}, {52, 400, kFirst, 15},
    {53, 411, kFirst, 16}, {54, 412, kFirst, 19}, {55, 413, kFirst, 17}, {56, 414, kFirst, 19},
    {57, 415, kFirst, 18}, {58, 0, kSilent, -1},  {59, 0, kSilent, -1},  {60, 0, kSilent, -1},
};

// The operands are 7 and 9, so the expected string shows which of them a text uses: opcode 29
// reads "T377 7 9", while opcode 1 reads "T361 7" and drops the 9. textOf also checks that the
// returned count is the text length plus one for the terminator.
TEST_F(EffectRecords, EveryOpcodeHasItsTextInBothForms) {
    for (const OpcodeRow& r : kRows) {
        SCOPED_TRACE(r.opcode);
        EffectRecord e = effect(r.opcode, 7, 9, r.opcode == 20 ? "bolt" : "Wolves");
        std::string n = std::to_string(r.text);
        switch (r.form) {
            case kNone:
                EXPECT_EQ(textOf(e, true), "T" + n);
                EXPECT_EQ(textOf(e, false), "t" + n);
                break;
            case kFirst:
                EXPECT_EQ(textOf(e, true), "T" + n + " 7");
                EXPECT_EQ(textOf(e, false), "t" + n);
                break;
            case kBoth:
                EXPECT_EQ(textOf(e, true), "T" + n + " 7 9");
                EXPECT_EQ(textOf(e, false), "t" + n);
                break;
            case kName:
                EXPECT_EQ(textOf(e, true), "T" + n + " Wolves");
                EXPECT_EQ(textOf(e, false), "t" + n + " Wolves");
                break;
            case kSpell:  // the name inside the file, not the record's spelling
                EXPECT_EQ(textOf(e, true), "T" + n + " Bolt");
                EXPECT_EQ(textOf(e, false), "t" + n + " Bolt");
                break;
            case kSilent: {
                char buffer[8];
                // Filling the buffer with a visible letter makes even a lone terminator written to
                // it show up as a change.
                std::memset(buffer, 'x', sizeof buffer);
                // For a silent opcode the return value is the opcode itself, not a byte count, so
                // a caller can't take a positive result as proof that the buffer holds text.
                EXPECT_EQ(getEffectText(e, true, buffer, sizeof buffer), r.opcode);
                EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x')) << "the buffer is left untouched";
                break;
            }
        }
    }
}

TEST_F(EffectRecords, TextEdges) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Opcode 0 gives an empty text, and the 1 returned counts its terminator. Just past the table
    // 61 comes back as itself, as for silent opcodes, and a negative opcode gives 0.
    EXPECT_EQ(getEffectText(effect(0), true, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(getEffectText(effect(61), true, buffer, sizeof buffer), 61);
    EXPECT_EQ(getEffectText(effect(-3), true, buffer, sizeof buffer), 0);

    // A short buffer gets a cut, terminated text.
    char small[5];
    // The full text would be "T370 1234". Five bytes hold four characters and the terminator, and
    // the return value counts the bytes written, not the length the text would have had.
    EXPECT_EQ(getEffectText(effect(11, 1234), true, small, sizeof small), 5);
    EXPECT_STREQ(small, "T370");
    // With size 0 there is no room even for a terminator, so the count is 0.
    EXPECT_EQ(getEffectText(effect(11, 1234), true, small, 0), 0);

    // A spell name that is no plain file name, or is not terminated within
    // its field, names no spell: the text shows an empty name.
    ASSERT_TRUE(writeSpellFile("Storm", spellOf("Storm", 1, {effect(13)})));
    EffectRecord e = effect(20, 0, 0, "Storm");
    // The ten letters leave no terminator in the name field. The copy bypasses effect(), which
    // would pass the name through rec::setName.
    std::memcpy(e.name, "StormStorm", 10);
    EXPECT_EQ(textOf(e, true), "T376 ");
    EXPECT_EQ(textOf(effect(20, 0, 0, "../Bolt"), true), "T376 ");
    EXPECT_EQ(textOf(effect(20, 0, 0, "Missing"), true), "T376 ");
}

// What a capped hero and army look like for each class: the opcode's slot
// or field at the limit where offers stop.
void capFor(int army, const OpcodeRow& r) {
    ArmyRecord& a = g.Army[army];
    HeroRecord& h = g.Hero[a.heroIndex()];
    // Overwrites slot 0 with the row's own opcode, the one an offer looks for. Opcode 20 is also
    // compared by name, so it gets the spell's name in capitals.
    auto slot = [&](int value) { h.effect[0] = effect(r.opcode, value, 0, r.opcode == 20 ? "BOLT" : ""); };
    switch (r.giveClass) {
        // The bonus limit is 4 in this world, so a slot already holding 4 ends the offers for
        // these classes.
        case 0: case 5: case 11: case 12: case 13: slot(g.bonusLimit); break;
        case 1: a.setBaseMoves(50); break;
        case 2: a.setStrength(9); break;
        // The word second is a set of bits: 2 belongs to opcode 9 and 1 to opcode 13. Setting one
        // with |= leaves the other as it was.
        case 3: h.second |= 2; break;
        case 6: h.second |= 1; break;
        case 7: a.setHits(4); break;
        // Operand 0 is enough, because for these classes the presence of the opcode stops the
        // offer, whatever amount it holds.
        case 8: case 14: case 18: slot(0); break;
        case 9: slot(0); break;  // the same spell, another case
        case 10: a.setView(7); break;
        case 15: slot(3); break;
        case 16: case 17: slot(5); break;
        // Class 4, opcodes 10 and 11, has no limit to set, and classes 19 and -1 are refused
        // anyway.
        default: break;
    }
}

TEST_F(EffectRecords, MayGiveForAFreshACappedAndAFullHero) {
    for (const OpcodeRow& r : kRows) {
        SCOPED_TRACE(r.opcode);
        EffectRecord e = effect(r.opcode, 1, 0, r.opcode == 20 ? "Bolt" : "");
        bool offered = r.giveClass >= 0 && r.giveClass != 19;

        int fresh = hero(2, 2, 0);
        // View is one of the capped fields, and a low value leaves opcode 23 room below its limit
        // of 7.
        g.Army[fresh].setView(1);
        // The fixture gives the hero a levelValue of 5, so a required level of 5 is just met and 6
        // is not. The capped check passes 0 instead, which leaves the cap as the reason for a
        // refusal.
        EXPECT_EQ(canGiveEffect(fresh, e, 5), offered) << "fresh";
        EXPECT_FALSE(canGiveEffect(fresh, e, 6)) << "level word below the required level";

        int capped = hero(3, 3, 1);
        capFor(capped, r);
        EXPECT_EQ(canGiveEffect(capped, e, 0), r.giveClass == 4) << "capped";

        // Ten slots of another opcode: the rule looks only at the same opcode.
        int full = hero(4, 4, 2);
        // The filler is opcode 56, or 54 in the row for 56 itself, so no row finds its own opcode
        // among the ten slots.
        for (EffectRecord& slot : g.Hero[2].effect) slot = effect(r.opcode == 56 ? 54 : 56, 1);
        EXPECT_EQ(canGiveEffect(full, e, 5), offered) << "full";
        HeroRecord before = g.Hero[2];
        // The classes left out don't all write to slots: 1, 2, 7 and 10 change army fields, 3 and
        // 6 set bits in the hero's second word, and opcode 10 of class 4 pays gold. For the rest
        // the whole hero record must stay identical.
        if (offered && r.giveClass != 1 && r.giveClass != 2 && r.giveClass != 3 && r.giveClass != 4 &&
            r.giveClass != 6 && r.giveClass != 7 && r.giveClass != 10) {
            applyEffectToArmy(full, e);
            EXPECT_EQ(std::memcmp(&before, &g.Hero[2], sizeof before), 0) << "a full hero gains no slot";
        }
        // Removing the three armies lets the next row place heroes 0, 1 and 2 on the same squares
        // again.
        for (int id : {fresh, capped, full}) deleteArmy(id, true);
    }
    // These three pass a required level of 0, so the level can't be what refuses them: an empty
    // opcode, a plain army and an army number with no army.
    EXPECT_FALSE(canGiveEffect(hero(1, 1), effect(0), 0));
    EXPECT_FALSE(canGiveEffect(addArmy(0, 1, 1), effect(11, 1), 0)) << "not a hero";
    EXPECT_FALSE(canGiveEffect(999, effect(11, 1), 0));
}

// The limit of 50 is tested before the amount is added. At 49 the offer stands and 49 + 5 is
// stored as 54; from then on the offer is refused.
TEST_F(EffectRecords, BaseMovesAreOfferedBelowFiftyAndAppliedPastIt) {
    int h = hero(2, 2);
    g.Army[h].setBaseMoves(49);
    EXPECT_TRUE(canGiveEffect(h, effect(7, 5), 0));
    applyEffectToArmy(h, effect(7, 5));
    EXPECT_EQ(g.Army[h].baseMoves(), 54) << "an applied amount passes 50 as written";
    EXPECT_FALSE(canGiveEffect(h, effect(7, 5), 0));
}

TEST_F(EffectRecords, LearningASpellNeedsTheOptionTheFileAndKnownSummons) {
    int h = hero(2, 2);
    ASSERT_TRUE(writeSpellFile("Ghoul", spellOf("Ghoul", 1, {effect(22, 1, 0, "ghoul")})));
    // The unknown summon stands fourth, behind a 22 with no name and an unrelated 7, so a check
    // that ended at the first summon would wrongly offer the spell.
    ASSERT_TRUE(writeSpellFile("Late", spellOf("Late", 1, {effect(13), effect(22, 1), effect(7), effect(22, 1, 0, "ghoul")})));
    ASSERT_TRUE(writeSpellFile("Long", spellOf("Long", 1, {effect(22, 1, 0, "Wolves")})));
    SpellRecord longName = spellOf("Long", 1, {});
    longName.effect[0] = effect(22, 1);
    std::memcpy(longName.effect[0].name, "WolvesWolv", 10);  // no terminator in its field
    // Written under the same name as the well-formed record above, so the case for "Long" reads
    // the name without a terminator.
    ASSERT_TRUE(writeSpellFile("Long", longName));
    struct Case {
        const char* spell;
        bool offered;
    } cases[] = {
        {"Bolt", true},    // a summonable type (any case) and the side's own type
        {"Ghoul", false},  // an unknown summon name
        {"Late", false},   // every record is examined: the fourth refuses
        {"Long", false},   // a name without its terminator is no name
        {"Nowhere", false},
    };
    for (const Case& c : cases) EXPECT_EQ(canGiveEffect(h, effect(20, 0, 0, c.spell), 0), c.offered) << c.spell;

    // Bolt was offered in the loop just above, so the cleared bit alone explains the refusal. The
    // cast narrows the complement, which is computed as an int, back to a byte.
    g.Options.byte[kOptionByteSpells] &= uint8_t(~kOptionLearnSpells);
    EXPECT_FALSE(canGiveEffect(h, effect(20, 0, 0, "Bolt"), 0)) << "the option is off";
}

// The flag counts when it is not zero, as the case with 7 shows, and the slot's value is compared
// with 5: 4 is still offered, 5 is not.
TEST_F(EffectRecords, CommandNeedsTheSideFlagAndTheOption) {
    int h = hero(2, 2);
    struct Case {
        uint8_t flag;
        bool option;
        int slot;  // value of a slot of 55, -1 none
        bool offered;
    } cases[] = {
        {1, true, -1, true}, {1, true, 4, true},    {1, true, 5, false},
        {0, true, -1, false}, {1, false, -1, false}, {7, true, 0, true},
    };
    for (const Case& c : cases) {
        g.Side[0].goldFlag = c.flag;
        g.Options.byte[kOptionByteCommand] = c.option ? kOptionCommandAbility : 0;
        // Slot 3 is used rather than slot 0, so the rule has to search the slots. Without a value
        // the slot is emptied, which also clears what the previous case left there.
        heroOf(h).effect[3] = c.slot < 0 ? effect(0) : effect(55, c.slot);
        EXPECT_EQ(canGiveEffect(h, effect(55, 1), 0), c.offered) << int(c.flag) << c.option << c.slot;
    }
}

// A matching slot takes the sum, otherwise the first empty slot is filled, even between used ones.
// The bonus limit of 4 turns 3 + 5 into 4 for opcode 1, but opcode 42 keeps 8, although its offers
// stop at the same limit. Opcode 53 is held at 10, and 32000 + 1000 stops at 32767, the top of a
// 16-bit operand.
TEST_F(EffectRecords, ApplyingMergesFillsAndCaps) {
    struct Case {
        const char* name;
        std::vector<EffectRecord> before;  // the hero's slots from slot 0
        EffectRecord applied;
        // Expected slots from slot 0; those past the end of the list must be empty.
        std::vector<EffectRecord> after;
    } cases[] = {
        {"merge", {effect(11, 3), effect(12, 1)}, effect(11, 4), {effect(11, 7), effect(12, 1)}},
        {"new slot", {effect(11, 3), effect(0), effect(12, 1)}, effect(24, 2), {effect(11, 3), effect(24, 2), effect(12, 1)}},
        {"bonus limit on a merge", {effect(1, 3)}, effect(1, 5), {effect(1, 4)}},
        {"bonus limit on a new slot", {}, effect(41, 9), {effect(41, 4)}},
        {"an uncapped opcode passes the limit", {effect(42, 3)}, effect(42, 5), {effect(42, 8)}},
        {"53 stored as 12 reads 10", {}, effect(53, 12), {effect(53, 10)}},
        {"53 at 9 stays", {effect(53, 5)}, effect(53, 4), {effect(53, 9)}},
        {"53 past 9", {effect(53, 9)}, effect(53, 1), {effect(53, 10)}},
        {"a named spell never merges", {effect(20, 0, 0, "Bolt")}, effect(20, 0, 0, "Bolt"),
         {effect(20, 0, 0, "Bolt"), effect(20, 0, 0, "Bolt")}},
        {"sums saturate", {effect(56, 32000)}, effect(56, 1000), {effect(56, 32767)}},
        {"opcodes beyond the texts are only cast", {}, effect(58, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int h = hero(2, 2);
        for (size_t i = 0; i < c.before.size(); ++i) heroOf(h).effect[i] = c.before[i];
        applyEffectToArmy(h, c.applied);
        for (int i = 0; i < kHeroSlots; ++i) {
            // All the slots are compared, so a stray record written behind the expected ones fails
            // the case too.
            EffectRecord want = size_t(i) < c.after.size() ? c.after[size_t(i)] : effect(0);
            const EffectRecord& got = heroOf(h).effect[i];
            EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0)
                << "slot " << i << ": " << got.opcode << "/" << got.operand1 << " want " << want.opcode << "/"
                << want.operand1;
        }
        deleteArmy(h, true);
    }
}

// The amount is added and then held within the field's range: 120 + 20 gives 127, 5 - 20 gives 0,
// strength stops at 15 and hits at 7. View has a lower bound of 1, so even adding 0 to a view of 0
// stores 1.
TEST_F(EffectRecords, PackedFieldsStopAtTheirLimitsAndKeepTheirNeighbours) {
    struct Case {
        const char* name;
        int opcode;
        int amount;
        int start;
        int want;
        // Getter and setter are member pointers, so one loop body can test each packed field by
        // the same steps.
        int (ArmyRecord::*get)() const;
        void (ArmyRecord::*set)(int);
    } cases[] = {
        {"base moves", 7, 10, 45, 55, &ArmyRecord::baseMoves, &ArmyRecord::setBaseMoves},
        {"base moves at the field's top", 7, 20, 120, 127, &ArmyRecord::baseMoves, &ArmyRecord::setBaseMoves},
        {"base moves never below 0", 7, -20, 5, 0, &ArmyRecord::baseMoves, &ArmyRecord::setBaseMoves},
        {"strength", 8, 2, 5, 7, &ArmyRecord::strength, &ArmyRecord::setStrength},
        {"strength at the field's top", 8, 10, 9, 15, &ArmyRecord::strength, &ArmyRecord::setStrength},
        {"hits", 14, 1, 2, 3, &ArmyRecord::hits, &ArmyRecord::setHits},
        {"hits at the field's top", 14, 5, 5, 7, &ArmyRecord::hits, &ArmyRecord::setHits},
        {"view", 23, 2, 3, 5, &ArmyRecord::view, &ArmyRecord::setView},
        {"view at most 7", 23, 4, 5, 7, &ArmyRecord::view, &ArmyRecord::setView},
        {"view at least 1", 23, 0, 0, 1, &ArmyRecord::view, &ArmyRecord::setView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = addArmy(2, 3, 3);
        ArmyRecord& a = g.Army[id];
        // With the neighbouring bits all set, a write that clears or overflows into them becomes
        // visible.
        a.kind = 0xFFFF;
        a.moves = 0xFFFF;
        a.use = 0xFFFF;
        (a.*c.set)(c.start);
        // Taken after the start value is set, so putting that value back later must restore the
        // record byte for byte.
        ArmyRecord before = a;
        applyEffectToArmy(id, effect(c.opcode, c.amount));
        EXPECT_EQ((a.*c.get)(), c.want);
        (a.*c.set)(c.start);
        EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0) << "only the field changed";
        a = ArmyRecord{};
    }
}

TEST_F(EffectRecords, FlagsAndGold) {
    int h = hero(2, 2);
    applyEffectToArmy(h, effect(13));
    EXPECT_EQ(heroOf(h).second, 1);
    // The second flag is added to the first: 1 and 2 make 3.
    applyEffectToArmy(h, effect(9));
    EXPECT_EQ(heroOf(h).second, 3);
    g.Side[0].gold = 100;
    // The gold goes to the side that owns the army, not into a hero slot: 100 + 250 is 350.
    applyEffectToArmy(h, effect(10, 250));
    EXPECT_EQ(g.Side[0].gold, 350);
    deleteArmy(h, true);
    HeroRecord heroes[kHeroes];
    // Copied after the hero's army is deleted, so changes made by the deletion don't count as
    // changes by the calls below.
    std::memcpy(heroes, g.Hero, sizeof heroes);
    int plain = addArmy(0, 5, 5);
    applyEffectToArmy(plain, effect(11, 3));  // no hero to hold them
    applyEffectToArmy(plain, effect(13));
    applyEffectToArmy(h, effect(11, 3));
    EXPECT_EQ(std::memcmp(heroes, g.Hero, sizeof heroes), 0) << "armies without a hero in use change no hero";
}

TEST_F(EffectRecords, MovementEffectLevels) {
    int h = hero(2, 2);
    int item = addItem("wings");
    // The record sits in the item's second slot, so the level rule must look past the first.
    g.Item[item].effect[1] = effect(13);
    struct Case {
        const char* name;
        // Run inside the loop after the reset; the lambdas use h and item by reference.
        std::function<void()> give;
        int level13;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"the hero's flag", [&] { heroOf(h).second = 1; }, 2},
        {"an item it carries", [&] { giveItem(item, g.Army[h].heroIndex()); }, 2},
        {"a lasting spell it cast",
         [&] { g.ActiveSpell[3] = ActiveSpellRecord{1, 0, int16_t(h), 0, {}, {effect(0), effect(13)}}; }, 2},
        {"a flying hero set", [&] { g.HeroSet[0].moveKind = kMoveFlies; }, 1},
    };
    // All four sources are cleared before each case, so the level found comes from the one that
    // give() sets. A flag, an item or a lasting spell gives 2, while a flying hero set gives 1.
    for (const Case& c : cases) {
        heroOf(h).second = 0;
        g.Item[item].setState(kItemNowhere);
        g.ActiveSpell[3] = ActiveSpellRecord{};
        g.HeroSet[0].moveKind = 0;
        c.give();
        EXPECT_EQ(getArmyEffect13Level(h), c.level13) << c.name;
    }
    g.ArmyType[1].moveKind = kMoveFlies;
    EXPECT_EQ(getArmyEffect13Level(addArmy(0, 3, 3, 1)), 1) << "a flying army type";
    EXPECT_EQ(getArmyEffect13Level(0), 0);
    EXPECT_EQ(getArmyEffect13Level(-4), 0);

    g.Item[item].effect[0] = effect(9);
    g.Item[item].setState(kItemNowhere);
    EXPECT_EQ(getArmyEffect9Level(h), 0);
    giveItem(item, g.Army[h].heroIndex());
    EXPECT_EQ(getArmyEffect9Level(h), 1);
    g.Item[item].setState(kItemNowhere);
    // The same bit that applying opcode 9 sets. The item is put away first, so the flag alone must
    // give level 1.
    heroOf(h).second = 2;
    EXPECT_EQ(getArmyEffect9Level(h), 1);
    // The flag was still set a moment ago, so a level of 0 shows that a deleted army no longer
    // draws on its hero.
    deleteArmy(h, true);
    EXPECT_EQ(getArmyEffect9Level(h), 0) << "a freed hero army";
}

}  // namespace
