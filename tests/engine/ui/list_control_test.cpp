// List controls: lines and their store, the linked slider, scrolling,
// presses and their events, partial and full drawing, row lists painted by
// the screen, and the flat services.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

constexpr int16_t kBack = 70, kSel = 71, kFrame = 72, kText = 73, kSelText = 74;

// A list box at (10, 10) with ten rows of 10 pixels, scrolled by slider 2.
xListBoxRecord listBox(int32_t id, int32_t sliderId, int32_t rows = 10) {
    xListBoxRecord r{};
    r.id = id;
    r.x = 10;
    r.y = 10;
    r.width = 100;
    r.height = rows * 10 + 2;
    r.active = 1;
    r.sliderId = sliderId;
    r.visibleRows = rows;
    r.rowHeight = 10;
    r.fontId = 1;
    r.backColour = kBack;
    r.selColour = kSel;
    r.textColour = kText;
    r.selTextColour = kSelText;
    r.frameColour = kFrame;
    return r;
}

xSliderRecord vslider(int32_t id) {
    xSliderRecord r{};
    r.id = id;
    r.x = 110;
    r.y = 10;
    r.width = 12;
    r.height = 102;
    r.enabled = 1;
    r.maximum = 1;
    r.arrowKeys = r.pageKeys = 1;
    r.faceColour = 50;
    r.lightColour = 51;
    r.darkColour = 52;
    r.frameColour = 53;
    return r;
}

std::vector<std::string>& rowCalls() {
    static std::vector<std::string> calls;
    return calls;
}
void rowDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    rowCalls().push_back(std::to_string(id) + ":" + std::to_string(x) + "," + std::to_string(y) + ":" +
                         std::to_string(line));
}

class ListCtrl : public ScreenTest {
protected:
    // Page 1: list box 1 with slider 2 and, under the list, a button 3;
    // page 2: row list 5 with four rows and no slider.
    void SetUp() override {
        ScreenTest::SetUp();
        rowCalls().clear();
        Resources r;
        r.page(1, 1, 160, 120);
        r.lists[1]
            .add(xCTRL_VSLIDER, vslider(2))
            .add(xCTRL_LIST_BOX, listBox(1, 2))
            .add(xCTRL_TEXT_BUTTON, textButton(3, 10, 10, 100, 102));
        r.page(2, 2, 160, 120);
        xRowListRecord row{};
        row.id = 5;
        row.x = 10;
        row.y = 10;
        row.width = 100;
        row.height = 82;
        row.active = 1;
        row.visibleRows = 4;
        row.rowHeight = 20;
        row.backColour = kBack;
        row.selColour = kSel;
        row.frameColour = kFrame;
        r.lists[2].add(xCTRL_ROW_LIST, row);
        useResources(r);
        ASSERT_EQ(xScreenStack.xOpenScreen(1, onEvent, onRefresh, nullptr, onNotify, rowDraw, -1), 0);
        xSetCtrlState(3, 0);
        drain();
    }
    xcListBox* list() { return element<xcListBox>(1); }
    xcSlider* slider() { return element<xcSlider>(2); }
    void fill(int n, int from = 0) {
        for (int i = from; i < from + n; ++i) xAddListLine(1, ("Line " + std::to_string(i)).c_str());
    }
    // The pointer on row r of the list, in screen coordinates.
    static int32_t rowY(int r) { return 10 + 1 + r * 10 + 4; }
};

