// The main game screen's pieces that need no page: the command grid's
// cells, edge-scroll acceleration, the controls' states by who plays and
// whether the order is locked, and the frame and info line painted at 640.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/net/net_session.h"
#include "game/state/machine_context.h"
#include "game/rules/turn_calls.h"
#include "game/screens/sound_cues.h"
#include "game/screens/status_line.h"
#include "game/screens/turn_clock.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "game/screens/stack_panel.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_record.h"
#include "tests/game/frame_canvas_recorder.h"
#include "tests/support/test_env.h"

namespace {

TEST(CommandGrid, CellUnderThePoint) {
    struct Case {
        int x, y, cell;
    } const cases[] = {{531, 173, 0}, {566, 207, 0}, {567, 173, 1}, {603, 173, 2}, {638, 207, 2},
                       {531, 208, 3}, {603, 240, 5}, {530, 180, -1}, {531, 172, -1}, {639, 180, -1},
                       {540, 243, -1}};
    for (const Case& c : cases) EXPECT_EQ(commandCellAt(c.x, c.y, 531, 173), c.cell) << c.x << "," << c.y;
}

TEST(EdgeScroll, AcceleratesByThreeUpToFortyEight) {
    // Pointer at the left edge, tick after tick.
    std::vector<int> left;
    int speed = 0;
    for (int i = 0; i < 18; ++i) left.push_back(speed = edgeScrollSpeed(speed, 0, 640, false));
    EXPECT_EQ(left, (std::vector<int>{-1, -4, -7, -10, -13, -16, -19, -22, -25, -28, -31, -34, -37, -40, -43, -48, -48, -48}));
    std::vector<int> right;
    speed = 0;
    for (int i = 0; i < 17; ++i) right.push_back(speed = edgeScrollSpeed(speed, 632, 640, false));
    EXPECT_EQ(right, (std::vector<int>{1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40, 43, 48, 48}));

    struct Case {
        int speed, pointer;
        bool fast;
        int next;
    } const cases[] = {
        {0, 1, false, -1},    {0, 2, false, 0},     {0, 631, false, 0},  {0, 632, false, 1},
        {20, 0, false, -1},   {-20, 639, false, 1}, {-20, 300, false, 0}, {0, 0, true, -48},
        {5, 639, true, 48},   {-44, 0, false, -48}, {-41, 0, false, -44}, {42, 639, false, 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edgeScrollSpeed(c.speed, c.pointer, 640, c.fast), c.next) << c.speed << " at " << c.pointer;
}

TEST(MainLayout, IndexByWidth) {
    EXPECT_EQ(mainLayoutIndex(640), 0);
    EXPECT_EQ(mainLayoutIndex(799), 0);
    EXPECT_EQ(mainLayoutIndex(800), 1);
    EXPECT_EQ(mainLayoutIndex(1024), 2);
}

class MainScreen : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        for (int s = 0; s < 2; ++s) g.Side[s].playing = g.Side[s].present = 1;
        g.Side[0].control = -1;
        g.Side[1].control = 0;
        for (int s = 2; s < kSides; ++s) g.Side[s].control = 3;
        g.currentSide = 0;
    }
};

