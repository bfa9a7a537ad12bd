/*
 * Checks the game rules record: its built-in values, the table of keys that maps a RULES file onto
 * it, and the reader that applies such a file. Each test starts with gGameRules set to the
 * defaults, writes a small file where it needs one, calls readRulesFile and compares the global
 * with a separate default record. The reader changes just the fields for which it finds a usable
 * value, so what is left alone matters as much as what is set. Values out of range are clamped,
 * and unreadable ones keep what the record held before.
 */
#include <cstring>

#include "engine/core/file.h"
#include "game/state/game_rules.h"
#include "tests/support/test_env.h"

namespace {

class Rules : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        // With a null pointer the defaults go into the global gGameRules; with an address they go
        // into that record, as defaults() below uses it.
        setDefaultRules(nullptr);
    }
    // Gives the built-in values in a record of their own, so a test can ask for them after reading
    // a file without disturbing gGameRules.
    static GameRules defaults() {
        GameRules d;
        setDefaultRules(&d);
        return d;
    }
};

TEST_F(Rules, DefaultsAndTheKeyTable) {
    const GameRules& r = gGameRules;
    EXPECT_EQ(r.rulesFileRead, 0);
    EXPECT_EQ(r.FirstHeroCost.count, 1);
    EXPECT_EQ(r.FirstHeroCost.sides, 400);
    EXPECT_EQ(r.FirstHeroCost.base, 300);
    EXPECT_EQ(r.FinalBonusLimit.low, -3);
    EXPECT_EQ(r.MedalDice4, 18);
    EXPECT_EQ(r.BaseMercNumber.count, 2);
    int perSection[8] = {};
    const char* names[8] = {"HEROES", "ALLIES", "QUESTS", "BUILDING", "ARMYSETS", "COMBAT", "SEARCHING", "MERCENARIES"};
    uint16_t last = 0;
    for (const auto& k : kRulesKeys) {
        // The comparison is strict and starts from 0, so two keys may not share an offset and none
        // may sit at offset 0, besides being in ascending order.
        EXPECT_GT(k.offset, last) << k.key << " keys go in the record's order";
        last = k.offset;
        for (int s = 0; s < 8; ++s)
            if (std::strcmp(k.section, names[s]) == 0) ++perSection[s];
    }
    // These add up to 72 keys. A key added to the table needs its section's number raised here and
    // a line in kEveryDefault below.
    int want[8] = {21, 4, 5, 4, 2, 19, 12, 5};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(perSection[s], want[s]) << names[s];
    // The padding bytes stay zero: the record goes to the other players whole.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    for (int pad : {1, 23, 49, 73, 109}) EXPECT_EQ(bytes[pad], 0) << pad;
}

