// The mark-up text: its codes as words, and the layout seen on the screen.
// Each word under test is given a colour of its own (~COL~), so where a
// word went is read back from the pixels of its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/ui/ctrl_services.h"
#include "engine/ui/markup_box.h"
#include "engine/ui/markup_parser.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

// Each row is parsed on its own. ~P~ must be the whole word, so ~P~x is Text, while ~PAGE~ and the
// codes with a value are known by their start. A known code whose value cannot be read keeps its
// code but is not valid: ~F~3 and ~F~<> stay Font with value 0. The closing > may be missing, and
// a number too large becomes INT32_MAX.
TEST(MarkupParser, WordsAreCodesOnlyWhenTheyMatchExactlyOrByTheirStart) {
    struct Case {
        const char* word;
        xMarkupCode code;
        bool valid;
        int32_t value;
    };
    const Case cases[] = {
        {"~L~", xMarkupCode::Left, true, 0},          {"~J~", xMarkupCode::Justify, true, 0},
        {"~E~", xMarkupCode::LineEnd, true, 0},       {"~P~", xMarkupCode::Paragraph, true, 0},
        {"~P~x", xMarkupCode::Text, false, 0},        {"~l~", xMarkupCode::Text, false, 0},
        {"~PAGE~", xMarkupCode::Page, true, 0},       {"~PAGE~more", xMarkupCode::Page, true, 0},
        {"~PAGE", xMarkupCode::Text, false, 0},       {"~F~<3>", xMarkupCode::Font, true, 3},
        {"~F~<-2", xMarkupCode::Font, true, -2},      {"~F~3", xMarkupCode::Font, false, 0},
        {"~F~<>", xMarkupCode::Font, false, 0},       {"~F~<99999999999>", xMarkupCode::Font, true, INT32_MAX},
        {"~COL~<35>", xMarkupCode::Colour, true, 35}, {"~S~<9>", xMarkupCode::Size, true, 9},
        {"~M~<1>", xMarkupCode::Margin, true, 1},     {"word", xMarkupCode::Text, false, 0},
    };
    for (const Case& c : cases) {
        xMarkupWord w = xParseMarkupWord(c.word);
        EXPECT_EQ(w.code, c.code) << c.word;
        EXPECT_EQ(w.valid, c.valid) << c.word;
        EXPECT_EQ(w.value, c.value) << c.word;
    }
    // Picture codes carry a name and a size. A bad size leaves the name readable but gives 0 for
    // both sides, so <1;2> does not pass on its 1. An empty name drops the size as well, though
    // <1,2> could be read. A negative height passes the parser.
    struct Picture {
        const char* word;
        xMarkupCode code;
        bool valid;
        const char* name;
        int32_t w, h;
    };
    const Picture pictures[] = {
        {"~GL~<MAP.BMP><120,80>", xMarkupCode::PictureLeft, true, "MAP.BMP", 120, 80},
        {"~TC~<A.PCX><5,-3>", xMarkupCode::KeyedCentre, true, "A.PCX", 5, -3},
        {"~GR~<X.BMP>", xMarkupCode::PictureRight, false, "X.BMP", 0, 0},
        {"~TR~<><1,2>", xMarkupCode::KeyedRight, false, "", 0, 0},
        {"~GC~<Y.BMP><1;2>", xMarkupCode::PictureCentre, false, "Y.BMP", 0, 0},
    };
    for (const Picture& p : pictures) {
        xMarkupWord w = xParseMarkupWord(p.word);
        EXPECT_EQ(w.code, p.code) << p.word;
        EXPECT_EQ(w.valid, p.valid) << p.word;
        EXPECT_STREQ(w.picture, p.name) << p.word;
        EXPECT_EQ(w.pictureWidth, p.w) << p.word;
        EXPECT_EQ(w.pictureHeight, p.h) << p.word;
    }
    // A name longer than its field is no name.
    std::string longName = "~GL~<" + std::string(40, 'N') + "><1,1>";
    EXPECT_STREQ(xParseMarkupWord(longName.c_str()).picture, "");
}

