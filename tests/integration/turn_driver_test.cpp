// A headless game of QUADMERE on one machine: option preset 1 with a random
// order of sides, the last turn 6, every side passing. The turn loop's
// steps run as the main game screen will run them (advance, the game-end
// check, the elimination, the surrender conditions, the start of the side's
// turn); the log of the order and of each side's income, upkeep, gold and
// mana at its turn start is held against a golden file for the fixed seed.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/net/net_session.h"
#include "game/frontend/setup_messages.h"
#include "game/frontend/option_presets.h"
#include "game/rules/dispatch.h"
#include "game/rules/side_turn.h"
#include "game/rules/scenario_loader.h"
#include "game/state/treasury.h"
#include "game/rules/turn_order.h"
#include "tests/integration/scenario_load_fixture.h"

namespace {

using loadtest::SampleLoad;
namespace fs = std::filesystem;

std::string goldenPath() {
    const char* src = std::getenv("THN3_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/integration/golden/turns/quadmere_passing.txt";
}

std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* format, ...) {
    char buf[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return std::string(buf) + "\n";
}

// Plays until the game stops or 100 changes of side have passed.
std::string playPassing() {
    std::string log;
    int turn = 0;
    for (int change = 0; change < 100; ++change) {
        TurnOrder::advance();
        if (TurnOrder::checkGameEnd()) {
            log += line("turn %d: the game ends (limit %d)", TurnOrder::getTurn(), TurnOrder::checkLimit());
            break;
        }
        TurnOrder::eliminateSides();
        checkSurrenderConditions();
        if (TurnOrder::getTurn() != turn) {
            turn = TurnOrder::getTurn();
            log += line("turn %d order", turn);
            for (int i = 0; i < gTurnOrder.count; ++i) log += line("  %d", gTurnOrder.order[i]);
        }
        int s = TurnOrder::getCurrentSide();
        if (s < 0) break;
        startSideTurn(0);
        log += line("  side %d: income %d upkeep %d gold %d mana %d", s, gTally.income[s], gTally.upkeep[s],
                    int(g.Side[s].gold), int(g.Side[s].mana));
    }
    return log;
}

class TurnDriver : public SampleLoad {};

TEST_F(TurnDriver, QuadmereWithSidesPassingMatchesItsGoldenLogAndStopsAtTheLastTurn) {
    std::string logs[2];
    for (std::string& log : logs) {
        prepare("QUADMERE");
        resetForNewGame();
        ASSERT_TRUE(applyOptionPreset(1, g.Options));
        g.Options.byte[3] = uint8_t(g.Options.byte[3] | 0x02);  // random order of sides
        g.gameLimitKind = 0;
        g.gameLimitValue = 6;
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        registerSetupHandlers();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        log = playPassing();
    }
    EXPECT_EQ(logs[0], logs[1]) << "two games with one seed";
    EXPECT_NE(logs[0].find("turn 6 order"), std::string::npos);
    EXPECT_EQ(logs[0].find("turn 7 order"), std::string::npos);
    EXPECT_NE(logs[0].find("turn 7: the game ends (limit 2)"), std::string::npos) << logs[0];

    const std::string path = goldenPath();
    if (const char* update = std::getenv("THN3_UPDATE_GOLDEN"); update && *update == '1') {
        fs::create_directories(fs::path(path).parent_path());
        testenv::writeFile(path, logs[0]);
        GTEST_SKIP() << "wrote " << path;
    }
    ASSERT_TRUE(fs::exists(path)) << "no golden log " << path << " (THN3_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(logs[0], testenv::readFile(path));
}

}  // namespace
