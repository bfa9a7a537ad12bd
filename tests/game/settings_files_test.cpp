// Settings files as people write them on Linux: LF line ends, blanks after a
// value, blank lines, long comments, numbers past a field, a FIFO or a device
// in a file's place, and a large RULES file.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "engine/core/file.h"
#include "engine/net/net_session.h"
#include "engine/tavr.h"
#include "game/rules/preference_messages.h"
#include "game/state/preferences.h"
#include "game/state/game_rules.h"
#include "tests/support/test_env.h"

namespace {

class SettingsFiles : public testenv::Headless {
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

int noSetup(const char*, const char*) { return 0; }
int noReceive(MsgRecord*) { return 0; }

TEST_F(SettingsFiles, RulesFilesReadAsWritten) {
    const GameRules d = defaults();
    const std::string longComment = "; " + std::string(298, '-');
    struct Case {
        const char* name;
        std::string text;
        int16_t buildCity, buildSite;
    } cases[] = {
        {"CR LF", "[BUILDING]\r\nBuildCity=900\r\nBuildSite=250\r\n", 900, 250},
        {"LF", "[BUILDING]\nBuildCity=900\nBuildSite=250\n", 900, 250},
        {"blanks after values and headers, a blank last line", "[BUILDING]  \nBuildCity=900 \t\nBuildSite = 250  \n\n",
         900, 250},
        {"no line end at the end", "[BUILDING]\nBuildSite=250", d.BuildCity, 250},
        // The comment is cut at 255 characters and its rest skipped: the
        // key in its tail is no key, the one on the next line is.
        {"a 300-character comment before a key", "[BUILDING]\n" + longComment + "BuildCity=1\nBuildSite=250\n",
         d.BuildCity, 250},
        {"a key in the comment's tail, cut at 255", "[BUILDING]\n" + std::string(255, ';') + "\nBuildCity=1\n", 1,
         d.BuildSite},
        {"a number past the field", "[BUILDING]\nBuildCity=99999999999\nBuildSite=-40000\n", 32767, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDefaultRules(nullptr);
        testenv::writeFile("RULES.INI", c.text);
        readRulesFile("RULES.INI");
        EXPECT_EQ(gGameRules.rulesFileRead, 1);
        EXPECT_EQ(gGameRules.BuildCity, c.buildCity);
        EXPECT_EQ(gGameRules.BuildSite, c.buildSite);
    }

    // Pairs and dice hold each of their numbers to its field the same way.
    testenv::writeFile("RULES.INI", "[COMBAT]\nFinalBonusLimit=-70000,70000\n[MERCENARIES]\nBaseMercNumber=2d70000+-70000\n");
    setDefaultRules(nullptr);
    readRulesFile("RULES.INI");
    EXPECT_EQ(gGameRules.FinalBonusLimit.low, -10);
    EXPECT_EQ(gGameRules.FinalBonusLimit.high, 10);
    EXPECT_EQ(gGameRules.BaseMercNumber.count, 2);
    EXPECT_EQ(gGameRules.BaseMercNumber.sides, 32767);
    EXPECT_EQ(gGameRules.BaseMercNumber.base, -32768);
}

// SCREEN.INI's three numbers however its lines end; VIDEO.INI's first
// character whatever follows it.
TEST_F(SettingsFiles, ScreenAndVideoSettingsReadAsWritten) {
    for (const char* text : {"800 600 8\r\n", "800 600 8\n", "800\n600\n8\n\n", "800 600 8   \n   \n"}) {
        SCOPED_TRACE(text);
        testenv::writeFile("SCREEN.INI", text);
        xReadScreenIni();
        EXPECT_EQ(xScreenIniWidth, 800);
        EXPECT_EQ(xScreenIniHeight, 600);
        EXPECT_EQ(xScreenIniDepth, 8);
    }
    for (const char* text : {"0\n", "0\r\n", "0  \n\n"}) {
        testenv::writeFile("VIDEO.INI", text);
        EXPECT_EQ(readVideoMode(), kVideoNone) << text;
    }
}

// A FIFO in a settings file's place would hold start-up forever: every
// reader refuses it at once and goes on as without the file. (Should one
// ever block, the alarm ends the test program instead of ctest's time-out.)
TEST_F(SettingsFiles, AFifoInAFilesPlaceIsRefusedAtOnce) {
    ASSERT_EQ(::mkdir("DATA", 0755), 0);
    struct Case {
        const char* file;
        std::function<void()> read;
        std::function<void()> check;
    } cases[] = {
        {"RULES.INI", [] { readRulesFile("RULES.INI"); },
         [] { EXPECT_EQ(gGameRules.rulesFileRead, 0) << "no file was read"; }},
        {"NET.INI", [] { xNetSession.xStart("NET.INI", noReceive, noSetup); },
         [] { EXPECT_EQ(xNetSession.solo, 1) << "no settings: a game on one machine"; }},
        {"SCREEN.INI", [] { xReadScreenIni(); }, [] { EXPECT_EQ(xScreenIniWidth, 640); }},
        {"VIDEO.INI", [] {}, [] { EXPECT_EQ(readVideoMode(), kVideoFull); }},
        {"DATA/PREF.DAT", [] { loadPreferences(); }, [] { EXPECT_EQ(gPreferences.soundVolume, 9) << "the defaults"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(::mkfifo(c.file, 0644), 0);
        ::alarm(20);
        c.read();
        c.check();
        ::alarm(0);
        ::unlink(c.file);
    }
    // A device is refused the same way.
    xcFile f;
    EXPECT_EQ(f.xOpen("/dev/zero", xFILE_READ, 0), 0);
}

// The reader goes through the file once, not once per key: several
// megabytes of comments and other keys' lines take well under a second.
// Its speed against a memcpy of the same bytes is BM_ReadLargeRulesFile's.
TEST_F(SettingsFiles, ALargeRulesFileReadsWhole) {
    std::string text = "[HEROES]\n";
    const std::string comment = "; " + std::string(60, '=') + "\n";
    const std::string other = "Something" + std::string(40, 'x') + "=1\n";
    while (text.size() < 4'000'000) text += comment + other + "\n";
    text += "MaxHeroesPerSide=3\n[BUILDING]\n";
    while (text.size() < 6'000'000) text += other;
    text += "BuildSite=250\n";
    testenv::writeFile("RULES.INI", text);
    readRulesFile("RULES.INI");
    EXPECT_EQ(gGameRules.MaxHeroesPerSide, 3);
    EXPECT_EQ(gGameRules.BuildSite, 250);
}

}  // namespace