TEST(MarkupParser, WordsAreReadBetweenBlanksAndLongOnesGoOnAsTheNext) {
    // The 30 x's come back as 24 and 6, since a plain word holds 24 characters at most and the
    // next call goes on with the rest. The picture code has 39 characters and still counts as one
    // word, which makes five in all.
    const std::string text = " \tone\r\ntwo  " + std::string(30, 'x') + " ~GL~<PICTURES\\AVERYLONGNAME.BMP><10,10>";
    size_t pos = 0;
    xMarkupWord w;
    std::vector<std::string> words;
    while (xReadMarkupWord(text.c_str(), pos, w)) words.push_back(w.text);
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0], "one");
    EXPECT_EQ(words[1], "two");
    EXPECT_EQ(words[2], std::string(24, 'x'));
    EXPECT_EQ(words[3], std::string(6, 'x'));
    // The read that ended the loop must have left w alone: it still holds the picture word from
    // the fifth call.
    EXPECT_EQ(w.code, xMarkupCode::PictureLeft) << "a code is read whole";
    EXPECT_STREQ(w.picture, "PICTURES\\AVERYLONGNAME.BMP");
    EXPECT_FALSE(xReadMarkupWord(nullptr, pos, w));
}

// Colours the words under test are drawn in.
constexpr int16_t kA = 100, kB = 101, kC = 102, kD = 103;

// One page with a single mark-up box, id 1, in font 1, and a larger font 2 ready for the font
// codes. Tests set a text and read the layout back from the pixels.
class Markup : public ScreenTest {
protected:
    // The text area is one pixel smaller on each side: columns 11 to 208, which is the width of
    // kBoxW - 2 = 198 used below.
    static constexpr int32_t kBoxX = 10, kBoxY = 10, kBoxW = 200, kBoxH = 150;

    int screenWidth() const override { return 240; }
    int screenHeight() const override { return 180; }

    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(xFontList.xAddFont(2, "Sans", 24), 0);
        Resources r;
        r.page(1, 1, 240, 180);
        xMarkupTextRecord box{};
        box.id = 1;
        box.x = kBoxX;
        box.y = kBoxY;
        box.width = kBoxW;
        box.height = kBoxH;
        box.active = 1;
        box.colour = 27;
        box.fontId = 1;
        r.lists[1].add(xCTRL_MARKUP_TEXT, box);
        useResources(r);
        ASSERT_EQ(openPage(1), 0);
    }
    xcMarkupText* box() { return element<xcMarkupText>(1); }

    // The pixels of one colour on the screen: their bounding box.
    struct Ink {
        // Start values that any pixel beats. With no pixel found right stays -1, which is what
        // any() tests, and the other edges and height() mean nothing.
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        bool any() const { return right >= 0; }
        int32_t height() const { return bottom - top + 1; }
    };
    Ink ink(int16_t colour) const {
        Ink r;
        for (int y = 0; y < xDisplay.height; ++y)
            for (int x = 0; x < xDisplay.width; ++x)
                if (screenAt(x, y) == colour) {
                    r.left = std::min(r.left, x);
                    r.right = std::max(r.right, x);
                    r.top = std::min(r.top, y);
                    r.bottom = std::max(r.bottom, y);
                }
        return r;
    }
    // The inner box's edges.
    static constexpr int32_t left() { return kBoxX + 1; }
    static constexpr int32_t right() { return kBoxX + kBoxW - 2; }
    static constexpr int32_t top() { return kBoxY + 1; }
    // Distance between the tops of two lines. It equals the difference of two ink tops only when
    // both lines hold letters of the same height.
    int32_t lineStep(int32_t font = 1) const { return xGetTextHeight("MAgy", font) + 2; }
};

TEST_F(Markup, ParagraphAndLineEndCodesAtTheStart) {
    box()->xSetText("~COL~<100> word");
    const Ink plain = ink(kA);
    ASSERT_TRUE(plain.any());
    box()->xSetText("~P~ ~P~ ~COL~<100> word");
    EXPECT_EQ(ink(kA).top, plain.top) << "paragraph codes on an empty line do nothing";
    box()->xSetText("~E~ ~E~ ~COL~<100> word");
    EXPECT_EQ(ink(kA).top, plain.top + 2 * lineStep()) << "each line end ends a line, empty or not";
}

