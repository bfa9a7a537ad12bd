// The screen stack on the kit's own screens: the demo page 900, its popups
// 901-903 and the control-state page 910.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/core/event.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/slider.h"
#include "tests/support/shown_text.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;
using screentest::rec;
using screentest::recCursor;
using screentest::recDraw;
using screentest::recEvent;
using screentest::recNotify;
using screentest::recRefresh;

// Notify that also draws the popup frame once the popup has loaded, as the
// program's screens do.
void frameNotify(int32_t code) {
    recNotify(code);
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

TEST_F(KitScreens, PagesAndPopupsOpenCloseAndGiveBackWhatLayUnder) {
    openEngine();
    ASSERT_EQ(xScreenStack.xOpenScreen(900, recEvent, recRefresh, recCursor, recNotify, recDraw, -1), 0);
    EXPECT_EQ(rec().trace(), "n1@0 r@900 n2@900") << "loading, refresh, loaded";
    EXPECT_EQ(xScreenStack.xGetScreenId(), 900);

    const int32_t layouts[] = {901, 902, 903, 901};
    std::vector<std::vector<uint8_t>> under;
    int32_t below = 900;
    for (int32_t layout : layouts) {
        under.push_back(screenCopy());
        rec().calls.clear();
        ASSERT_EQ(xScreenStack.xOpenPopup(layout, recEvent, recRefresh, recCursor, frameNotify, recDraw, -1, -1, -1, 0),
                  0);
        EXPECT_EQ(rec().trace(), "n5@" + std::to_string(below) + " n1@0 r@" + std::to_string(layout) + " n2@" +
                                     std::to_string(layout));
        EXPECT_NE(screenCopy(), under.back()) << "popup " << layout << " drew itself";
        EXPECT_EQ(xScreenStack.xGetScreenId(), layout);
        below = layout;
    }
    EXPECT_EQ(xScreenStack.depth, 4);
    // Centred, and the origin of drawing is the top popup's corner.
    EXPECT_EQ(xScreenStack.popups[0].x, (640 - 440) / 2);
    EXPECT_EQ(xScreenStack.popups[0].y, (480 - 360) / 2);
    EXPECT_EQ(xScreenStack.originX, xScreenStack.popups[3].x);

    rec().calls.clear();
    auto fifth = screenCopy();
    EXPECT_EQ(xScreenStack.xOpenPopup(902, recEvent, recRefresh, recCursor, frameNotify, recDraw, -1, -1, -1, 0), 39);
    EXPECT_TRUE(rec().calls.empty()) << "a fifth popup opens nothing";
    EXPECT_EQ(screenCopy(), fifth);
    EXPECT_EQ(xScreenStack.depth, 4);

    // Closing from the top gives back the screen as it was, shadow included;
    // the level below is on top again by the time the popup's own notices come.
    const int32_t revealed[] = {903, 902, 901, 900};
    for (int i = 3; i >= 0; --i) {
        rec().calls.clear();
        xScreenStack.xClosePopup();
        std::string id = std::to_string(revealed[3 - i]);
        EXPECT_EQ(rec().trace(), "n3@" + id + " n4@" + id + " n6@" + id);
        EXPECT_EQ(screenCopy(), under[size_t(i)]) << "the area under popup " << layouts[i] << " came back";
        EXPECT_EQ(xScreenStack.xGetScreenId(), revealed[3 - i]);
    }
    EXPECT_EQ(xScreenStack.originX, 0);
    xScreenStack.xClosePopup();  // none open: nothing
    EXPECT_EQ(xScreenStack.xGetScreenId(), 900);
}

// The sum of a palette colour's three channels.
int brightness(int colour) {
    return xPalette.colours[colour][0] + xPalette.colours[colour][1] + xPalette.colours[colour][2];
}

// Every page of the game's kit (1-5) and every popup (1-899, over page
// 900) that opens, handed to `check` by its name while it is on top.
void forEveryGameScreen(const std::function<void(const std::string&)>& check) {
    for (int32_t page = 1; page <= 5; ++page) {
        if (xScreenStack.xOpenScreen(page, recEvent, recRefresh, recCursor, recNotify, recDraw, -1) != 0) continue;
        check("page " + std::to_string(page));
    }
    ASSERT_EQ(xScreenStack.xOpenScreen(900, recEvent, recRefresh, recCursor, recNotify, recDraw, -1), 0);
    for (int32_t layout = 1; layout < 900; ++layout) {
        if (xScreenStack.xOpenPopup(layout, recEvent, recRefresh, recCursor, recNotify, recDraw, -1, -1, -1, 0) != 0)
            continue;
        check("popup " + std::to_string(layout));
        xScreenStack.xClosePopup();
    }
}

// Every check box and radio of the game's pages and popups shows its words
// (its own caption, or the label laid where the caption would stand)
// dimmer while locked than while usable, so that a player tells a box he
// cannot change from one he can. (Page 910, the
// engine's picture of each control in each state, is not a game screen.)
TEST_F(KitScreens, ALockedBoxsCaptionIsDimmerThanAUsableOnes) {
    openEngine();
    // The brightest colour of the caption as the box draws it in `state`,
    // on a black ground.
    auto captionBrightest = [&](xcCheckBox& c, int16_t state) {
        const int32_t x = c.xLeft() + c.height + 6, y = c.xTop() - 2;
        const int32_t w = xGetTextWidth(c.caption, c.fontId) + 6, h = c.height + 4;
        xFillRect(x, y, w, h, 10);
        c.state = state;
        c.draw();
        int brightest = -1;
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i) {
                const int ax = i + xScreenStack.originX, ay = j + xScreenStack.originY;
                if (ax < 0 || ay < 0 || ax >= xDisplay.width || ay >= xDisplay.height) continue;
                const uint8_t p = xDisplay.xPixels()[size_t(ay) * size_t(xDisplay.pitch) + size_t(ax)];
                if (p != 10) brightest = std::max(brightest, brightness(p));
            }
        return brightest;
    };
    int boxes = 0;
    auto checkScreen = [&](const std::string& what) {
        xcScreen* s = xScreenStack.xCurrentScreen();
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < s->xElementCount(); ++i) {
            auto* c = dynamic_cast<xcCheckBox*>(s->xElementAt(i));
            if (!c || !c->visible || c->id <= 0) continue;
            if (!c->caption[0]) {
                // Words too long for the caption: a label where it would stand.
                xcLabel* words = nullptr;
                for (int j = 0; j < s->xElementCount() && !words; ++j) {
                    auto* l = dynamic_cast<xcLabel*>(s->xElementAt(j));
                    if (l && l->alignment == 0 && l->anchorX == c->xLeft() + c->height + 8 &&
                        std::abs(l->xTop() - c->xTop()) <= 4)
                        words = l;
                }
                if (!words) continue;
                ++boxes;
                xSetCtrlState(c->id, xSTATE_NORMAL);
                const int usable = brightness(words->colour);
                xSetCtrlState(c->id, xSTATE_DISABLED);
                const int locked = brightness(words->colour);
                EXPECT_LT(locked * 4, usable * 3) << what << ", box " << c->id << " \"" << words->text
                                                  << "\": locked words as bright as usable";
                continue;
            }
            if (!c->fontId) continue;
            ++boxes;
            const int usable = captionBrightest(*c, xSTATE_NORMAL), locked = captionBrightest(*c, xSTATE_DISABLED);
            EXPECT_GT(usable, 0) << what << ", box " << c->id << " \"" << c->caption << "\": no caption";
            EXPECT_LT(locked * 4, usable * 3) << what << ", box " << c->id << " \"" << c->caption
                                              << "\": locked as bright as usable";
        }
    };
    forEveryGameScreen(checkScreen);
    if (HasFatalFailure()) return;
    EXPECT_GT(boxes, 0) << "no box with a caption of its own";
}

