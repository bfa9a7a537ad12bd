/*
 * Holds the game's shared rules record, fills it with defaults and lays a text rules file over it.
 * A table ties each key to its section, value kind and byte offset, so a file goes from kept lines
 * to value text to typed field without code for each key. Defaults have to be set before the file
 * is read, because a key that is missing or does not parse keeps what the record already holds;
 * setting them afterwards wipes what was read. rulesFileProblem changes no rule and is a separate
 * question: readRulesFile does not ask it, and skips bad values without a report.
 */
#include "game/state/game_rules.h"
#include "engine/platform/files.h"


#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/platform/files.h"

// Starts as all zeros, as any static object does; the playable numbers are there only after
// setDefaultRules has run.
GameRules gGameRules;

// The field's name is also the key's text in the file, so renaming a field in GameRules renames
// the key that players' files must use.
#define RK(key, section, type) {#key, section, type, uint16_t(offsetof(GameRules, key))}
// The value kind must fit the field's type, since parseValue writes through an untyped pointer: a
// number or level writes two bytes, a switch one, a pair four, dice six. The compiler does not
// check this. Keep the array size equal to the rows: a spare row would have a null key, which
// rulesLines dereferences.
const RulesKey kRulesKeys[72] = {
    RK(FirstHeroCost, "HEROES", kRulesDice),
    RK(NextHeroCost, "HEROES", kRulesDice),
    RK(FirstHeroChance, "HEROES", kRulesNumber),
    RK(FirstHeroMultiplayerChance, "HEROES", kRulesNumber),
    RK(NextHeroChance, "HEROES", kRulesNumber),
    RK(NextHeroMultiplayerChance, "HEROES", kRulesNumber),
    RK(BonusHeroesIfNone, "HEROES", kRulesSwitch),
    RK(BonusHeroesIfNoneTurn, "HEROES", kRulesNumber),
    RK(ExtraBonusHeroesIfNoneMultiplayer, "HEROES", kRulesSwitch),
    RK(InitialHeroes, "HEROES", kRulesSwitch),
    RK(InitialType1Heroes, "HEROES", kRulesSwitch),
    RK(SubsequentHeroes, "HEROES", kRulesSwitch),
    RK(MaxHeroesPerSide, "HEROES", kRulesNumber),
    RK(XPForBlessing, "HEROES", kRulesNumber),
    RK(XPForEasyQuest, "HEROES", kRulesNumber),
    RK(XPForAverageQuest, "HEROES", kRulesNumber),
    RK(XPForHardQuest, "HEROES", kRulesNumber),
    RK(XPForVictoryInCity, "HEROES", kRulesNumber),
    RK(XPForVictoryInOpen, "HEROES", kRulesNumber),
    RK(XPForDefence, "HEROES", kRulesNumber),
    RK(XPForSearching, "HEROES", kRulesNumber),
    RK(NewHeroAllies, "ALLIES", kRulesSwitch),
    RK(HeroAllyNumbers, "ALLIES", kRulesLevel),
    RK(HeroAllyQuality, "ALLIES", kRulesLevel),
    RK(FirstHeroAllies, "ALLIES", kRulesSwitch),
    RK(EasyQuests, "QUESTS", kRulesSwitch),
    RK(AverageQuests, "QUESTS", kRulesSwitch),
    RK(HardQuests, "QUESTS", kRulesSwitch),
    RK(QuestDifficulty, "QUESTS", kRulesLevel),
    RK(QuestGenerosity, "QUESTS", kRulesLevel),
    RK(BuildCity, "BUILDING", kRulesNumber),
    RK(BuildSite, "BUILDING", kRulesNumber),
    RK(BuildLevel2, "BUILDING", kRulesNumber),
    RK(BuildLevel3, "BUILDING", kRulesNumber),
    RK(ArmySetPoints, "ARMYSETS", kRulesNumber),
    RK(ArmySetSlotLimits, "ARMYSETS", kRulesSwitch),
    RK(FinalBonusLimit, "COMBAT", kRulesPair),
    RK(MoraleFearLimit, "COMBAT", kRulesPair),
    RK(LeadershipChaosLimit, "COMBAT", kRulesPair),
    RK(FortifySiegeLimit, "COMBAT", kRulesPair),
    RK(BaseDiseaseChance, "COMBAT", kRulesNumber),
    RK(BasePoisonChance, "COMBAT", kRulesNumber),
    RK(BaseParalyzationChance, "COMBAT", kRulesNumber),
    RK(BaseCurseChance, "COMBAT", kRulesNumber),
    RK(BaseAssassinationChance, "COMBAT", kRulesNumber),
    RK(BaseLightningChance, "COMBAT", kRulesNumber),
    RK(BaseAcidChance, "COMBAT", kRulesNumber),
    RK(BaseMedalChance, "COMBAT", kRulesNumber),
    RK(MedalsForRegulars, "COMBAT", kRulesSwitch),
    RK(MedalsForMercs, "COMBAT", kRulesSwitch),
    RK(MedalsForAllies, "COMBAT", kRulesSwitch),
    RK(MedalDice1, "COMBAT", kRulesNumber),
    RK(MedalDice2, "COMBAT", kRulesNumber),
    RK(MedalDice3, "COMBAT", kRulesNumber),
    RK(MedalDice4, "COMBAT", kRulesNumber),
    RK(GuardianDifficulty, "SEARCHING", kRulesLevel),
    RK(EarlyBaseSuccessChance, "SEARCHING", kRulesNumber),
    RK(EarlyBaseSuccessTurn, "SEARCHING", kRulesNumber),
    RK(BaseSuccessChance, "SEARCHING", kRulesNumber),
    RK(RuinGoldNormal, "SEARCHING", kRulesDice),
    RK(RuinGoldAGrade, "SEARCHING", kRulesDice),
    RK(RuinManaNormal, "SEARCHING", kRulesDice),
    RK(RuinManaAGrade, "SEARCHING", kRulesDice),
    RK(RuinAlliesNormal, "SEARCHING", kRulesDice),
    RK(RuinAlliesAGrade, "SEARCHING", kRulesDice),
    RK(RuinSageGemValue, "SEARCHING", kRulesDice),
    RK(RuinSageMapSize, "SEARCHING", kRulesLevel),
    RK(BaseMercChance, "MERCENARIES", kRulesNumber),
    RK(FreeMercChance, "MERCENARIES", kRulesNumber),
    RK(BaseMercNumber, "MERCENARIES", kRulesDice),
    RK(BaseMercQuality, "MERCENARIES", kRulesLevel),
    RK(BaseMercPrice, "MERCENARIES", kRulesLevel),
};
#undef RK

