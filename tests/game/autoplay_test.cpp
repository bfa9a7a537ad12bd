// The play harness in one process: its argument, its line, the winner, what
// its set-up sends, the fast settings, and the check that ends a run (the
// game's end, turn N's end, a run that stalls, a start that cannot happen).
// tests/e2e/autoplay.cmake runs the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "game/frontend/autoplay.h"
#include "game/state/combat_options.h"
#include "game/state/command_line.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/program_hooks.h"
#include "game/state/machine_context.h"
#include "game/rules/state_digest.h"
#include "game/screens/main_screen.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/world_lookups.h"
#include "engine/platform/clock.h"
#include "engine/net/net_session.h"
#include "game/rules/turn_order.h"
#include "tests/support/test_env.h"

namespace {

// Tests the harness piece by piece without the real program: its parsers and line builders are
// called directly from tables, and a run is faked by writing the global game state. A run test
// first calls start, which switches the harness on and fills in the command line, then playing,
// which puts two sides in the game and applies the fast settings, then tickAfter, which moves the
// clock and runs the end check. The order matters because the settings change nothing while the
// harness is off. The set-up tests instead record the messages sent through the machine's observer
// and compare them with the state they leave. Results are read from the harness's one shared
// outcome, so loops that start several runs to their end reset it between cases.
class Autoplay : public testenv::Headless {
protected:
    // A run of the harness with the last turn `turns`, as `thn3 -a -s"TWIN"`
    // starts it.
    void start(int turns) {
        startAutoplay(turns);
        gCommandLine.autoStart = 1;
        gCommandLine.scenarioGiven = 1;
        std::strcpy(gCommandLine.scenario, "TWIN");
    }
    // Two sides in play, side 0 current in turn `turn`, the game's screen up.
    void playing(int turn) {
        for (int s : {0, 3}) {
            // With both sides in play under control 0 there is no sole survivor, so the winner
            // stays -1 until a test puts one of them out.
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = 0;
        }
        // The side is kept in two places, the game record and the turn order; both are set so that
        // they agree from the first tick.
        g.currentSide = gTurnOrder.currentSide = 0;
        setCurrentTurn(turn);
        applyAutoplaySettings(0);
    }
    void tickAfter(uint32_t ms) {
        // Time moves before the check, so a tick sees the whole wait: tickAfter(100) checks at 100
        // ms, not at 0.
        clock().advance(ms);
        autoplayTick();
    }
};

TEST_F(Autoplay, TheNumberOfTurnsIsAWholeNumberFromOneTo32767) {
    struct Case {
        const char* text;
        // A result of 0 means refused, which is why 0 itself cannot be a number of turns. Leading
        // zeros are accepted, but a space or a trailing letter is not, and 32768 is one past the
        // top. The twenty-digit text is more than 64 bits hold, so it must be refused and not wrap
        // to some smaller number.
        int turns;
    } cases[] = {{"1", 1}, {"5", 5}, {"32767", 32767}, {"007", 7}, {"0", 0}, {"-1", 0}, {"", 0}, {"abc", 0},
                 {"5x", 0}, {" 5", 0}, {"32768", 0}, {"99999999999999999999", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseAutoplayTurns(c.text, &error), c.turns) << (c.text ? c.text : "(null)");
        if (c.turns) {
            EXPECT_EQ(error, "");
        }
        else EXPECT_NE(error.find("from 1 to 32767"), std::string::npos) << error;
    }
}

TEST_F(Autoplay, TheLineNamesScenarioTurnsWinnerAndTheDigestsLow32Bits) {
    EXPECT_EQ(autoplayLine("TWINFENA", 5, -1, 0x123456789ABCDEF0ull),
              "autoplay: scenario=TWINFENA turns=5 winner=-1 checksum=9ABCDEF0");
    // A small digest is padded to eight digits, so the checksum field has a fixed width: 0xA is
    // written 0000000A.
    EXPECT_EQ(autoplayLine("GRANDVEL", 3, 6, 0x0000000Aull), "autoplay: scenario=GRANDVEL turns=3 winner=6 checksum=0000000A");
}

// A network game's check line: turn, kind, whether a repair came, and the
// digest's low 32 bits as the result line writes them.
TEST_F(Autoplay, TheCheckLineNamesTurnKindRepairAndTheDigestsLow32Bits) {
    EXPECT_EQ(autoplayCheckLine(3, 2, true, 0x123456789ABCDEF0ull),
              "autoplay-check: turn=3 kind=2 repaired=1 digest=9ABCDEF0");
    EXPECT_EQ(autoplayCheckLine(12, 0, false, 0x0000000Aull), "autoplay-check: turn=12 kind=0 repaired=0 digest=0000000A");
}

// The divergence's turn: 2 up to the last turn (the first turn has no
// change of turn to happen at).
TEST_F(Autoplay, TheDivergenceTurnIsFromTwoToTheLastTurn) {
    struct Case {
        const char* text;
        int last;
        // With 5 as the last turn, 2 and 5 are the accepted ends, and 1 and 6 fall just outside.
        // As with the number of turns, 0 stands for a refusal.
        int turn;
    } cases[] = {{"2", 5, 2}, {"5", 5, 5}, {"3", 100, 3}, {"1", 5, 0}, {"6", 5, 0},
                 {"0", 5, 0}, {"", 5, 0},  {"x", 5, 0},   {"3 ", 5, 0}, {nullptr, 5, 0}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(parseAutoplayDivergeTurn(c.text, c.last, &why), c.turn) << (c.text ? c.text : "(null)");
        // One comparison covers both directions: the message must be there when the turn is
        // refused and absent when it is accepted. It must also quote the last turn that was passed
        // in.
        EXPECT_EQ(why.find("THN3_AUTOPLAY_DIVERGE must be a turn from 2 to " + std::to_string(c.last)) !=
                      std::string::npos,
                  c.turn == 0)
            << why;
    }
}

TEST_F(Autoplay, TheWinnerIsTheOneSideLeftInPlay) {
    struct Side {
        uint8_t present, playing;
        int16_t control;
    };
    struct Case {
        std::vector<std::pair<int, Side>> sides;
        int winner;
    } cases[] = {
        {{}, -1},
        {{{5, {1, 1, 0}}}, 5},
        {{{5, {1, 1, -1}}}, 5},                       // a human side wins as well
        {{{1, {1, 1, 0}}, {5, {1, 1, 0}}}, -1},       // two left
        {{{1, {1, 0, 0}}, {5, {1, 1, 0}}}, 5},        // 1 is out
        {{{1, {1, 1, 3}}, {5, {1, 1, 0}}}, 5},        // 1 takes no part
        {{{1, {0, 1, 0}}, {7, {1, 1, 2}}}, 7},        // 1 is not in the scenario
    };
    for (const Case& c : cases) {
        // The record is global, so sides left in play by the previous case would change this one's
        // winner.
        clearGameRecord();
        g.Side[8].present = g.Side[8].playing = 1;  // the neutral side never wins
        for (const auto& [s, side] : c.sides) {
            g.Side[s].present = side.present;
            g.Side[s].playing = side.playing;
            g.Side[s].control = side.control;
        }
        EXPECT_EQ(autoplayWinner(), c.winner) << c.sides.size();
    }
}

struct Sent {
    int id;
    std::vector<uint8_t> payload;
};
std::vector<Sent> gSent;
// The payload is copied into the list, so the tests can read it after the send has returned.
void noteSent(int id, int, const uint8_t* payload, int length) { gSent.push_back({id, {payload, payload + length}}); }

TEST_F(Autoplay, TheSetUpSendsPresetOneEverySideToTheComputerTheLastTurnAndReady) {
    ASSERT_EQ(initProgram(), 1);
    start(4);
    for (int s : {0, 2, 5}) {
        g.Side[s].present = 1;
        // The sides start as human (-1), so a later computer kind can only come from the set-up.
        g.Side[s].control = -1;
    }
    g.Options.byte[3] = 0xFF;  // a turn time limit in the loaded options
    // The expected options are worked out before the set-up runs, because its own options message
    // changes g.Options.
    GameOptions expected = g.Options;
    ASSERT_TRUE(applyOptionPreset(1, expected));
    // The mask keeps the low three bits of byte 3 and clears the upper five, where the time limit
    // is: 0xFF would become 0x07.
    expected.byte[3] = uint8_t(expected.byte[3] & 0x07);
    gSent.clear();
    gMachine.observer = noteSent;
    sendAutoplaySetup();
    gMachine.observer = nullptr;

    std::vector<int> ids;
    for (const Sent& m : gSent) ids.push_back(m.id);
    // The order is part of the rule: the options, one 484 for each side present, the last turn,
    // and 310 at the end, since being ready loads the scenario and everything else must be settled
    // by then.
    ASSERT_EQ(ids, (std::vector<int>{318, 484, 484, 484, 363, 310}));
    ASSERT_EQ(gSent[0].payload.size(), sizeof(GameOptions));
    EXPECT_EQ(std::memcmp(gSent[0].payload.data(), &expected, sizeof expected), 0)
        << "option preset 1 over the loaded options, without a turn time limit";
    EXPECT_EQ(gSent[0].payload[3] & 0xF8, 0);
    const int sides[] = {0, 2, 5};
    for (int i = 0; i < 3; ++i) {
        // A 484 carries the side at offset 2 and its new control at offset 4, two bytes each. The
        // cast to a signed 16-bit value matters for control, where 0xFFFF has to read as -1.
        EXPECT_EQ(int16_t(tavr::getU16(gSent[1 + i].payload.data() + 2)), sides[i]);
        EXPECT_EQ(int16_t(tavr::getU16(gSent[1 + i].payload.data() + 4)), kAutoplayDefaultKind)
            << "the computer plays it";
        EXPECT_EQ(g.Side[sides[i]].control, kAutoplayDefaultKind);
    }
    EXPECT_EQ(tavr::getU16(gSent[4].payload.data()), 0) << "a last turn";
    EXPECT_EQ(tavr::getU16(gSent[4].payload.data() + 2), 4);
    EXPECT_EQ(g.gameLimitKind, 0);
    EXPECT_EQ(g.gameLimitValue, 4);
    // PlayerReady loads the scenario; there is none here, so the run ends
    // with the load's reason.
    const AutoplayOutcome& out = autoplayOutcome();
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.status, kAutoplayNoStart);
    EXPECT_NE(out.reason.find("did not load"), std::string::npos) << out.reason;
    EXPECT_EQ(out.reason.find('\n'), std::string::npos) << "one line";
}