TEST_F(ListCtrl, FiftyLinesScrollWithTheirSliderWhichPostsNothing) {
    EXPECT_EQ(slider()->linkedList, list()) << "linked when the screen loaded";
    EXPECT_EQ(list()->slider, slider());
    EXPECT_EQ(slider()->enabled, 0) << "the link disables the slider";
    fill(50);
    EXPECT_EQ(slider()->enabled, 1);
    EXPECT_EQ(slider()->minimum, 0);
    EXPECT_EQ(slider()->maximum, 40);
    EXPECT_EQ(slider()->step, 9) << "a page is the rows in view less one";
    EXPECT_EQ(list()->shownRows, 10);

    // The thumb dragged to the end shows the last page.
    slider()->draw();
    int32_t tx = 0, ty = 0, tw = 0, th = 0;
    slider()->xGetThumbRect(&tx, &ty, &tw, &th);
    ASSERT_EQ(xSliderPress(tx + 2, ty + 2), 1);
    xSliderDrag(tx + 2, 200);
    xSliderRelease(tx + 2, 200);
    EXPECT_EQ(list()->topLine, 40);
    EXPECT_EQ(list()->lastLine, 49);
    // Keys go to the slider, which moves the list.
    const struct {
        int32_t key;
        int16_t top;
    } keys[] = {{129, 40}, {128, 39}, {132, 30}, {136, 0}, {133, 9}, {137, 40}};
    for (const auto& k : keys) {
        EXPECT_EQ(xSliderKey(k.key), 1);
        EXPECT_EQ(list()->topLine, k.top) << k.key;
        EXPECT_EQ(slider()->value, k.top);
    }
    for (const xcEvent& e : drain()) EXPECT_NE(e.type, xEV_SLIDER) << "a linked slider posts no event 8";

    // The list's own first line moves the slider, held to the lines.
    list()->xSetTopLine(1000);
    EXPECT_EQ(list()->topLine, 40);
    list()->xSetTopLine(-5);
    EXPECT_EQ(list()->topLine, 0);
    EXPECT_EQ(slider()->value, 0);
    list()->xScrollToLine(25);
    EXPECT_EQ(list()->topLine, 20) << "centred";
    list()->xScrollToLine(22);
    EXPECT_EQ(list()->topLine, 20) << "in view: no scroll";
}

// The mouse wheel over a list, or over its slider, moves the first line
// three lines a notch (up for a turn away), held to the lines; the slider
// follows without an event. Elsewhere the wheel is not taken.
TEST_F(ListCtrl, TheMouseWheelScrollsTheListUnderThePointer) {
    fill(50);
    const struct {
        int32_t x, y, notches;
        int taken;
        int16_t top;
    } turns[] = {
        {30, rowY(3), -2, 1, 6}, {30, rowY(0), -20, 1, 40}, {30, rowY(9), 1, 1, 37},
        {115, 50, 50, 1, 0},     {140, 50, -1, 0, 0},       {115, 50, 0, 1, 0},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(std::to_string(t.x) + "," + std::to_string(t.y) + " by " + std::to_string(t.notches));
        EXPECT_EQ(xListWheel(t.x, t.y, t.notches), t.taken);
        EXPECT_EQ(list()->topLine, t.top);
        EXPECT_EQ(slider()->value, t.top);
    }
    for (const xcEvent& e : drain()) EXPECT_NE(e.type, xEV_SLIDER);
    // Drawn at once: the first line in view is the one the wheel brought.
    xListWheel(30, rowY(0), -1);
    char line[64] = {};
    list()->xGetLine(list()->topLine, line);
    EXPECT_STREQ(line, "Line 3");
    EXPECT_EQ(list()->redraw, 0) << "drawn, not left for later";
}

TEST_F(ListCtrl, TheSliderComesOnWhenTheLinesOutgrowTheView) {
    fill(10);
    EXPECT_EQ(slider()->enabled, 0);
    fill(1, 10);
    EXPECT_EQ(slider()->enabled, 1);
    EXPECT_EQ(slider()->maximum, 1);
    // A list shorter than its view shows line 0 whatever is asked.
    xClearList(1);
    fill(3);
    list()->xSetTopLine(2);
    EXPECT_EQ(list()->topLine, 0);
}

TEST_F(ListCtrl, NoMoreThanAThousandLines) {
    fill(1000);
    EXPECT_EQ(list()->count, 1000);
    EXPECT_STREQ(xGetListText(1, 999), "Line 999");
    slider()->xSetRange(0, 5, 1);
    xAddListLine(1, "one too many");
    EXPECT_EQ(list()->count, 1000);
    EXPECT_EQ(slider()->maximum, 5) << "the refused line does not touch the slider";
    xAddListLine(1, nullptr);
    EXPECT_EQ(slider()->maximum, 990) << "a null line brings the slider up to date";
}

