// The wait a human player has while the computer sides of QUADMERE play a
// round: the real program on the headless backend, side 0 human, the frame's
// End pressed, the virtual clock read until the human side's next turn is on
// the main screen. The shown moves (the stack-move animation, the view of
// each computer side's actions) are what this time is made of; the
// computation itself takes no virtual time. The figures go to the test's
// output and docs/computer-player.md; the test holds only their order.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/script_probes.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "game/screens/status_panel.h"
#include "game/state/preferences.h"
#include "tests/integration/program_run_fixture.h"

namespace {

namespace fs = std::filesystem;

struct WaitSettings {
    const char* what;
    int speed;          // the preference speed 0..3; -1 as the game starts
    int computerSpeed;  // the computer-speed switch; -1 as the game starts
    bool viewShown;     // the computer sides' view flags
};

class ComputerRoundWait : public programtest::ProgramRun, public ::testing::WithParamInterface<WaitSettings> {
protected:
    // Virtual milliseconds from End to the human side's next turn.
    uint64_t roundWait() {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(xScriptControlCentre(20, &x, &y));
        const int before = currentTurn();
        const uint64_t from = clock().ms();
        push(plat::HostEventType::PointerMove, x, y, 0);
        push(plat::HostEventType::ButtonDown, x, y, plat::kModLButton);
        push(plat::HostEventType::ButtonUp, x, y, 0);
        EXPECT_TRUE(runUntil([&] { return currentTurn() > before && humanTurnOnMainScreen(); }, 600000));
        return clock().ms() - from;
    }
};

TEST_P(ComputerRoundWait, ARoundOfThreeComputerSides) {
    const WaitSettings& w = GetParam();
    std::error_code ec;
    fs::remove("SCREEN.INI", ec);
    std::ofstream("SCREEN.INI") << "800 600 8\n";
    start("-a -s\"QUADMERE\"");
    if (HasFatalFailure()) return;
    if (w.speed >= 0) {
        gPreferences.flags = uint8_t((gPreferences.flags & ~(3 << kPrefSpeedShift)) | (w.speed << kPrefSpeedShift));
        gAnimationPair = animationPairForSpeed(w.speed);
    }
    if (w.computerSpeed >= 0) gPreferences.computerSpeed = uint8_t(w.computerSpeed);
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].control != -1) g.Side[s].viewFlag = w.viewShown ? 1 : 0;
    // Two rounds: the first turn's and the second's.
    const uint64_t first = roundWait(), second = roundWait();
    std::printf("computer round wait (%s): %.1f s, %.1f s (speed %d, switch %d, views %s)\n", w.what, first / 1000.0,
                second / 1000.0, animationSpeed(gPreferences), gPreferences.computerSpeed, w.viewShown ? "on" : "off");
    RecordProperty("first_round_ms", std::to_string(first));
    RecordProperty("second_round_ms", std::to_string(second));
    EXPECT_GT(first + second, 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, ComputerRoundWait,
                         ::testing::Values(WaitSettings{"defaults", -1, -1, true},
                                           WaitSettings{"fastest", 1, 1, true},
                                           WaitSettings{"no_switch_speed_0", 0, 0, true},
                                           WaitSettings{"views_off", 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
