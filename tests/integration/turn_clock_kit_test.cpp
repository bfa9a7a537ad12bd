// The turn clock on the real main game screen: the game started from its
// command line (-a -s"TWINFEN", with or without -l03) in the real shell on
// the kit, on the virtual clock. A probe on an engine timer slot samples the
// clock, the turn and the cursor every tick once screen 10 is on top, and
// may open a modal box over the page, as every dialog of play is: its tick
// asks the turn clock, its cursor is the popups' standard cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/timer.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/ui/screen_stack.h"
#include "game/ai/computer_turn.h"
#include "game/screens/combat_options_dialog.h"
#include "game/frontend/program_hooks.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/tip_box.h"
#include "game/screens/main_screen.h"
#include "game/screens/sound_cues.h"
#include "game/screens/turn_clock.h"
#include "game/state/game_record.h"
#include "game/rules/turn_order.h"
#include "tests/game/frame_canvas_recorder.h"
#include "game/screens/text_viewers.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/integration/game_program_run.h"

namespace {


constexpr int kProbeSlot = 3;
constexpr int kTimeUpCue = 14, kSecondCue = 20;
constexpr int kBoxLayout = kCombatOptionsDialog;  // any popup of the kit

struct Sample {
    uint32_t at;  // ms after screen 10 first came on top
    std::string clock;
    int turn, side, cursor, popups, cues;
    int top;  // the screen on top
};

struct Probe {
    bool seen = false;
    bool introClosed = false;
    uint32_t since = 0;
    std::vector<Sample> samples;
    int openBoxAt = -1;       // ms after screen 10; -1 never
    bool boxOpened = false, boxEnded = false;
    uint16_t boxResult = 0;
    uint32_t boxEndedAt = 0;
    // Run on every sample while the box waits (the lock, for one).
    void (*whileBoxWaits)(uint32_t at) = nullptr;
    // Opens a modal screen of the game and waits for it, in place of the
    // probe's own box.
    uint16_t (*openModal)() = nullptr;
    std::vector<int> cues;
};
Probe g_probe;

void sample() {
    Probe& p = g_probe;
    p.samples.push_back({xGetMs() - p.since, clockText(), currentTurn(), g.currentSide,
                         xAnimCursor ? xAnimCursor->xGetType() : 0, xScreenStack.depth, int(p.cues.size()),
                         int(xScreenStack.xGetScreenId())});
}

// The box's tick as every dialog's: the turn clock first. The cursor it may
// set shows until the next tick's cursor callback, so it is sampled here too.
uint16_t boxEvent(xcEvent* ev) {
    if (ev->type == xEV_TICK) {
        checkTurnTimeLimit();
        sample();
    }
    return 0;
}
void boxRefresh(xcScreen*) {}

void probeTick() {
    Probe& p = g_probe;
    loadtest::answerTurnBanner();
    loadtest::declineItemOffer();
    // A first turn's introduction (the text viewer, screen 48) comes up
    // over the main screen: closed by its Close button as a player would.
    // The clock is watched from the main screen's return after the first.
    if (xScreenStack.xGetScreenId() == kTextViewerScreen) {
        xcEvent close;
        close.xSet(xEV_ACTIVATED, 4, 0, 0, 0, 0, 0);
        close.xPost();
        if (!p.introClosed) {
            p.seen = false;
            p.samples.clear();
        }
        p.introClosed = true;
        return;
    }
    if (!p.seen) {
        // The main screen with the first turn begun (the set-up page's
        // Ready loads the game while the probe already runs).
        if (xScreenStack.xGetScreenId() != kMainScreenNumber || g.currentSide < 0) return;
        p.seen = true;
        p.since = xGetMs();
    }
    const uint32_t at = xGetMs() - p.since;
    sample();
    if (p.boxOpened && !p.boxEnded && p.whileBoxWaits) p.whileBoxWaits(at);
    if (p.openBoxAt < 0 || p.boxOpened || int64_t(at) < p.openBoxAt) return;
    p.boxOpened = true;
    if (p.openModal) {
        p.boxResult = p.openModal();
        p.boxEnded = true;
        p.boxEndedAt = xGetMs() - p.since;
        return;
    }
    ASSERT_EQ(xScreenStack.xOpenPopup(kBoxLayout, boxEvent, boxRefresh, standardScreenCursor, nullptr, nullptr, -1,
                                      -1, -1, 0),
              0);
    p.boxResult = xTavr.xMessageLoop();
    p.boxEnded = true;
    p.boxEndedAt = xGetMs() - p.since;
}

int openWithProbe() {
    const int r = openProgram();
    xTimer.xSetCallback(kProbeSlot, probeTick, 1);
    return r;
}

// The kit's game folder, scenarios and all, linked into the scratch folder
// the program runs in.
// A computer side's turn: 100 ms before and after ComputerTurnGo, and the
// moves of its armies (it takes neutral cities).
constexpr uint32_t kComputerGoWaits = 20'000;

class TurnClockOnTheMainScreen : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        ASSERT_FALSE(kitDir().empty());
        linkWholeKit();
        g_probe = Probe{};
        gSoundCueLog = &g_probe.cues;
        host().setCloseWhenScriptEnds(true);
        // The clock is the human side's: the computer sides only start and
        // pass their turns, which then take the same virtual time however
        // the computer player plays.
        setPassingSides(0xFE);
    }
    void TearDown() override {
        setPassingSides(0);
        gSoundCueLog = nullptr;
        testenv::Headless::TearDown();
    }
    // The game from its command line, idle for `ms` after screen 10.
    void play(const char* commandLine, uint32_t ms) {
        setProgramCommandLine(commandLine);
        std::string error;
        // The set-up page's Ready, as a player presses it, then the game.
        ASSERT_TRUE(host().loadScript("screen 7 5000\nwait 200\ncontrol 69\nsettle 10 20000\nwait " + std::to_string(ms + 2'000) +
                                          "\nmove 600 20\n",
                                      &error))
            << error;
        testenv::runGameProgram(openWithProbe);
        ASSERT_TRUE(g_probe.seen) << "screen 10 never came on top";
        ASSERT_FALSE(g_probe.samples.empty());
    }
    static const Sample* sampleAt(uint32_t at) {
        for (const Sample& s : g_probe.samples)
            if (s.at >= at) return &s;
        return nullptr;
    }
    static int countOf(int cue) {
        int n = 0;
        for (int c : g_probe.cues) n += c == cue;
        return n;
    }
};

