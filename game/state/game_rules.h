// GameRules: the tunable numbers of the rules, 184 bytes. Kept outside g and
// not saved; the host sends the whole record to the other players at game
// start (message SetMenuState), so its layout, padding included, is a wire
// format.
#pragma once
#include <string>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// count rolls of 1..sides plus base ("%dd%d+%d")
struct RuleDice {
    int16_t count;
    int16_t sides;
    int16_t base;
};

struct RulePair {
    int16_t low;
    int16_t high;
};

// Levels: 0 VeryLow, 1 Low, 2 Average, 3 High, 4 VeryHigh. Switches are one
// byte, 0 or 1.
struct GameRules {
    uint8_t rulesFileRead;
    uint8_t pad1;
    // HEROES
    RuleDice FirstHeroCost;
    RuleDice NextHeroCost;
    int16_t FirstHeroChance;
    int16_t FirstHeroMultiplayerChance;
    int16_t NextHeroChance;
    int16_t NextHeroMultiplayerChance;
    uint8_t BonusHeroesIfNone;
    uint8_t pad23;
    int16_t BonusHeroesIfNoneTurn;
    uint8_t ExtraBonusHeroesIfNoneMultiplayer;
    uint8_t InitialHeroes;
    uint8_t InitialType1Heroes;
    uint8_t SubsequentHeroes;
    int16_t MaxHeroesPerSide;
    int16_t XPForBlessing;
    int16_t XPForEasyQuest;
    int16_t XPForAverageQuest;
    int16_t XPForHardQuest;
    int16_t XPForVictoryInCity;
    int16_t XPForVictoryInOpen;
    int16_t XPForDefence;
    int16_t XPForSearching;
    // ALLIES
    uint8_t NewHeroAllies;
    uint8_t pad49;
    int16_t HeroAllyNumbers;
    int16_t HeroAllyQuality;
    uint8_t FirstHeroAllies;
    // QUESTS
    uint8_t EasyQuests;
    uint8_t AverageQuests;
    uint8_t HardQuests;
    int16_t QuestDifficulty;
    int16_t QuestGenerosity;
    // BUILDING
    int16_t BuildCity;
    int16_t BuildSite;
    int16_t BuildLevel2;
    int16_t BuildLevel3;
    // ARMYSETS
    int16_t ArmySetPoints;
    uint8_t ArmySetSlotLimits;
    uint8_t pad73;
    // COMBAT
    RulePair FinalBonusLimit;
    RulePair MoraleFearLimit;
    RulePair LeadershipChaosLimit;
    RulePair FortifySiegeLimit;
    int16_t BaseDiseaseChance;
    int16_t BasePoisonChance;
    int16_t BaseParalyzationChance;
    int16_t BaseCurseChance;
    int16_t BaseAssassinationChance;
    int16_t BaseLightningChance;
    int16_t BaseAcidChance;
    int16_t BaseMedalChance;
    uint8_t MedalsForRegulars;
    uint8_t MedalsForMercs;
    uint8_t MedalsForAllies;
    uint8_t pad109;
    int16_t MedalDice1;
    int16_t MedalDice2;
    int16_t MedalDice3;
    int16_t MedalDice4;
    // SEARCHING
    int16_t GuardianDifficulty;
    int16_t EarlyBaseSuccessChance;
    int16_t EarlyBaseSuccessTurn;
    int16_t BaseSuccessChance;
    RuleDice RuinGoldNormal;
    RuleDice RuinGoldAGrade;
    RuleDice RuinManaNormal;
    RuleDice RuinManaAGrade;
    RuleDice RuinAlliesNormal;
    RuleDice RuinAlliesAGrade;
    RuleDice RuinSageGemValue;
    int16_t RuinSageMapSize;
    // MERCENARIES
    int16_t BaseMercChance;
    int16_t FreeMercChance;
    RuleDice BaseMercNumber;
    int16_t BaseMercQuality;
    int16_t BaseMercPrice;
};
#pragma pack(pop)

