// The kit's screens with the game's message handlers and the set-up page's
// handlers registered on fresh game globals, for the screens a message
// opens or fills (the menu, the join screen, chat, player control). The
// session a test sets up (its receive hook, own index, player count) is
// put back after it.
#pragma once
#include "engine/net/net_session.h"
#include "engine/ui/screen_image.h"
#include "engine/ui/screen_stack.h"
#include "engine/core/text_table.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "tests/integration/screen_fixture.h"

class HandlerScreens : public screentest::KitScreens {
protected:
    void SetUp() override {
        screentest::KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        registerSetupHandlers();
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        xNetSession.ownIndex = 0;
        xNetSession.playerCount = 1;
        resetGameGlobals();
        screentest::KitScreens::TearDown();
    }
    // The frame an image control of the top screen shows, -9 without one.
    static int frameOf(int32_t id) {
        auto* image = dynamic_cast<xcImage*>(xScreenStack.xFindCtrl(id));
        return image ? image->frameId : -9;
    }
};