TEST_F(Markup, OnlyLinesThatRanFullAreJustified) {
    // Three full lines and two words more, in each of two paragraphs.
    const int32_t word = xGetTextWidth("nn", 1), space = xGetTextWidth(" ", 1);
    // n words need n * word + (n - 1) * space pixels, so n is the width plus one space, divided by
    // word plus space. With a word of 16 and a space of 4, (198 + 4) / 20 gives 10 words, 196
    // pixels wide; an eleventh would need 216.
    const int perLine = (kBoxW - 2 + space) / (word + space);
    std::string words;
    for (int i = 0; i < 3 * perLine + 2; ++i) words += " nn";
    const std::string text = "~COL~<100>" + words + " ~P~ ~COL~<101>" + words;
    box()->xSetText(text.c_str());
    const Ink first = ink(kA), second = ink(kB);
    ASSERT_TRUE(first.any() && second.any());
    // The first colour runs over several lines: the full ones reach the
    // right edge; its last line, ended by ~P~, does not.
    EXPECT_GE(first.right, right() - 2);
    EXPECT_LT(first.bottom, second.top);
    // Both lines hold the same letters, so the last line of the first paragraph has its ink
    // exactly one line step above the second paragraph's.
    const int32_t lastLineTop = second.top - lineStep();
    int32_t lastRight = -1;
    for (int y = lastLineTop; y < second.top; ++y)
        for (int x = left(); x <= right(); ++x)
            if (screenAt(x, y) == kA) lastRight = std::max(lastRight, x);
    EXPECT_GT(lastRight, left());
    EXPECT_LT(lastRight, right() - 20) << "a line ended by ~P~ is not stretched";
    // Nor is the last line of the text.
    int32_t textEnd = -1;
    // The previous line's ink ends one line step above second.bottom; starting 3 rows under that
    // keeps its stretched words out of the search.
    for (int y = second.bottom - lineStep() + 3; y <= second.bottom; ++y)
        for (int x = left(); x <= right(); ++x)
            if (screenAt(x, y) == kB) textEnd = std::max(textEnd, x);
    EXPECT_LT(textEnd, right() - 20);
}

TEST_F(Markup, AlignmentCodesPlaceTheLine) {
    // Each ~P~ ends a line before the next alignment code, so the three words stand on lines of
    // their own.
    box()->xSetText("~L~ ~COL~<100> word ~P~ ~R~ ~COL~<101> word ~P~ ~C~ ~COL~<102> word");
    const Ink l = ink(kA), r = ink(kB), c = ink(kC);
    EXPECT_LE(l.left - left(), 2);
    EXPECT_LE(right() - r.right, 2);
    EXPECT_NEAR((c.left + c.right) / 2, (left() + right()) / 2, 2);
    EXPECT_EQ(r.top - l.top, lineStep());
}

TEST_F(Markup, AFontCodeHoldsFromTheNextWordOn) {
    // No second font code follows ~P~, so the third word shows what the new paragraph took over.
    box()->xSetText("~COL~<100> small ~F~<2> ~COL~<101> big ~P~ ~COL~<102> big");
    const Ink small = ink(kA), big = ink(kB), still = ink(kC);
    EXPECT_GT(big.height(), small.height() + 5);
    EXPECT_EQ(still.height(), big.height()) << "the font stays for the rest of the text";
    EXPECT_EQ(still.top - big.top, lineStep(2)) << "a line of the big font is as high as that font";
    EXPECT_GT(big.left, small.right);
}

TEST_F(Markup, IgnoredCodesTakeNoRoomAndAFourthCodeIsIgnored) {
    box()->xSetText("~L~ ~COL~<100> a ~COL~<101> b");
    const Ink b = ink(kB);
    // ~S~ and ~M~ are known to the parser, but the layout gives them no effect and no width. With
    // ~COL~ they make three codes before b, so the colour is still taken.
    box()->xSetText("~L~ ~COL~<100> a ~S~<5> ~M~<3> ~COL~<101> b");
    EXPECT_EQ(ink(kB).left, b.left);
    EXPECT_EQ(ink(kB).top, b.top);
    // Three codes at most count before a word: of the colours 100, 101 and 102 the last one wins,
    // and 103 is dropped.
    box()->xSetText("~COL~<100> ~COL~<101> ~COL~<102> ~COL~<103> w");
    EXPECT_TRUE(ink(kC).any());
    EXPECT_FALSE(ink(kD).any());
}

TEST_F(Markup, ALineHoldsAtMostTwentyWords) {
    std::string text = "~L~ ~COL~<100>";
    // The letter i is chosen for its narrow width: it is the count, not the box's edge, that sends
    // the last one to a new line.
    for (int i = 0; i < 20; ++i) text += " i";
    text += " ~COL~<101> i";
    box()->xSetText(text.c_str());
    EXPECT_EQ(ink(kB).top - ink(kA).top, lineStep());
    EXPECT_EQ(ink(kB).left, ink(kA).left);
}

