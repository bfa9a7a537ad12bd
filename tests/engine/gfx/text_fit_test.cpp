// The one rule by which texts are laid in boxes: shortened after a whole
// word with "...", wrapped between words, whole when they fit, measured on
// a width of one pixel a character so that every boundary is exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/text_fit.h"

namespace {

int oneEach(const char* t) { return int(std::char_traits<char>::length(t)); }

TEST(TextFit, OneLineIsShortenedAfterAWholeWord) {
    struct Case {
        const char* text;
        int room;
        const char* shown;
    };
    const Case cases[] = {
        {"Ulfstead Reach", 14, "Ulfstead Reach"},  // exactly as wide as its room: whole
        {"Ulfstead Reach", 13, "Ulfstead..."},     // one pixel short: the last word goes
        {"Ulfstead Reach", 11, "Ulfstead..."},
        {"Ulfstead Reach", 10, "Ulfstea..."},  // not even the first word: it alone is cut
        {"Swiftness: +2 movement", 20, "Swiftness: +2..."},
        {"Swiftness: +2 movement", 15, "Swiftness..."},  // the colon before a cut goes
        {"took a quest in Ulfstead", 23, "took a quest in..."},
        {"two  spaces  here", 15, "two  spaces..."},
        {"", 0, ""},
        {"abc", 2, "..."},
        {"abc", 0, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(xtextfit::fitLine(c.text, c.room, oneEach), c.shown) << c.text << " in " << c.room;
}

TEST(TextFit, ALineWithRoomForMoreLinesWrapsAtAWord) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        int room, lines;
        Lines shown;
    };
    const Case cases[] = {
        {"A hero in Morcrag Vale offers to serve you", 20, 4, {"A hero in Morcrag", "Vale offers to serve", "you"}},
        {"A hero in Morcrag Vale offers to serve you", 20, 2, {"A hero in Morcrag", "Vale offers to..."}},
        {"A hero in Morcrag Vale offers to serve you", 20, 1, {"A hero in Morcrag..."}},
        {"exactly twenty chars", 20, 3, {"exactly twenty chars"}},
        {"First line\nSecond", 40, 3, {"First line", "Second"}},
        {"First line\nSecond", 40, 1, {"First line Second"}},
        {"Averyveryverylongword and more", 10, 3, {"Averyve...", "and more"}},
        {"", 10, 3, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xtextfit::wrapLines(c.text, c.room, c.lines, oneEach), c.shown) << c.text << " in " << c.lines;
}

TEST(TextFit, ARecordFieldKeepsWholeWords) {
    EXPECT_EQ(xtextfit::fitLength("Assassin: level 1, once a battle", 32), "Assassin: level 1, once a battle");
    EXPECT_EQ(xtextfit::fitLength("Assassin: level 1, once a battle", 31), "Assassin: level 1, once a...");
}

}  // namespace