TEST_F(ListCtrl, PressesSelectActivateAndRightClickLines) {
    fill(5);
    drain();
    // Row 2: selected, event 7 with the window's and the local position.
    EXPECT_EQ(xListMouseDown(30, rowY(2), 0, 0), 1);
    EXPECT_EQ(xGetListSel(1), 2);
    auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, xEV_LINE_SELECTED);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[0].value, 2);
    EXPECT_EQ(events[0].x, 30);
    EXPECT_EQ(events[0].localY, rowY(2));
    // A single press on the selected line does nothing; a double click
    // activates it.
    EXPECT_EQ(xListMouseDown(30, rowY(2), 0, 0), 1);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(xListMouseDown(30, rowY(2), 1, 0), 1);
    EXPECT_EQ(types(drain()), (std::vector<int32_t>{xEV_LINE_ACTIVATED}));
    // A double click on another line selects it: 7, not 9.
    EXPECT_EQ(xListMouseDown(30, rowY(4), 1, 0), 1);
    events = drain();
    EXPECT_EQ(types(events), (std::vector<int32_t>{xEV_LINE_SELECTED}));
    EXPECT_EQ(events[0].value, 4);
    // The right button reports the line and leaves the selection.
    EXPECT_EQ(xListMouseDown(30, rowY(1), 0, 1), 1);
    events = drain();
    EXPECT_EQ(types(events), (std::vector<int32_t>{xEV_LINE_RIGHT_CLICKED}));
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(xGetListSel(1), 4);
    // Below the last row the press is taken with nothing done.
    EXPECT_EQ(xListMouseDown(30, rowY(7), 0, 0), 1);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(xListMouseDown(130, 50, 0, 0), 0) << "off every list";
}

TEST_F(ListCtrl, ASelectionRepaintsOnlyItsTwoRows) {
    fill(5);
    list()->draw();
    // Row 0 of line 0 carries the text colour; nothing selected yet.
    xListMouseDown(30, rowY(1), 0, 0);
    EXPECT_EQ(screenAt(12, rowY(1)), kSel);
    // A mark painted into row 3 survives the next selection change.
    xFillRect(100, rowY(3), 2, 2, 99);
    xListMouseDown(30, rowY(2), 0, 0);
    EXPECT_EQ(screenAt(12, rowY(1)), kBack);
    EXPECT_EQ(screenAt(12, rowY(2)), kSel);
    EXPECT_EQ(screenAt(100, rowY(3)), 99);
    // Scrolling repaints the whole list.
    list()->xSetTopLine(1);
    EXPECT_EQ(list()->topLine, 0) << "five lines fit";
    list()->fullRedraw = 1;
    list()->draw();
    EXPECT_EQ(screenAt(100, rowY(3)), kBack);
    EXPECT_EQ(screenAt(10, 10), kFrame);
    // The selected line's text in its own colour, the others in theirs.
    bool selText = false, text = false;
    for (int x = 16; x < 100; ++x) {
        selText = selText || screenAt(x, rowY(2)) == kSelText;
        text = text || screenAt(x, rowY(3)) == kText;
    }
    EXPECT_TRUE(selText);
    EXPECT_TRUE(text);
}

// A line wider than its row is cut to it and closed by dots: no pixel of
// its text on the frame, past it, or on the slider beside the list, for the
// selected line as for the others.
TEST_F(ListCtrl, ALineWiderThanItsRowStaysInsideTheFrame) {
    const std::string wide = "The Siege of the Northern Fortre";
    ASSERT_GT(xGetTextWidth(wide.c_str(), 1), 100) << "the line must be wider than the list";
    xAddListLine(1, wide.c_str());
    xAddListLine(1, wide.c_str());
    xSetListSel(1, 1);
    list()->fullRedraw = 1;
    list()->draw();
    for (int r = 0; r < 2; ++r) {
        for (int y = rowY(r) - 4; y < rowY(r) + 6; ++y) {
            EXPECT_EQ(screenAt(109, y), kFrame) << "the right frame at row " << r << ", y " << y;
            for (int x = 110; x < 122; ++x) {
                const int c = screenAt(x, y);
                EXPECT_TRUE(c != kText && c != kSelText) << "text at " << x << "," << y;
            }
        }
        bool inked = false;
        for (int x = 16; x < 108; ++x) inked = inked || screenAt(x, rowY(r)) == (r == 1 ? kSelText : kText);
        EXPECT_TRUE(inked) << "row " << r << " still shows its text";
    }
    EXPECT_STREQ(xGetListText(1, 0), wide.c_str()) << "the stored line is whole";
    const std::string shown = xFitTextToWidth(wide, 1, 100 - 8);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LE(xGetTextWidth(shown.c_str(), 1), 92);
}

