// A sample started as a new game on one machine, with the save folders made
// and the presenter's boxes recorded: the start of the tests of saving and
// loading whole games.
#pragma once

#include <gtest/gtest.h>

#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/turn_order.h"
#include "game/state/game_record.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_presenter.h"

namespace loadtest {

class SavedGameStart : public SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        for (const char* dir : {"SAVES", "NETSAVES", "EMAIL"}) plat::makeDir(dir);
        shows.install();
    }
    void TearDown() override {
        shows.uninstall();
        SampleLoad::TearDown();
    }

    // `scenario` as a new game under option preset 1, changed by
    // `adjustOptions` before the load.
    void start(const char* scenario) {
        prepare(scenario);
        resetForNewGame();
        ASSERT_TRUE(applyOptionPreset(1, g.Options));
        adjustOptions();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        registerSetupHandlers();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        TurnOrder::reset();
    }
    virtual void adjustOptions() {}

    testenv::RecordingPresenter shows;
};

}  // namespace loadtest
