/*
 * Feeds option lines to parseCommandLine and checks what lands in the global gCommandLine record
 * and in the few settings kept outside it. The defaults are set first and a line then overwrites
 * what it names, so results build up from one parse to the next unless setCommandLineDefaults is
 * called between them. Values out of range, missing digits and lines that stop in the middle of an
 * option are tried along with good ones. Program arguments take a longer path: joinCommandLine
 * turns them into one line, which the same parser then reads.
 */
#include <string>

#include "engine/tavr.h"
#include "game/state/command_line.h"
#include "game/state/game_log.h"
#include "game/state/game_rules.h"
#include "tests/support/test_env.h"

namespace {

class CommandLine : public testenv::Headless {
protected:
    // The log, the notice time and the cursor switch are not fields of gCommandLine, so they are
    // reset by hand; otherwise a -log or -timeout in one test would reach the next.
    void SetUp() override {
        testenv::Headless::SetUp();
        xSetSeed(1);
        xRollDice(0, 0, 0);
        setCommandLineDefaults();
        setDefaultRules(nullptr);
        gGameLog.reset();
        gNoticeTimeout = 5;
        gWindowsCursors = 0;
    }
    // Returns the global record itself, not a copy, so a later parse changes what an earlier
    // result shows.
    static const CommandLineOptions& parse(const char* line) {
        parseCommandLine(line);
        return gCommandLine;
    }
};

TEST_F(CommandLine, Defaults) {
    const auto& o = gCommandLine;
    EXPECT_EQ(o.given, 0);
    EXPECT_EQ(o.worldSize, 5);
    EXPECT_EQ(o.worldRuins, 40);
    EXPECT_EQ(o.worldCities, 80);
    // The default seed is checked only as a range, not as one fixed value.
    EXPECT_GE(o.worldSeed, 1);
    EXPECT_LE(o.worldSeed, 30000);
    EXPECT_EQ(o.optionPreset, -1);
    EXPECT_EQ(o.optP, 1);
    EXPECT_EQ(o.optF, 0);
    EXPECT_EQ(o.gameLimitKind, -1);
    EXPECT_EQ(o.side, -1);
    parse("");
    EXPECT_EQ(gCommandLine.given, 0) << "no option, nothing given";
}

TEST_F(CommandLine, SingleOptions) {
    // The record has fields of two widths, so each row sets one of the two member pointers and
    // leaves the other null. Option letters match in either case, as -F1 and /SIDE=0 show, but the
    // letter after -v does not: -vC gives 1 and -vc gives 0. -rd65537 keeps the low 16 bits, 65537
    // - 65536 = 1.
    struct Case {
        const char* line;
        int16_t CommandLineOptions::*field16;
        uint8_t CommandLineOptions::*field8;
        int want;
    } cases[] = {
        {"-f", nullptr, &CommandLineOptions::optF, 1},
        {"-f0", nullptr, &CommandLineOptions::optF, 0},
        {"-F1", nullptr, &CommandLineOptions::optF, 1},
        {"-p0", nullptr, &CommandLineOptions::optP, 0},
        {"-f5", nullptr, &CommandLineOptions::optF, 1},  // a digit flag is 0 only for a 0
        {"-p9", nullptr, &CommandLineOptions::optP, 1},
        {"-f-a", nullptr, &CommandLineOptions::optF, 1},  // the next option is no digit...
        {"-f-a", nullptr, &CommandLineOptions::autoStart, 1},  // ...and is read as its own
        {"-b", nullptr, &CommandLineOptions::optB, 1},
        {"-e1", nullptr, &CommandLineOptions::menuSlider25, 1},
        {"-z", nullptr, &CommandLineOptions::menuCheck17, 1},
        {"-a", nullptr, &CommandLineOptions::autoStart, 1},
        {"-rm", nullptr, &CommandLineOptions::autoRandomWorld, 1},
        {"-rh", nullptr, &CommandLineOptions::worldH, 1},
        {"-re0", nullptr, &CommandLineOptions::worldHidden, 0},
        {"-rv", nullptr, &CommandLineOptions::worldFlag, 1},
        {"-moorvale", nullptr, &CommandLineOptions::moorvale, 1},
        {"-m0", nullptr, &CommandLineOptions::optM, 0},
        {"-novers", nullptr, &CommandLineOptions::noVersionCheck, 1},
        {"-n0", nullptr, &CommandLineOptions::optN, 0},
        {"-t0", nullptr, &CommandLineOptions::optT, 0},
        {"-rs3", &CommandLineOptions::worldSize, nullptr, 3},
        {"-rs7", &CommandLineOptions::worldSize, nullptr, 5},
        {"-rsx", &CommandLineOptions::worldSize, nullptr, 5},  // no digit: the default stands
        {"-rc12", &CommandLineOptions::worldCities, nullptr, 12},
        {"-rc1", &CommandLineOptions::worldCities, nullptr, 80},  // two digits or nothing
        {"-rr07", &CommandLineOptions::worldRuins, nullptr, 7},
        {"-rt99", &CommandLineOptions::worldSites, nullptr, 99},
        {"-ri3", &CommandLineOptions::worldFourthCount, nullptr, 3},
        {"-rd65537", &CommandLineOptions::worldSeed, nullptr, 1},  // kept to 16 bits
        {"-rd00042", &CommandLineOptions::worldSeed, nullptr, 42},
        {"-vC", &CommandLineOptions::difficultyPreset, nullptr, 1},
        {"-vV", &CommandLineOptions::difficultyPreset, nullptr, 2},
        {"-vG", &CommandLineOptions::difficultyPreset, nullptr, 3},
        {"-vc", &CommandLineOptions::difficultyPreset, nullptr, 0},
        {"-o3", &CommandLineOptions::optionPreset, nullptr, 3},
        {"-o7", &CommandLineOptions::optionPreset, nullptr, 1},
        {"-x2", &CommandLineOptions::optX, nullptr, 2},
        {"-x0", &CommandLineOptions::optX, nullptr, 0},
        {"-x9", &CommandLineOptions::optX, nullptr, 1},
        {"-g1", &CommandLineOptions::gameLimitKind, nullptr, 1},
        {"-g2", &CommandLineOptions::gameLimitKind, nullptr, 0},
        {"-g", &CommandLineOptions::gameLimitKind, nullptr, -1},
        {"-j15", &CommandLineOptions::gameLimitValue, nullptr, 15},
        {"-l30", &CommandLineOptions::turnTimeLimit, nullptr, 30},
        {"-side=3", &CommandLineOptions::side, nullptr, 3},
        {"-side=8", &CommandLineOptions::side, nullptr, -1},  // no such side
        {"/SIDE=0", &CommandLineOptions::side, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Without fresh defaults a row such as -rc1, which expects the default 80, would see the
        // 12 left by the row before it.
        setCommandLineDefaults();
        parse(c.line);
        int got = c.field16 ? gCommandLine.*c.field16 : gCommandLine.*c.field8;
        EXPECT_EQ(got, c.want) << c.line;
        // given records that an option was seen, not that its value was accepted: -side=8 sets it
        // too, though side stays at -1.
        EXPECT_EQ(gCommandLine.given, 1) << c.line;
    }
}

TEST_F(CommandLine, OptionsRunTogetherAndQuotedTexts) {
    // No blanks are needed between options: outside quotes a dash or slash opens the next one, so
    // -a-rm/f0 is three options.
    const auto& o = parse("-a-rm/f0 -s\"My-Land/West\" -name=\"Anna -b\"-l05");
    EXPECT_EQ(o.autoStart, 1);
    EXPECT_EQ(o.autoRandomWorld, 1);
    EXPECT_EQ(o.optF, 0);
    EXPECT_EQ(o.scenarioGiven, 1);
    EXPECT_STREQ(o.scenario, "My-Land/West") << "dashes inside quotes belong to the text";
    EXPECT_EQ(o.nameGiven, 1);
    EXPECT_STREQ(o.playerName, "Anna -b");
    EXPECT_EQ(o.optB, 0) << "the -b inside the name is no option";
    EXPECT_EQ(o.turnTimeLimit, 5) << "parsing resumes after the closing quote";
}

TEST_F(CommandLine, TextsAreCutToTheirFieldsAndLettersAtTheEnd) {
    // Sixty letters are far more than either field takes; 31 are kept, and the text must still end
    // in a zero for the comparison to work.
    std::string longName(60, 'N');
    parse(("-name=\"" + longName + "\" -s\"" + longName + "\"").c_str());
    EXPECT_EQ(std::string(gCommandLine.playerName), longName.substr(0, 31));
    EXPECT_EQ(std::string(gCommandLine.scenario), longName.substr(0, 31));

    setCommandLineDefaults();
    // With no closing quote the text runs to the end of the line.
    parse("-s\"unterminated");
    EXPECT_STREQ(gCommandLine.scenario, "unterminated");
    // Most of these expect something after them. The parser must stop at the end of the line
    // instead of reading past it, and even a lone dash counts as given.
    for (const char* end : {"-", "/", "-r", "-s", "-v", "-name=", "-rules=", "-timeout=", "-w"}) {
        setCommandLineDefaults();
        parse(end);  // an option letter (or nothing) at the very end of the line
        EXPECT_EQ(gCommandLine.given, 1) << end;
    }
}

TEST_F(CommandLine, SwitchesOutsideTheRecord) {
    parse("-log -timeout=12 -wincurs");
    EXPECT_TRUE(gGameLog.isEnabled());
    EXPECT_EQ(gNoticeTimeout, 12);
    EXPECT_EQ(gWindowsCursors, 1);
    // A number too large is held at 32767, the top of a signed 16-bit value, rather than wrapping
    // round.
    parse("-timeout=999999");
    EXPECT_EQ(gNoticeTimeout, 32767);
    parse("-timeout=x");
    EXPECT_EQ(gNoticeTimeout, 32767) << "no digits: unchanged";
    EXPECT_FALSE(xMediaDisabled());
    parse("-nosound");
    EXPECT_TRUE(xMediaDisabled());
}

TEST_F(CommandLine, RulesOptionReadsTheFileAtOnce) {
    testenv::writeFile("MY RULES.INI", "");  // a name ends at a blank
    testenv::writeFile("HARD.INI", "[BUILDING]\r\nBuildCity=1500\r\n");
    // The file was written as HARD.INI and is asked for in small letters, so case must not matter.
    // The blank ends the name, and -f0 after it is still read as an option.
    parse("-rules=hard.ini -f0");
    EXPECT_EQ(gGameRules.BuildCity, 1500);
    EXPECT_EQ(gGameRules.rulesFileRead, 1);
    EXPECT_EQ(gCommandLine.optF, 0);
}

TEST_F(CommandLine, ArgumentsAreRebuiltIntoOneLine) {
    // A value with a blank gets quotes, because the parser would otherwise end it there. One that
    // already has quotes does not get a second pair, and the program's own name is dropped.
    struct Case {
        std::vector<const char*> argv;
        const char* want;
    } cases[] = {
        {{"thn3", "-a", "-rm"}, "-a -rm"},
        {{"thn3", "-sMy Land"}, "-s\"My Land\""},
        {{"thn3", "-s\"Quoted Land\""}, "-s\"Quoted Land\""},
        {{"thn3", "-Name=Anna Berg", "-f0"}, "-Name=\"Anna Berg\" -f0"},
        {{"thn3", "-side=2"}, "-side=2"},
        {{"thn3"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(joinCommandLine(int(c.argv.size()), c.argv.data()), c.want);

    const char* argv[] = {"thn3", "-sMy Land", "-name=Anna Berg", "-a"};
    // The full round trip: both values with blanks must come back whole, and the -a behind them
    // must still be found.
    parse(joinCommandLine(4, argv).c_str());
    EXPECT_STREQ(gCommandLine.scenario, "My Land");
    EXPECT_STREQ(gCommandLine.playerName, "Anna Berg");
    EXPECT_EQ(gCommandLine.autoStart, 1);
}

}  // namespace