// The words over every slider of the game's pages and popups (the labels
// in the row just above it, starting over it) are drawn dimmer while the
// slider is locked than while it is usable, as a locked box's words are:
// read back from the display in the colour each is drawn in.
TEST_F(KitScreens, ALockedSlidersWordsAreDimmerThanAUsableOnes) {
    openEngine();
    int sliders = 0;
    auto checkScreen = [&](const std::string& what) {
        xcScreen* s = xScreenStack.xCurrentScreen();
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < s->xElementCount(); ++i) {
            auto* slider = dynamic_cast<xcSlider*>(s->xElementAt(i));
            if (!slider || slider->id <= 0 || !slider->active) continue;
            for (int j = 0; j < s->xElementCount(); ++j) {
                auto* words = dynamic_cast<xcLabel*>(s->xElementAt(j));
                if (!words || !words->active || words->alignment != 0) continue;
                if (words->anchorY >= slider->xTop() || words->anchorY < slider->xTop() - 24) continue;
                if (words->anchorX < slider->xLeft() || words->anchorX >= slider->xLeft() + slider->width) continue;
                if (!words->text[0] && words->id > 0) xSetCtrlText(words->id, "Seven words");
                if (!words->text[0]) continue;
                ++sliders;
                const std::string text = words->text;
                const shown::Area area{xScreenStack.originX + words->anchorX - 2, xScreenStack.originY + words->anchorY - 2,
                                       xGetTextWidth(words->text, words->fontId) + 4,
                                       xGetTextHeight(words->text, words->fontId) + 4};
                xEnableSlider(slider->id);
                xScreenStack.xRedrawDirty();
                const int usable = words->colour;
                const shown::Spot at = shown::findText(text, words->fontId, usable, area);
                ASSERT_TRUE(at.found()) << what << ", slider " << slider->id << ": \"" << text << "\" not shown";
                xDisableSlider(slider->id);
                xScreenStack.xRedrawDirty();
                const int locked = shown::inkColourAt(text, words->fontId, at);
                ASSERT_GE(locked, 0);
                EXPECT_TRUE(shown::findText(text, words->fontId, locked, area).found())
                    << what << ", slider " << slider->id << ": \"" << text << "\" not whole in one colour";
                EXPECT_LT(brightness(locked) * 4, brightness(usable) * 3)
                    << what << ", slider " << slider->id << ": \"" << text << "\" as bright locked as usable";
                xEnableSlider(slider->id);
                xScreenStack.xRedrawDirty();
                EXPECT_EQ(shown::inkColourAt(text, words->fontId, at), usable) << what << ": usable again";
            }
        }
    };
    forEveryGameScreen(checkScreen);
    if (HasFatalFailure()) return;
    EXPECT_GT(sliders, 0) << "no slider with words over it";
}

