/*
 * Checks how the launcher reads and writes SCREEN.INI and NET.INI, first against fixed bytes and
 * then against the engine's own readers of the same files. put lays down exact bytes for a reader
 * to take in, and contents shows exactly what a writer left. The comparisons with the engine go
 * through the globals xNetSession and xScreenIniWidth, which outlive a test, so those tests end by
 * resetting the session or reading the settings again.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gfx/graphics.h"
#include "engine/net/net_session.h"
#include "game/frontend/launcher_settings.h"
#include "tests/support/test_env.h"

namespace {

using namespace std::string_literals;

class LauncherSettings : public testenv::Headless {};

// Binary mode keeps CR LF and zero bytes as given. The stream is a temporary, closed at the end of
// the statement, so the file is complete before the caller reads it.
void put(const char* file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A missing file gives an empty string, the same as an empty file.
std::string contents(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(LauncherSettings, ScreenChoiceIsReadByTheWidth) {
    struct Case {
        const char* bytes;
        int choice;
    } cases[] = {
        {"640 480 8 ", 0}, {"800 600 8 ", 1}, {"1024 768 8 ", 2}, {"1024..\n", 2},
        {"1280 1024 8 ", 0}, {"80 600 8", 0}, {"", 0}, {"\n800 600 8 ", 1}, {"800\r\n", 1},
    };
    // The first number decides, and as a whole: 1280 1024 gives 0 although 1024 follows, and 80 is
    // not taken for 800. Line breaks before the number are passed over.
    for (const Case& c : cases) {
        put("SCREEN.INI", c.bytes);
        EXPECT_EQ(readScreenChoice(), c.choice) << '"' << c.bytes << '"';
    }
    std::remove("SCREEN.INI");
    EXPECT_EQ(readScreenChoice(), 0) << "no file";
}

TEST_F(LauncherSettings, ScreenChoiceIsWrittenExactly) {
    const char* expected[] = {"640 480 8 ", "800 600 8 ", "1024 768 8 "};
    for (int choice = 0; choice < 3; ++choice) {
        // The old text is longer than the new, so anything left of it would show in the
        // comparison.
        put("SCREEN.INI", "something longer than any choice\nand a second line\n");
        ASSERT_TRUE(writeScreenChoice(choice));
        EXPECT_EQ(contents("SCREEN.INI"), expected[choice]);
        EXPECT_EQ(readScreenChoice(), choice);
    }
    put("SCREEN.INI", "800 600 8 ");
    EXPECT_FALSE(writeScreenChoice(3));
    EXPECT_EQ(contents("SCREEN.INI"), "800 600 8 ") << "a bad choice leaves the file as it was";
}

TEST_F(LauncherSettings, NetIniNamesAreReadCutAndDefaulted) {
    std::string game = "old game", player = "old player";
    // Without a file the names passed in are replaced by the defaults. With a file that lacks a
    // line, as in the cases below, the name for that line keeps what the caller had.
    EXPECT_FALSE(readNetIni(game, player));
    EXPECT_EQ(game, "Your Game");
    EXPECT_EQ(player, "Your Name");

    // Both are over the 79 characters a name may have. The rest of a long game line must be
    // dropped, not read as the player's name.
    const std::string g255(255, 'g'), p300(300, 'p');
    struct Case {
        std::string bytes, game, player;
    } cases[] = {
        {"NET\nEvening\nAnn\n", "Evening", "Ann"},
        {"NET\r\nEvening\r\nAnn\r\n", "Evening", "Ann"},
        {"NET\nEvening\nAnn", "Evening", "Ann"},  // no break after the last line: nothing is lost
        {"NET\n" + g255 + "\n" + p300 + "\n", std::string(79, 'g'), std::string(79, 'p')},
        {"NET\nOnly the game\n", "Only the game", "before"},
        {"NET\n", "before", "before"},
        {"NET\nA\0B\nC\n"s, "A", "C"},
    };
    for (const Case& c : cases) {
        put("NET.INI", c.bytes);
        game = player = "before";
        EXPECT_TRUE(readNetIni(game, player));
        EXPECT_EQ(game, c.game) << c.bytes;
        EXPECT_EQ(player, c.player) << c.bytes;
    }
}

TEST_F(LauncherSettings, NetIniIsWrittenAsThreeLinesAndReadBack) {
    ASSERT_TRUE(writeNetIni("Evening game", "Ann"));
    EXPECT_EQ(contents("NET.INI"), "NET\nEvening game\nAnn\n");
    ASSERT_TRUE(writeNetIni(std::string(100, 'g'), "Two\nlines"));
    std::string game, player;
    // Whatever was passed to the writer, a name comes back as one line of at most 79 characters: a
    // line break inside a name ends it.
    readNetIni(game, player);
    EXPECT_EQ(game, std::string(79, 'g'));
    EXPECT_EQ(player, "Two");
}

// The session start hands lines 2 and 3 to the launcher, which reads the file
// again: both must take the same names from any file a player writes.
TEST_F(LauncherSettings, NetIniNamesAreTheSameForTheSessionStartAndTheLauncher) {
    // Static, because a lambda that becomes a plain function pointer cannot capture; it can still
    // reach these two.
    static std::string passedGame, passedPlayer;
    xNetSetupFn takeNames = [](const char* game, const char* player) {
        passedGame = game;
        passedPlayer = player;
        return 0;
    };
    xNetReceiveFn receive = [](MsgRecord*) { return 0; };
    const std::string long40(40, 'n'), long120(120, 'q');
    const std::string cases[] = {
        "NET\nEvening\nAnn\n",
        "NET\r\nEvening game  \r\nAnn\t\r\n",
        "net\n" + long40 + "\n" + long120 + "\n",
        "NET\n" + std::string(78, 'g') + "  x\nAnn\n",  // cut to 79 within a blank
        "NET\nA\0B\nC"s,
    };
    for (const std::string& text : cases) {
        put("NET.INI", text);
        // Each text needs a fresh session, and the names are emptied so that those of the previous
        // text cannot pass for new ones.
        xNetSession.xReset();
        passedGame = passedPlayer = "";
        ASSERT_EQ(xNetSession.xStart("NET.INI", receive, takeNames), 0) << text;
        std::string game, player;
        ASSERT_TRUE(readNetIni(game, player));
        EXPECT_EQ(game, passedGame) << text;
        EXPECT_EQ(player, passedPlayer) << text;
        // Agreement alone would also hold if both readers let a long name through.
        EXPECT_LE(game.size(), 79u);
    }
    xNetSession.xReset();
}

// The launcher shows the size the engine will open: for any file, its choice
// is the engine's width when that is one of the three, else 640 x 480.
TEST_F(LauncherSettings, ScreenChoiceIsTheWidthTheEngineReads) {
    const int16_t widths[] = {640, 800, 1024};
    for (const char* text : {"800 600 8 ", " 800 600 8", "\n\n1024 768 8", "8000 600 8", "1024x768", "10240 768 8",
                             "800\n600\n8\n", "99999999999999999999 600 8", "-800 600 8", "+800 600 8"}) {
        put("SCREEN.INI", text);
        xReadScreenIni();
        const int choice = readScreenChoice();
        // Stops here on a choice out of range, before it is used as an index into widths.
        ASSERT_TRUE(choice >= 0 && choice <= 2) << text;
        // The expected value comes from the engine's reading, not from a table: a width of 8000
        // would not be among the three, so the choice would have to be 0, which is 640.
        const bool offered = std::find(std::begin(widths), std::end(widths), xScreenIniWidth) != std::end(widths);
        EXPECT_EQ(widths[choice], offered ? xScreenIniWidth : 640) << '"' << text << '"';
    }
    for (int choice = 0; choice < 3; ++choice) {
        ASSERT_TRUE(writeScreenChoice(choice));
        xReadScreenIni();
        EXPECT_EQ(xScreenIniWidth, widths[choice]);
    }
    // The loop leaves the engine's width at 1024; reading again without the file keeps that from
    // reaching later tests.
    std::remove("SCREEN.INI");
    xReadScreenIni();
}

}  // namespace
