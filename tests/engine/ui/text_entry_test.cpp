// Text entries: typing with the length, width and numeric limits, the event
// value and its handle, word wrapping, the caret, focus and Tab, and the flat
// services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/shell.h"
#include "engine/ui/ctrl_services.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_entry.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

constexpr int16_t kFace = 40, kCaret = 41, kBlink = 42, kText = 43;

struct EntryShape {
    int32_t x = 4, y = 4, width = 100, height = 18;
    int32_t tabOrder = 0, maxLength = 30;
    int32_t numeric = 0, minimum = 0, maximum = 0;
};

xTextEntryRecord entry(int32_t id, const EntryShape& s) {
    xTextEntryRecord r{};
    r.id = id;
    r.x = s.x;
    r.y = s.y;
    r.visible = 1;
    r.width = s.width;
    r.height = s.height;
    r.tabOrder = s.tabOrder;
    r.faceColour = kFace;
    r.frameColour = 44;
    r.textColour = kText;
    r.caretColour = kCaret;
    r.caretBlinkColour = kBlink;
    r.fontId = 1;
    r.maxLength = s.maxLength;
    r.numeric = s.numeric;
    r.minimum = s.minimum;
    r.maximum = s.maximum;
    return r;
}

class Entry : public ScreenTest {
protected:
    // A page of the given entries, ids from 1, each put in state 0.
    void openWith(const std::vector<EntryShape>& shapes) {
        Resources r;
        r.page(1, 1, 160, 120);
        for (size_t i = 0; i < shapes.size(); ++i) r.lists[1].add(xCTRL_TEXT_ENTRY, entry(int32_t(i + 1), shapes[i]));
        useResources(r);
        ASSERT_EQ(openPage(1), 0);
        for (size_t i = 0; i < shapes.size(); ++i) xSetCtrlState(int32_t(i + 1), 0);
        xScreenStack.xRedrawDirty();
        drain();
    }
    xcTextEntry* get(int32_t id) { return element<xcTextEntry>(id); }
    // Types each character as the shell hands typed characters on; '\b'
    // is Backspace. The keys taken, as "1" and "0".
    std::string type(const std::string& keys) {
        std::string taken;
        for (unsigned char c : keys) taken += xInput.xKey(c, 1) ? '1' : '0';
        return taken;
    }
    std::vector<xcEvent> textEvents() {
        std::vector<xcEvent> out;
        for (const xcEvent& e : drain())
            if (e.type == xEV_TEXT_CHANGED) out.push_back(e);
        return out;
    }
};