TEST_F(KitScreens, MissingLayoutsAndListsOpenNothing) {
    openEngine();
    ASSERT_EQ(xScreenStack.xOpenScreen(900, recEvent, recRefresh, recCursor, recNotify, recDraw, -1), 0);
    EXPECT_EQ(xScreenStack.xOpenPopup(898, recEvent, recRefresh, recCursor, recNotify, recDraw, -1, -1, -1, 0), 37);
    rec().calls.clear();
    EXPECT_EQ(xScreenStack.xOpenPopup(901, recEvent, recRefresh, recCursor, recNotify, recDraw, 30, 40, 4242, 0), 38);
    EXPECT_EQ(rec().trace(), "n5@900") << "no notices from a level whose list is missing";
    EXPECT_EQ(xScreenStack.depth, 0);
    EXPECT_EQ(xScreenStack.originX, 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), 900);

    // A page that is not in the file closes the one that was open.
    rec().calls.clear();
    EXPECT_EQ(xScreenStack.xOpenScreen(898, recEvent, recRefresh, recCursor, recNotify, recDraw, -1), 36);
    EXPECT_EQ(rec().trace(), "n3@900 n4@0");
    EXPECT_EQ(xScreenStack.xGetScreenId(), 0);
    EXPECT_EQ(xScreenStack.xCurrentScreen(), nullptr);
    EXPECT_EQ(xScreenStack.xOpenScreen(900, recEvent, recRefresh, recCursor, recNotify, recDraw, 4242), 38);
    EXPECT_EQ(xScreenStack.baseLoaded, 0);
    // Layout 0 is nobody's: record 0 of the table is not a layout.
    EXPECT_EQ(xScreenStack.xOpenScreen(0, recEvent, recRefresh, recCursor, recNotify, recDraw, -1), 36);
}

