// The game's screens on the kit: the engine opened at a size on the kit's
// files, the text table loaded, the game's message handlers on a
// one-machine session that dispatches what the screens send, the main menu
// beneath them and the default rules; all of it taken down after each test.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/state/game_rules.h"
#include "tests/integration/screen_fixture.h"

namespace screentest {

class KitGameScreens : public KitScreens {
protected:
    // Fails the test (fatally) when the engine, the texts or the menu do
    // not open; the caller checks HasFatalFailure().
    void openKitGame(int w, int h) {
        resetGameGlobals();
        registerMessageHandlers();
        openEngine(w, h);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
        setDefaultRules(&gGameRules);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        resetGameGlobals();
        KitScreens::TearDown();
    }
};

}  // namespace screentest
