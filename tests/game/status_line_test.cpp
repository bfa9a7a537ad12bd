// The status line's slots and expiry, the per-side lines and their timing,
// the deferred notices and the number badge's glyphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/screens/main_screen.h"
#include "game/screens/status_line.h"
#include "game/state/game_record.h"
#include "tests/game/frame_canvas_recorder.h"
#include "tests/support/test_env.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture whose recorder holds the texts of the last paint only, because paint() empties it first.
// The draw call gets the place 10, 20 and the offset 264, 290, which the tests find added together
// in a text's position.
class StatusLine : public testenv::Headless {
protected:
    testenv::RecordingFrameCanvas canvas;
    void paint() {
        canvas.clear();
        drawStatusMessages(0, 10, 20, 264, 290);
    }
    // Reads the slots in index order, an empty one as "", so one comparison checks both the texts
    // and which slot each sits in.
    Strings slots() {
        Strings out;
        for (int i = 0; i < kStatusSlots; ++i) out.push_back(statusMessage(i));
        return out;
    }
};

// The 70 characters are cut to 63. The fifth call finds no free slot and changes nothing; it does
// not push out an older line.
TEST_F(StatusLine, SlotsFillInOrderCutLongTextsAndDropAFifth) {
    const std::string seventy(70, 'x');
    addStatusMessage("one", 20);
    addStatusMessage(seventy.c_str(), 20);
    addStatusMessage("three", 20);
    addStatusMessage("four", 20);
    addStatusMessage("five", 20);
    EXPECT_EQ(slots(), (Strings{"one", std::string(63, 'x'), "three", "four"}));

    paint();
    ASSERT_EQ(canvas.texts.size(), 4u);
    // The slot number sets the height: y is 310, 332, 354 and 376, with x at 274 throughout.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas.texts[i].x, 10 + 264) << i;
        EXPECT_EQ(canvas.texts[i].y, 20 + 290 + 22 * i) << i;
        EXPECT_TRUE(canvas.texts[i].centred);
        EXPECT_EQ(canvas.texts[i].font, 3);
        EXPECT_EQ(canvas.texts[i].colour, 144);
    }
}