TEST_F(ListCtrl, LinesAreShortenedToTheLineLengthAtAWordAndALengthChangeDropsThem) {
    // 43 characters in a list of 32: the whole words that fit with the dots.
    xAddListLine(1, "An entry of more than thirty-two characters");
    EXPECT_STREQ(xGetListText(1, 0), "An entry of more than...");
    xAddListLine(1, "Second");
    xSetListSel(1, 1);
    EXPECT_STREQ(xGetListText(1, 0x8000), "Second");
    EXPECT_STREQ(xGetListText(1, 7), "");
    EXPECT_STREQ(xGetListText(9, 0), "") << "no such list";
    xAddListLine(1, "An entry of exactly thirty-two c");
    EXPECT_STREQ(xGetListText(1, 2), "An entry of exactly thirty-two c") << "32 characters fit whole";
    EXPECT_EQ(xGetListSel(9), -1);
    list()->xSetLineLength(5);
    EXPECT_EQ(list()->count, 0);
    EXPECT_EQ(xGetListSel(1), -1);
    xAddListLine(1, "abcdefgh");
    EXPECT_STREQ(xGetListText(1, 0), "ab...") << "one word longer than a line";
    // Long lines: 16000 / 201 = 79 to a block, so 200 lines take three.
    list()->xSetLineLength(200);
    EXPECT_EQ(list()->linesPerBlock, 79);
    fill(200);
    EXPECT_STREQ(xGetListText(1, 78), "Line 78");
    EXPECT_STREQ(xGetListText(1, 79), "Line 79");
    EXPECT_STREQ(xGetListText(1, 199), "Line 199");
    char out[201];
    EXPECT_EQ(list()->xGetLine(199, out), 9);
    EXPECT_EQ(list()->xGetLine(200, out), 0);
    EXPECT_EQ(list()->xGetLine(-1, out), 0);
    list()->xSetLineLength(0);
    EXPECT_EQ(list()->lineLength, 1) << "a line holds at least one character";
}

TEST_F(ListCtrl, ARefilledListKeepsItsFirstLineAndRowsPastItsLinesAreEmpty) {
    fill(50);
    list()->xSetTopLine(30);
    xClearList(1);
    EXPECT_EQ(list()->topLine, 30);
    fill(5);
    list()->draw();
    // Rows in view lie past the five lines: drawn empty, pressed for nothing.
    EXPECT_EQ(screenAt(12, rowY(0)), kBack);
    drain();
    EXPECT_EQ(xListMouseDown(30, rowY(0), 0, 0), 1);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(xGetListSel(1), -1);
    list()->xSetTopLine(0);
    EXPECT_EQ(list()->topLine, 0);
    EXPECT_EQ(xListMouseDown(30, rowY(0), 0, 0), 1);
    EXPECT_EQ(xGetListSel(1), 0);
}

TEST_F(ListCtrl, RowListsHaveTheScreenPaintEachRowInView) {
    ASSERT_EQ(xScreenStack.xOpenScreen(2, onEvent, onRefresh, nullptr, onNotify, rowDraw, -1), 0);
    auto* rows = element<xcRowList>(5);
    ASSERT_NE(rows, nullptr);
    rows->xAddRows(0);
    EXPECT_EQ(rows->count, 0);
    rows->xAddRows(6);
    EXPECT_EQ(rows->count, 6);
    EXPECT_EQ(rows->shownRows, 4);
    rowCalls().clear();
    rows->draw();
    EXPECT_EQ(rowCalls(), (std::vector<std::string>{"5:16,11:0", "5:16,31:1", "5:16,51:2", "5:16,71:3"}));
    rows->xSetTopLine(2);
    rowCalls().clear();
    rows->draw();
    EXPECT_EQ(rowCalls().front(), "5:16,11:2");
    EXPECT_EQ(rowCalls().back(), "5:16,71:5");
    // A selection repaints the two rows.
    xListMouseDown(20, 35, 0, 0);
    EXPECT_EQ(xGetListSel(5), 3);
    rowCalls().clear();
    xListMouseDown(20, 55, 0, 0);
    EXPECT_EQ(rowCalls(), (std::vector<std::string>{"5:16,31:3", "5:16,51:4"}));
    xAddListLine(5, "ignored text");
    EXPECT_EQ(rows->count, 7);
}

}  // namespace