TEST_F(Markup, PagesEndWhereThePageCodeSaysAndMoveWithinTheirCount) {
    box()->xSetText("~COL~<100> one ~PAGE~ ~COL~<101> two ~PAGE~ ~COL~<102> three");
    EXPECT_EQ(box()->pageCount, 3);
    EXPECT_TRUE(ink(kA).any());
    EXPECT_FALSE(ink(kB).any()) << "the next word starts the next page";
    xScrollTextBoxDown(1);
    EXPECT_EQ(box()->page, 1);
    EXPECT_FALSE(ink(kA).any());
    EXPECT_TRUE(ink(kB).any());
    const auto pageTwo = screenCopy();
    // The argument is a page index, not a line, and is held to 0..pageCount - 1: 5 becomes 2, and
    // -1 below becomes 0.
    box()->xSetTopLine(5);
    EXPECT_EQ(box()->page, 2);
    EXPECT_TRUE(ink(kC).any());
    xScrollTextBoxUp(1);
    // A page must look the same however it is reached, so the copy taken on the way down serves
    // for both ways back to it.
    EXPECT_EQ(screenCopy(), pageTwo) << "page 2 is the same coming back from page 3";
    box()->xSetTopLine(-1);
    EXPECT_EQ(box()->page, 0);
    box()->xSetTopLine(1);
    EXPECT_EQ(screenCopy(), pageTwo) << "and coming from page 1";
}

TEST_F(Markup, LongTextsFlowOverPagesAndEveryLayoutEnds) {
    // Words no line can hold are broken; a box too small for a line still
    // ends its pages.
    const std::string wide(600, 'W');
    box()->xSetText(("~COL~<100> " + wide).c_str());
    EXPECT_GT(box()->pageCount, 0);
    const Ink w = ink(kA);
    EXPECT_LE(w.right, right());
    // Two lines of ink span less than two line steps, so a larger span means at least three lines.
    EXPECT_GT(w.bottom - w.top, 2 * lineStep()) << "broken over several lines";

    std::string pages;
    // Each code ends a page, an empty one too, and the page after the last code makes 2001. At 7
    // characters each the text is 14000 long, inside the limit of 15998.
    for (int i = 0; i < 2000; ++i) pages += "~PAGE~ ";
    box()->xSetText(pages.c_str());
    EXPECT_EQ(box()->pageCount, 2001);

    std::string story;
    for (int i = 0; i < 300; ++i) story += "Many words fill many pages. ";
    box()->xSetText(story.c_str());
    EXPECT_GT(box()->pageCount, 3);
    box()->xSetTopLine(box()->pageCount - 1);
    EXPECT_EQ(box()->page, box()->pageCount - 1);
}

TEST_F(Markup, TooLongOrMissingTextsClearTheBox) {
    box()->xSetText("~COL~<100> shown");
    ASSERT_TRUE(ink(kA).any());
    // One character over the limit. The text is refused as a whole, not cut, and the box loses the
    // text it showed before.
    const std::string tooLong(15999, 'a');
    box()->xSetText(tooLong.c_str());
    EXPECT_EQ(box()->pageCount, 0);
    EXPECT_FALSE(ink(kA).any()) << "cleared to the screen's background";
    box()->xSetText(std::string(15998, 'a').c_str());
    EXPECT_GT(box()->pageCount, 0) << "15998 characters and the terminator fit";
    testenv::writeFile("BIG.TXT", std::string(16000, 'b'));
    xLoadTextBoxFile(1, "BIG.TXT", 0);
    EXPECT_EQ(box()->pageCount, 0);
    testenv::writeFile("SMALL.TXT", "~COL~<100> from a file");
    xLoadTextBoxFile(1, "SMALL.TXT", 0);
    EXPECT_EQ(box()->pageCount, 1);
    EXPECT_TRUE(ink(kA).any());
    xLoadTextBoxFile(1, "NONE.TXT", 0);
    EXPECT_EQ(box()->pageCount, 0);
    xSetTextBoxText(1, nullptr);
    box()->xSetTopLine(3);
    EXPECT_EQ(box()->page, 0) << "no pages, nowhere to go";
}

// A resolver that puts folder kind 5 under STORY\.
const char* storyFolder(int kind, const char*) { return kind == 5 ? "STORY\\" : ""; }