// Every key with its built-in value, written out as a RULES file would
// give it.
const char kEveryDefault[] =
    "[HEROES]\r\n"
    "FirstHeroCost=1d400+300\r\n"
    "NextHeroCost=1d600+1000\r\n"
    "FirstHeroChance=50\r\n"
    "FirstHeroMultiplayerChance=80\r\n"
    "NextHeroChance=20\r\n"
    "NextHeroMultiplayerChance=20\r\n"
    "BonusHeroesIfNone=On\r\n"
    "BonusHeroesIfNoneTurn=10\r\n"
    "ExtraBonusHeroesIfNoneMultiplayer=On\r\n"
    "InitialHeroes=On\r\n"
    "InitialType1Heroes=Off\r\n"
    "SubsequentHeroes=On\r\n"
    "MaxHeroesPerSide=5\r\n"
    "XPForBlessing=1\r\n"
    "XPForEasyQuest=2\r\n"
    "XPForAverageQuest=7\r\n"
    "XPForHardQuest=14\r\n"
    "XPForVictoryInCity=2\r\n"
    "XPForVictoryInOpen=1\r\n"
    "XPForDefence=1\r\n"
    "XPForSearching=3\r\n"
    "[ALLIES]\r\n"
    "NewHeroAllies=On\r\n"
    "HeroAllyNumbers=Average\r\n"
    "HeroAllyQuality=Average\r\n"
    "FirstHeroAllies=On\r\n"
    "[QUESTS]\r\n"
    "EasyQuests=On\r\n"
    "AverageQuests=On\r\n"
    "HardQuests=On\r\n"
    "QuestDifficulty=Average\r\n"
    "QuestGenerosity=Average\r\n"
    "[BUILDING]\r\n"
    "BuildCity=800\r\n"
    "BuildSite=200\r\n"
    "BuildLevel2=200\r\n"
    "BuildLevel3=600\r\n"
    "[ARMYSETS]\r\n"
    "ArmySetPoints=2000\r\n"
    "ArmySetSlotLimits=On\r\n"
    "[COMBAT]\r\n"
    "FinalBonusLimit=-3,5\r\n"
    "MoraleFearLimit=-1,5\r\n"
    "LeadershipChaosLimit=-1,5\r\n"
    "FortifySiegeLimit=-1,5\r\n"
    "BaseDiseaseChance=4\r\n"
    "BasePoisonChance=4\r\n"
    "BaseParalyzationChance=4\r\n"
    "BaseCurseChance=4\r\n"
    "BaseAssassinationChance=10\r\n"
    "BaseLightningChance=10\r\n"
    "BaseAcidChance=10\r\n"
    "BaseMedalChance=20\r\n"
    "MedalsForRegulars=On\r\n"
    "MedalsForMercs=Off\r\n"
    "MedalsForAllies=Off\r\n"
    "MedalDice1=30\r\n"
    "MedalDice2=26\r\n"
    "MedalDice3=22\r\n"
    "MedalDice4=18\r\n"
    "[SEARCHING]\r\n"
    "GuardianDifficulty=Average\r\n"
    "EarlyBaseSuccessChance=100\r\n"
    "EarlyBaseSuccessTurn=5\r\n"
    "BaseSuccessChance=85\r\n"
    "RuinGoldNormal=3d500+500\r\n"
    "RuinGoldAGrade=3d1000+1000\r\n"
    "RuinManaNormal=1d4+0\r\n"
    "RuinManaAGrade=1d8+2\r\n"
    "RuinAlliesNormal=1d3+1\r\n"
    "RuinAlliesAGrade=1d4+1\r\n"
    "RuinSageGemValue=1d800+700\r\n"
    "RuinSageMapSize=Average\r\n"
    "[MERCENARIES]\r\n"
    "BaseMercChance=8\r\n"
    "FreeMercChance=5\r\n"
    "BaseMercNumber=2d4+0\r\n"
    "BaseMercQuality=Average\r\n"
    "BaseMercPrice=Average\r\n";

TEST_F(Rules, EveryDefaultIsTheValueTheRulesGive) {
    // Read over a record of zeros, the written-out values must give the
    // built-in record byte for byte (padding included).
    std::memset(&gGameRules, 0, sizeof gGameRules);
    // Starting from zeros instead of the defaults gives the test its force: a key the reader
    // failed to find would leave 0 where the built-in value is, say, 800.
    testenv::writeFile("ALL.INI", kEveryDefault);
    readRulesFile("ALL.INI");
    ASSERT_EQ(gGameRules.rulesFileRead, 1);
    // Reading a file sets this mark and the defaults have it at 0, so it is put back before the
    // records are compared as a whole.
    gGameRules.rulesFileRead = 0;
    const GameRules d = defaults();
    const auto* got = reinterpret_cast<const uint8_t*>(&gGameRules);
    const auto* want = reinterpret_cast<const uint8_t*>(&d);
    for (const RulesKey& k : kRulesKeys) {
        // Width of the field behind a key: one byte for a switch, two 16-bit numbers for a pair,
        // three for dice (1d400+300 is count 1, sides 400, base 300), and one 16-bit number for
        // the remaining types.
        const size_t width = k.type == kRulesSwitch ? 1 : k.type == kRulesPair ? 4 : k.type == kRulesDice ? 6 : 2;
        EXPECT_EQ(std::memcmp(got + k.offset, want + k.offset, width), 0) << k.key;
    }
    // The loop above names the key that differs; this last comparison also covers the bytes that
    // belong to no key.
    EXPECT_EQ(std::memcmp(got, want, sizeof(GameRules)), 0);
}

