// The input state: presses, drags, releases, hot areas, help requests,
// check boxes and radio buttons, keys, and pointers left over when the
// screen on top changes.
#include <gtest/gtest.h>

#include "engine/ui/ctrl_services.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

// Drives the input state with pointer, tick and key calls on one small page and checks what comes
// back: return values, control states and queued events. The fixture opens the page, sets its
// seven controls to normal and empties the queue, so a test sees just the events it causes. The
// page starts at 0, 0, so pointer positions can be read straight against the numbers in the
// records. Draining removes events, so where a test drains decides which step an event is credited
// to.
class Input : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Resources r;
        r.page(1, 1, 160, 120);
        r.lists[1]
            .add(xCTRL_TEXT_BUTTON, textButton(1, 10, 10, 30, 12, 'q'))
            .add(xCTRL_TEXT_BUTTON, textButton(2, 50, 10, 30, 12, 0, 1))
            .add(xCTRL_HOT_AREA, hotArea(3, 90, 10, 20, 20))
            .add(xCTRL_CHECK_BOX, checkBox(4, 10, 40, 'x'))
            .add(xCTRL_RADIO_BUTTON, radio(5, 10, 60, 1))
            .add(xCTRL_RADIO_BUTTON, radio(6, 30, 60, 1))
            .add(xCTRL_RADIO_BUTTON, radio(7, 50, 60, 2));
        r.popup(10, 10, 60, 40, 100, 70);
        r.lists[10].add(xCTRL_TEXT_BUTTON, textButton(1, 2, 2, 20, 10));
        useResources(r);
        ASSERT_EQ(openPage(1), 0);
        // Controls come out of the loader inert and would let presses through, so they are set to
        // normal first. That can post events of its own, hence the drain after it.
        for (int32_t id = 1; id <= 7; ++id) xSetCtrlState(id, 0);
        drain();
    }
    xcControl* ctrl(int32_t id) { return element<xcControl>(id); }
};

// Modifier bits as the pointer calls take them. Events number them differently: Shift stays 4 but
// Ctrl becomes 2, so 4 | 8 = 12 passed in comes out as 6.
constexpr uint32_t kShift = 4, kCtrl = 8;

TEST_F(Input, AReleaseOverThePressedControlActivatesIt) {
    xInput.xMouseMove(15, 15, 0);
    EXPECT_EQ(ctrl(1)->state, xSTATE_HIGHLIGHTED);
    EXPECT_EQ(xInput.xLeftDown(15, 15, 0), 1);
    EXPECT_EQ(ctrl(1)->state, xSTATE_PRESSED);
    EXPECT_EQ(xInput.xLeftUp(16, 17, kShift | kCtrl), 1);
    EXPECT_EQ(ctrl(1)->state, xSTATE_HIGHLIGHTED);
    auto events = drain();
    // The move posts 1 and the highlight 16, the press 23 and the release 3. Going back from
    // pressed to highlighted adds no event.
    EXPECT_EQ(types(events), (std::vector<int32_t>{1, 16, 23, 3}));
    const xcEvent& click = events.back();
    EXPECT_EQ(click.id, 1);
    EXPECT_EQ(click.value, 6) << "Ctrl 2 and Shift 4";
    EXPECT_EQ(click.x, 16);
    EXPECT_EQ(click.localX, 6);
    EXPECT_EQ(click.localY, 7);
    // Leaving it puts it back at rest and says so.
    xInput.xMouseMove(150, 110, 0);
    EXPECT_EQ(ctrl(1)->state, xSTATE_NORMAL);
    EXPECT_EQ(types(drain()), (std::vector<int32_t>{1, 22, 16}));
}

TEST_F(Input, DraggingOffAndReleasingElsewhereActivatesNothing) {
    xInput.xLeftDown(15, 15, 0);
    xInput.xMouseMove(150, 110, 0);
    EXPECT_EQ(ctrl(1)->state, xSTATE_HIGHLIGHTED) << "pressed, pointer off it";
    xInput.xMouseMove(15, 15, 0);
    EXPECT_EQ(ctrl(1)->state, xSTATE_PRESSED) << "back on it";
    xInput.xMouseMove(55, 15, 0);
    EXPECT_EQ(ctrl(2)->state, xSTATE_NORMAL) << "another control does not light up while one is pressed";
    // The release lands on control 2, but the press belongs to control 1, so neither is activated.
    // Control 1 drops to normal, not highlighted, because the pointer has left it.
    xInput.xLeftUp(55, 15, 0);
    EXPECT_EQ(ctrl(1)->state, xSTATE_NORMAL);
    for (const xcEvent& e : drain()) EXPECT_NE(e.type, xEV_ACTIVATED);
}