TEST_F(Markup, PicturesReserveTheirRoomAndComeFromTheTextsFolder) {
    // The code reserves 30 x 20 while the picture is 24 x 16, so room and picture can be told
    // apart. Its 4 x 4 corner in 11, the key colour, tells opaque from keyed drawing.
    const int32_t pw = 30, ph = 20;
    const auto px = gfxtest::pixelsOf(24, 16, [](int x, int y) { return x < 4 && y < 4 ? 11 : 120; });
    testenv::writeFile("STORY/PIC.BMP", gfxtest::bmpFile(px, 24, 16));
    testenv::writeFile("STORY/TALE.TXT", "~GL~<PIC.BMP><30,20> ~L~ ~COL~<100> beside ~E~ ~E~ ~COL~<101> below");
    // Set before the load, because TALE.TXT is itself found through folder kind 5; the box then
    // keeps the kind for the text's pictures.
    xSetDataDirResolver(storyFolder);
    xLoadTextBoxFile(1, "TALE.TXT", 5);
    EXPECT_EQ(box()->folderKind, 5);
    EXPECT_EQ(screenAt(left() + 5, top() + 5), 120) << "the picture at the left";
    EXPECT_EQ(screenAt(left(), top()), 11) << "opaque: its key colour drawn too";
    const Ink picture = ink(120);
    EXPECT_EQ(picture.right - picture.left + 1, 24) << "drawn whole, at its own size";
    EXPECT_GE(ink(kA).left, left() + pw) << "the words flow to its right";
    EXPECT_LT(ink(kB).left, left() + 3) << "below it the line has its width back";
    EXPECT_GT(ink(kB).top, top() + ph);
    // A text set directly looks in the game folder, where there is no picture
    // yet; a missing picture keeps its room.
    box()->xSetText("~GL~<PIC.BMP><30,20> ~L~ ~COL~<100> x");
    EXPECT_FALSE(ink(120).any());
    EXPECT_GE(ink(kA).left, left() + pw);
    xSetDataDirResolver(nullptr);

    // Keyed: the key colour leaves the background; right and centre places.
    testenv::writeFile("PIC.BMP", gfxtest::bmpFile(px, 24, 16));
    box()->xSetText("~TL~<PIC.BMP><30,20> ~COL~<100> x");
    EXPECT_EQ(screenAt(left(), top()), 10);
    EXPECT_EQ(screenAt(left() + 5, top() + 5), 120);
    box()->xSetText("~GR~<PIC.BMP><30,20> ~R~ ~COL~<100> x");
    // The room takes the last 30 columns, 179 to 208, and the picture starts 2 further in, at 208
    // - 30 + 3 = 181. The text has to stop by 178.
    EXPECT_EQ(ink(120).left, right() - pw + 3);
    EXPECT_LE(ink(kA).right, right() - pw);
    box()->xSetText("~GC~<PIC.BMP><30,20> ~COL~<100> x");
    // (11 + 208) / 2 - 15 = 94: the reserved width, not the picture's own, is centred.
    EXPECT_EQ(ink(120).left, (left() + right()) / 2 - pw / 2);
    EXPECT_GE(ink(kA).top, top() + ph) << "the text goes on below a centred picture";
}

TEST_F(Markup, DrawingWithoutABoxLeavesTheScreenAroundIt) {
    xFillRect(0, 0, 240, 180, 99);
    xDrawMarkupText(20, 20, 100, 40, "~COL~<100> drawn once", 1, 27, 0, 0, 0);
    EXPECT_TRUE(ink(kA).any());
    // Row 55 is inside the area given, rows 20 to 59, but under the single line of text.
    EXPECT_EQ(screenAt(25, 55), 99) << "nothing is restored under the text";
    // No text, or a box id the screen does not hold: the screen stays as it is.
    const std::vector<uint8_t> screen = screenCopy();
    xDrawMarkupText(20, 20, 100, 40, nullptr, 1, 27, 0, 0, 0);
    EXPECT_EQ(screenCopy(), screen);
    xSetTextBoxText(77, "~COL~<101> elsewhere");
    xLoadTextBoxFile(77, "NONE.TXT", 0);
    xScrollTextBoxDown(77);
    EXPECT_EQ(screenCopy(), screen);
    EXPECT_EQ(box()->pageCount, 0) << "the screen's own box is left alone";
}

}  // namespace
