// Text entries, lists, sliders and the mark-up text box on the kit's demo
// popups 901-903: driven whole through the shell by scripted input, and
// drawn against golden pictures (palette indices).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/markup_box.h"
#include "engine/shell.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_entry.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;
using screentest::rec;
using screentest::recCursor;
using screentest::recDraw;
using screentest::recEvent;
using screentest::recNotify;

// What the popups' controls reported, as the program saw it then.
struct Seen {
    std::vector<std::string> entries;  // "30:Hello", "31:100"
    std::vector<std::string> keys;     // event 5 codes with both entry texts
    std::vector<int32_t> tops;         // the 902 list's first line, each time it changed
};
Seen& seen() {
    static Seen s;
    return s;
}

std::string entryText(int32_t id) {
    char text[256];
    xGetEntryText(id, text);
    return text;
}

void frameNotify(int32_t code) {
    recNotify(code);
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

uint16_t popupEvent(xcEvent* ev) {
    recEvent(ev);
    if (ev->type == xEV_TEXT_CHANGED) {
        // A numeric entry reports its number; the other a handle of its text.
        auto* entry = dynamic_cast<xcTextEntry*>(xScreenStack.xFindCtrl(ev->id));
        const char* text = entry && !entry->numeric ? xEntryTextFromHandle(ev->value) : nullptr;
        seen().entries.push_back(std::to_string(ev->id) + ":" + (text ? text : std::to_string(ev->value)));
    }
    if (ev->type == xEV_KEY)
        seen().keys.push_back(std::to_string(ev->id) + " " + entryText(30) + "|" + entryText(31));
    return 0;
}

// Each tick and move: the first line of popup 902's list when it changed.
void popupCursor(int32_t, int32_t, int32_t) {
    if (xScreenStack.xGetScreenId() != 902) return;
    auto* list = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(10));
    if (list && (seen().tops.empty() || seen().tops.back() != list->topLine)) seen().tops.push_back(list->topLine);
}

void popupRefresh(xcScreen*) {
    switch (xScreenStack.xGetScreenId()) {
        case 901:
            for (int32_t id : {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 90}) xSetCtrlState(id, 0);
            break;
        case 902:
            for (int i = 0; i < 50; ++i) xAddListLine(10, ("Town " + std::to_string(i)).c_str());
            xSetCtrlState(20, 0);
            break;
        default: break;
    }
    xScreenStack.xRedrawDirty();
}

uint16_t pageEvent(xcEvent* ev) {
    recEvent(ev);
    if (ev->type == xEV_ACTIVATED && ev->id >= 901 && ev->id <= 903)
        xScreenStack.xOpenPopup(ev->id, popupEvent, popupRefresh, popupCursor, frameNotify, recDraw, -1, -1, -1, 0);
    return 0;
}

void pageRefresh(xcScreen*) {
    for (int32_t id : {901, 902, 903, 904}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

int openDemo() {
    xResFile.xSetName("DATA\\THN3.RES");
    if (uint16_t r = xTavr.xOpenDefault()) return r;
    xPalette.xLoad("THN3.PAL", 0);
    return xScreenStack.xOpenScreen(900, pageEvent, pageRefresh, recCursor, recNotify, recDraw, -1);
}
int yes() { return 1; }
void nothing() {}

class KitControls : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        seen() = Seen{};
    }
    void run(const std::string& script) { runShell(script, yes, openDemo, nothing); }
};

TEST_F(KitControls, TypingIntoTheEntriesKeepsToTheirLengthAndRange) {
    // Popup 901 lies at (100, 60): entry 30 at (120, 200), entry 31 at (340, 200).
    run("wait 500\nclick 320 154\nwait 200\nclick 200 210\ntext Hello\nwait 100\nchar 8\nwait 100\nchar 9\n"
        "text 0\nwait 100\nchar 8\nwait 100\ntext 9999\nwait 100\nkey 38\nwait 100\nclick 380 210\ntext 7\n"
        "wait 300\nclose\n");
    // A text entry's event carries a handle: the text is read when the event
    // is, here after the whole word was typed. A numeric entry's carries its
    // number: 0 and the empty text raised to 1, 999 lowered to 100.
    EXPECT_EQ(seen().entries, (std::vector<std::string>{"30:Hello", "30:Hello", "30:Hello", "30:Hello", "30:Hello",
                                                        "30:Hell", "31:1", "31:1", "31:9", "31:99", "31:100"}));
    // The fourth digit was refused and went on as a key; so did a digit
    // typed into the full entry after pressing it again. The Up key was not
    // typed into the entry: the vertical slider took it.
    EXPECT_EQ(seen().keys, (std::vector<std::string>{"57 Hell|999", "55 Hell|999"}));
    for (const xcEvent& e : rec().events()) EXPECT_FALSE(e.type == xEV_KEY && e.id == 128);
}