TEST_F(Rules, ReadingAFile) {
    testenv::writeFile("RULES.INI",
                       "; my rules\r\n"
                       "[combat]\r\n"
                       "FinalBonusLimit = -20,20\r\n"
                       "MoraleFearLimit=-2,3\r\n"
                       "BaseMedalChance=  35\r\n"
                       "MedalsForMercs=yes please\r\n"
                       "MedalsForRegulars=Off\r\n"
                       "[HEROES]\r\n"
                       "BonusHeroesIfNoneTurn=4\r\n"
                       "BonusHeroesIfNone=Off\r\n"
                       "MaxHeroesPerSide=9\r\n"
                       "NextHeroCost=2d100+50\r\n"
                       "FirstHeroCost=-1d100+50\r\n"
                       "XPForBlessing=\r\n"
                       "XPForSearching=lots\r\n"
                       "[ALLIES]\r\n"
                       "HeroAllyNumbers=Low \r\n"
                       "HeroAllyQuality=high\r\n"
                       "[QUESTS]\r\n"
                       "QuestDifficulty=VeryLow\r\n"
                       "QuestGenerosity=VeryHigh\r\n"
                       "[SEARCHING]\r\n"
                       "[MERCENARIES]\r\n"
                       "BaseMercChance=70000\r\n"
                       "BuildCity=5\r\n");
    // The file was written as RULES.INI and is asked for in lower case. Case does not count in
    // section names or words either: [combat] and "high" are both understood.
    readRulesFile("rules.ini");
    const GameRules& r = gGameRules;
    GameRules d = defaults();
    EXPECT_EQ(r.rulesFileRead, 1);
    // -20,20 is pulled in to -10,10 at both ends, while -2,3 below lies within the limits and is
    // taken as written.
    EXPECT_EQ(r.FinalBonusLimit.low, -10) << "pairs are clamped";
    EXPECT_EQ(r.FinalBonusLimit.high, 10);
    EXPECT_EQ(r.MoraleFearLimit.low, -2);
    EXPECT_EQ(r.MoraleFearLimit.high, 3);
    EXPECT_EQ(r.BaseMedalChance, 35);
    // The default is Off, so the 1 can only come from "yes please" being understood as a switch
    // turned on.
    EXPECT_EQ(r.MedalsForMercs, 1);
    EXPECT_EQ(r.MedalsForRegulars, 0);
    // The first line that begins with the key wins, also a longer key.
    EXPECT_EQ(r.BonusHeroesIfNone, d.BonusHeroesIfNone) << "\"4\" is no switch: unchanged";
    // The longer key finds its own line and reads 4. The shorter key stopped at that same line, so
    // its own "Off" further down was never reached.
    EXPECT_EQ(r.BonusHeroesIfNoneTurn, 4);
    EXPECT_EQ(r.MaxHeroesPerSide, 5) << "clamped to 0..5";
    EXPECT_EQ(r.NextHeroCost.count, 2);
    EXPECT_EQ(r.NextHeroCost.sides, 100);
    EXPECT_EQ(r.NextHeroCost.base, 50);
    EXPECT_EQ(r.FirstHeroCost.count, d.FirstHeroCost.count) << "a negative count keeps the default";
    EXPECT_EQ(r.XPForBlessing, d.XPForBlessing) << "nothing after the =";
    EXPECT_EQ(r.XPForSearching, d.XPForSearching) << "not a number";
    EXPECT_EQ(r.HeroAllyNumbers, 1) << "\"Low \": trailing blanks are no part of a value";
    EXPECT_EQ(r.HeroAllyQuality, 3);
    // The words form a scale in which VeryLow is 0, Low 1, High 3 and VeryHigh 4.
    EXPECT_EQ(r.QuestDifficulty, 0);
    EXPECT_EQ(r.QuestGenerosity, 4);
    // Cut to 16 bits, 70000 would have become 70000 - 65536 = 4464, which looks like a valid
    // chance.
    EXPECT_EQ(r.BaseMercChance, 32767) << "held to its 16-bit field, not wrapped";
    // BuildCity=5 stands under [MERCENARIES], so the key keeps its 800. The file has no [BUILDING]
    // section at all, and BuildSite keeps its default as well.
    EXPECT_EQ(r.BuildCity, d.BuildCity) << "a key outside its section is not found";
    EXPECT_EQ(r.BuildSite, d.BuildSite);
}

TEST_F(Rules, OtherKeysOfTheLongerNameMatchFirst) {
    testenv::writeFile("R.INI", "[HEROES]\r\nBonusHeroesIfNoneTurn=On\r\nBonusHeroesIfNone=Off\r\n");
    readRulesFile("R.INI");
    // Had the key's own line been used, the value would be 0 from "Off"; the 1 is the "On" of the
    // longer key's line above it.
    EXPECT_EQ(gGameRules.BonusHeroesIfNone, 1) << "taken from the first line that begins with the key";
}

TEST_F(Rules, MissingFileChangesNothing) {
    // 123 is not the default of 800, so the test also shows that a missing file does not put the
    // defaults back. A null name is treated the same way.
    gGameRules.BuildCity = 123;
    readRulesFile("NOPE.INI");
    readRulesFile(nullptr);
    EXPECT_EQ(gGameRules.BuildCity, 123);
    EXPECT_EQ(gGameRules.rulesFileRead, 0);
}

}  // namespace
