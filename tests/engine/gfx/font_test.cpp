// Fonts and text: the font table, metrics, alignment and the styles, with
// one pinned font file so the pixels never drift.
#include <gtest/gtest.h>

#include "tests/engine/gfx/gfx_support.h"

namespace {

using gfxtest::Chunk;
using gfxtest::fontRecord;

class Fonts : public gfxtest::GfxTest {
protected:
    int screenWidth() const override { return 160; }
    int screenHeight() const override { return 40; }
    // Bounding box of the pixels of one colour: left, top, right, bottom (-1 when none).
    std::array<int, 4> box(uint8_t colour) const {
        std::array<int, 4> b{-1, -1, -1, -1};
        for (int y = 0; y < xDisplay.height; ++y)
            for (int x = 0; x < xDisplay.width; ++x)
                if (screenAt(x, y) == colour) {
                    if (b[0] < 0 || x < b[0]) b[0] = x;
                    if (b[1] < 0) b[1] = y;
                    b[2] = std::max(b[2], x);
                    b[3] = y;
                }
        return b;
    }
    std::vector<uint8_t> frame() const {
        return std::vector<uint8_t>(xDisplay.xPixels(), xDisplay.xPixels() + xDisplay.width * xDisplay.height);
    }
};

TEST_F(Fonts, TableFillsAtMostNineSlots) {
    Chunk c{xRES_FONTS, 0, sizeof(xFontRecord), {}};
    for (int i = 0; i < 12; ++i) c.add(fontRecord(100 + i, "Arial", 10 + i));
    openRes({c});
    ASSERT_EQ(xFontList.xInit(), 0);
    EXPECT_EQ(xFontList.xIndexOf(100), -1) << "record 0 is not used";
    for (int id = 101; id <= 109; ++id) EXPECT_GE(xFontList.xIndexOf(id), 0) << id;
    EXPECT_EQ(xFontList.xIndexOf(110), -1);
    // One slot is left for the program; the same id again changes nothing.
    EXPECT_EQ(xFontList.xAddFont(105, "Times New Roman", 30), 0);
    EXPECT_EQ(xFontList.fonts[xFontList.xIndexOf(105)].height, 15);
    EXPECT_EQ(xFontList.xAddFont(200, "Arial", 12), 0);
    EXPECT_EQ(xFontList.xAddFont(201, "Arial", 12), xk_ERROR_FONTSLOTS);
}

TEST_F(Fonts, BadTables) {
    openRes({});
    EXPECT_EQ(xFontList.xInit(), xk_ERROR_NOFONTTABLE);
    Chunk bad{xRES_FONTS, 0, sizeof(xFontRecord), {}};
    bad.add(fontRecord(0, "", 0));
    bad.add(fontRecord(1, "Arial", 0));
    openRes({bad});
    EXPECT_EQ(xFontList.xInit(), xk_ERROR_FONTRECORD) << "a height of 0";
    Chunk narrow{xRES_FONTS, 0, 8, {}};
    narrow.add(fontRecord(0, "", 0));
    narrow.add(fontRecord(1, "Arial", 12));
    xFontList.xReset();
    openRes({narrow});
    EXPECT_EQ(xFontList.xInit(), xk_ERROR_FONTRECORD) << "records too small to hold a font";
}

TEST_F(Fonts, FacesResolveToInstalledFonts) {
    plat::setFontFileOverride("");
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Some Face Nobody Has"}) {
        plat::Font* f = plat::fonts().open(face, 14, false, false);
        ASSERT_NE(f, nullptr) << face;
        EXPECT_GT(f->measure("Hello", 5), 10) << face;
    }
    EXPECT_EQ(plat::fonts().open("Arial", 0, false, false), nullptr);
    // A face asked again is the font it was (its match is kept), each style
    // a font of its own whichever was asked first.
    struct Style {
        bool bold, italic;
    } const styles[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    plat::Font* first[std::size(styles)] = {};
    for (size_t i = 0; i < std::size(styles); ++i) {
        first[i] = plat::fonts().open("Arial", 15, styles[i].bold, styles[i].italic);
        ASSERT_NE(first[i], nullptr) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << "styles " << i << " and " << j;
    }
    for (size_t i = std::size(styles); i-- > 0;)
        EXPECT_EQ(plat::fonts().open("Arial", 15, styles[i].bold, styles[i].italic), first[i]) << i;
    plat::setFontFileOverride("/nonexistent/font.ttf");
    EXPECT_EQ(plat::fonts().open("Arial", 12, false, false), nullptr);
}

TEST_F(Fonts, AlignmentMovesTheTextByItsWidth) {
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 16), 0);
    int32_t w = xGetTextWidth("Hi", 1);
    ASSERT_GT(w, 4);
    EXPECT_EQ(xGetTextHeight("Hi", 1), plat::fonts().open("Arial", 16, false, false)->metrics().height);
    EXPECT_EQ(xGetTextWidth("Hi", 99), 0);

    xSetFont(1, 20, 0, 0, xTEXT_PLAIN);
    xDrawText(100 - w, 5, "Hi");
    auto left = frame();
    xFillRect(0, 0, 160, 40, 0);
    xDrawTextRight(100, 5, "Hi");
    EXPECT_EQ(frame(), left) << "right-aligned text ending at 100 starts at 100 - width";
    xFillRect(0, 0, 160, 40, 0);
    xDrawTextCentred(100 - w + w / 2, 5, "Hi");  // moved left by half the width
    EXPECT_EQ(frame(), left);
    EXPECT_LE(box(20)[2], 100);
}