TEST_F(Input, APressFromAScreenThatIsNoLongerOnTopOnlyResetsItsControl) {
    xInput.xLeftDown(15, 15, 0);
    ASSERT_EQ(openPopup(10), 0);
    drain();
    EXPECT_EQ(xInput.xLeftUp(15, 15, 0), 0) << "nothing pressed on the popup";
    // The popup's button also has id 1 and ctrl() searches the screen on top, so the page's
    // control has to be fetched through base.
    EXPECT_EQ(dynamic_cast<xcControl*>(xScreenStack.base.xFindElement(1))->state, xSTATE_NORMAL);
    for (const xcEvent& e : drain()) EXPECT_NE(e.type, xEV_ACTIVATED);
}

TEST_F(Input, DisabledControlsSwallowPressesAndInertOnesLetThemThrough) {
    // A disabled control takes the press and does nothing with it; one its
    // owner never gave a state is not there at all, so the press reaches
    // what lies beneath (the shell posts 19 and 20), in every hit mode.
    struct Case {
        int32_t id;  // a text button and a hot area
        int16_t state;
        int taken;
    } cases[] = {{1, xSTATE_DISABLED, 1}, {1, xSTATE_INERT, 0}, {3, xSTATE_INERT, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " in state " << c.state);
        const int32_t x = ctrl(c.id)->x1 + 5, y = ctrl(c.id)->y1 + 5;
        ctrl(c.id)->state = c.state;
        drain();
        EXPECT_EQ(xInput.xLeftDown(x, y, 0), c.taken);
        // Taking a press is not the same as holding it: the disabled control returned 1 for the
        // press but has nothing to release.
        EXPECT_EQ(xInput.xLeftUp(x, y, 0), 0);
        EXPECT_EQ(xInput.xRightDown(x, y, 0), c.state == xSTATE_INERT ? 0 : 1);
        xInput.xRightUp(x, y, 0);
        xInput.xMouseMove(x, y, 0);
        for (const xcEvent& e : drain()) {
            EXPECT_NE(e.type, xEV_ACTIVATED);
            if (c.state == xSTATE_INERT) {
                EXPECT_EQ(e.type, xEV_POINTER_MOVED) << "event " << e.type;
            }
        }
        EXPECT_EQ(ctrl(c.id)->state, c.state);
        if (c.state == xSTATE_INERT) {
            for (int mode : {0, 1, 2}) EXPECT_EQ(xGetCtrlAt(x, y, mode), 0) << "mode " << mode;
        }
        xSetCtrlState(c.id, 0);
    }
    EXPECT_EQ(xInput.xLeftDown(150, 110, 0), 0) << "outside every control: the shell posts 19";
    xInput.xLeftUp(150, 110, 0);
}

TEST_F(Input, AHotAreaIsHeldRepeatsAndIsReleased) {
    xInput.xLeftDown(95, 15, 0);
    EXPECT_EQ(ctrl(3)->state, xSTATE_NORMAL) << "a hot area never looks pressed";
    xInput.xMouseMove(97, 18, 0);
    // A repeat every fourth tick (a repeat still queued takes the next one in).
    std::vector<xcEvent> events;
    for (int i = 0; i < 8; ++i) {
        xInput.xTick(0);
        // Emptied after each tick so that the two repeats of eight ticks stay apart. Drained only
        // after the loop, the second would be merged into the first and one 13 would be missing.
        for (const xcEvent& e : drain()) events.push_back(e);
    }
    xInput.xLeftUp(97, 18, 0);
    for (const xcEvent& e : drain()) events.push_back(e);
    // The press posts 11, the move made while holding posts 4 instead of the 1 of a free pointer,
    // and the release posts 12.
    EXPECT_EQ(types(events), (std::vector<int32_t>{11, 4, 13, 13, 12}));
    EXPECT_EQ(events[2].x, 97) << "the repeat comes at the last place reported";
    // With the right button the values carry 1.
    xInput.xRightDown(95, 15, 0);
    xInput.xRightUp(95, 15, 0);
    events = drain();
    ASSERT_EQ(types(events), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[1].value, 1);
}

TEST_F(Input, ARightPressAsksForHelpAndItsReleaseIsReported) {
    EXPECT_EQ(xInput.xRightDown(15, 15, 0), 1);
    EXPECT_EQ(xInput.xLeftDown(15, 15, 0), 0) << "one button at a time";
    EXPECT_EQ(xInput.xRightUp(15, 15, 0), 1);
    auto events = drain();
    ASSERT_EQ(types(events), (std::vector<int32_t>{14, 15}));
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(xInput.xRightDown(150, 110, 0), 0) << "outside every control: the shell posts 20";
    EXPECT_EQ(xInput.xRightUp(150, 110, 0), 0);
}