TEST_F(Autoplay, ASideTheCommandLineClaimsIsHandedToThisMachinesPlayerAfterTheOthers) {
    ASSERT_EQ(initProgram(), 1);
    start(2);
    g.Side[0].present = g.Side[1].present = 1;
    gCommandLine.side = 1;
    gSent.clear();
    gMachine.observer = noteSent;
    sendAutoplaySetup();
    gMachine.observer = nullptr;
    // Guards the index below: the options are message 0, the two sides present are 1 and 2, and
    // the claim follows as 3. Coming last, it overrides the computer kind just given to side 1.
    ASSERT_GE(gSent.size(), 4u);
    EXPECT_EQ(gSent[3].id, 484);
    EXPECT_EQ(int16_t(tavr::getU16(gSent[3].payload.data() + 4)), -1);
    EXPECT_EQ(g.Side[0].control, kAutoplayDefaultKind);
    EXPECT_EQ(g.Side[1].control, -1);
}

TEST_F(Autoplay, TheKindPassAndTraceSwitchesAreReadOrRefused) {
    struct Kind {
        const char* text;
        // No text and empty text both give the default, 2. Only a single digit from 0 to 2 is
        // taken, so "02" is refused although the number of turns allows leading zeros.
        int value;
    } kinds[] = {{nullptr, 2}, {"", 2}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", -1}, {"-1", -1}, {"02", -1}, {"x", -1}};
    for (const Kind& k : kinds) {
        std::string why;
        EXPECT_EQ(parseAutoplayKind(k.text, &why), k.value) << (k.text ? k.text : "(none)");
        EXPECT_EQ(why.empty(), k.value >= 0);
    }
    struct Pass {
        const char* text;
        // The mask has one bit for each side: "1,3" gives 2 + 8 = 0x0A, and "7,0,7" gives 0x80 + 1
        // = 0x81, a repeated side adding nothing. "12" is one number beyond side 7, not sides 1
        // and 2. Unlike the kind, an empty or absent list is refused.
        int mask;
    } passes[] = {{"0", 1}, {"1,3", 0x0A}, {"7,0,7", 0x81}, {"8", -1}, {"1,", -1}, {",1", -1},
                  {"1,,2", -1}, {"12", -1}, {"a", -1}, {"", -1}, {nullptr, -1}};
    for (const Pass& p : passes) {
        std::string why;
        EXPECT_EQ(parseAutoplayPass(p.text, &why), p.mask) << (p.text ? p.text : "(none)");
        if (p.mask < 0) {
            EXPECT_NE(why.find("THN3_AUTOPLAY_PASS"), std::string::npos);
        }
    }
    struct Trace {
        const char* text;
        int on;
    } traces[] = {{nullptr, 0}, {"0", 0}, {"1", 1}, {"yes", -1}, {"10", -1}};
    // The null second argument checks that a caller may leave out the error text, even for a
    // refused value.
    for (const Trace& t : traces) EXPECT_EQ(parseAutoplayTrace(t.text, nullptr), t.on) << (t.text ? t.text : "(none)");
    EXPECT_EQ(autoplayTraceLine(3, "Real AI Player this 3 view 0"), "ai: 3 Real AI Player this 3 view 0");

    // The kind is what every side is handed.
    ASSERT_EQ(initProgram(), 1);
    // Neither kind is the default 2, so a side can only end with it if the set-up used the choice
    // made here.
    for (int kind : {0, 1}) {
        start(2);
        setAutoplayPlay(kind, 0, false);
        g.Side[0].present = g.Side[1].present = 1;
        sendAutoplaySetup();
        EXPECT_EQ(g.Side[0].control, kind);
        EXPECT_EQ(g.Side[1].control, kind);
    }
}

TEST_F(Autoplay, ThePresetSwitchChoosesTheOptionsTheSetUpSends) {
    struct Preset {
        const char* text;
        // Preset 0 is a real choice, so refusal is -1 here, not 0 as for turns.
        int value;
    } presets[] = {{nullptr, 1}, {"", 1}, {"0", 0}, {"3", 3}, {"4", 4}, {"5", -1}, {"-1", -1}, {"03", -1}, {"x", -1}};
    for (const Preset& p : presets) {
        std::string why;
        EXPECT_EQ(parseAutoplayPreset(p.text, &why), p.value) << (p.text ? p.text : "(none)");
        EXPECT_EQ(why.find("THN3_AUTOPLAY_PRESET") != std::string::npos, p.value < 0) << why;
    }

    ASSERT_EQ(initProgram(), 1);
    // Preset 3 goes first on purpose of the last check: the test does not clear the options
    // between passes, so preset 0 must itself leave the hidden map bit off.
    for (int preset : {3, 0}) {
        start(2);
        setAutoplayPreset(preset);
        g.Side[0].present = 1;
        g.Options.byte[3] = 0xFF;
        GameOptions expected = g.Options;
        ASSERT_TRUE(applyOptionPreset(preset, expected));
        expected.byte[3] = uint8_t(expected.byte[3] & 0x07);
        gSent.clear();
        gMachine.observer = noteSent;
        sendAutoplaySetup();
        gMachine.observer = nullptr;
        ASSERT_FALSE(gSent.empty());
        ASSERT_EQ(gSent[0].id, 318);
        EXPECT_EQ(std::memcmp(gSent[0].payload.data(), &expected, sizeof expected), 0) << "preset " << preset;
        // Byte 0 of the options holds the number of the preset they came from.
        EXPECT_EQ(gSent[0].payload[0], preset);
        EXPECT_EQ((g.Options.byte[2] & kOptionHiddenMap) != 0, preset == 3) << "preset 3 hides the map";
    }
}

// One machine plays on the headless clock, where waits cost nothing; a
// network game's machines live in real time, so once the game opens their
// engine clock runs ten times faster, going on from where it stood.
TEST_F(Autoplay, ANetworkGamesClockRunsTenTimesFasterOnceItsGameOpens) {
    struct Case {
        int players;
        uint32_t rate;
    } cases[] = {{1, 1}, {2, 10}, {3, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        xNetSession.playerCount = int16_t(c.players);
        // Moves the clock off its starting point, so that a change of rate which restarted time
        // would show as a step backwards.
        plat::clock().sleep(5000);
        const uint64_t before = plat::clock().ms();
        start(3);
        playing(1);
        EXPECT_EQ(plat::clock().rate(), c.rate);
        EXPECT_GE(plat::clock().ms(), before) << "time goes on forward";
        // At ten times the speed 60000 ms of engine time is 6 real seconds, ample for the calls
        // between, while a large jump still fails.
        EXPECT_LT(plat::clock().ms(), before + 60000);
        resetAutoplay();
        // The faster clock must not outlast its case: the third also expects rate 10 and could
        // otherwise pass on the second's clock.
        plat::setClockOverride(nullptr);
        xNetSession.playerCount = 1;
    }
}

TEST_F(Autoplay, TheOpenedGameRunsFastOnlyUnderTheHarness) {
    gCombatOptions = defaultCombatOptions();
    g.hintFlags[0] = 1;
    applyAutoplaySettings(0);
    EXPECT_TRUE(mapAnimation()) << "the harness is off: nothing changes";
    EXPECT_EQ(g.hintFlags[0], 1);

    start(3);
    applyAutoplaySettings(0);
    EXPECT_FALSE(mapAnimation());
    EXPECT_EQ(g.hintFlags[0], 0);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(gCombatOptions.flag[i], 0) << "battles are not shown " << i;
    resetAutoplay();
}

TEST_F(Autoplay, TheRunEndsWhenTurnNHasEndedWithTheDigestOfThatMoment) {
    start(3);
    playing(3);
    tickAfter(100);
    EXPECT_FALSE(autoplayOutcome().ended) << "turn 3 is still played";
    setCurrentTurn(4);
    // Taken after the turn changes and before the tick, so the line's checksum matches only if the
    // check digests the state as it finds it.
    const std::string digest = formatStateDigest(computeStateDigest());
    tickAfter(100);
    const AutoplayOutcome& out = autoplayOutcome();
    ASSERT_TRUE(out.ended);
    EXPECT_EQ(out.status, kAutoplayDone);
    // The line gives the last turn completed, 3, although the current turn is already 4.
    EXPECT_EQ(out.line, "autoplay: scenario=TWIN turns=3 winner=-1 checksum=" + digest);
    EXPECT_TRUE(xShellQuitPending()) << "the program is asked to end";
}

TEST_F(Autoplay, TheRunEndsWithTheGameAndNamesTheSideLeft) {
    start(10);
    playing(2);
    g.Side[3].playing = 0;
    g.gameOver = 1;
    gCommandLine.autoStart = 0;  // as the menu leaves it when the game goes back to it
    tickAfter(100);
    const AutoplayOutcome& out = autoplayOutcome();
    ASSERT_TRUE(out.ended);
    EXPECT_EQ(out.status, kAutoplayDone);
    // The turn is the one reached, 2, not the limit of 10. Only the start of the line is compared,
    // as the checksum is not fixed here.
    EXPECT_EQ(out.line.find("autoplay: scenario=TWIN turns=2 winner=0 checksum="), 0u) << out.line;
}

TEST_F(Autoplay, TheWatchdogEndsARunWhoseSideAndTurnStopChanging) {
    start(5);
    playing(1);
    tickAfter(100);
    // Changes of side or of turn keep it going, however long the whole run.
    for (int step = 0; step < 6; ++step) {
        // Stops 100 ms short of the limit, counted from the tick that last noticed a change.
        tickAfter(kAutoplayStallMs - 100);
        ASSERT_FALSE(autoplayOutcome().ended) << step;
        // The side whose turn it is: the turn order's (its start may wait at the banner).
        if (step % 2) gTurnOrder.currentSide = g.currentSide = int16_t(g.currentSide == 0 ? 3 : 0);
        else setCurrentTurn(currentTurn() + 1);
        // This tick notices the change and starts the count again. Each step thus lasts 300000 ms,
        // and six of them run far past the limit without ending the run.
        tickAfter(100);
    }
    tickAfter(kAutoplayStallMs - 100);
    EXPECT_FALSE(autoplayOutcome().ended);
    // Brings the wait to exactly 300000 ms, which is enough to end it. Even steps raised the turn
    // from 1 to 4 and odd ones swapped sides 0, 3, 0, 3, hence side 3 and turn 4 in the reason.
    tickAfter(100);
    const AutoplayOutcome& out = autoplayOutcome();
    ASSERT_TRUE(out.ended);
    EXPECT_EQ(out.status, kAutoplayStalled);
    EXPECT_EQ(out.line, "");
    EXPECT_NE(out.reason.find("stalled: side 3 has held turn 4 for 300000 ms"), std::string::npos) << out.reason;
}

TEST_F(Autoplay, ARunThatNeverStartsEndsWithItsReason) {
    struct Case {
        bool named;
        int status;
        const char* reason;
    } cases[] = {{false, kAutoplayNoStart, "no scenario was named"},
                 {true, kAutoplayStalled, "stalled: no game started"}};
    for (const Case& c : cases) {
        start(2);
        // start marks a scenario as given, so the unnamed case has to take that back. Neither case
        // calls playing, so no game ever opens.
        gCommandLine.scenarioGiven = c.named ? 1 : 0;
        tickAfter(kAutoplayStallMs);
        tickAfter(100);
        const AutoplayOutcome& out = autoplayOutcome();
        ASSERT_TRUE(out.ended) << c.reason;
        EXPECT_EQ(out.status, c.status);
        EXPECT_NE(out.reason.find(c.reason), std::string::npos) << out.reason;
        resetAutoplay();
    }
}

TEST_F(Autoplay, TheFirstReasonStandsAndOneLineReachesStandardError) {
    xSetLogOutput([](const char*) {});  // standard output is the harness's alone
    failAutoplayStart("not under the harness");
    EXPECT_FALSE(autoplayOutcome().ended);
    start(2);
    // A reason of several lines is joined with "; " and its final line break dropped, which keeps
    // the report to one line.
    failAutoplayStart("scenario X did not load: line one\nline two\n");
    failAutoplayStart("a later reason");
    const AutoplayOutcome& out = autoplayOutcome();
    EXPECT_EQ(out.status, kAutoplayNoStart);
    EXPECT_EQ(out.reason, "scenario X did not load: line one; line two");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(reportAutoplayOutcome(), kAutoplayNoStart);
    // The second call still returns the status but prints nothing, so the captured error text
    // holds the line once.
    EXPECT_EQ(reportAutoplayOutcome(), kAutoplayNoStart) << "reported once";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "autoplay: scenario X did not load: line one; line two\n");
}

}  // namespace