TEST_F(Fonts, StylesDrawTheirSecondAndThirdColours) {
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 16), 0);
    xSetFont(1, 20, 21, 22, xTEXT_PLAIN);
    xDrawText(10, 5, "I");
    auto plain = box(20);
    ASSERT_GE(plain[0], 0);
    EXPECT_EQ(box(21)[0], -1);

    struct Case {
        int16_t style;
        int dx, dy;  // where colour 2 shows beyond the text
    };
    for (Case c : {Case{xTEXT_SHADOW, 1, 1}, Case{xTEXT_SHADOW_UP, -1, -1}}) {
        xFillRect(0, 0, 160, 40, 0);
        xSetFont(1, 20, 21, 22, c.style);
        xDrawText(10, 5, "I");
        auto s = box(21);
        EXPECT_EQ(box(20), plain) << c.style;
        EXPECT_EQ(c.dx > 0 ? s[2] : s[0], (c.dx > 0 ? plain[2] : plain[0]) + c.dx) << c.style;
        EXPECT_EQ(c.dy > 0 ? s[3] : s[1], (c.dy > 0 ? plain[3] : plain[1]) + c.dy) << c.style;
    }
    xFillRect(0, 0, 160, 40, 0);
    xSetFont(1, 20, 21, 22, xTEXT_OUTLINE);
    xDrawText(10, 5, "I");
    EXPECT_EQ(box(21)[1], plain[1] - 1) << "upper outline one row up";
    EXPECT_EQ(box(21)[0], plain[0] - 1);
    EXPECT_EQ(box(22)[3], plain[3] + 1) << "lower outline one row down";
    EXPECT_EQ(box(22)[2], plain[2] + 1);
}

TEST_F(Fonts, NothingWithoutAFontAndTextIntoBitmaps) {
    xDrawText(10, 5, "Hi");
    EXPECT_EQ(box(0)[2], 159) << "screen untouched";
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 16), 0);
    xSetFont(1, 20, 0, 0, 0);
    xcBmap* b = addBlank(5, 40, 20);
    xDrawTextInBmap(5, 2, 1, "Hi");
    int ink = 0;
    for (int i = 0; i < 40 * 20; ++i) ink += b->surface[i] == 20;
    EXPECT_GT(ink, 10);
    // No such bitmap: drawn nowhere, neither in another bitmap nor on the screen.
    const std::vector<uint8_t> screen = screenCopy(), inBmap(b->surface, b->surface + 40 * 20);
    xDrawTextCentredInBmap(6, 2, 1, "Hi");
    EXPECT_EQ(screenCopy(), screen);
    EXPECT_EQ(std::vector<uint8_t>(b->surface, b->surface + 40 * 20), inBmap);
    // cp1252 characters map to their glyphs: the euro sign has ink.
    xFillRect(0, 0, 160, 40, 0);
    xDrawText(10, 5, "\x80");
    EXPECT_GE(box(20)[0], 10);
}