TEST_F(Input, CheckBoxesToggleAndRadioButtonsComeOnInTheirGroup) {
    // Clicks and returns just the outcome events. Pointer moves and state changes are dropped, so
    // an empty result means that the control reported no choice.
    auto click = [&](int32_t x, int32_t y) {
        xInput.xLeftDown(x, y, 0);
        xInput.xLeftUp(x, y, 0);
        std::vector<xcEvent> out;
        for (const xcEvent& e : drain())
            if (e.type == xEV_CHECK_TOGGLED || e.type == xEV_RADIO_CHOSEN || e.type == xEV_ACTIVATED) out.push_back(e);
        return out;
    };
    auto e = click(12, 42);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, xEV_CHECK_TOGGLED);
    EXPECT_EQ(e[0].value, 1);
    EXPECT_EQ(click(12, 42)[0].value, 0);

    // Turned on before the clicks in group 1, so that the later check can tell one group going off
    // from all radio buttons going off.
    xSetCtrlCheck(7, 1);  // group 2
    e = click(12, 62);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, xEV_RADIO_CHOSEN);
    EXPECT_EQ(e[0].value, 1);
    EXPECT_TRUE(click(12, 62).empty()) << "a radio button that is on posts nothing";
    click(32, 62);
    EXPECT_EQ(xGetCtrlCheck(5), 0) << "its group went off";
    EXPECT_EQ(xGetCtrlCheck(6), 1);
    EXPECT_EQ(xGetCtrlCheck(7), 1) << "another group is left alone";
    xSetRadioOn(5);
    EXPECT_EQ(xGetCtrlCheck(5), 1);
    EXPECT_EQ(xGetCtrlCheck(6), 0);
    xClearRadioGroup(1);
    EXPECT_EQ(xGetCtrlCheck(5), 0);
}

TEST_F(Input, EnterPressesTheDefaultButtonAndHotKeysTheirControls) {
    // 13 is Enter, which goes to control 2 because its record has isDefault set. Activation is
    // posted ahead of the flash, so 3 comes before 23 and 22, and x is -1 since no pointer was
    // involved.
    EXPECT_EQ(xInput.xKey(13), 1);
    auto events = drain();
    ASSERT_EQ(types(events), (std::vector<int32_t>{3, 23, 22}));
    EXPECT_EQ(events[0].id, 2);
    EXPECT_EQ(events[0].x, -1);
    EXPECT_EQ(ctrl(2)->state, xSTATE_NORMAL) << "flashed and back";
    EXPECT_EQ(xInput.xKey('x'), 1);
    events = drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, xEV_CHECK_TOGGLED);
    EXPECT_EQ(events[0].value, 1);
    xSetCtrlState(1, 2);
    drain();
    EXPECT_EQ(xInput.xKey('q'), 0) << "a disabled control's hot key does nothing";
    EXPECT_EQ(xInput.xKey('z'), 0);
    // Without a default button Enter is nobody's.
    xSetCtrlState(2, 2);
    EXPECT_EQ(xInput.xKey(13), 0);
}

TEST_F(Input, SettingAStatePostsOnlyForNormalAndPressed) {
    xcControl* c = ctrl(1);
    c->xSetState(0);
    EXPECT_TRUE(drain().empty()) << "the state it has, shown: nothing";
    c->xSetState(2);
    c->xSetState(3);
    EXPECT_TRUE(drain().empty());
    c->xSetState(1);
    c->xSetState(0);
    EXPECT_EQ(types(drain()), (std::vector<int32_t>{23, 22}));
    // The call that did nothing at the start has work to do once the control is hidden: it shows
    // it and posts 22.
    xHideCtrl(1);
    c->xSetState(0);
    EXPECT_EQ(types(drain()), (std::vector<int32_t>{22})) << "a hidden control is shown again";
    EXPECT_EQ(c->visible, 1);
}

TEST_F(Input, WithoutCursorTrackingMovesReachNoControl) {
    // With tracking off the move returns 0 and the control under the pointer is not highlighted; a
    // tick returns 0 too.
    xSetCursorTracking(0);
    EXPECT_EQ(xInput.xMouseMove(15, 15, 0), 0);
    EXPECT_EQ(ctrl(1)->state, xSTATE_NORMAL);
    EXPECT_EQ(xInput.xTick(0), 0);
}

}  // namespace