TEST_F(MainScreen, ControlStatesByPlayerAndLock) {
    // Ids: 3 strategic map, 4 main map, 5-12 slots, 14-20 buttons. Player 0
    // is the host (every game on one machine is its own); player 1 is
    // another machine of a network game of two.
    struct Case {
        const char* what;
        int side, player;
        bool locked, waiting;
        int map, strategic, endTurn, slot0, slot1;
    } const cases[] = {
        {"human, free", 0, 0, false, false, 0, 0, 0, 0, 2},
        {"human, locked", 0, 0, true, false, 0, 0, 2, -1, -1},
        {"computer on the host", 1, 0, false, false, 2, 0, 2, -1, -1},
        {"computer on the host, waiting", 1, 0, false, true, 0, 0, 2, -1, -1},
        {"computer on the host, locked", 1, 0, true, false, 2, 0, 2, -1, -1},
        {"human, on another machine", 0, 1, false, false, 0, 0, 0, 0, 2},
        {"human, on another machine, locked", 0, 1, true, false, 0, 0, 2, -1, -1},
        {"computer, on another machine", 1, 1, false, false, 2, 2, 2, -1, -1},
        {"computer, on another machine, waiting", 1, 1, false, true, 2, 2, 2, -1, -1},
    };
    for (const Case& c : cases) {
        g.currentSide = int16_t(c.side);
        gTurnOrder.locked = c.locked;
        setWaitingForPlayers(c.waiting);
        gameSession().ownIndex = int16_t(c.player);
        gameSession().playerCount = int16_t(c.player + 1);
        gShownStack = ShownStack{};
        if (c.side == 0) {
            gShownStack.count = 1;
            gShownStack.army[0] = 1;
        }
        const MainControlStates s = mainControlStates();
        EXPECT_EQ(s.state[4], c.map) << c.what;
        EXPECT_EQ(s.state[3], c.strategic) << c.what;
        EXPECT_EQ(s.state[20], c.endTurn) << c.what;
        EXPECT_EQ(s.state[5], c.slot0) << c.what;
        EXPECT_EQ(s.state[6], c.slot1) << c.what;
        for (int id = 7; id <= 12; ++id) EXPECT_EQ(s.state[id], c.slot1) << c.what << ", slot " << id - 5;
        EXPECT_EQ(s.state[14], 2) << c.what;  // no stack can move
        EXPECT_EQ(s.state[13], c.map) << c.what << ": the command grid goes with the map";
        for (int id : {15, 16, 17, 18, 19}) EXPECT_EQ(s.state[id], 2) << c.what << ", control " << id;
        // The strength bar answers while the side may act, like End.
        EXPECT_EQ(s.state[23], c.endTurn) << c.what;
        // The gold and magic summaries open wherever the strategic map does.
        for (int id : {21, 22}) EXPECT_EQ(s.state[id], c.strategic) << c.what << ", control " << id;
    }
}