static_assert(sizeof(RuleDice) == 6);
static_assert(sizeof(RulePair) == 4);
static_assert(sizeof(GameRules) == 184);
static_assert(offsetof(GameRules, FirstHeroCost) == 2);
static_assert(offsetof(GameRules, NextHeroCost) == 8);
static_assert(offsetof(GameRules, FirstHeroChance) == 14);
static_assert(offsetof(GameRules, FirstHeroMultiplayerChance) == 16);
static_assert(offsetof(GameRules, NextHeroChance) == 18);
static_assert(offsetof(GameRules, NextHeroMultiplayerChance) == 20);
static_assert(offsetof(GameRules, BonusHeroesIfNone) == 22);
static_assert(offsetof(GameRules, BonusHeroesIfNoneTurn) == 24);
static_assert(offsetof(GameRules, ExtraBonusHeroesIfNoneMultiplayer) == 26);
static_assert(offsetof(GameRules, InitialHeroes) == 27);
static_assert(offsetof(GameRules, InitialType1Heroes) == 28);
static_assert(offsetof(GameRules, SubsequentHeroes) == 29);
static_assert(offsetof(GameRules, MaxHeroesPerSide) == 30);
static_assert(offsetof(GameRules, XPForBlessing) == 32);
static_assert(offsetof(GameRules, XPForEasyQuest) == 34);
static_assert(offsetof(GameRules, XPForAverageQuest) == 36);
static_assert(offsetof(GameRules, XPForHardQuest) == 38);
static_assert(offsetof(GameRules, XPForVictoryInCity) == 40);
static_assert(offsetof(GameRules, XPForVictoryInOpen) == 42);
static_assert(offsetof(GameRules, XPForDefence) == 44);
static_assert(offsetof(GameRules, XPForSearching) == 46);
static_assert(offsetof(GameRules, NewHeroAllies) == 48);
static_assert(offsetof(GameRules, HeroAllyNumbers) == 50);
static_assert(offsetof(GameRules, HeroAllyQuality) == 52);
static_assert(offsetof(GameRules, FirstHeroAllies) == 54);
static_assert(offsetof(GameRules, EasyQuests) == 55);
static_assert(offsetof(GameRules, AverageQuests) == 56);
static_assert(offsetof(GameRules, HardQuests) == 57);
static_assert(offsetof(GameRules, QuestDifficulty) == 58);
static_assert(offsetof(GameRules, QuestGenerosity) == 60);
static_assert(offsetof(GameRules, BuildCity) == 62);
static_assert(offsetof(GameRules, BuildSite) == 64);
static_assert(offsetof(GameRules, BuildLevel2) == 66);
static_assert(offsetof(GameRules, BuildLevel3) == 68);
static_assert(offsetof(GameRules, ArmySetPoints) == 70);
static_assert(offsetof(GameRules, ArmySetSlotLimits) == 72);
static_assert(offsetof(GameRules, FinalBonusLimit) == 74);
static_assert(offsetof(GameRules, MoraleFearLimit) == 78);
static_assert(offsetof(GameRules, LeadershipChaosLimit) == 82);
static_assert(offsetof(GameRules, FortifySiegeLimit) == 86);
static_assert(offsetof(GameRules, BaseDiseaseChance) == 90);
static_assert(offsetof(GameRules, BasePoisonChance) == 92);
static_assert(offsetof(GameRules, BaseParalyzationChance) == 94);
static_assert(offsetof(GameRules, BaseCurseChance) == 96);
static_assert(offsetof(GameRules, BaseAssassinationChance) == 98);
static_assert(offsetof(GameRules, BaseLightningChance) == 100);
static_assert(offsetof(GameRules, BaseAcidChance) == 102);
static_assert(offsetof(GameRules, BaseMedalChance) == 104);
static_assert(offsetof(GameRules, MedalsForRegulars) == 106);
static_assert(offsetof(GameRules, MedalsForMercs) == 107);
static_assert(offsetof(GameRules, MedalsForAllies) == 108);
static_assert(offsetof(GameRules, MedalDice1) == 110);
static_assert(offsetof(GameRules, MedalDice2) == 112);
static_assert(offsetof(GameRules, MedalDice3) == 114);
static_assert(offsetof(GameRules, MedalDice4) == 116);
static_assert(offsetof(GameRules, GuardianDifficulty) == 118);
static_assert(offsetof(GameRules, EarlyBaseSuccessChance) == 120);
static_assert(offsetof(GameRules, EarlyBaseSuccessTurn) == 122);
static_assert(offsetof(GameRules, BaseSuccessChance) == 124);
static_assert(offsetof(GameRules, RuinGoldNormal) == 126);
static_assert(offsetof(GameRules, RuinGoldAGrade) == 132);
static_assert(offsetof(GameRules, RuinManaNormal) == 138);
static_assert(offsetof(GameRules, RuinManaAGrade) == 144);
static_assert(offsetof(GameRules, RuinAlliesNormal) == 150);
static_assert(offsetof(GameRules, RuinAlliesAGrade) == 156);
static_assert(offsetof(GameRules, RuinSageGemValue) == 162);
static_assert(offsetof(GameRules, RuinSageMapSize) == 168);
static_assert(offsetof(GameRules, BaseMercChance) == 170);
static_assert(offsetof(GameRules, FreeMercChance) == 172);
static_assert(offsetof(GameRules, BaseMercNumber) == 174);
static_assert(offsetof(GameRules, BaseMercQuality) == 180);
static_assert(offsetof(GameRules, BaseMercPrice) == 182);

// Value kinds of the keys in a RULES file.
enum RulesValueType : uint8_t { kRulesNumber = 0, kRulesSwitch = 1, kRulesPair = 2, kRulesLevel = 3, kRulesDice = 4 };

struct RulesKey {
    const char* key;
    const char* section;
    RulesValueType type;
    uint16_t offset;
};
// The 72 keys in the record's order.
extern const RulesKey kRulesKeys[72];

extern GameRules gGameRules;

// Every default, and 0 in the read flag, into `rules` (the game's when null).
void setDefaultRules(GameRules* rules);
// Reads a RULES ini file over the current values of the game's rules; nothing
// changes when the file cannot be opened.
void readRulesFile(const char* fileName);
// What keeps a file named as the rules from being read as rules: missing, a
// folder, not a plain readable file, not text, or none of the rules'
// sections in it. Empty when it can be read.
std::string rulesFileProblem(const char* fileName);

class xcLineFile;
// Finds one key in its section and stores its value into target; a key that
// is missing or does not parse leaves target as it was.
void readRulesValue(xcLineFile& file, const char* section, const char* key, RulesValueType type, void* target);