TEST_F(Entry, TypingKeepsToTheLengthWidthAndNumericLimits) {
    const int32_t w3 = xGetTextWidth("WWW", 1);
    struct Case {
        const char* what;
        EntryShape shape;
        std::string keys;
        std::string taken;
        const char* text;
        int32_t lastValue;  // numeric entries; -1 checks the handle instead
    };
    EntryShape numeric;
    numeric.numeric = 1;
    numeric.minimum = 1;
    numeric.maximum = 100;
    numeric.maxLength = 3;
    EntryShape five;
    five.maxLength = 5;
    EntryShape narrow;
    narrow.width = w3 + 15;  // room for three W
    EntryShape narrowNumeric = narrow;
    narrowNumeric.numeric = 1;
    narrowNumeric.maximum = 1000000;
    narrowNumeric.width = xGetTextWidth("00", 1) + 15;
    const Case cases[] = {
        {"0 is raised to the minimum", numeric, "0", "1", "0", 1},
        {"999 is lowered to the maximum, the text stays", numeric, "999", "111", "999", 100},
        {"a fourth digit and a minus sign are refused", numeric, "12-34", "11010", "123", 100},
        {"letters are not digits", numeric, "a5", "01", "5", 5},
        {"the length limit", five, "abcdefg", "1111100", "abcde", -1},
        {"Backspace drops the last character", five, "ab\bc", "1111", "ac", -1},
        {"Backspace on an empty entry is refused", five, "\b", "0", "", -1},
        {"control characters and DEL are refused, cp1252 letters typed", five, "\x07\x7f\xe9", "001", "\xe9", -1},
        {"the width limit before the length limit", narrow, "WWWW", "1110", "WWW", -1},
        {"a numeric entry keeps to its width too", narrowNumeric, "0000", "1100", "00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWith({c.shape});
        get(1)->xActivate();
        EXPECT_EQ(type(c.keys), c.taken);
        EXPECT_STREQ(get(1)->text, c.text);
        auto events = textEvents();
        EXPECT_EQ(events.size(), size_t(std::count(c.taken.begin(), c.taken.end(), '1')));
        if (events.empty()) continue;
        EXPECT_EQ(events.back().id, 1);
        EXPECT_EQ(events.back().x, -1);
        EXPECT_EQ(events.back().localY, -1);
        if (c.lastValue >= 0) {
            EXPECT_EQ(events.back().value, c.lastValue);
        } else {
            const char* viaHandle = xEntryTextFromHandle(events.back().value);
            ASSERT_NE(viaHandle, nullptr);
            EXPECT_STREQ(viaHandle, c.text);
        }
    }
}

TEST_F(Entry, TheEventHandleOutlivesNoEntryAndNumbersSaturate) {
    EntryShape big;
    big.numeric = 1;
    big.minimum = -5;
    big.maximum = 2000000000;
    big.maxLength = 30;
    big.width = 150;
    EntryShape wide = big;  // room for 25 digits, running off the screen
    wide.y = 40;
    wide.width = 300;
    openWith({EntryShape{}, big, wide});
    get(1)->xActivate();
    type("x");
    int32_t handle = textEvents().at(0).value;
    EXPECT_EQ(handle, get(1)->handle);
    EXPECT_NE(get(1)->handle, get(2)->handle);
    // A number past the 32-bit range is the maximum, not an overflow, also
    // one past the 64-bit range (25 digits).
    get(2)->xActivate();
    type("99999999999999");
    EXPECT_EQ(textEvents().back().value, 2000000000);
    get(3)->xActivate();
    const std::string digits25(25, '2');
    int32_t last = 0;
    for (char c : digits25) {  // read as typed: the queue holds fewer events
        type(std::string(1, c));
        last = textEvents().back().value;
    }
    ASSERT_STREQ(get(3)->text, digits25.c_str());
    EXPECT_EQ(last, 2000000000);
    xScreenStack.xCloseScreen();
    EXPECT_EQ(xEntryTextFromHandle(handle), nullptr) << "the entry is gone";
}

TEST_F(Entry, FocusCaretBlinkAndEscape) {
    EntryShape a, b;
    b.y = 40;
    openWith({a, b});
    // A press on an entry in state 0 starts its editing.
    EXPECT_EQ(xInput.xLeftDown(10, 10, 0), 1);
    xInput.xLeftUp(10, 10, 0);
    EXPECT_EQ(get(1)->editing, 1);
    EXPECT_EQ(xInput.focus, get(1));
    // The caret: 6 pixels wide after the text, caretColour first.
    const int32_t caretX = 4 + 6;
    EXPECT_EQ(screenAt(caretX, 4 + 3), kCaret);
    EXPECT_EQ(screenAt(caretX + 5, 4 + 3), kCaret);
    EXPECT_EQ(screenAt(caretX + 6, 4 + 3), kFace);
    // Every fourth tick the blink step draws the phase and flips it.
    for (int i = 0; i < 3; ++i) xInput.xTick(0);
    EXPECT_EQ(screenAt(caretX, 7), kCaret);
    xInput.xTick(0);
    EXPECT_EQ(screenAt(caretX, 7), kCaret) << "phase 0 drawn, then flipped";
    for (int i = 0; i < 4; ++i) xInput.xTick(0);
    EXPECT_EQ(screenAt(caretX, 7), kBlink);
    // Typing moves the caret past the text.
    type("ii");
    const int32_t moved = 4 + 6 + xGetTextWidth("ii", 1);
    EXPECT_EQ(screenAt(moved, 7), kCaret);
    EXPECT_NE(screenAt(caretX, 7), kCaret);

    // Pressing the other entry ends this one's editing.
    xInput.xLeftDown(10, 45, 0);
    xInput.xLeftUp(10, 45, 0);
    EXPECT_EQ(get(1)->editing, 0);
    EXPECT_EQ(get(2)->editing, 1);
    EXPECT_NE(screenAt(moved, 7), kCaret) << "the caret left with the focus";
    // Escape ends editing; the keys then go elsewhere.
    EXPECT_EQ(xInput.xKey(27, 1), 1);
    EXPECT_EQ(get(2)->editing, 0);
    EXPECT_EQ(xInput.focus, nullptr);
    EXPECT_EQ(xInput.xKey('a', 1), 0);
    EXPECT_STREQ(get(2)->text, "");
    // An entry that is not in state 0 or 3 is not activated by a press.
    xSetCtrlState(1, xSTATE_DISABLED);
    xInput.xLeftDown(10, 10, 0);
    xInput.xLeftUp(10, 10, 0);
    EXPECT_EQ(get(1)->editing, 0);
}

// Escape in an entry only ends the typing; in one that passes it on (a
// prompt's entry) the same press then reaches the screen's Cancel, its hot
// key 27, so one press cancels the prompt.
TEST_F(Entry, EscapeGoesOnToTheCancelOnlyFromAnEntryThatPassesItOn) {
    for (const bool passes : {false, true}) {
        SCOPED_TRACE(passes ? "passes Escape on" : "keeps Escape");
        Resources r;
        r.page(1, 1, 160, 120);
        r.lists[1].add(xCTRL_TEXT_ENTRY, entry(1, EntryShape{}));
        r.lists[1].add(xCTRL_TEXT_BUTTON, textButton(2, 4, 60, 60, 20, 27));
        useResources(r);
        ASSERT_EQ(openPage(1), 0);
        xSetCtrlState(1, 0);
        xSetCtrlState(2, 0);
        xSetEntryPassesEscape(1, passes);
        get(1)->xActivate();
        type("ab");
        drain();
        int presses = 0;
        for (int k = 0; k < 2 && presses == 0; ++k) {
            EXPECT_EQ(xInput.xKey(27, 1), 1);
            EXPECT_EQ(get(1)->editing, 0);
            for (const xcEvent& e : drain()) presses += e.type == xEV_ACTIVATED && e.id == 2;
            if (presses) {
                EXPECT_EQ(k, passes ? 0 : 1) << "the press that reached the Cancel";
            }
        }
        EXPECT_EQ(presses, 1);
        EXPECT_STREQ(get(1)->text, "ab");
    }
}

TEST_F(Entry, KeyPressesAreNotTypedCharacters) {
    openWith({EntryShape{}});
    get(1)->xActivate();
    // Up and F11 have the codes of two cp1252 characters: only a typed
    // character reaches the entry.
    EXPECT_EQ(xInput.xKey(128, 0), 0);
    EXPECT_EQ(xInput.xKey(147, 0), 0);
    EXPECT_STREQ(get(1)->text, "");
    EXPECT_EQ(xInput.xKey(128, 1), 1);
    EXPECT_STREQ(get(1)->text, "\x80");
}

// Home and End typed in an entry beside a slider that answers them (the
// new-scenario popup's folder name and map size) stay with the entry: the
// slider moves only while no entry is typed in.
TEST_F(Entry, TheKeysOfALineStayWithTheEntryBeingTypedIn) {
    Resources r;
    r.page(1, 1, 160, 120);
    r.lists[1].add(xCTRL_TEXT_ENTRY, entry(1, EntryShape{}));
    xSliderRecord slider{};
    slider.id = 2;
    slider.x = 4;
    slider.y = 60;
    slider.width = 100;
    slider.height = 12;
    slider.enabled = 1;
    slider.maximum = 5;
    slider.arrowKeys = slider.pageKeys = 1;
    r.lists[1].add(xCTRL_HSLIDER, slider);
    useResources(r);
    ASSERT_EQ(openPage(1), 0);
    xSetCtrlState(1, 0);
    xSetSliderPos(2, 2);
    get(1)->xActivate();
    type("abc");
    for (int32_t key : {136, 137, 130, 131, 135, 134}) {
        xShellView.xDispatchKey(key, 0);
        EXPECT_EQ(xGetSliderPos(2), 2) << "key " << key;
    }
    EXPECT_STREQ(get(1)->text, "abc");
    for (const xcEvent& e : drain()) EXPECT_NE(e.type, xEV_KEY) << "key " << e.id << " went on as an event";
    // Once the typing ends, End moves the slider.
    get(1)->xEndEdit();
    xShellView.xDispatchKey(137, 0);
    EXPECT_EQ(xGetSliderPos(2), 5);
}

TEST_F(Entry, TabGoesToTheNextTabOrderAmongUsableEntries) {
    auto at = [](int32_t tab, int32_t y) {
        EntryShape s;
        s.tabOrder = tab;
        s.y = y;
        s.height = 12;
        return s;
    };
    // Ids 1-6 with tab orders 3, 1, 2, 10000, 2 (disabled), 0 (inert).
    openWith({at(3, 0), at(1, 14), at(2, 28), at(10000, 42), at(2, 56), at(0, 70)});
    xSetCtrlState(5, xSTATE_DISABLED);
    xSetCtrlState(6, xSTATE_INERT);
    get(1)->xActivate();
    const int32_t order[] = {2, 3, 1, 2};
    for (int32_t want : order) {
        EXPECT_EQ(xInput.xKey(9, 1), 1);
        EXPECT_EQ(xInput.focus, get(want));
        for (int32_t id = 1; id <= 6; ++id) EXPECT_EQ(get(id)->editing, id == want ? 1 : 0);
    }
    // From an entry past every order, Tab goes to the smallest.
    get(4)->xActivate();
    xInput.xKey(9, 1);
    EXPECT_EQ(xInput.focus, get(2));
}

TEST_F(Entry, OneEntryKeepsTheFocusOnTab) {
    openWith({EntryShape{}});
    get(1)->xActivate();
    EXPECT_EQ(xInput.xKey(9, 1), 1);
    EXPECT_EQ(xInput.focus, get(1));
    EXPECT_EQ(get(1)->editing, 1);
}

TEST_F(Entry, MultiLineEntriesWrapWordsAndKeepToTheirLines) {
    const int32_t h = xGetTextHeight("Ay", 1);
    EntryShape three;
    three.height = (h + 3) * 3 + 1;
    three.width = 14 + xGetTextWidth("aaaa aaaa", 1) + 1;  // two words of four a to a line
    three.maxLength = 200;
    EntryShape tall = three;
    tall.y = 0;
    tall.height = 300;
    tall.x = 110;
    tall.width = 46;
    openWith({three, tall});
    xcTextEntry* e = get(1);
    EXPECT_EQ(e->lineCount, 3);
    EXPECT_EQ(get(2)->lineCount, 8) << "no more lines than are ever formed";

    e->xActivate();
    EXPECT_EQ(type("aaaa aaaa aaaa aaaa aaaa"), std::string(24, '1'));
    char line[256];
    // A wrapped line keeps the spaces before the word that starts the next.
    EXPECT_EQ(e->xGetLine(0, line), 1);
    EXPECT_STREQ(line, "aaaa aaaa ");
    EXPECT_EQ(e->xGetLine(1, line), 1);
    EXPECT_STREQ(line, "aaaa aaaa ");
    EXPECT_EQ(e->xGetLine(2, line), 0);
    EXPECT_STREQ(line, "aaaa");
    EXPECT_EQ(e->xLastLine(), 2);
    EXPECT_EQ(e->xGetLine(8, line), 0);
    EXPECT_STREQ(line, "");
    // The third line fills; a space or word that would start a fourth is
    // refused.
    EXPECT_EQ(type(" aaaa b"), "1111100");
    EXPECT_STREQ(e->text, "aaaa aaaa aaaa aaaa aaaa aaaa");
    EXPECT_EQ(type("\b\bxy"), "1111") << "room made is room to type";

    // A word wider than a line fits on none: it grows until it is that wide.
    get(2)->xActivate();
    std::string taken = type(std::string(40, 'm'));
    const size_t kept = std::strlen(get(2)->text);
    EXPECT_LT(kept, 40u);
    EXPECT_EQ(taken, std::string(kept, '1') + std::string(40 - kept, '0'));
    EXPECT_LT(xGetTextWidth(get(2)->text, 1), 46 - 14);
    EXPECT_GE(xGetTextWidth((std::string(get(2)->text) + "m").c_str(), 1), 46 - 14);
}

TEST_F(Entry, ServicesSetCutAndReadTheText) {
    EntryShape s;
    s.maxLength = 6;
    openWith({s});
    xSetEntryText(1, "abcdefghij");
    char buffer[256] = "x";
    EXPECT_EQ(xGetEntryText(1, buffer), 7);
    EXPECT_STREQ(buffer, "abcdef");
    char small[4];
    EXPECT_EQ(xGetEntryText(1, small, sizeof small), 7) << "the length, whatever the buffer holds";
    EXPECT_STREQ(small, "abc");
    xSetEntryMaxLen(1, 2);
    EXPECT_STREQ(get(1)->text, "ab");
    xSetEntryMaxLen(1, 9999);
    EXPECT_EQ(get(1)->maxLength, 254);
    EXPECT_EQ(xGetEntryText(99, buffer), 0);
    EXPECT_STREQ(buffer, "");
    xActivateEntry(1);
    EXPECT_EQ(xInput.focus, get(1));
    EXPECT_TRUE(textEvents().empty()) << "setting the text posts nothing";
}

// A selected text (a prompt's initial text) is drawn inverted and goes with
// the first character typed, Backspace or Delete; a press on the entry, a
// key that moves along the line or the end of the typing keep it, the caret
// after it, and what is typed then is added.
TEST_F(Entry, ASelectedTextIsReplacedByTypingAndKeptOtherwise) {
    const auto press = [] {
        xInput.xLeftDown(10, 10, 0);
        xInput.xLeftUp(10, 10, 0);
    };
    const struct {
        const char* what;
        std::function<void()> then;  // after the selection
        const char* text;            // the text after it and a typed "d"
        int events;                  // event 6 posted before the "d"
    } cases[] = {
        {"a character typed", [] {}, "d", 0},
        {"Backspace", [] { xInput.xKey(8, 1); }, "d", 1},
        {"Delete", [] { xInput.xKey(135, 0); }, "d", 1},
        {"End", [] { xInput.xKey(137, 0); }, "abcd", 0},
        {"Left", [] { xInput.xKey(130, 0); }, "abcd", 0},
        {"a press on the entry", press, "abcd", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWith({EntryShape{}});
        xSetEntryText(1, "abc");
        xActivateEntry(1);
        xSelectEntryText(1);
        EXPECT_EQ(get(1)->selectedAll, 1);
        // Inverted: the text's colour behind the first letters.
        EXPECT_EQ(screenAt(4 + 2, 4 + 2), kText);
        drain();
        c.then();
        EXPECT_EQ(int(textEvents().size()), c.events);
        EXPECT_EQ(type("d"), "1");
        EXPECT_STREQ(get(1)->text, c.text);
        EXPECT_EQ(get(1)->selectedAll, 0);
        EXPECT_EQ(screenAt(4 + 2, 4 + 2), kFace) << "drawn plain again";
    }
    // An empty text selects nothing; the end of the typing drops the selection.
    openWith({EntryShape{}});
    xActivateEntry(1);
    xSelectEntryText(1);
    EXPECT_EQ(get(1)->selectedAll, 0);
    xSetEntryText(1, "abc");
    xSelectEntryText(1);
    xInput.xKey(27, 1);
    EXPECT_EQ(get(1)->selectedAll, 0);
    EXPECT_STREQ(get(1)->text, "abc");
}

TEST_F(Entry, ARecordsMaximumLengthIsHeldTo254) {
    EntryShape s;
    s.maxLength = 100000;
    s.width = 160;
    openWith({s});
    EXPECT_EQ(get(1)->maxLength, 254);
    EntryShape negative;
    negative.maxLength = -3;
    openWith({negative});
    get(1)->xActivate();
    EXPECT_EQ(type("a"), "0");
}

}  // namespace