// Durations are in tenths of a second. Passing time alone empties no slot: a paint draws the
// filled slots first and then empties those whose time is up.
TEST_F(StatusLine, ExpiredLinesShowOnceAtTheFirstPaintAndKeepTheirSlots) {
    addStatusMessage("short", 10);  // 1 s
    addStatusMessage("long", 50);   // 5 s
    clock().advance(3000);          // no paint while the first one's time passes
    paint();
    EXPECT_EQ(canvas.shown(), (Strings{"short", "long"}));  // the expired one a last time
    EXPECT_EQ(slots(), (Strings{"", "long", "", ""}));

    // The lowest free slot is taken, so the newer line stands above the older one.
    addStatusMessage("later", 50);  // fills the freed upper slot
    EXPECT_EQ(slots(), (Strings{"later", "long", "", ""}));
    paint();
    EXPECT_EQ(canvas.texts[1].y, 20 + 290 + 22);  // "long" stays on its line

    // "later" was added at 3 s and ends at 8 s, "long" ends at 5 s, and the clock now reads 13 s.
    // The first paint shows both and empties them; the second finds nothing.
    clock().advance(10'000);
    paint();
    EXPECT_EQ(canvas.shown(), (Strings{"later", "long"}));
    paint();
    EXPECT_TRUE(canvas.texts.empty());
}

TEST_F(StatusLine, ClearAndResetEmptyEverySlot) {
    addStatusMessage("a", 20);
    addStatusMessage("b", 20);
    clearStatusMessages();
    EXPECT_EQ(slots(), (Strings{"", "", "", ""}));
    addStatusMessage("c", 20);
    resetStatusMessages();
    EXPECT_EQ(slots(), (Strings{"", "", "", ""}));
}

TEST_F(StatusLine, SideLinesNameTheSideAndStartTheirTimeAtTheFirstPaintUnderADialog) {
    std::snprintf(g.Side[2].name, sizeof g.Side[2].name, "Lords");
    g.Side[2].const238 = 72;
    // No main screen on top: the 3 s run from the first paint.
    setSideStatusMessage(2, "hello", 30);
    EXPECT_EQ(sideStatusMessage(2), "Lords:  hello");
    // A minute passes before the first paint. Had the 3 s begun with the set call, the paint below
    // would have emptied the line.
    clock().advance(60'000);
    canvas.clear();
    drawSideStatusMessages(0, 5, 6, 30, 100);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 5 + 30);
    EXPECT_EQ(canvas.texts[0].y, 6 + 100 + 20 + 20 * 2);
    EXPECT_EQ(canvas.texts[0].colour, 72);
    EXPECT_EQ(sideStatusMessage(2), "Lords:  hello");  // still within its 3 s

    clock().advance(3000);
    canvas.clear();
    drawSideStatusMessages(0, 5, 6, 30, 100);
    EXPECT_EQ(canvas.texts.size(), 1u);  // drawn a last time
    EXPECT_EQ(sideStatusMessage(2), "");
}

// The name has no end mark, so reading must stop at its 32 characters. With the three of ":  "
// that makes the 35 compared here, and the text is cut where the line reaches kSideLineMax.
TEST_F(StatusLine, SideLinesAreBoundedWhateverTheNameAndText) {
    std::memset(g.Side[1].name, 'N', sizeof g.Side[1].name);  // no terminator
    const std::string text(300, 't');
    setSideStatusMessage(1, text.c_str(), 30);
    const std::string line = sideStatusMessage(1);
    EXPECT_EQ(line.size(), size_t(kSideLineMax));
    EXPECT_EQ(line.substr(0, 35), std::string(32, 'N') + ":  ");
    // Sides 8 and -1 are ignored; the loop below shows that neither call wrote into another side's
    // line.
    setSideStatusMessage(8, "outside", 30);
    setSideStatusMessage(-1, "outside", 30);
    for (int s = 0; s < kSides; ++s) {
        if (s == 1) continue;
        EXPECT_EQ(sideStatusMessage(s), "") << s;
    }
}

// Side 3 is only viewing while side 0 is on the move, yet its loss is kept. Taking the notices
// hands over all that is due and clears it, so the second take comes back empty.
TEST_F(StatusLine, LostArmiesOfTheViewingSideWaitForTheTick) {
    g.viewingSide = 3;
    g.currentSide = 0;
    noteArmiesLost(3, 2, 7, 9);
    deferSoundCue();
    DeferredNotices due = takeDeferredNotices();
    EXPECT_TRUE(due.armiesLost);
    EXPECT_EQ(due.side, 3);
    EXPECT_EQ(due.count, 2);
    EXPECT_EQ(due.x, 7);
    EXPECT_EQ(due.y, 9);
    EXPECT_TRUE(due.sound);
    due = takeDeferredNotices();  // taken once
    EXPECT_FALSE(due.armiesLost);
    EXPECT_FALSE(due.sound);

    noteArmiesLost(5, 1, 1, 1);  // neither viewing nor current: straight to the ticker
    EXPECT_FALSE(takeDeferredNotices().armiesLost);
}

TEST_F(StatusLine, TheDelayedShowIsDueAtItsDeadlineForAHumanSide) {
    g.currentSide = 0;
    g.Side[0].control = -1;
    // 5 tenths of a second put the deadline at 500 ms: nothing is due at 499, and it is due at
    // exactly 500. Asking too early does not use the request up.
    showSelectedStackLater(5);
    EXPECT_FALSE(takeDeferredNotices().showStack);
    clock().advance(499);
    EXPECT_FALSE(takeDeferredNotices().showStack);
    clock().advance(1);
    EXPECT_TRUE(takeDeferredNotices().showStack);
    EXPECT_FALSE(takeDeferredNotices().showStack);

    g.Side[0].control = 1;  // a computer side shows at once
    showSelectedStackLater(5);
    clock().advance(1000);
    EXPECT_FALSE(takeDeferredNotices().showStack);
}

using Copy = testenv::RecordingFrameCanvas::Copy;

TEST_F(StatusLine, TheFrameShowsTheCurrentSidesDiplomacyMarkWithTheOption) {
    // Frame 1 of bitmap 136 while another side changed a relation toward
    // the current side unseen; none without the option or a side in play.
    struct Case {
        const char* what;
        bool option;
        int side, changed;
        std::vector<Copy> copies;
    } const cases[] = {
        {"nothing new", true, 2, 0, {{136, 0, 0, 17, 17, 256, 449}}},
        {"a relation changed", true, 2, 1, {{136, 17, 0, 17, 17, 256, 449}}},
        {"no diplomacy", false, 2, 1, {}},
        {"no current side", true, -1, 1, {}},
        {"a side out of play", true, 3, 1, {}},
    };
    for (const Case& c : cases) {
        g.Options.byte[7] = c.option ? 0x08 : 0;
        g.currentSide = int16_t(c.side);
        for (int s = 0; s < kSides; ++s) {
            g.Side[s].playing = s != 3;
            g.Diplomacy[s].changed = uint8_t(c.changed);
        }
        // Hides the fixture's canvas, so each case starts with an empty record.
        testenv::RecordingFrameCanvas canvas;
        drawDiplomacyMark(0, 256, 449);
        EXPECT_EQ(canvas.copies, c.copies) << c.what;
    }
}

// A signed badge has room for one digit beside its sign, an unsigned one for two digits and no
// sign, so 12 signed and 100 unsigned leave the bare background. Glyphs are centred by their
// summed width within the 32 pixels: for -45 that is 11 + 10 = 21, and 100 + (32 - 21) / 2 = 105.
TEST(NumberBadge, GlyphsByValueAndForm) {
    struct Case {
        int value;
        bool highlighted, isSigned, withDigits;
        std::vector<Copy> glyphs;  // after the background
    };
    // Glyphs at y + 3 = 23, centred on x + 16 = 116.
    const Case cases[] = {
        {7, false, true, true, {{78, 132, 136, 10, 11, 106, 23}, {78, 102, 136, 10, 11, 116, 23}}},
        {-3, false, true, true, {{78, 142, 136, 10, 11, 106, 23}, {78, 61, 136, 10, 11, 116, 23}}},
        {12, false, true, true, {}},
        {-45, false, false, true, {{78, 71, 136, 11, 11, 105, 23}, {78, 82, 136, 10, 11, 116, 23}}},
        {100, false, false, true, {}},
        {-100, false, false, true, {}},
        {99, false, false, true, {{78, 122, 136, 10, 11, 106, 23}, {78, 122, 136, 10, 11, 116, 23}}},
        {1, true, false, true, {{78, 43, 153, 8, 11, 112, 23}}},
        {5, false, false, false, {}},
    };
    for (const Case& c : cases) {
        testenv::RecordingFrameCanvas canvas;
        drawNumberBadge(0, 100, 20, c.value, c.highlighted, c.isSigned, c.withDigits);
        // Must stop the test here when nothing was drawn, since copies[0] and begin() + 1 below
        // need at least the background.
        ASSERT_FALSE(canvas.copies.empty()) << c.value;
        EXPECT_EQ(canvas.copies[0], (Copy{78, 0, c.highlighted ? 153 : 136, 32, 17, 100, 20})) << c.value;
        const std::vector<Copy> glyphs(canvas.copies.begin() + 1, canvas.copies.end());
        EXPECT_EQ(glyphs, c.glyphs) << c.value;
    }
}

}  // namespace
