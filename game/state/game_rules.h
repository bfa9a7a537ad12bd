// The tunable numbers of the game's rules: built-in defaults, optionally
// replaced from a RULES ini file named on the command line. The record is not
// saved with a game; the host of a network game sends it whole to the others,
// so its layout (offsets and padding) is part of that message.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct RulesDice {
    int16_t count, sides, base;
};
struct RulesPair {
    int16_t low, high;
};

struct GameRules {
    uint8_t rulesFileRead;
    uint8_t pad1;
    // HEROES
    RulesDice FirstHeroCost;
    RulesDice NextHeroCost;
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
    RulesPair FinalBonusLimit;
    RulesPair MoraleFearLimit;
    RulesPair LeadershipChaosLimit;
    RulesPair FortifySiegeLimit;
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
    RulesDice RuinGoldNormal;
    RulesDice RuinGoldAGrade;
    RulesDice RuinManaNormal;
    RulesDice RuinManaAGrade;
    RulesDice RuinAlliesNormal;
    RulesDice RuinAlliesAGrade;
    RulesDice RuinSageGemValue;
    int16_t RuinSageMapSize;
    // MERCENARIES
    int16_t BaseMercChance;
    int16_t FreeMercChance;
    RulesDice BaseMercNumber;
    int16_t BaseMercQuality;
    int16_t BaseMercPrice;
};
#pragma pack(pop)

static_assert(sizeof(GameRules) == 184, "the rules record is 184 bytes");
static_assert(offsetof(GameRules, FirstHeroCost) == 2 && offsetof(GameRules, BonusHeroesIfNoneTurn) == 24 &&
              offsetof(GameRules, NewHeroAllies) == 48 && offsetof(GameRules, FirstHeroAllies) == 54 &&
              offsetof(GameRules, BuildCity) == 62 && offsetof(GameRules, ArmySetSlotLimits) == 72 &&
              offsetof(GameRules, FinalBonusLimit) == 74 && offsetof(GameRules, MedalsForRegulars) == 106 &&
              offsetof(GameRules, MedalDice1) == 110 && offsetof(GameRules, GuardianDifficulty) == 118 &&
              offsetof(GameRules, RuinGoldNormal) == 126 && offsetof(GameRules, RuinSageMapSize) == 168 &&
              offsetof(GameRules, BaseMercChance) == 170 && offsetof(GameRules, BaseMercNumber) == 174 &&
              offsetof(GameRules, BaseMercPrice) == 182,
              "rules record offsets");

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

class xcLineFile;
// Finds one key in its section and stores its value into target; a key that
// is missing or does not parse leaves target as it was.
void readRulesValue(xcLineFile& file, const char* section, const char* key, RulesValueType type, void* target);