void setDefaultRules(GameRules* rules) {
    GameRules& r = rules ? *rules : gGameRules;
    // Clears the padding bytes as well as the fields, so two records with the same rules are the
    // same byte for byte when the whole record is sent. It also resets rulesFileRead.
    std::memset(&r, 0, sizeof r);
    // The number that parseValue stores for the level word "Average".
    constexpr int16_t kAverage = 2;
    // Dice are count, sides, base: one roll of 1..400 plus 300 gives 301 to 700.
    r.FirstHeroCost = {1, 400, 300};
    r.NextHeroCost = {1, 600, 1000};
    r.FirstHeroChance = 50;
    r.FirstHeroMultiplayerChance = 80;
    r.NextHeroChance = 20;
    r.NextHeroMultiplayerChance = 20;
    r.BonusHeroesIfNone = 1;
    r.BonusHeroesIfNoneTurn = 10;
    r.ExtraBonusHeroesIfNoneMultiplayer = 1;
    r.InitialHeroes = 1;
    r.InitialType1Heroes = 0;
    r.SubsequentHeroes = 1;
    r.MaxHeroesPerSide = 5;
    r.XPForBlessing = 1;
    r.XPForEasyQuest = 2;
    r.XPForAverageQuest = 7;
    r.XPForHardQuest = 14;
    r.XPForVictoryInCity = 2;
    r.XPForVictoryInOpen = 1;
    r.XPForDefence = 1;
    r.XPForSearching = 3;
    r.NewHeroAllies = 1;
    r.HeroAllyNumbers = kAverage;
    r.HeroAllyQuality = kAverage;
    r.FirstHeroAllies = 1;
    r.EasyQuests = r.AverageQuests = r.HardQuests = 1;
    r.QuestDifficulty = kAverage;
    r.QuestGenerosity = kAverage;
    r.BuildCity = 800;
    r.BuildSite = 200;
    r.BuildLevel2 = 200;
    r.BuildLevel3 = 600;
    r.ArmySetPoints = 2000;
    r.ArmySetSlotLimits = 1;
    // Low bound, then high bound. The defaults of all four pairs already lie within the -10..0 and
    // 0..10 ranges that readRulesFile enforces.
    r.FinalBonusLimit = {-3, 5};
    r.MoraleFearLimit = {-1, 5};
    r.LeadershipChaosLimit = {-1, 5};
    r.FortifySiegeLimit = {-1, 5};
    r.BaseDiseaseChance = r.BasePoisonChance = r.BaseParalyzationChance = r.BaseCurseChance = 4;
    r.BaseAssassinationChance = r.BaseLightningChance = r.BaseAcidChance = 10;
    r.BaseMedalChance = 20;
    r.MedalsForRegulars = 1;
    r.MedalsForMercs = 0;
    r.MedalsForAllies = 0;
    r.MedalDice1 = 30;
    r.MedalDice2 = 26;
    r.MedalDice3 = 22;
    r.MedalDice4 = 18;
    r.GuardianDifficulty = kAverage;
    r.EarlyBaseSuccessChance = 100;
    r.EarlyBaseSuccessTurn = 5;
    r.BaseSuccessChance = 85;
    // Three rolls of 1..500 plus 500, so 503 to 2000.
    r.RuinGoldNormal = {3, 500, 500};
    r.RuinGoldAGrade = {3, 1000, 1000};
    r.RuinManaNormal = {1, 4, 0};
    r.RuinManaAGrade = {1, 8, 2};
    r.RuinAlliesNormal = {1, 3, 1};
    r.RuinAlliesAGrade = {1, 4, 1};
    r.RuinSageGemValue = {1, 800, 700};
    r.RuinSageMapSize = kAverage;
    r.BaseMercChance = 8;
    r.FreeMercChance = 5;
    r.BaseMercNumber = {2, 4, 0};
    r.BaseMercQuality = kAverage;
    r.BaseMercPrice = kAverage;
}