TEST_F(KitControls, AListOfFiftyLinesScrollsBySliderMouseAndKeys) {
    // Popup 902 lies at (170, 100): its list at (190, 140), ten rows of 18
    // pixels; its slider at (430, 140), 16 x 182, the thumb 14 high.
    run("wait 500\nclick 320 194\nwait 200\n"
        // drag the thumb to the bottom
        "down left 437 145\nwait 50\nmove 437 400\nwait 150\nup left 437 400\nwait 200\n"
        // hold the track above the thumb: it pages up to the pointer
        "down left 437 200\nwait 1000\nup left 437 200\nwait 200\n"
        // Down, Page Down, Home, End, Up
        "key 40\nwait 200\nkey 34\nwait 200\nkey 36\nwait 200\nkey 35\nwait 200\nkey 38\nwait 200\n"
        // a line selected, activated, right-clicked
        "click 240 186\nwait 100\nclick 240 186\nwait 500\nrclick 240 204\nwait 200\nclose\n");
    EXPECT_EQ(seen().tops, (std::vector<int32_t>{0, 40, 31, 22, 13, 14, 23, 0, 40, 39}));
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (const xcEvent& e : rec().events()) {
        if (e.type == xEV_SLIDER) ADD_FAILURE() << "the linked slider posted event 8";
        if (e.type == xEV_LINE_SELECTED || e.type == xEV_LINE_ACTIVATED || e.type == xEV_LINE_RIGHT_CLICKED) {
            lines.push_back({e.type, e.value});
            EXPECT_EQ(e.id, 10);
            EXPECT_EQ(e.x, 240);
            EXPECT_EQ(e.localX, 70);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::pair<int32_t, int32_t>>{
                         {xEV_LINE_SELECTED, 41}, {xEV_LINE_ACTIVATED, 41}, {xEV_LINE_RIGHT_CLICKED, 42}}));
}

void fillEveryControl(xcScreen* s) {
    screentest::recRefresh(s);
    for (int32_t id : {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 90}) xSetCtrlState(id, 0);
    xSetRadioOn(22);
    xSetCtrlText(50, "An auto label");
    for (int i = 0; i < 12; ++i) xAddListLine(70, ("Line " + std::to_string(i)).c_str());
    xAddListLine(72, nullptr);
    for (int i = 0; i < 6; ++i) xAddListLine(72, "");
    xSetEntryText(30, "Typed text");
    xSetEntryText(31, "42");
    xSetSliderPos(60, 7);
    xSetSliderPos(61, 20);
    xSetTextBoxText(80, "~C~ A ~COL~<35> mark-up ~COL~<27> text box.");
    xScreenStack.xRedrawDirty();
}

// The demo popup's own pictures: the callback frame as a tile, the row
// list's rows as swatches of a side's colours.
void paintRows(int32_t id, int32_t x, int32_t y, int32_t line) {
    if (id == 41) xFillRect(x, y, 40, 40, 140);
    if (id == 72)
        for (int32_t i = 0; i < 8; ++i) xFillRect(x + i * 18, y + 3, 16, 13, 140 + (line % 8) * 8 + i);
}

TEST_F(KitControls, EveryControlOfPopup901Draws) {
    openEngine(480, 400);
    ASSERT_EQ(xScreenStack.xOpenScreen(900, recEvent, pageRefresh, recCursor, recNotify, recDraw, -1), 0);
    ASSERT_EQ(
        xScreenStack.xOpenPopup(901, recEvent, fillEveryControl, recCursor, frameNotify, paintRows, -1, -1, -1, 0), 0);
    xActivateEntry(30);
    xSetListSel(70, 4);
    xListMouseDown(20 + 300, 20 + 236 + 1 + 19 + 5, 0, 0);  // row 1 of the row list
    auto* slider = dynamic_cast<xcSlider*>(xScreenStack.xFindCtrl(71));
    ASSERT_NE(slider, nullptr);
    slider->xSetValue(3);
    compareGolden("controls_popup901");
}

// Pictures of the test's own for the mark-up text: a keyed disc and an
// opaque banner.
int disc(int x, int y) {
    int dx = x - 16, dy = y - 16;
    return dx * dx + dy * dy < 200 ? 140 + (x + y) / 6 : 11;
}
int banner(int x, int y) { return y < 2 || y > 13 ? 37 : 28 + x / 12; }

void buttonsRefresh(xcScreen*) {
    for (int32_t id : {20, 21, 22}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

TEST_F(KitControls, AMarkupTextFlowsOverPagesWithFontsColoursAlignmentAndPictures) {
    openEngine(400, 300);
    pictureFor(0, "PICTS/MUDISC", 32, 32, disc);
    pictureFor(0, "PICTS/MUBANNER", 96, 16, banner);
    ASSERT_EQ(xScreenStack.xOpenScreen(900, recEvent, pageRefresh, recCursor, recNotify, recDraw, -1), 0);
    ASSERT_EQ(xScreenStack.xOpenPopup(903, recEvent, buttonsRefresh, recCursor, frameNotify, recDraw, -1, -1, -1, 0),
              0);
    const char* text =
        "~C~ ~F~<1> ~COL~<35> Chronicle ~F~<3> ~COL~<229> ~B~ ~P~ "
        "~TL~<PICTS\\MUDISC.BMP><40,36> ~J~ The first words flow beside a keyed picture at the left, and the "
        "lines are stretched to both edges until the picture ends and the lines take the whole width again. ~P~ "
        "~R~ ~F~<2> A right-aligned line ~F~<3> ~P~ ~GC~<PICTS\\MUBANNER.BMP><96,20> ~C~ Centred below a "
        "banner. ~P~ ~L~ ~COL~<140> Red ~COL~<188> blue ~COL~<229> and back. ~PAGE~ "
        "~TR~<PICTS\\MUDISC.BMP><40,36> ~J~ Page two begins at the top, with a picture at the right this "
        "time; the words flow to its left. ~S~<3> ~M~<1> These codes show nothing. ~E~ ~E~ ~L~ Two line ends "
        "left an empty line above this one.";
    xSetTextBoxText(10, text);
    auto* box = dynamic_cast<xcMarkupText*>(xScreenStack.xFindCtrl(10));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pageCount, 2);
    compareGolden("markup_page1");
    xScrollTextBoxDown(10);
    EXPECT_EQ(box->page, 1);
    compareGolden("markup_page2");
    xScrollTextBoxDown(10);
    EXPECT_EQ(box->page, 1) << "no page past the last";
}

}  // namespace
