// The modal wait over a popup: it ends with the popup's own answer, and
// with the cancel result (-3) when the popup is closed from outside it,
// whoever does it and whatever opens in its place; a popup opened over the
// waiting one and closed again does not end the wait.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "tests/engine/ui/screen_support.h"

namespace {

using namespace screens;

constexpr int32_t kBox = 10, kHelp = 11;

// What the waiting box does on its third tick; later ticks answer nothing.
using Action = uint16_t (*)();
Action g_onThirdTick = nullptr;
int g_ticks = 0;
std::vector<uint16_t> g_innerResults;

uint16_t boxEvent(xcEvent* ev) {
    if (ev->type != xEV_TICK) return 0;
    return ++g_ticks == 3 && g_onThirdTick ? g_onThirdTick() : 0;
}
uint16_t helpEvent(xcEvent*) { return 0; }

uint16_t openBox() { return xScreenStack.xOpenPopup(kBox, boxEvent, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0); }
uint16_t openHelp() {
    return xScreenStack.xOpenPopup(kHelp, helpEvent, nullptr, nullptr, nullptr, nullptr, 5, 5, -1, 0);
}

class ModalLoop : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        res.page(1, 1, 160, 120);
        res.lists[1].add(xCTRL_TEXT_BUTTON, textButton(5, 10, 10, 30, 12));
        res.popup(kBox, kBox, 60, 40);
        res.popup(kHelp, kHelp, 30, 20, 5, 5);
        res.lists[kBox].add(xCTRL_TEXT_BUTTON, textButton(5, 2, 2, 20, 10));
        res.lists[kHelp].add(xCTRL_TEXT_BUTTON, textButton(5, 2, 2, 20, 10));
        useResources(res);
        ASSERT_EQ(openPage(1), 0);
        g_ticks = 0;
        g_onThirdTick = nullptr;
        g_innerResults.clear();
        // The window timer drives the engine's ticks, as the shell's view does.
        xShellSetWindowProc([](const xShellMsg& m) {
            if (m.msg == xMSG_TIMER) xTimer.xTick();
        });
        xShellSetTimer(1, 100);
    }
    Resources res;
};

TEST_F(ModalLoop, EndsWithTheAnswerOrWithCancelWhenThePopupIsClosedFromOutside) {
    struct Case {
        const char* what;
        Action third;
        uint16_t result;
        int depthAfter;  // popups still open when the wait has ended
    } const cases[] = {
        {"the box closes itself and accepts",
         [] {
             xScreenStack.xClosePopup();
             return xMODAL_ACCEPT;
         },
         xMODAL_ACCEPT, 0},
        {"the box answers while still open", [] { return uint16_t(7); }, 7, 1},
        {"every popup is closed by someone else",
         [] {
             xScreenStack.xCloseAll();
             return uint16_t(0);
         },
         xMODAL_CLOSED, 0},
        {"closed, and another box opened in its place",
         [] {
             xScreenStack.xCloseAll();
             EXPECT_EQ(openBox(), 0);
             return uint16_t(0);
         },
         xMODAL_CLOSED, 1},
        {"another page opened",
         [] {
             xScreenStack.xOpenScreen(1, onEvent, onRefresh, nullptr, onNotify, nullptr, -1);
             return uint16_t(0);
         },
         xMODAL_CLOSED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xScreenStack.xCloseAll();
        g_ticks = 0;
        g_onThirdTick = c.third;
        ASSERT_EQ(openBox(), 0);
        EXPECT_EQ(xTavr.xMessageLoop(), c.result);
        EXPECT_EQ(g_ticks, 3) << "the wait ended at once";
        EXPECT_EQ(xScreenStack.depth, c.depthAfter);
    }
}

TEST_F(ModalLoop, APopupOpenedOverTheBoxAndClosedDoesNotEndTheWait) {
    // Help over the box on its third tick, closed again by its opener; the
    // box answers on its sixth.
    g_onThirdTick = [] {
        EXPECT_EQ(openHelp(), 0);
        EXPECT_EQ(xScreenStack.depth, 2);
        xScreenStack.xClosePopup();
        return uint16_t(0);
    };
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg != xMSG_TIMER) return;
        if (g_ticks == 5) g_onThirdTick = [] { return xMODAL_ACCEPT; }, g_ticks = 2;
        xTimer.xTick();
    });
    ASSERT_EQ(openBox(), 0);
    const uint32_t before = xGetMs();
    EXPECT_EQ(xTavr.xMessageLoop(), xMODAL_ACCEPT);
    EXPECT_GE(xGetMs() - before, 600u) << "the help's close ended the wait";
}

TEST_F(ModalLoop, BoxesWaitingOneOverTheOtherAllEndWhenEveryPopupCloses) {
    // The outer box's third tick opens an inner box and waits on it; the
    // inner box's own third tick closes every popup, as the turn clock does.
    g_onThirdTick = [] {
        g_ticks = 0;
        g_onThirdTick = [] {
            xScreenStack.xCloseAll();
            return uint16_t(0);
        };
        EXPECT_EQ(openBox(), 0);
        g_innerResults.push_back(xTavr.xMessageLoop());
        return uint16_t(0);
    };
    ASSERT_EQ(openBox(), 0);
    EXPECT_EQ(xTavr.xMessageLoop(), xMODAL_CLOSED);
    EXPECT_EQ(g_innerResults, std::vector<uint16_t>{xMODAL_CLOSED});
    EXPECT_EQ(xScreenStack.depth, 0);
}

TEST_F(ModalLoop, AWaitBegunOnThePageIsNotEndedByAPopupClosing) {
    // Without a popup on top the wait has none to watch: a popup opened and
    // closed meanwhile leaves it waiting for the answer.
    static int pageTicks;
    pageTicks = 0;
    xScreenStack.xOpenScreen(1, [](xcEvent* ev) -> uint16_t {
        if (ev->type != xEV_TICK) return 0;
        if (++pageTicks == 2) {
            EXPECT_EQ(openHelp(), 0);
            xScreenStack.xClosePopup();
        }
        return pageTicks == 4 ? 4 : 0;
    }, nullptr, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(xTavr.xMessageLoop(), 4);
}

TEST_F(ModalLoop, TokensNameOnePopupEach) {
    EXPECT_EQ(xScreenStack.xTopPopupToken(), 0u);
    EXPECT_FALSE(xScreenStack.xPopupOpen(0));
    ASSERT_EQ(openBox(), 0);
    const uint32_t first = xScreenStack.xTopPopupToken();
    ASSERT_EQ(openHelp(), 0);
    const uint32_t second = xScreenStack.xTopPopupToken();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(xScreenStack.xPopupOpen(first)) << "covered, still open";
    xScreenStack.xClosePopup();
    EXPECT_FALSE(xScreenStack.xPopupOpen(second));
    ASSERT_EQ(openHelp(), 0);
    EXPECT_NE(xScreenStack.xTopPopupToken(), second) << "a popup in the same place is another";
    // A popup that fails to open takes no token.
    const uint32_t top = xScreenStack.xTopPopupToken();
    EXPECT_NE(xScreenStack.xOpenPopup(99, boxEvent, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0), 0);
    EXPECT_EQ(xScreenStack.xTopPopupToken(), top);
}

}  // namespace
