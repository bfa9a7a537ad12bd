// The network load on three machines in one process on a lossy hub: the
// host asks whether every machine holds the network save (QuerySaveFile),
// collects the answers (SaveFileAnswer) and loads everywhere when all have
// it; a machine without it stops the load with the notice; a player leaving
// while the host waits on the load screen closes it with text 330; forged
// saves, loads and answers from a client change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/rules/session_events.h"
#include "game/rules/state_digest.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/applied_messages.h"
#include "tests/integration/machines_world.h"
#include "tests/support/recording_presenter.h"

namespace {

using testnet::appliedCount;
using testnet::clearApplied;
using testnet::logApplied;

constexpr int kMachines = 3;
constexpr int kLoadGame = 374;

class NetLoadMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
        plat::makeDir("NETSAVES");
        clearApplied();
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }

    void buildWorld() {
        makeMap(16, 12);
        g.nCity = 0;
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s < kMachines;
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s);
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        for (int s = 0; s < kMachines; ++s) {
            addCity(1 + 4 * s, 2, s);
            addArmy(s, 2 + 4 * s, 6);
        }
        rebuildMapOwnership();
        gSaveHeader.gameType = kGameNetwork;
        setScenarioName("NETLOAD");
        xSetDiceState({77, false});
    }

    void meet() {
        meetMachines(kMachines, 5151, "Load", [this](int k) {
            buildWorld();
            shows[k].install();
            gMachine.observer = logApplied;
        });
    }
    int loadsOn(int k) const { return appliedCount(k, kLoadGame); }

    testenv::RecordingPresenter shows[kMachines];
};

TEST_F(NetLoadMachines, EveryMachineWithTheSaveLoadsIt) {
    meet();
    if (HasFatalFailure()) return;
    uint64_t saved = 0;
    runAs(0, [&] {
        ASSERT_TRUE(msgSaveGame("SHARED", 0));
        saved = computeStateDigest();
    });
    // Every machine moves on alike; the load takes them all back.
    for (int k = 0; k < kMachines; ++k) runAs(k, [] { g.Side[1].gold = 4321; });
    runAs(0, [] {
        resetNetLoad();
        sendQuerySaveFile("SHARED");
        EXPECT_TRUE(netLoadWaiting());
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            SCOPED_TRACE(k);
            EXPECT_EQ(loadsOn(k), 1);
            EXPECT_EQ(computeStateDigest(), saved);
            EXPECT_FALSE(netLoadWaiting());
        });
}

TEST_F(NetLoadMachines, AMachineWithoutTheSaveStopsTheLoadWithTheNotice) {
    meet();
    if (HasFatalFailure()) return;
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    runAs(0, [] {
        resetNetLoad();
        sendQuerySaveFile("MISSING");
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(loadsOn(k), 0) << k;
            EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k;
        });
    ASSERT_FALSE(shows[0].notices.empty());
    EXPECT_EQ(shows[0].notices.back().text, xTextTable.xGetText(kNoNetSaveText, 1));
    EXPECT_TRUE(shows[1].notices.empty()) << "the others keep their screen";
    runAs(0, [] { EXPECT_FALSE(netLoadWaiting()); });
}

TEST_F(NetLoadMachines, APlayerLeavingWhileTheHostWaitsClosesTheScreen) {
    meet();
    if (HasFatalFailure()) return;
    runAs(0, [&] {
        shows[0].top = kLoadScreenList;
        ASSERT_TRUE(msgSaveGame("SHARED", 0));
        msgQuerySaveFile("SHARED");  // the host's own step: it has the file and waits for the others
        ASSERT_TRUE(netLoadWaiting());
        reportNetSavePlayerLeft(1);
        EXPECT_FALSE(netLoadWaiting());
    });
    ASSERT_FALSE(shows[0].notices.empty());
    EXPECT_NE(shows[0].notices.back().text.find('2'), std::string::npos) << "player index 1 is player 2";
    EXPECT_NE(std::find(shows[0].calls.begin(), shows[0].calls.end(), "closeLoadSaveScreen"), shows[0].calls.end());
}

TEST_F(NetLoadMachines, ForgedSavesLoadsAndAnswersChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    runAs(0, [] { ASSERT_TRUE(msgSaveGame("SHARED", 0)); });
    for (int k = 0; k < kMachines; ++k) runAs(k, [] { g.Side[1].gold = 4321; });
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    // A client saves and loads, and answers though nobody asked.
    runAs(1, [] {
        sendSaveGame("FORGED", 0);
        sendLoadGame("SHARED", kLoadNetSaves);
        sendSaveFileAnswer(1);
    });
    net->settle();
    // While the host waits, one player's answers do not stand for
    // another's: player 1 answering twice leaves player 2's answer missing.
    runAs(0, [] {
        msgQuerySaveFile("SHARED");  // the host waits and answers for itself
        uint8_t payload[348] = {1};
        const GameMessage fromOne{417, 1, 2, payload};
        msgSaveFileAnswer(fromOne);
        msgSaveFileAnswer(fromOne);
        const GameMessage outOfRange{417, 9, 2, payload};
        msgSaveFileAnswer(outOfRange);
        EXPECT_TRUE(netLoadWaiting());
        resetNetLoad();
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(loadsOn(k), 0) << k;
            EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k;
        });
    EXPECT_FALSE(plat::fileExists("NETSAVES\\FORGED.SAV"));
}

}  // namespace