TEST_F(MainScreen, ATickInsideTheTickSequencesNestedPumpRunsNothing) {
    // Due at the next tick: the turn loop's run, a deferred cue, and the
    // clock's 0:00 of a limited turn. The run pumps messages; a tick that
    // comes in there (as computer turns and moves pump from inside it) must
    // neither take the cue nor end the turn by the clock.
    std::vector<int> cues;
    gSoundCueLog = &cues;
    g.Options.byte[3] = 3 << 3;
    // Sides 0 and 1 each hold a city and are at war: the game goes on.
    g.nCity = 2;
    for (int s = 0; s < 2; ++s) {
        g.City[s].status = 1;
        g.City[s].owner = uint8_t(s);
        g.City[s].x = int16_t(4 * s);
        g.Diplomacy[s].state[1 - s] = 2;
    }
    TurnOrder::reset();
    runTurnLoop();  // side 0's turn starts
    cues.clear();
    startTurnTimer();
    clock().advance(90'000);
    deferSoundCue();
    requestTurnLoopRun(1);
    static int nested;
    nested = 0;
    xShellSetWindowProc([](const xShellMsg& m) {
        if (m.msg != xMSG_USER) return;
        ++nested;
        xcEvent tick;
        tick.xSet(xEV_TICK, 0, 0, 0, 0, -1, -1);
        mainScreenEvent(&tick);
    });
    xShellMsg m;
    m.msg = xMSG_USER;
    xShellPost(m);
    xcEvent tick;
    tick.xSet(xEV_TICK, 0, 0, 0, 0, -1, -1);
    mainScreenEvent(&tick);
    EXPECT_EQ(nested, 1) << "the run pumped";
    // The run stops at side 0's turn banner, which plays its own cue (10).
    EXPECT_EQ(cues, std::vector<int>{10}) << "the nested tick took the deferred cue";
    cues.clear();
    // The run played side 1 and came back to side 0 in turn 2; a nested
    // tick that ended the turn by the clock would have gone on to turn 3.
    EXPECT_EQ(currentTurn(), 2) << "the nested tick ended the turn";
    EXPECT_EQ(g.currentSide, 0);
    // The next tick runs whole: the cue plays; the run restarted the clock.
    mainScreenEvent(&tick);
    EXPECT_EQ(cues, std::vector<int>{8});
    EXPECT_EQ(currentTurn(), 2);
    gSoundCueLog = nullptr;
}

TEST_F(MainScreen, ANewGameWithThePurchaseRunsItBeforeTheFirstTurn) {
    // Start mode 3 (the low bits of option byte 5) buys the armies first;
    // a resumed game, or one whose armies are placed, does not.
    struct Case {
        const char* what;
        int resume, mode, placed;
        bool buys;
    } const cases[] = {
        {"new game, purchase", 0, 3, 0, true},
        {"new game, purchase, upper bits set", 0, 0xF3, 0, true},
        {"new game, armies placed", 0, 3, 1, false},
        {"new game, another start", 0, 2, 0, false},
        {"resumed game", 1, 3, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        gTurnCalls.log = &log;
        g.Options.byte[5] = uint8_t(c.mode);
        g.startArmiesPlaced = uint8_t(c.placed);
        openMainScreen(c.resume);
        const bool bought = std::find(log.begin(), log.end(), "startArmyPurchase") != log.end();
        EXPECT_EQ(bought, c.buys) << c.what;
        EXPECT_TRUE(mainScreenOpen()) << c.what;
        if (c.buys) {
            EXPECT_EQ(g.startArmiesPlaced, 1) << c.what;
        }
        gTurnCalls.log = nullptr;
        resetMainScreen();
        resetTurnLoop();
    }
}

TEST_F(MainScreen, AMedalNoticeOpeningItsScreenTakesTheTickBeforeTheTip) {
    // The end-of-turn tip waits while a medal notice has opened. Tips come
    // at a human side's turn.
    g.currentSide = gTurnOrder.currentSide = 0;
    g.Side[0].control = kControlHuman;
    g.hintFlags[0] = 1;
    g.hintFlags[1] = 0x20;
    g.hintFlags[2] = 0x01;
    gTurnCalls.yes = {"showPendingMedal"};
    xcEvent tick;
    tick.xSet(xEV_TICK, 0, 0, 0, 0, -1, -1);
    mainScreenEvent(&tick);
    EXPECT_FALSE(g.hintFlags[2] & 0x04) << "the tip was taken under the notice";
    gTurnCalls.yes.clear();
    mainScreenEvent(&tick);
    EXPECT_TRUE(g.hintFlags[2] & 0x04);
}

TEST_F(MainScreen, TheFramePiecesOfTheNarrowLayout) {
    testenv::RecordingFrameCanvas canvas;
    paintMainFrame(0, 0, 0);
    using Copy = testenv::RecordingFrameCanvas::Copy;
    const std::vector<Copy> want = {{90, 0, 0, 528, 84, 0, 0},
                                    {91, 0, 0, 36, 356, 0, 84},
                                    {92, 0, 0, 36, 356, 492, 84},
                                    {93, 0, 0, 528, 40, 0, 440},
                                    {135, 0, 0, 27, 27, 249, 23}};
    ASSERT_GE(canvas.copies.size(), want.size());
    EXPECT_EQ(std::vector<Copy>(canvas.copies.begin(), canvas.copies.begin() + 5), want);
}

TEST_F(MainScreen, TheInfoLineCutsTheTimeOfDayAtTheNarrowLayout) {
    testenv::RecordingFrameCanvas canvas;
    drawTurnInfo(0, "14:05:09", 0, 346, 16);
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts[0].text, "14:05");
    EXPECT_EQ(canvas.texts[0].x, 346 + 95);
    canvas.clear();
    drawTurnInfo(0, "1:30", 0, 346, 16);
    EXPECT_EQ(canvas.texts[0].text, "1:30");
}

TEST_F(MainScreen, TheSideNameEndsBeforeTheClockAndOnlyANameTooLongForThePlateIsCut) {
    // The recording canvas measures 6 pixels a character: a name of up to
    // 14 starts at +2; a longer one ends where those end, starting on the
    // plate left of the line (58 pixels more: 24 characters in all), and
    // only one longer still is shortened.
    g.currentSide = gTurnOrder.currentSide = 0;
    struct Case {
        const char* name;
        const char* shown;
        int x;
    };
    const Case cases[] = {
        {"The Reds", "The Reds", 346 + 2},
        {"The Ivory Cour", "The Ivory Cour", 346 + 2},            // exactly the field
        {"The Ivory Court", "The Ivory Court", 346 + 2 - 1},      // one over: whole, a pixel left
        // Over the plate: shortened after a whole word, ending where the
        // 24 characters would.
        {"Wardens of the Long Watch", "Wardens of the Long...", 346 + 2 - 55 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(g.Side[0].name, 0, sizeof g.Side[0].name);
        std::strncpy(g.Side[0].name, c.name, sizeof g.Side[0].name - 1);
        testenv::RecordingFrameCanvas canvas;
        drawTurnInfo(0, "1:30", 0, 346, 16);
        ASSERT_EQ(canvas.texts.size(), 2u);
        const auto& name = canvas.texts[1];
        EXPECT_EQ(name.text, c.shown);
        EXPECT_EQ(name.x, c.x);
        EXPECT_LT(name.x + canvas.textWidth(name.text.c_str(), 1), canvas.texts[0].x) << "reaches the clock";
    }
}

}  // namespace
