#include <cstring>

#include "engine/core/file.h"
#include "game/state/game_rules.h"
#include "tests/support/test_env.h"

namespace {

class Rules : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        setDefaultRules(nullptr);
    }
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
        EXPECT_GT(k.offset, last) << k.key << " keys go in the record's order";
        last = k.offset;
        for (int s = 0; s < 8; ++s)
            if (std::strcmp(k.section, names[s]) == 0) ++perSection[s];
    }
    int want[8] = {21, 4, 5, 4, 2, 19, 12, 5};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(perSection[s], want[s]) << names[s];
    // The padding bytes stay zero: the record goes to the other players whole.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    for (int pad : {1, 23, 49, 73, 109}) EXPECT_EQ(bytes[pad], 0) << pad;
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
    readRulesFile("rules.ini");
    const GameRules& r = gGameRules;
    GameRules d = defaults();
    EXPECT_EQ(r.rulesFileRead, 1);
    EXPECT_EQ(r.FinalBonusLimit.low, -10) << "pairs are clamped";
    EXPECT_EQ(r.FinalBonusLimit.high, 10);
    EXPECT_EQ(r.MoraleFearLimit.low, -2);
    EXPECT_EQ(r.MoraleFearLimit.high, 3);
    EXPECT_EQ(r.BaseMedalChance, 35);
    EXPECT_EQ(r.MedalsForMercs, 1);
    EXPECT_EQ(r.MedalsForRegulars, 0);
    // The first line that begins with the key wins, also a longer key.
    EXPECT_EQ(r.BonusHeroesIfNone, d.BonusHeroesIfNone) << "\"4\" is no switch: unchanged";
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
    EXPECT_EQ(r.QuestDifficulty, 0);
    EXPECT_EQ(r.QuestGenerosity, 4);
    EXPECT_EQ(r.BaseMercChance, 32767) << "held to its 16-bit field, not wrapped";
    EXPECT_EQ(r.BuildCity, d.BuildCity) << "a key outside its section is not found";
    EXPECT_EQ(r.BuildSite, d.BuildSite);
}

TEST_F(Rules, OtherKeysOfTheLongerNameMatchFirst) {
    testenv::writeFile("R.INI", "[HEROES]\r\nBonusHeroesIfNoneTurn=On\r\nBonusHeroesIfNone=Off\r\n");
    readRulesFile("R.INI");
    EXPECT_EQ(gGameRules.BonusHeroesIfNone, 1) << "taken from the first line that begins with the key";
}

TEST_F(Rules, MissingFileChangesNothing) {
    gGameRules.BuildCity = 123;
    readRulesFile("NOPE.INI");
    readRulesFile(nullptr);
    EXPECT_EQ(gGameRules.BuildCity, 123);
    EXPECT_EQ(gGameRules.rulesFileRead, 0);
}

}  // namespace