namespace {

// A rules file is a short text; nothing near this size is one.
constexpr uint64_t kRulesFileMaxBytes = uint64_t(1) << 20;

// True when text begins with word, whatever follows: "[HEROES]" past its bracket matches "HEROES",
// and "Yes, always" matches "Yes".
bool startsWithNoCase(const char* text, const char* word) { return strncasecmp(text, word, std::strlen(word)) == 0; }

// A whole number, blanks before it skipped, held to the 16-bit field it
// goes into (a larger number is the field's largest, not a wrapped one).
bool parseNumber(const char*& p, int16_t& out) {
    while (*p == ' ' || *p == '\t') ++p;
    // The sign must touch the digits, as blanks are skipped only before it. On failure p may
    // already have moved, so callers give up on the whole value.
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    // Digits past the cap are still consumed but no longer added, so v stays at or below 1000009
    // and cannot overflow, while p still ends after the number. "40000" becomes 32767 and "-40000"
    // becomes -32768.
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= 100000) v = v * 10 + (*p - '0');
    if (negative) v = -v;
    out = int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
    return true;
}

// Steps over one exact character, with no blanks skipped and case respected. So "-3, 5" parses,
// because parseNumber skips the blank, but "-3 ,5" does not.
bool parseLiteral(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

// Stores a parsed value; false leaves the target as it was.
bool parseValue(const char* v, RulesValueType type, void* target) {
    // Parts are gathered here and stored only once the whole value has passed, so "3,x" does not
    // leave a pair half changed.
    int16_t a = 0, b = 0, c = 0;
    switch (type) {
        case kRulesNumber:
            if (!parseNumber(v, a)) return false;
            *static_cast<int16_t*>(target) = a;
            return true;
        case kRulesSwitch:
            // Only the beginning is compared, so text after the word does no harm.
            if (startsWithNoCase(v, "On") || startsWithNoCase(v, "Yes")) *static_cast<uint8_t*>(target) = 1;
            else if (startsWithNoCase(v, "Off") || startsWithNoCase(v, "No")) *static_cast<uint8_t*>(target) = 0;
            else return false;
            return true;
        case kRulesPair: {
            if (!parseNumber(v, a) || !parseLiteral(v, ',') || !parseNumber(v, b)) return false;
            auto* p = static_cast<RulePair*>(target);
            p->low = a;
            p->high = b;
            return true;
        }
        case kRulesLevel: {
            int16_t level;
            // The two low words must match to the end of the line, which works because rulesLines
            // has cut trailing blanks. The other three match by their beginning, and "High" cannot
            // catch "VeryHigh" since that starts with a different letter.
            if (strcasecmp(v, "VeryLow") == 0) level = 0;
            else if (strcasecmp(v, "Low") == 0) level = 1;
            else if (startsWithNoCase(v, "Average")) level = 2;
            else if (startsWithNoCase(v, "High")) level = 3;
            else if (startsWithNoCase(v, "VeryHigh")) level = 4;
            else return false;
            *static_cast<int16_t*>(target) = level;
            return true;
        }
        case kRulesDice: {
            // "3d500+500" gives a = 3, b = 500, c = 500. The plus is required even when the base
            // is 0, as in "1d4+0", and the "d" must be lower case.
            if (!parseNumber(v, a) || !parseLiteral(v, 'd') || !parseNumber(v, b) || !parseLiteral(v, '+') ||
                !parseNumber(v, c))
                return false;
            // A dice value no roll can use keeps the value it had.
            if (a < 0 || b < 1) return false;
            auto* d = static_cast<RuleDice*>(target);
            d->count = a;
            d->sides = b;
            d->base = c;
            return true;
        }
    }
    // Reached only by a type outside the enum's five kinds.
    return false;
}

// The lines of a RULES file that a key or a section can match, read once:
// each cut at 255 characters, its trailing blanks dropped. Lines that begin
// with neither "[" nor a letter that begins a key (comments, blank lines)
// can match nothing and are left out, so a large file is looked through
// quickly for each of its keys.
std::vector<std::string> rulesLines(xcLineFile& file) {
    // Indexed by a line's first byte. The uint8_t casts keep bytes above 127 from becoming
    // negative indexes where char is signed.
    bool starts[256] = {};
    starts[uint8_t('[')] = true;
    for (const RulesKey& k : kRulesKeys) {
        // Both cases are marked because keys are later matched without regard to case.
        starts[uint8_t(std::tolower(uint8_t(k.key[0])))] = true;
        starts[uint8_t(std::toupper(uint8_t(k.key[0])))] = true;
    }
    std::vector<std::string> lines;
    char line[256];
    // Starts from the top even if the file has been read before.
    file.xRewind();
    // A length of 0 is an empty line and reading goes on; only a negative length ends the loop.
    for (int16_t n; (n = file.xReadLine(line, 255)) >= 0;) {
        while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
        // The first character is tested as it stands, so an indented key or header is dropped.
        // Every kept line has at least one character, which lets findRulesValue look at its first
        // one.
        if (n > 0 && starts[uint8_t(line[0])]) lines.emplace_back(line, size_t(n));
    }
    return lines;
}

// The value text of the first line in the section that begins with the
// key; null when the key is missing or nothing follows its "=".
const char* findRulesValue(const std::vector<std::string>& lines, const char* section, const char* key) {
    // Stops at the first header that matches; a later section of the same name is not searched.
    size_t i = 0;
    while (i < lines.size() && !(lines[i][0] == '[' && startsWithNoCase(lines[i].c_str() + 1, section))) ++i;
    // Steps past the header and ends at the next one. With no matching header i is already at the
    // end, so the loop does not run.
    for (++i; i < lines.size() && lines[i][0] != '['; ++i) {
        if (!startsWithNoCase(lines[i].c_str(), key)) continue;
        const char* eq = std::strchr(lines[i].c_str(), '=');
        // The first line matching the key decides, even without a "=": later lines are not tried.
        if (!eq) return nullptr;
        const char* v = eq + 1;
        while (*v == ' ' || *v == '\t') ++v;
        // The result points into the string held by lines, so it is valid only while that vector
        // lives unchanged.
        return *v ? v : nullptr;
    }
    return nullptr;
}

// Expects lo to be no greater than hi.
int16_t clampShort(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void readRulesValue(xcLineFile& file, const char* section, const char* key, RulesValueType type, void* target) {
    if (const char* v = findRulesValue(rulesLines(file), section, key)) parseValue(v, type, target);
}

std::string rulesFileProblem(const char* fileName) {
    if (!fileName || !*fileName) return "no file is named";
    // Asked before the existence test so that a folder gets its own message.
    if (plat::isDirectory(fileName)) return "it is a folder, not a rules file";
    if (!plat::fileExists(fileName)) return "there is no such file";
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!plat::readWholeFile(fileName, bytes, kRulesFileMaxBytes, &tooLarge))
        return tooLarge ? "it is larger than a rules file can be"
                        : "it cannot be read (not a plain file, or not readable)";
    // Control bytes other than tab, line ends and 0x1A, the old DOS end-of-text mark, are refused.
    // Bytes from 128 up pass, so accented text is accepted.
    for (uint8_t b : bytes)
        if (b == 0 || (b < 32 && b != '\t' && b != '\r' && b != '\n' && b != 0x1A))
            return "it is not a text file";
    // At least one of the rules' sections, in the lines the reader takes.
    xcLineFile file(fileName, xFILE_READ, 0, 256);
    if (!file.xOpen(fileName, xFILE_READ, 0)) return "it cannot be read (not a plain file, or not readable)";
    // Goes through the same line filter as the real reading, so a header that is indented, and
    // would not be found there, does not count here either. One known section is enough; keys and
    // values are not checked.
    for (const std::string& line : rulesLines(file)) {
        if (line[0] != '[') continue;
        for (const RulesKey& k : kRulesKeys)
            if (startsWithNoCase(line.c_str() + 1, k.section)) return "";
    }
    return "it holds none of the rules' sections ([HEROES], [COMBAT] and the others)";
}

void readRulesFile(const char* fileName) {
    if (!fileName || !*fileName) return;
    xcLineFile file(fileName, xFILE_READ, 0, 256);
    if (!file.xOpen(fileName, xFILE_READ, 0)) return;
    GameRules& r = gGameRules;
    // Set as soon as the file opens, even if no key in it turns out to be usable.
    r.rulesFileRead = 1;
    auto* base = reinterpret_cast<uint8_t*>(&r);
    // Read once and kept for the whole loop, because each v points into these strings.
    const std::vector<std::string> lines = rulesLines(file);
    for (const RulesKey& k : kRulesKeys)
        if (const char* v = findRulesValue(lines, k.section, k.key)) parseValue(v, k.type, base + k.offset);
    // Runs after all keys are stored, as parsing limits numbers only to 16 bits. It keeps low <= 0
    // <= high in every pair: "3,20" ends as 0 and 10.
    for (RulePair* p : {&r.FinalBonusLimit, &r.MoraleFearLimit, &r.LeadershipChaosLimit, &r.FortifySiegeLimit}) {
        p->low = clampShort(p->low, -10, 0);
        p->high = clampShort(p->high, 0, 10);
    }
    // A file can lower the limit to 0 but not raise it above the default of 5.
    r.MaxHeroesPerSide = clampShort(r.MaxHeroesPerSide, 0, 5);
    file.xClose();
}
