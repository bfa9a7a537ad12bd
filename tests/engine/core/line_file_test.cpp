/*
 * Writes known bytes to a file and checks how xcLineFile splits them into lines, cuts long ones
 * and keeps its file position. The table test runs each case through readAll, which opens the file
 * anew and collects lines until the reader reports the end. The later tests mix line reads with
 * seeks, plain reads and writes, and check the bytes that line writes leave on disk.
 */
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
        // A limit of -1 falls back to the line length, so the buffer must hold that much; the
        // 20000 case gets 20001 bytes.
        std::vector<char> buf(size_t(lineLength > 256 ? lineLength : 256) + 1);
        // The bound stops a reader that never reports the end from looping forever; the cases have
        // at most three lines.
        for (int i = 0; i < 50; ++i) {
            // An empty line returns 0, so only a negative count means the end of the file.
            int16_t n = f.xReadLine(buf.data(), limit);
            if (n < 0) break;
            EXPECT_EQ(size_t(n), std::string(buf.data()).size());
            lines.push_back(std::string(buf.data(), size_t(n)));
        }
        return lines;
    }
};

// Files written on Windows and on Linux read alike; a line longer than the
// limit is cut and its rest skipped, so a long comment can never pass for a
// line of its own.
TEST_F(LineFile, LinesEndAtLfOrCrLf) {
    using V = std::vector<std::string>;
    // 305 characters in all: with a line length of 256 the first 255 are kept, and KEY=9 lies in
    // the part that must be skipped.
    const std::string longComment = ";" + std::string(299, 'c') + "KEY=9";
    const std::string blockLine(16383, 'a');  // its CR ends the first block, its LF starts the next
    struct Case {
        const char* name;
        std::string bytes;
        int lineLength;
        int16_t limit;
        V want;
    } cases[] = {
        {"CR LF", "AB\r\nCD", 80, -1, V{"AB", "CD"}},
        {"LF", "AB\nCD\n", 80, -1, V{"AB", "CD"}},
        {"mixed", "AB\nCD\r\nEF", 80, -1, V{"AB", "CD", "EF"}},
        {"a CR before another character stays", "A\rB\r\n", 80, -1, V{"A\rB"}},
        {"a CR at the end of the file stays", "AB\r", 80, -1, V{"AB\r"}},
        {"trailing blanks are the reader's", "K=1  \n", 80, -1, V{"K=1  "}},
        {"a trailing blank line", "K=1\n\n", 80, -1, V{"K=1", ""}},
        {"empty lines", "\r\n\nX", 80, -1, V{"", "", "X"}},
        {"an empty file", "", 80, -1, V{}},
        {"cut at line length - 1, the rest skipped", "ABCDEF\r\nGH", 4, -1, V{"ABC", "GH"}},
        {"a line exactly at the limit", "ABC\r\nDE\r\n", 4, -1, V{"ABC", "DE"}},
        {"its CR past the limit", "ABCD\r\nE", 4, -1, V{"ABC", "E"}},
        {"a lone CR at the limit is no line end", "ABC\rX\r\nY", 4, -1, V{"ABC", "Y"}},
        {"an explicit limit", "ABCDEFGH\nIJ", 80, 3, V{"ABC", "IJ"}},
        {"a long comment before a key", longComment + "\nKEY=1\n", 256, -1,
         V{longComment.substr(0, 255), "KEY=1"}},
        {"a line longer than a read block", std::string(40000, 'x') + "\r\nY", 80, -1, V{std::string(79, 'x'), "Y"}},
        {"CR and LF in two blocks", blockLine + "\r\nY", 20000, -1, V{blockLine, "Y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes, c.lineLength, c.limit), c.want) << c.name;
}

// Lines are read ahead in blocks; a seek, a plain read or a write goes on
// from the end of the last line all the same.
TEST_F(LineFile, SeeksAndWritesFollowTheLastLine) {
    testenv::writeFile("L.TXT", "ONE\nTWO\nTHREE\n");
    xcLineFile f("L.TXT", xFILE_READWRITE, 0, 80);
    ASSERT_EQ(f.xOpen("L.TXT", xFILE_READWRITE, 0), 1);
    char buf[80];
    ASSERT_EQ(f.xReadLine(buf, -1), 3);
    // A relative seek by 0 just reports the position: ONE and its LF take 4 bytes, however far the
    // block read has gone.
    EXPECT_EQ(f.xSeek(0, 1), 4) << "the position is past the first line";
    f.xRewind();
    ASSERT_EQ(f.xReadLine(buf, -1), 3);
    EXPECT_STREQ(buf, "ONE");
    ASSERT_EQ(f.xReadLine(buf, -1), 3);
    // Two lines of 4 bytes each have been read, so the write lands at offset 8 and replaces the T
    // of THREE.
    EXPECT_EQ(f.xWrite("x", 1), 1u);
    f.xClose();
    EXPECT_EQ(testenv::readFile("L.TXT"), "ONE\nTWO\nxHREE\n");
}

TEST_F(LineFile, PlainReadsFollowTheLastLine) {
    testenv::writeFile("L.TXT", "HEAD\r\nBODY");
    xcLineFile f("L.TXT", xFILE_READ, 0, 80);
    ASSERT_EQ(f.xOpen("L.TXT", xFILE_READ, 0), 1);
    char buf[80];
    ASSERT_EQ(f.xReadLine(buf, -1), 4);
    char rest[5] = {};
    // HEAD and its CR LF take 6 bytes, so the plain read must start at offset 6, on the B.
    EXPECT_EQ(f.xRead(rest, 4), 4u);
    EXPECT_STREQ(rest, "BODY");
}

TEST_F(LineFile, WritesCrLf) {
    xcLineFile f("W.TXT", xFILE_WRITE, 0, 80);
    ASSERT_EQ(f.xOpen("W.TXT", xFILE_WRITE, 0), 1);
    EXPECT_EQ(f.xWriteLine("one", 0x8000), 5u);
    // The limit cuts the text to two; the count of 5 includes the CR LF.
    EXPECT_EQ(f.xWriteLine("twoXX", 3), 5u);
    // Null text still ends a line, so just the 2 bytes of CR LF are written.
    EXPECT_EQ(f.xWriteLine(nullptr, 0x8000), 2u);
    f.xClose();
    EXPECT_EQ(testenv::readFile("W.TXT"), "one\r\ntwo\r\n\r\n");
}

}  // namespace
