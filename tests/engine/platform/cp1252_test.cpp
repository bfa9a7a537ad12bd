// Text between the desktop (UTF-8) and the engine (cp1252).
#include <gtest/gtest.h>

#include "engine/platform/cp1252.h"

namespace {

// Whatever cannot be mapped is dropped without a substitute, and good neighbours survive: in a,
// C3, b only the lead byte goes. Literals are split before letters such as b or e because a hex
// escape would swallow them as further digits.
TEST(Cp1252, Utf8TextBecomesCp1252) {
    struct {
        const char* what;
        std::string utf8, want;
    } cases[] = {
        {"plain ASCII", "Ann 42!", "Ann 42!"},
        {"Latin-1 letters", "Gr\xC3\xBC\xC3\x9F" "e", "Gr\xFC\xDF" "e"},
        {"the euro sign", "\xE2\x82\xAC", "\x80"},
        {"typographic quotes and ellipsis", "\xE2\x80\x9Chi\xE2\x80\x9D\xE2\x80\xA6", "\x93hi\x94\x85"},
        {"letters cp1252 lacks are dropped", "a\xCE\xA9" "b\xE6\x97\xA5\xF0\x9F\x98\x80" "c", "abc"},
        {"C1 controls are dropped", "a\xC2\x85" "b", "ab"},
        {"a stray continuation byte", "a\x80" "b", "ab"},
        {"a lead byte cut short", "ab\xC3", "ab"},
        {"a lead byte followed by ASCII", "a\xC3" "b", "ab"},
        {"an overlong slash", "a\xC0\xAF" "b", "ab"},
        {"an overlong NUL", "a\xC0\x80" "b", "ab"},
        {"a surrogate", "a\xED\xA0\x80" "b", "ab"},
        {"beyond Unicode", "a\xF4\x90\x80\x80" "b", "ab"},
    };
    for (auto& c : cases) EXPECT_EQ(plat::utf8ToCp1252(c.utf8), c.want) << c.what;
}

TEST(Cp1252, EveryDefinedCharacterSurvivesTheRoundTrip) {
    // Zero is left out, since unicodeToCp1252 also returns 0 for a character it cannot map.
    for (int c = 1; c < 256; ++c) {
        std::string one(1, char(c));
        std::string utf8 = plat::cp1252ToUtf8(one);
        // These five bytes have no character in cp1252, so the way back yields an empty string.
        bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        EXPECT_EQ(plat::utf8ToCp1252(utf8), undefined ? std::string() : one) << "byte " << c;
    }
    EXPECT_EQ(plat::cp1252ToUtf8("\x80 \xE9"), "\xE2\x82\xAC \xC3\xA9");
    EXPECT_EQ(plat::unicodeToCp1252(0x2122), 0x99);
    EXPECT_EQ(plat::unicodeToCp1252(0x0100), 0);
}

TEST(Cp1252, DefinedBytesAndUtf8Lengths) {
    int undefined = 0;
    // Runs from 0, so a total of five also shows that no byte outside the list above is undefined.
    for (int c = 0; c < 256; ++c) undefined += plat::cp1252Defined(uint8_t(c)) ? 0 : 1;
    EXPECT_EQ(undefined, 5);
    EXPECT_FALSE(plat::cp1252Defined(0x81));
    EXPECT_TRUE(plat::cp1252Defined(0x80));
    // The values sit on both sides of each change of length: 0x7F takes one byte and 0x80 two,
    // 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four.
    struct {
        uint32_t codePoint;
        std::string utf8;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that the text is appended, not replaced.
        std::string out = "<";
        plat::appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "<" + c.utf8) << std::hex << c.codePoint;
    }
}

}  // namespace