// The state and check value each control of page 910 is shown in.
struct Shown {
    int32_t id;
    int16_t state;
    int32_t checked;
};
const Shown kShown[] = {
    {100, 0, 0}, {101, 1, 0}, {102, 2, 0}, {103, 3, 0}, {110, 0, 0}, {112, 2, 0},
    {200, 0, 0}, {201, 1, 0}, {202, 2, 0}, {203, 3, 0}, {210, 0, 0},
    {300, 0, 0}, {301, 1, 0}, {302, 2, 0}, {303, 3, 0}, {310, 0, 0},
    {400, 0, 0}, {401, 1, 0}, {402, 2, 0}, {403, 3, 0},
    {410, 0, 1}, {411, 1, 1}, {412, 2, 1}, {413, 3, 1},
    {420, 0, 0}, {421, 1, 0}, {430, 0, 1}, {432, 1, 1},
    {440, 0, 0}, {451, 1, 1}, {452, 2, 1},
    {500, 0, 0}, {510, 0, 1}, {511, 1, 1}, {512, 2, 1},
    {520, 0, 0}, {530, 0, 1}, {532, 2, 1},
    {600, 0, 0},
};

void statesRefresh(xcScreen* s) {
    recRefresh(s);
    for (const Shown& c : kShown) {
        xSetCtrlState(c.id, c.state);
        xSetCtrlCheck(c.id, c.checked);
    }
    xSetCtrlText(704, "Auto label");
    xScreenStack.xRedrawDirty();
}

TEST_F(KitScreens, ControlsShapesLabelsAndImagesDrawTheirStates) {
    openEngine(400, 300);
    // Pictures of our own under the kit's bitmap ids: a button strip of five
    // rows (keyed at its left and right edges), a keyed disc, a check-box
    // strip of eight frames.
    pictureFor(1, "TSTRIP", 40, 100, [](int x, int y) { return x < 2 || x > 37 ? 11 : 140 + (y / 20) * 8 + x / 10; });
    pictureFor(2, "TDISC", 40, 40, [](int x, int y) {
        int dx = x - 20, dy = y - 20;
        return dx * dx + dy * dy < 300 ? 60 + (x + y) / 8 : 11;
    });
    pictureFor(3, "TBOXES", 16, 128, [](int x, int y) {
        int frame = y / 16;
        return (x == 0 || x == 15) ? 11 : (x == y % 16 ? 10 : 180 + frame * 2);
    });
    ASSERT_EQ(xScreenStack.xOpenScreen(910, recEvent, statesRefresh, recCursor, recNotify, recDraw, -1), 0);
    compareGolden("control_states");

    // The inert button was never given a state: not drawn, and not hit in
    // any mode (mode 1 alone would pass over it for its state whatever the
    // rule); the button given state 0 is hit in every mode.
    for (int mode : {0, 1, 2}) {
        EXPECT_EQ(xGetCtrlAt(260, 40, mode), 0) << "mode " << mode;
        EXPECT_EQ(xGetCtrlAt(10, 10, mode), 100) << "mode " << mode;
    }
    // The callback frame was painted by the screen's draw callback, with the
    // image's id.
    bool painted = false;
    for (const auto& c : rec().calls) painted |= c.what == 'd' && c.code == 611;
    EXPECT_TRUE(painted);
}

}  // namespace
