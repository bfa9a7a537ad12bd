// The delivered KEYS.T3: read by the game's own reader it binds every map
// command to a key of its own that nothing else takes; and the kit refuses
// a key file that breaks those rules, naming the line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/screens/key_bindings.h"
#include "game/screens/map_commands.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/key_file.h"

namespace {

using kittest::hasError;

class ShippedKeys : public testenv::Headless {};

TEST_F(ShippedKeys, EveryCommandHasAFreeKeyOfItsOwn) {
    const std::string source = testenv::readFile(kittest::sourceData() + "/keys.t3");
    ASSERT_FALSE(source.empty()) << "THN3_SOURCE_DIR names the source tree";
    testenv::writeFile("KEYS.T3", source);
    readKeyBindings();
    // Collects the keys seen so far, so a second command on the same key fails at the insert. The
    // lookup back through commandForKey must then lead to the same command.
    std::set<int> keys;
    for (int n = 0; n < kMapCommands; ++n) {
        SCOPED_TRACE("command " + std::to_string(n));
        const int key = keyBinding(n);
        EXPECT_GT(key, 0);
        EXPECT_TRUE(keys.insert(key).second) << "key " << key << " is bound twice";
        EXPECT_EQ(commandForKey(key), n);
        EXPECT_FALSE(key >= '0' && key <= '9') << "a digit";
        EXPECT_EQ(shortcutStoreSlot(key), -1) << "a shortcut store key";
        // As character codes, 10 is line feed, 18 is CTRL+R, 19 is CTRL+S and 127 is delete.
        for (int taken : {10, 18, 19, 127}) EXPECT_NE(key, taken) << "a key the screen or the engine takes";
    }
    // CTRL+H, I, J and M are Backspace, Tab, line feed and Enter.
    const std::string text = testenv::readFile("KEYS.T3");
    // The text itself is searched because a bound code 8, 9 or 13 looks the same whether the line
    // said CTRL+H or Backspace. The leading line feed ties the match to the start of a line.
    for (const char* word : {"CTRL+H", "CTRL+h", "CTRL+I", "CTRL+i", "CTRL+J", "CTRL+j", "CTRL+M", "CTRL+m"})
        EXPECT_EQ(text.find(std::string("\n") + word), std::string::npos) << word;
    resetKeyBindings();
}

// The game binds what the kit's check reads in the same file: lines cut at
// line feeds alone, a word only within a line's first 256 characters.
TEST_F(ShippedKeys, TheGameAndTheKitReadAFileAlike) {
    const std::string head = "1\n2\r\n3\n4\n5\n";
    // The body starts on command 0's line. In the case at the end of the room, 255 spaces put u at
    // character 256, the last one read, while 256 spaces put v at 257, outside. The NUL case
    // passes its length of 9, since the string would otherwise end at the NUL.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"LF and CR LF", "UP\r\nDOWN\nLEFT"},
        {"a lone CR inside a line", "UP\rDOWN\nLEFT\r\r\n"},
        {"a word past the line's room", std::string(300, ' ') + "UP\nDOWN\n"},
        {"a word at the end of the room", std::string(255, ' ') + "u\n" + std::string(256, ' ') + "v\n"},
        {"a NUL before the word", std::string("\0UP\nDOWN\n", 9)},
        {"blank lines", "\n\n\nSPACE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = head + c.body;
        testenv::writeFile("KEYS.T3", text);
        readKeyBindings();
        kit::Diag diag;
        std::vector<std::string> lines;
        ASSERT_TRUE(kit::readKeyFile(lines, diag));
        for (int n = 0; n < kMapCommands; ++n) {
            // Commands past the end of the file must be unbound: with three lines after the head,
            // commands 0 to 2 have a line and command 3 onwards expects -1.
            const size_t at = size_t(kKeyFileSkippedLines + n);
            EXPECT_EQ(keyBinding(n), at < lines.size() ? keyLineBinding(lines[at]) : -1) << "command " << n;
        }
    }
    resetKeyBindings();
}

TEST(KeyFileRules, ABrokenFileIsRefusedAtItsLine) {
    std::vector<std::string> good = {"a", "b", "c", "d", "e"};
    const std::vector<std::string> keys = {"UP", "DOWN", "LEFT", "RIGHT", "PAGEUP", "PAGEDOWN", "HOME", "END",
                                           "INSERT", "DELETE", "ESCAPE", "SPACE"};
    // F1 only fills the places from command 12 on, which the next loop overwrites.
    for (int n = 0; n < kMapCommands; ++n) good.push_back(n < int(keys.size()) ? keys[size_t(n)] : "F1");
    // Commands 12 onwards: distinct letters and control letters.
    const std::string letters = "abcdefghijklnopqrstuvwxyzABCDEFGHIJKLNOPQRSTUVWXYZ";
    for (int n = 12; n < kMapCommands; ++n) {
        // The 50 letters serve commands 12 to 61, then command 62 gets CTRL+A. The control letters
        // leave out H, I, J, M, R and S, which the validator refuses.
        const int i = n - 12;
        good[size_t(5 + n)] = i < int(letters.size()) ? std::string(1, letters[size_t(i)])
                                                       : std::string("CTRL+") + "ABCDEFGKLNOPQ"[i - letters.size()];
    }
    {
        // The unbroken file has to pass first, or an error below could come from it and not from
        // the changed line.
        kit::Diag diag;
        kit::validateKeyFile(good, "keys.t3", diag);
        ASSERT_TRUE(diag.ok()) << diag.text();
    }
    struct Case {
        const char* what;
        int line;  // 1-based
        std::string text;
        std::string phrase;
    } const cases[] = {
        {"no key", 6, "BOGUS scroll", "command 0: the line names no key"},
        {"empty line", 7, "", "command 1: the line names no key"},
        {"unbound on purpose", 8, "NONE", "command 2: the line names no key"},
        {"shared key", 9, "UP", "command 3: key 128 is already command 0's"},
        {"digit", 10, "7", "a digit recalls a stack shortcut"},
        {"shifted digit", 11, "^", "a shifted digit stores a stack shortcut"},
        {"control letter of Enter", 12, "CTRL+M", "CTRL+H, I, J and M"},
        {"control letter of line feed", 12, "  CTRL+j", "CTRL+H, I, J and M"},
        {"the rules screen's key", 13, "CTRL+R", "the main screen keeps"},
        {"the screenshot key", 13, "CTRL+s", "the main screen keeps"},
        {"not ASCII", 3, "caf\xE9", "plain ASCII"},
        {"long line", 2, std::string(257, 'x'), "at most 256 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = good;
        lines[size_t(c.line - 1)] = c.text;
        kit::Diag diag;
        kit::validateKeyFile(lines, "keys.t3", diag);
        EXPECT_TRUE(hasError(diag, "keys.t3:" + std::to_string(c.line), c.phrase)) << diag.text();
    }
    std::vector<std::string> shortFile(good.begin(), good.end() - 1);
    kit::Diag diag;
    kit::validateKeyFile(shortFile, "keys.t3", diag);
    EXPECT_TRUE(hasError(diag, "keys.t3:78", "the file needs 78 lines")) << diag.text();
}

}  // namespace
