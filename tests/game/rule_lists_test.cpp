// Rule lists: which rule line a roll takes, how sections are found and
// counted, and the hero names drawn from a scenario's lists.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/dice.h"
#include "game/state/rule_lists.h"
#include "tests/game/scenario_test_env.h"

namespace {

// Keeps each list as a file in the scenario folder and steers the dice by their seed, so a test
// can know a roll before the code makes it.
class RuleListsTest : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        xRollDice(1, 2, 0);  // the first roll of a run takes its seed from the clock
    }
    static void writeList(const char* name, const std::string& text) { writeScenarioFile(name, text); }
    // The roll composeRuleName will make for the rule line: 0..99.
    static int nextRuleRoll(uint32_t seed) {
        // The seed is set twice. The first roll tells the test the number and uses it up, and
        // seeding again makes the next roll the same one.
        xSetSeed(seed);
        // The last argument shifts the die by -1, from 1..100 to 0..99.
        int roll = xRollDice(1, 100, -1);
        xSetSeed(seed);
        return roll;
    }
};

// Groups the rolls by the name they gave. The first line takes rolls below 30 and the second all
// the rest up to 99, although its own threshold is 70.
TEST_F(RuleListsTest, ThresholdsPickTheirRuleLinesAndTheLastCountsAsOneHundred) {
    writeList("R.DAT", "[RULES]\r\n30 [A]\r\n70 [B]\r\n[A]\r\nfirst\r\n[B]\r\nsecond\r\n");
    std::map<std::string, std::set<int>> rollsBy;
    for (uint32_t seed = 0; seed < 400; seed += 7) {
        int roll = nextRuleRoll(seed);
        std::string out;
        ASSERT_TRUE(composeRuleName("R.DAT", kFolderScenario, out));
        rollsBy[out].insert(roll);
    }
    ASSERT_EQ(rollsBy.size(), 2u);
    // Sets are sorted, so the last element is the highest roll that gave this name.
    EXPECT_LE(*rollsBy["first"].rbegin(), 29);
    EXPECT_GE(*rollsBy["second"].begin(), 30);
    EXPECT_GE(*rollsBy["second"].rbegin(), 70) << "rolls above 70 still take the last line";
}

// Section names match whatever their case, and the line xx ahead of the rule is passed over. The
// name is one line from each section joined without a space, so Al and us make Alus.
TEST_F(RuleListsTest, SectionsAreJoinedAndBlankLinesNeverDrawn) {
    writeList("R.DAT",
              "[RULES]\r\n\r\nxx\r\n100 [First] [Last]\r\n[first]\r\nAl\r\n\r\nBo\r\n\r\nCy\r\n[LAST]\r\nus\r\n");
    std::set<std::string> seen;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        xSetSeed(seed);
        std::string out;
        ASSERT_TRUE(composeRuleName("R.DAT", kFolderScenario, out));
        seen.insert(out);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Alus", "Bous", "Cyus"}));

    xcLineFile f("SCENARIO/Isles/R.DAT", xFILE_READ, 0, 80);
    ASSERT_TRUE(f.xOpen("SCENARIO/Isles/R.DAT", xFILE_READ, 0));
    ASSERT_TRUE(findSectionLine(f, "[FIRST]"));
    EXPECT_EQ(countSectionLines(f), 3);
    // Counting has read through the section, so it must be found again before a line is read from
    // it.
    ASSERT_TRUE(findSectionLine(f, "[first]"));
    // Lines count from 0 and blank ones are left out, so 2 is the third name.
    EXPECT_EQ(readSectionLine(f, 2), "Cy");
    ASSERT_TRUE(findSectionLine(f, "[first]"));
    EXPECT_EQ(readSectionLine(f, 3), "") << "the section ends first";
    EXPECT_FALSE(findSectionLine(f, "[none]"));
}