TEST_F(Fonts, TextFollowsTheScreenOrigin) {
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 16), 0);
    xSetFont(1, 20, 0, 0, 0);
    xDrawText(10, 5, "I");
    auto at = box(20);
    xFillRect(0, 0, 160, 40, 0);
    xSetScreenOriginHook([](int32_t* x, int32_t* y) {
        *x = 30;
        *y = 2;
    });
    xDrawText(10, 5, "I");
    EXPECT_EQ(box(20)[0], at[0] + 30);
    EXPECT_EQ(box(20)[1], at[1] + 2);
}

// The clip keeps every pixel of a text inside its rectangle and none of the
// rectangle's own: each edge is put on a column (row) where the unclipped
// text has ink on both sides of the edge, so a clip one pixel too wide or
// too narrow shows.
TEST_F(Fonts, TheScreenClipEndsExactlyAtItsRectanglesEdges) {
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 16), 0);
    xSetFont(1, 20, 0, 0, xTEXT_PLAIN);
    const char* text = "WMWMWMWMWMWM";
    xDrawText(4, 4, text);
    auto ink = [&](int x, int y) { return screenAt(x, y) == 20; };
    auto column = [&](int x) {
        for (int y = 0; y < 40; ++y)
            if (ink(x, y)) return true;
        return false;
    };
    auto row = [&](int y) {
        for (int x = 0; x < 160; ++x)
            if (ink(x, y)) return true;
        return false;
    };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 20; x < 60 && left < 0; ++x)
        if (column(x) && column(x - 1)) left = x;
    for (int x = 100; x > left + 10 && right < 0; --x)
        if (column(x) && column(x + 1)) right = x;
    for (int y = 6; y < 20 && top < 0; ++y)
        if (row(y) && row(y - 1)) top = y;
    for (int y = 20; y > top && bottom < 0; --y)
        if (row(y) && row(y + 1)) bottom = y;
    ASSERT_TRUE(left > 0 && right > left && top > 0 && bottom > top) << "the text must ink both sides of each edge";
    const std::vector<uint8_t> whole = frame();

    // The same text under the clip, with the screen's origin moved: the clip
    // is in the current screen's coordinates.
    xSetScreenOriginHook([](int32_t* x, int32_t* y) {
        *x = 2;
        *y = 1;
    });
    xFillRect(-2, -1, 160, 40, 0);
    {
        const xcTextClip clip(left - 2, top - 1, right - left + 1, bottom - top + 1);
        xDrawText(2, 3, text);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            EXPECT_EQ(ink(x, y), inside && whole[size_t(y * 160 + x)] == 20) << x << "," << y;
        }
    EXPECT_TRUE(column(right) && column(left) && row(top) && row(bottom)) << "each edge of the clip keeps its ink";
}

// A text exactly as wide as its room is drawn whole; one pixel less
// shortens it after a word.
TEST_F(Fonts, ATextExactlyAsWideAsItsRoomIsDrawnWhole) {
    ASSERT_EQ(xFontList.xAddFont(1, "Arial", 16), 0);
    const std::string text = "Ulfstead Reach";
    const int32_t w = xGetTextWidth(text.c_str(), 1);
    EXPECT_EQ(xFitTextToWidth(text, 1, w), text);
    EXPECT_EQ(xFitTextToWidth(text, 1, w - 1), "Ulfstead...");
    EXPECT_EQ(xFitTextToWidth(text, 1, w + 1), text);

    xSetFont(1, 20, 0, 0, xTEXT_PLAIN);
    xDrawText(10, 5, text.c_str());
    const std::vector<uint8_t> whole = frame();
    xFillRect(0, 0, 160, 40, 0);
    xDrawTextInRoom(10, 5, w, text.c_str());
    EXPECT_EQ(frame(), whole) << "the fitted draw of a text that fits is the plain draw";
    const std::vector<std::string> lines = xWrapTextToWidth(text, 1, w, 2);
    EXPECT_EQ(lines, std::vector<std::string>{text}) << "one line, not wrapped";
}

}  // namespace