TEST_F(TurnClockOnTheMainScreen, ALimitedTurnShowsOneThirtyCountsDownAndEndsAtZero) {
    testenv::RecordingFrameCanvas canvas;
    play("-a -s\"TWINFEN\" -l03", 92'000 + kComputerGoWaits);
    EXPECT_EQ(g.Options.byte[3] >> 3, 3);
    struct Case {
        uint32_t at;
        const char* clock;
        int turn;
    } const cases[] = {
        {0, "1:30", 1}, {1'000, "1:29", 1}, {30'000, "1:00", 1}, {60'500, "0:29", 1},
    };
    for (const Case& c : cases) {
        const Sample* s = sampleAt(c.at);
        ASSERT_NE(s, nullptr) << c.at;
        EXPECT_EQ(s->clock, c.clock) << "at " << s->at;
        EXPECT_EQ(s->turn, c.turn) << "at " << s->at;
        EXPECT_EQ(s->side, 0) << "at " << s->at;
    }
    // The turn ended once, at 0:00, with the time-up cue of a game on one
    // machine, and a fresh 1:30 for the next.
    uint32_t endedAt = 0;
    for (const Sample& s : g_probe.samples)
        if (s.turn == 2 && !endedAt) endedAt = s.at;
    EXPECT_GE(endedAt, 89'000u);
    EXPECT_LE(endedAt, 90'300u + kComputerGoWaits);
    // The next turn of side 0, a second in.
    const Sample* next = sampleAt(endedAt + 1'000);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->clock, "1:29");
    EXPECT_EQ(next->turn, 2);
    EXPECT_EQ(next->side, 0);
    EXPECT_EQ(countOf(kTimeUpCue), 1);
    EXPECT_EQ(countOf(kSecondCue), 0) << "no countdown on the main screen itself";
    // The info line drew the clock whole.
    bool drawn = false;
    for (const auto& t : canvas.texts) drawn = drawn || t.text == "1:30";
    EXPECT_TRUE(drawn);
}

TEST_F(TurnClockOnTheMainScreen, WithoutALimitTheInfoLineShowsTheTimeOfDayInHoursAndMinutes) {
    // Start the virtual clock at 14:05:00 local time.
    advanceToTimeOfDay(14, 5);
    testenv::RecordingFrameCanvas canvas;
    play("-a -s\"TWINFEN\"", 2'000);
    EXPECT_EQ(g.Options.byte[3] >> 3, 0);
    const Sample* first = sampleAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->clock.substr(0, 6), "14:05:") << "the clock text holds the seconds";
    bool shown = false;
    for (const auto& text : canvas.texts) {
        EXPECT_NE(text.text.substr(0, 6), "14:05:") << "at 640 the seconds are cut";
        shown = shown || text.text == "14:05";
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(g_probe.samples.back().turn, 1) << "nothing ends a turn without a limit";
}

TEST_F(TurnClockOnTheMainScreen, OverAModalBoxTheCursorCountsTheLastTwentySecondsThenTheBoxClosesAndTheTurnEnds) {
    g_probe.openBoxAt = 80'000;
    play("-a -s\"TWINFEN\" -l03", 115'000 + kComputerGoWaits);
    ASSERT_TRUE(g_probe.boxEnded);
    EXPECT_EQ(g_probe.boxResult, xMODAL_CLOSED) << "the box's wait ends as a cancel";
    // The deadline passed at 1:30 under the box; 20 s of countdown followed.
    EXPECT_GE(g_probe.boxEndedAt, 109'900u);
    EXPECT_LE(g_probe.boxEndedAt, 110'400u + kComputerGoWaits);
    std::vector<int> types;
    std::vector<uint32_t> cueAt;
    int cuesBefore = -1;
    for (const Sample& s : g_probe.samples) {
        // The box open (the next turn's banner and a merchant's offer are
        // popups too).
        if (s.at < 80'000 || s.popups != 1 || s.top == kTurnBannerScreen || s.top == 72) continue;
        if (s.cursor >= 17 && s.cursor <= 36 && (types.empty() || types.back() != s.cursor)) types.push_back(s.cursor);
        if (cuesBefore >= 0 && s.cues > cuesBefore) cueAt.push_back(s.at);
        cuesBefore = s.cues;
        EXPECT_EQ(s.turn, 1) << "at " << s.at;
    }
    std::vector<int> want;
    for (int type = 36; type >= 17; --type) want.push_back(type);
    EXPECT_EQ(types, want);
    EXPECT_EQ(countOf(kSecondCue), 19) << "cue 20 at each new second after the first";
    ASSERT_EQ(cueAt.size(), 19u);
    for (size_t i = 1; i < cueAt.size(); ++i) EXPECT_NEAR(double(cueAt[i] - cueAt[i - 1]), 1000.0, 100.0) << i;
    // The box is gone, the turn ended and the next one has its 1:30.
    const Sample& last = g_probe.samples.back();
    EXPECT_EQ(last.popups, 0);
    EXPECT_EQ(last.turn, 2);
    EXPECT_EQ(last.side, 0);
    EXPECT_EQ(countOf(kTimeUpCue), 1);
    EXPECT_FALSE(countdownActive());
}

TEST_F(TurnClockOnTheMainScreen, WhileTheTurnOrderIsLockedTheRunOutCountdownEndsNothing) {
    g_probe.openBoxAt = 80'000;
    // Locked from 85 s to 120 s: past the countdown's end, nothing ends.
    g_probe.whileBoxWaits = [](uint32_t at) { gTurnOrder.locked = at >= 85'000 && at < 120'000; };
    play("-a -s\"TWINFEN\" -l03", 125'000 + kComputerGoWaits);
    ASSERT_TRUE(g_probe.boxEnded);
    EXPECT_EQ(g_probe.boxResult, xMODAL_CLOSED);
    EXPECT_GE(g_probe.boxEndedAt, 120'000u) << "the box stayed while the order was locked";
    // The box's wait returns once the ended turn has run on: the computer
    // side's turn start waits its 100 ms steps.
    EXPECT_LE(g_probe.boxEndedAt, 120'500u + kComputerGoWaits);
    const Sample* locked = sampleAt(119'000);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->turn, 1);
    EXPECT_EQ(locked->popups, 1);
    EXPECT_EQ(g_probe.samples.back().turn, 2);
}

TEST_F(TurnClockOnTheMainScreen, AChangeOfSideDropsTheCountdownUnderTheBox) {
    g_probe.openBoxAt = 80'000;
    // At 95 s, with the countdown half run, another human side is current:
    // its own last 20 s begin, as its deadline has passed too.
    g_probe.whileBoxWaits = [](uint32_t at) {
        if (at < 95'000 || g.currentSide == 1) return;
        g.Side[1].control = -1;
        g.currentSide = 1;
    };
    play("-a -s\"TWINFEN\" -l03", 120'000 + kComputerGoWaits);
    ASSERT_TRUE(g_probe.boxEnded);
    EXPECT_EQ(g_probe.boxResult, xMODAL_CLOSED);
    EXPECT_GE(g_probe.boxEndedAt, 114'900u) << "the first side's countdown ran on";
    EXPECT_LE(g_probe.boxEndedAt, 115'400u);
    std::vector<int> types;
    for (const Sample& s : g_probe.samples)
        if (s.popups == 1 && s.cursor >= 17 && s.cursor <= 36 && (types.empty() || types.back() != s.cursor))
            types.push_back(s.cursor);
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types.front(), 36);
    const auto restart = std::find(types.begin() + 1, types.end(), 36);
    ASSERT_NE(restart, types.end()) << "no second countdown";
    EXPECT_GE(*(restart - 1), 30) << "the first countdown stopped at 95 s, about 15 s left";
    std::vector<int> tail(restart, types.end()), want;
    for (int type = 36; type >= 17; --type) want.push_back(type);
    EXPECT_EQ(tail, want);
}

// The tip box takes no ticks: alone over the main screen it holds the turn
// past its limit; a box that ticks, opened over it, starts the last
// countdown, whose end closes both and ends the tip's wait as a cancel.
void playUnderTheTip(bool helpOver) {
    g_probe.openBoxAt = 80'000;
    g_probe.openModal = [] { return openTipBoxScreen(0, "T_ENDTRN.TXT", 1); };
    if (helpOver)
        g_probe.whileBoxWaits = [](uint32_t at) {
            if (at >= 95'000 && xScreenStack.depth == 1) openMessageBoxScreen("Help", "Over the tip", 100, 100);
        };
}

TEST_F(TurnClockOnTheMainScreen, TheTipBoxAloneHoldsTheTurnPastItsLimit) {
    playUnderTheTip(false);
    play("-a -s\"TWINFEN\" -l03", 120'000 + kComputerGoWaits);
    ASSERT_TRUE(g_probe.boxEnded);
    EXPECT_GE(g_probe.boxEndedAt, 120'000u) << "the box waited to the run's end";
    const Sample* late = sampleAt(119'000);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->turn, 1);
    EXPECT_EQ(late->popups, 1);
    EXPECT_EQ(countOf(kSecondCue), 0) << "no countdown";
}

TEST_F(TurnClockOnTheMainScreen, ABoxOverTheTipCountsDownAndEndsTheTipsWaitAsACancel) {
    playUnderTheTip(true);
    play("-a -s\"TWINFEN\" -l03", 120'000 + kComputerGoWaits);
    ASSERT_TRUE(g_probe.boxEnded);
    EXPECT_EQ(g_probe.boxResult, xMODAL_CLOSED);
    // The help box's first tick after 95 s started the last 20 s.
    EXPECT_GE(g_probe.boxEndedAt, 114'900u);
    EXPECT_LE(g_probe.boxEndedAt, 115'600u + kComputerGoWaits);
    const Sample* late = sampleAt(113'000);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->turn, 1);
    EXPECT_EQ(late->popups, 2);
    EXPECT_EQ(g_probe.samples.back().turn, 2);
    EXPECT_EQ(g_probe.samples.back().popups, 0);
}

}  // namespace
