// KEYS.T3 as the game reads it: the key names, the lines it skips and binds,
// a file that ends early or is missing, and which command a shared key runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/screens/key_bindings.h"
#include "tests/support/test_env.h"

namespace {

TEST(KeyName, EveryKindOfWord) {
    struct Case {
        const char* word;
        int key;
    } const cases[] = {
        {"NONE", -1},      {"ENTER", 13},     {"TAB", 9},         {"ESCAPE", 27},     {"SPACE", 32},
        {"BACKSPACE", 8},  {"UP", 128},       {"DOWN", 129},      {"LEFT", 130},      {"RIGHT", 131},
        {"PAGEUP", 132},   {"PAGEDOWN", 133}, {"INSERT", 134},    {"DELETE", 135},    {"HOME", 136},
        {"END", 137},      {"F1", 138},       {"F9", 146},        {"F11", 147},       {"F12", 148},
        // No name for F10, and names are matched with their case.
        {"F10", -1},       {"up", -1},        {"Enter", -1},      {"BOGUS", -1},
        // A control letter in either case; the screenshot key as Ctrl+S.
        {"CTRL+a", 1},     {"CTRL+A", 1},     {"CTRL+s", 19},     {"CTRL+S", 19},     {"CTRL+Z", 26},
        {"CTRL+Sxyz", 19},
        // Anything but a letter after CTRL+ names nothing (not Escape for
        // '[', not a negative code for a digit).
        {"CTRL+[", -1},    {"CTRL+1", -1},    {"CTRL+ ", -1},     {"CTRL+", -1},      {"ctrl+a", -1},
        {"CTRL+\xE9", -1},
        // One character is its own code.
        {"x", 'x'},        {"X", 'X'},        {"5", '5'},         {"+", '+'},         {"\xE9", 0xE9},
    };
    for (const Case& c : cases) EXPECT_EQ(parseKeyName(c.word), c.key) << '"' << c.word << '"';
}

TEST(KeyName, OnlyTheLinesFirstWordCounts) {
    EXPECT_EQ(keyLineBinding("  UP   scroll up"), 128);
    EXPECT_EQ(keyLineBinding("\tCTRL+s the rest is ignored"), 19);
    EXPECT_EQ(keyLineBinding("x y"), 'x');
    EXPECT_EQ(keyLineBinding(""), -1);
    EXPECT_EQ(keyLineBinding("   \t "), -1);
    EXPECT_EQ(keyLineBinding(std::string_view("\0UP", 3)), -1);
}

class KeyFile : public testenv::Headless {
protected:
    // Five free lines, then the given lines; CR LF line ends.
    static void write(const std::string& lines) {
        std::string text = "ENTER is not bound by a skipped line\r\nx\r\ny\r\nz\r\nw\r\n";
        for (char c : lines) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        testenv::writeFile("KEYS.T3", text);
    }
};

TEST_F(KeyFile, BindsTheCommandsInOrderAfterFiveLines) {
    const std::string longLine = "RIGHT " + std::string(400, 'q');
    write("UP    scroll up\n\n  SPACE  description\nCTRL+s rest of line\nBOGUS\n" + longLine + "\nx\n");
    readKeyBindings();
    const int expected[] = {128, -1, 32, 19, -1, 131, 'x'};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(keyBinding(n), expected[n]) << "command " << n;
    // The file ends: the rest stay unbound.
    for (int n = 7; n < kMapCommands; ++n) EXPECT_EQ(keyBinding(n), -1) << "command " << n;
}

TEST_F(KeyFile, LinesBeyondTheCommandsAndLfLineEndsAreFine) {
    std::string text = "1\n2\n3\n4\n5\n";
    for (int n = 0; n < kMapCommands; ++n) text += "F" + std::to_string(1 + n % 9) + "\n";
    text += "UP never read\n";
    testenv::writeFile("KEYS.T3", text);
    readKeyBindings();
    EXPECT_EQ(keyBinding(0), 138);
    EXPECT_EQ(keyBinding(72), 138);
    EXPECT_EQ(commandForKey(128), -1);
}

TEST_F(KeyFile, AMissingOrShortFileLeavesEveryCommandItDoesNotReachUnbound) {
    write("UP\nDOWN\n");
    readKeyBindings();
    EXPECT_EQ(keyBinding(1), 129);

    std::remove("KEYS.T3");
    readKeyBindings();
    for (int n = 0; n < kMapCommands; ++n) EXPECT_EQ(keyBinding(n), -1) << "command " << n;

    testenv::writeFile("KEYS.T3", "only\nthree\nlines\n");
    setKeyBinding(4, 'k');
    readKeyBindings();
    EXPECT_EQ(keyBinding(4), -1) << "a new reading starts from nothing";
}

TEST(KeyCommand, TheLowestCommandWinsASharedKey) {
    resetKeyBindings();
    setKeyBinding(40, 'k');
    setKeyBinding(12, 'k');
    setKeyBinding(30, 'k');
    EXPECT_EQ(commandForKey('k'), 12);
    EXPECT_EQ(commandForKey('j'), -1);
    setKeyBinding(3, -1);
    EXPECT_EQ(commandForKey(-1), -1) << "unbound commands have no key";
    EXPECT_EQ(keyBinding(73), -1);
    EXPECT_EQ(keyBinding(-1), -1);
    resetKeyBindings();
}

}  // namespace
