#include <string>
#include <vector>

#include "engine/core/file.h"
#include "tests/support/test_env.h"

namespace {

class LineFile : public testenv::Headless {
protected:
    std::vector<std::string> readAll(const std::string& bytes, int lineLength, int16_t limit) {
        testenv::writeFile("L.TXT", bytes);
        xcLineFile f("L.TXT", xFILE_READ, 0, lineLength);
        EXPECT_EQ(f.xOpen("L.TXT", xFILE_READ, 0), 1);
        std::vector<std::string> lines;
        char buf[256];
        for (int i = 0; i < 50; ++i) {
            int16_t n = f.xReadLine(buf, limit);
            if (n < 0) break;
            EXPECT_EQ(size_t(n), std::string(buf).size());
            lines.push_back(std::string(buf, size_t(n)));
        }
        return lines;
    }
};

TEST_F(LineFile, LinesEndAtCrLfOnly) {
    using V = std::vector<std::string>;
    struct Case {
        std::string bytes;
        int lineLength;
        int16_t limit;
        V want;
    } cases[] = {
        {"AB\r\nCD", 80, -1, V{"AB", "CD"}},
        {"AB\nCD\r\n", 80, -1, V{"AB\nCD"}},          // a lone LF stays in the line
        {"A\rB\r\n", 80, -1, V{"A\rB"}},              // so does a CR before another character
        {"AB\r", 80, -1, V{"AB\r"}},                  // and a CR at the end of the file
        {"ABCDEF\r\n", 4, -1, V{"ABC", "DEF"}},       // cut at line length - 1, the rest next
        {"ABC\r\nDE\r\n", 4, -1, V{"ABC", "DE"}},     // a line exactly at the limit leaves no empty line
        {"ABC\rX\r\n", 4, -1, V{"ABC", "\rX"}},      // but a lone CR there is no line end: it stays
        {"\r\n\r\nX", 80, -1, V{"", "", "X"}},
        {"", 80, -1, V{}},
        {"ABCDEFGH", 80, 3, V{"ABC", "DEF", "GH"}},   // an explicit limit
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes, c.lineLength, c.limit), c.want) << c.bytes;
}

TEST_F(LineFile, PlainReadsFollowTheLastLine) {
    testenv::writeFile("L.TXT", "HEAD\r\nBODY");
    xcLineFile f("L.TXT", xFILE_READ, 0, 80);
    ASSERT_EQ(f.xOpen("L.TXT", xFILE_READ, 0), 1);
    char buf[80];
    ASSERT_EQ(f.xReadLine(buf, -1), 4);
    char rest[5] = {};
    EXPECT_EQ(f.xRead(rest, 4), 4u);
    EXPECT_STREQ(rest, "BODY");
}

TEST_F(LineFile, WritesCrLf) {
    xcLineFile f("W.TXT", xFILE_WRITE, 0, 80);
    ASSERT_EQ(f.xOpen("W.TXT", xFILE_WRITE, 0), 1);
    EXPECT_EQ(f.xWriteLine("one", 0x8000), 5u);
    EXPECT_EQ(f.xWriteLine("twoXX", 3), 5u);
    EXPECT_EQ(f.xWriteLine(nullptr, 0x8000), 2u);
    f.xClose();
    EXPECT_EQ(testenv::readFile("W.TXT"), "one\r\ntwo\r\n\r\n");
}

}  // namespace