TEST_F(RuleListsTest, ListsThatGiveNoName) {
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"a missing section, after one appended", "[RULES]\r\n100 [A] [B]\r\n[A]\r\nx\r\n"},
        {"no [RULES]", "[A]\r\nx\r\n"},
        {"the file ends among the rule lines", "[A]\r\nx\r\n[RULES]\r\n100 [A]\r\n"},
        {"no rule line", "[RULES]\r\n[A]\r\nx\r\n"},
        {"an over-long section name", "[RULES]\r\n100 [AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA]\r\n[A]\r\nx\r\n"},
        {"a threshold that is no number", "[RULES]\r\nall [A]\r\n[A]\r\nx\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeList("R.DAT", c.text);
        // Filled beforehand to show that a failure empties the result. In the first case x has
        // already been taken from [A] when [B] turns out to be missing, and it must not remain.
        std::string out = "stale";
        EXPECT_FALSE(composeRuleName("R.DAT", kFolderScenario, out));
        EXPECT_EQ(out, "");
    }
    std::string out;
    EXPECT_FALSE(composeRuleName("MISSING.DAT", kFolderScenario, out));
}

// Side 3 has its own numbered list and uses it. Number 4 has none and falls back to the list for
// the sex. Each list holds a single name, so no roll can change the result.
TEST_F(RuleListsTest, HeroNamesComeFromTheNumberedListThenTheSexsListAndAreCut) {
    RuleList female;
    female.rules.push_back({100, {"[N]"}});
    female.sections.push_back({"[N]", {"Ysolde-of-the-long-valley"}});
    RuleList numbered;
    numbered.rules.push_back({100, {"[N]"}});
    numbered.sections.push_back({"[N]", {"Kara"}});
    ASSERT_TRUE(writeRuleList("HeroNmF.DAT", kFolderScenario, female));
    ASSERT_TRUE(writeRuleList("HeroNmF3.DAT", kFolderScenario, numbered));
    EXPECT_EQ(pickHeroName(3, true), "Kara");
    EXPECT_EQ(pickHeroName(4, true), "Ysolde-of-the-l") << "cut to 15 characters";
    EXPECT_EQ(pickHeroName(3, false), "") << "no list for male heroes";
}

TEST_F(RuleListsTest, WriterLaysTheListTheReaderTakesAndRefusesWhatItCannot) {
    RuleList list;
    list.rules.push_back({40, {"[Pre]", "[Post]"}});
    list.rules.push_back({100, {"[Post]"}});
    list.sections.push_back({"[Pre]", {"Ar", "Bel"}});
    list.sections.push_back({"[Post]", {"an"}});
    std::string text;
    ASSERT_TRUE(layRuleList(list, text));
    EXPECT_EQ(text, "[RULES]\r\n40 [Pre] [Post]\r\n100 [Post]\r\n[Pre]\r\nAr\r\nBel\r\n[Post]\r\nan\r\n");
    ASSERT_TRUE(writeRuleList("R.DAT", kFolderScenario, list));
    // The file holds exactly the laid text, so checking the text checks the file as well.
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/R.DAT"), text);

    struct Case {
        const char* what;
        // Makes one change to a list that is otherwise good.
        std::function<void(RuleList&)> spoil;
    };
    const Case cases[] = {
        {"eleven rule lines", [](RuleList& l) { l.rules.resize(11, l.rules[0]); }},
        {"no section in a line", [](RuleList& l) { l.rules[0].sections.clear(); }},
        {"five sections", [](RuleList& l) { l.rules[0].sections.resize(5, "[Pre]"); }},
        {"a line of 80 characters", [](RuleList& l) { l.sections[0].lines.push_back(std::string(80, 'a')); }},
        {"a name line beginning with [", [](RuleList& l) { l.sections[0].lines.push_back("[x"); }},
        {"a section name without brackets", [](RuleList& l) { l.sections[0].name = "Pre"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for every case, so that one case's damage does not carry over and cause the
        // next refusal.
        RuleList spoilt = list;
        c.spoil(spoilt);
        EXPECT_FALSE(layRuleList(spoilt, text));
    }
}

}  // namespace
