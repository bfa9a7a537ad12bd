// The text table: lookups by number and variant, the four rotating buffers,
// the cut at 79 characters, variant -1 drawn from the dice, and tables whose
// offsets point outside their data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/tavr.h"
#include "engine/core/text_table.h"
#include "tests/support/test_env.h"
#include "tests/support/text_table_file.h"

namespace {

using testenv::tableFile;

class TextTableTest : public testenv::Headless {
protected:
    // An ASSERT inside a helper leaves only the helper: after a failed load the test is marked
    // failed but its body still runs on.
    void load(const std::string& bytes) {
        testenv::writeFile("TEST.TEX", bytes);
        ASSERT_EQ(table.xLoad(), 1);
    }
    xcTextTable table{"TEST.TEX"};
};

// A returned pointer stays good for three more calls; the fourth call after it reuses the buffer.
// Text that must live longer has to be copied.
TEST_F(TextTableTest, FourBuffersRotate) {
    load(tableFile({{"zero"}, {"one"}, {"two"}, {"three"}, {"four"}}));
    const char* r[5];
    for (int i = 0; i < 5; ++i) r[i] = table.xGetText(i, 0);
    EXPECT_EQ(std::set<const char*>(r, r + 4).size(), 4u);
    EXPECT_EQ(r[4], r[0]);
    EXPECT_STREQ(r[0], "four") << "the fifth result overwrote the first";
    EXPECT_STREQ(r[3], "three");
}

TEST_F(TextTableTest, TextsAreCutAt79Characters) {
    std::string t79(79, 'a'), t80(80, 'b');
    load(tableFile({{t79}, {t80}, {""}}));
    EXPECT_EQ(table.xGetText(0, 0), t79);
    EXPECT_EQ(table.xGetText(1, 0), std::string(79, 'b'));
    EXPECT_STREQ(table.xGetText(2, 0), "");
    EXPECT_EQ(table.xRawText(1, 0), t80) << "the stored text is whole";
}

TEST_F(TextTableTest, VariantMinusOneIsOneRollOfTheDice) {
    load(tableFile({{"only"}, {"a", "b", "c"}}));
    xRollDice(1, 1, 0);  // past the first roll, which seeds from the clock
    xSetSeed(1234);
    EXPECT_STREQ(table.xGetText(0, -1), "only");
    // If the lookup drew exactly one number, this is the second of the sequence for seed 1234. The
    // lines below reach the same number by drawing and dropping the first.
    uint16_t afterOne = xNextRandom();
    xSetSeed(1234);
    xNextRandom();
    EXPECT_EQ(afterOne, xNextRandom()) << "a single variant still consumes one random number";

    for (uint32_t seed : {1u, 77u, 40000u}) {
        xSetSeed(seed);
        // One roll of three sides less 1 gives 0 to 2, which indexes the variants: a roll of 2
        // expects "c".
        uint16_t expected = xRollDice(1, 3, -1);
        xSetSeed(seed);
        EXPECT_STREQ(table.xGetText(1, -1), std::string(1, char('a' + expected)).c_str());
    }
}

TEST_F(TextTableTest, VariantMinusOneCanBeDrawnAwayFromTheDice) {
    load(tableFile({{"a", "b", "c"}}));
    // For three variants this returns 2, the last one.
    table.variantDraw = [](int variants) { return variants - 1; };
    xRollDice(1, 1, 0);
    xSetSeed(99);
    EXPECT_STREQ(table.xGetText(0, -1), "c");
    EXPECT_EQ(xGetSeed(), 99u) << "the dice are not drawn";
    table.variantDraw = [](int variants) { return variants; };  // out of range: nothing
    EXPECT_STREQ(table.xGetText(0, -1), "");
}

TEST_F(TextTableTest, NumbersAndVariantsOutsideTheTableGiveEmpty) {
    load(tableFile({{"zero"}, {}, {"two", "deux"}}));
    EXPECT_EQ(table.xTextCount(), 3);
    // Text 1 exists but has no variants, so even a draw has nothing to choose from. Variant 65536
    // would become 0 if it were narrowed to 16 bits.
    for (auto [n, v] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {1000000, 0}, {1, 0}, {1, -1}, {2, 2},
                                                        {2, -2}, {0, 65536}}) {
        SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(v));
        EXPECT_STREQ(table.xGetText(n, v), "");
    }
    EXPECT_STREQ(table.xGetText(2, 1), "deux");
}

TEST_F(TextTableTest, OffsetsOutsideTheDataAreNotFollowed) {
    // Text 0's list points past the data; text 1's string does; text 2's
    // string runs to the end of the data without its terminator.
    std::vector<uint8_t> data(12);
    // The writer appends after the 12 bytes of index, three offsets of 4 bytes. A list with one
    // variant takes 8 bytes, so text 1's list is at 12, text 2's at 20 and the string "abc" at 28,
    // ending at 31.
    tavr::ByteWriter w(data);
    tavr::putU32(data.data(), 5000);
    tavr::putU32(data.data() + 4, 12);
    tavr::putU32(data.data() + 8, 20);
    w.u16(1);
    w.u16(0);
    w.u32(9999);  // text 1's string
    w.u16(1);
    w.u16(0);
    w.u32(28);  // text 2's string, at the end
    w.bytes("abc", 3);
    // The file begins with a 4-byte length that counts the data after it, here 31.
    std::string file(4, '\0');
    tavr::putU32(reinterpret_cast<uint8_t*>(file.data()), uint32_t(data.size()));
    load(file + std::string(data.begin(), data.end()));
    EXPECT_STREQ(table.xGetText(0, 0), "");
    EXPECT_STREQ(table.xGetText(1, 0), "");
    EXPECT_STREQ(table.xGetText(2, 0), "abc");
    EXPECT_STREQ(table.xGetText(3, 0), "") << "the index ends where the first list begins";
}

TEST_F(TextTableTest, LoadFailsWithoutItsWholeData) {
    EXPECT_EQ(table.xLoad(), 0) << "no file";
    EXPECT_STREQ(table.xGetText(0, 0), "");
    std::string whole = tableFile({{"zero"}});
    // The length in front still gives the full size, so the last byte is missing.
    testenv::writeFile("TEST.TEX", whole.substr(0, whole.size() - 1));
    EXPECT_EQ(table.xLoad(), 0) << "length beyond the file";
    testenv::writeFile("TEST.TEX", "ab");
    EXPECT_EQ(table.xLoad(), 0) << "no length";

    testenv::writeFile("OTHER.TEX", whole);
    EXPECT_EQ(table.xLoad("OTHER.TEX"), 1);
    EXPECT_STREQ(table.xGetName(), "OTHER.TEX");
    // TEST.TEX still holds just "ab" and would fail to load, so the 1 shows that the file was not
    // read.
    EXPECT_EQ(table.xLoad("TEST.TEX"), 1) << "already loaded: nothing changes";
    EXPECT_STREQ(table.xGetText(0, 0), "zero");
    table.xFree();
    EXPECT_FALSE(table.xIsLoaded());
    EXPECT_STREQ(table.xGetText(0, 0), "");
}

}  // namespace
