// The engine's own message box, shown when the platform cannot show its box:
// the answers to clicks and keys, the box in the program's window or in a
// small window of its own, and the picture it shows.
#include <set>
#include <string>
#include <vector>

#include "engine/message_box.h"
#include "engine/platform/fonts.h"
#include "engine/platform/headless/headless_backend.h"
#include "tests/support/test_env.h"

namespace {

class OwnBox : public testenv::Headless {
protected:
    plat::HeadlessPresenter& presenter() { return plat::headless()->headlessPresenter(); }
    void push(plat::HostEventType type, int x = 0, int y = 0, int key = 0, uint64_t delay = 20) {
        plat::HostEvent ev;
        ev.type = type;
        ev.x = x;
        ev.y = y;
        ev.key = key;
        ev.button = plat::kButtonLeft;
        host().push(ev, delay);
    }
    // A left click at a point of the box shown in a window of w x h.
    void click(const xOwnBoxLayout& l, int w, int h, int button) {
        const xRect& r = l.buttons[size_t(button)];
        int x = (w - l.width) / 2 + (r.left + r.right) / 2, y = (h - l.height) / 2 + (r.top + r.bottom) / 2;
        push(plat::HostEventType::ButtonDown, x, y);
        push(plat::HostEventType::ButtonUp, x, y);
    }
};

TEST_F(OwnBox, ClicksAndKeysAnswerIt) {
    enum Input { kClickFirst, kClickLast, kEnter, kEscape, kClose, kPressAwayThenEnter };
    struct Case {
        const char* name;
        int style;
        Input input;
        int answer;
    } cases[] = {
        {"OK clicked", plat::kMbOk, kClickFirst, plat::kIdOk},
        {"OK by Enter", plat::kMbOk | plat::kMbIconWarning, kEnter, plat::kIdOk},
        {"OK closed", plat::kMbOk, kClose, plat::kIdOk},
        {"Cancel clicked", plat::kMbOkCancel, kClickLast, plat::kIdCancel},
        {"OK/Cancel by Escape", plat::kMbOkCancel, kEscape, plat::kIdCancel},
        {"Yes by Enter", plat::kMbYesNo, kEnter, plat::kIdYes},
        {"Yes/No closed", plat::kMbYesNo, kClose, plat::kIdNo},
        // A press on Yes released away from it is no click.
        {"a press dragged off Yes", plat::kMbYesNo, kPressAwayThenEnter, plat::kIdYes},
    };
    host().openWindow(640, 480, "game");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xOwnBoxLayout l = xLayOutOwnBox("Something went wrong.", c.style, true);
        switch (c.input) {
            case kClickFirst: click(l, 640, 480, 0); break;
            case kClickLast: click(l, 640, 480, int(l.buttons.size()) - 1); break;
            case kEnter: push(plat::HostEventType::KeyDown, 0, 0, 13); break;
            case kEscape: push(plat::HostEventType::KeyDown, 0, 0, 27); break;
            case kClose: push(plat::HostEventType::Close); break;
            case kPressAwayThenEnter: {
                const xRect& r = l.buttons[1];
                int x = (640 - l.width) / 2 + (r.left + r.right) / 2, y = (480 - l.height) / 2 + (r.top + r.bottom) / 2;
                push(plat::HostEventType::ButtonDown, x, y);
                push(plat::HostEventType::ButtonUp, 5, 5);
                push(plat::HostEventType::KeyDown, 0, 0, 13);
                break;
            }
        }
        EXPECT_EQ(xShowOwnBox("Caption", "Something went wrong.", c.style), c.answer);
        EXPECT_EQ(host().pending(), 0u) << "the box took its input";
    }
}

// In the program's window the box lies in the middle of the picture with a
// caption bar; the window keeps its size, and its title names the box only
// while the box is up.
TEST_F(OwnBox, InTheProgramsWindowItIsDrawnInTheMiddle) {
    host().openWindow(640, 480, "game");
    const std::string text = "The resource file in DATA could not be opened. " + std::string(30, 'x') +
                             " and a long tail of words that must wrap onto further lines of the box";
    xOwnBoxLayout l = xLayOutOwnBox(text, plat::kMbOk, true);
    EXPECT_GT(l.lines.size(), 1u) << "wrapped";
    EXPECT_LE(l.width, 480);
    EXPECT_EQ(l.buttons[0].bottom + 13, l.height);
    EXPECT_EQ((l.buttons[0].top + l.buttons[0].bottom) / 2, l.height - 25) << "the button's middle, 25 above the bottom";
    push(plat::HostEventType::KeyDown, 0, 0, 13);
    EXPECT_EQ(xShowOwnBox("Start-up error", text, plat::kMbOk), plat::kIdOk);
    EXPECT_TRUE(host().hasWindow());
    EXPECT_EQ(host().title(), "game");

    ASSERT_EQ(presenter().width(), 640);
    ASSERT_EQ(presenter().height(), 480);
    const auto& f = presenter().frame();
    const int bx = (640 - l.width) / 2, by = (480 - l.height) / 2;
    auto at = [&](int x, int y) { return f[size_t(y) * 640 + size_t(x)]; };
    EXPECT_EQ(at(5, 5), 0) << "black around the box";
    EXPECT_EQ(at(bx, by + 30), 1) << "its light edge";
    EXPECT_EQ(at(bx + l.width / 2, by + 10), 4) << "the caption bar";
    std::set<uint8_t> inText;
    for (int y = by + l.captionHeight + 16; y < by + l.buttons[0].top - 4; ++y)
        for (int x = bx + 16; x < bx + l.width - 16; ++x) inText.insert(at(x, y));
    EXPECT_TRUE(inText.count(0) && inText.count(2)) << "dark text on the box's face";
    EXPECT_EQ(presenter().palette()[2].r, 212);
}

// Before the program has a window the box opens a small one of its own
// (the caption is its title) and closes it again.
TEST_F(OwnBox, WithoutAWindowItOpensItsOwn) {
    ASSERT_FALSE(host().hasWindow());
    xOwnBoxLayout l = xLayOutOwnBox("Low on disk space.", plat::kMbOk, false);
    EXPECT_EQ(l.captionHeight, 0);
    click(l, l.width, l.height, 0);
    EXPECT_EQ(xShowOwnBox("Warning", "Low on disk space.", plat::kMbOk | plat::kMbIconWarning), plat::kIdOk);
    EXPECT_FALSE(host().hasWindow());
    EXPECT_EQ(presenter().width(), l.width);
    EXPECT_EQ(presenter().height(), l.height);
}

// The platform's box first; the engine's only when that cannot be shown.
TEST_F(OwnBox, OnlyWhenThePlatformCannotShowItsBox) {
    host().queueAnswer(plat::kIdCancel);
    EXPECT_EQ(xMessageBox("C", "T", plat::kMbOkCancel), plat::kIdCancel);
    EXPECT_EQ(presenter().presentCount(), 0u) << "the platform's box answered";

    host().failBoxes(true);
    push(plat::HostEventType::KeyDown, 0, 0, 27);
    EXPECT_EQ(xMessageBox("C", "T", plat::kMbYesNo), plat::kIdNo);
    EXPECT_GT(presenter().presentCount(), 0u) << "the engine's box was shown";
    EXPECT_EQ(host().messageBoxes().size(), 2u);
}

// The desktop's box sets each line as it is given: a long text reaches it
// broken between words into lines as narrow as the engine's own box shows
// them (a warning of a bad start is some 1,200 pixels on one line), with
// nothing of the text lost; a short text goes as it is.
TEST_F(OwnBox, TheDesktopsBoxGetsALongTextInLinesThatFitTheScreen) {
    const std::string longText =
        "the options file DATA\\OPTIONS.DAT is not used: it holds 160 bytes where the options are 42; "
        "it is kept as DATA\\OPTIONS.DAT.BAD2, and the default options are used";
    plat::Font* font = plat::fonts().open("Arial", 15, false, false);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* what;
        std::string text;
        size_t lines;
    } const cases[] = {
        {"a long warning", longText, 0},
        {"a short text", "Error starting Kelvarn Zone", 1},
        {"lines of its own", "one\ntwo", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xMessageBox("Warning", c.text, plat::kMbOk);
        const std::string shown = host().messageBoxes().back().text;
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t lf; (lf = shown.find('\n', at)) != std::string::npos; at = lf + 1)
            lines.push_back(shown.substr(at, lf - at));
        lines.push_back(shown.substr(at));
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines);
            EXPECT_EQ(shown, c.text);
        } else {
            EXPECT_GE(lines.size(), 3u);
        }
        for (const std::string& line : lines) {
            EXPECT_LE(font->measure(line.data(), int(line.size())), 440) << line;
        }
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) joined += (i ? " " : "") + lines[i];
        if (c.text.find('\n') == std::string::npos) {
            EXPECT_EQ(joined, c.text) << "every word kept, in order";
        }
    }
}

}  // namespace
