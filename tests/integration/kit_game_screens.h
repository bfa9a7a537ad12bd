// The game's screens on the kit: the engine opened at a size on the kit's
// files, the text table loaded, the game's message handlers on a
// one-machine session that dispatches what the screens send, the main menu
// beneath them and the default rules; all of it taken down after each test.
// A test may start a sample of the kit as a new game beneath the screens
// (loadKitSample), to show them on a real world.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/map/map_view.h"
#include "game/map/strategic_pictures.h"
#include "game/rules/dispatch.h"
#include "game/rules/scenario_loader.h"
#include "game/screens/main_screen.h"
#include "game/screens/view_layout.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/read_error.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"
#include "game/state/turn_order_record.h"
#include "tests/integration/sample_loading.h"
#include "tests/integration/screen_fixture.h"
#include "tools/thn3kit/scenarios.h"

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
    // The sample `folder` of the kit loaded as a new game with fixed dice,
    // its first side's turn (as the scenario's sides are set up; a sample's
    // first side is a human one). Fails the test (fatally) when it does not
    // load; after openKitGame.
    void loadKitSample(const char* folder, uint32_t seed = 4711) {
        const std::string& samples = samplesDir();
        ASSERT_FALSE(samples.empty());
        linkWhatIsMissing(samples);
        registerGamePaths();
        sampleload::emptyGameForLoad(folder, 0, seed);
        if (HasFatalFailure()) return;
        resetForNewGame();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << folder << ": " << loadErrorText();
        int first = 0;
        while (first < kSides && !g.Side[first].playing) ++first;
        ASSERT_LT(first, kSides);
        g.currentSide = g.viewingSide = int16_t(first);
        gTurnOrder.currentSide = int16_t(first);
        loadStrategicMapBitmaps(true);  // the report maps' picture, as the main screen loads it
    }
    // The engine at w x h with the sample loaded (after openKitGame's and
    // loadKitSample's steps), its views laid out for the width, the map on
    // the viewing side's capital and the main game screen open over it, as
    // a loaded game shows it. Fails the test (fatally) when any step fails.
    void openKitMainScreen(int w, int h, const char* folder = "QUADMERE") {
        openKitGame(w, h);
        if (HasFatalFailure()) return;
        loadKitSample(folder);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(layoutGameViews());
        const int capital = g.Side[g.viewingSide].capital;
        if (capital >= 0 && capital < g.nCity) mainMapView().centreOn(g.City[capital].x, g.City[capital].y);
        openMainScreen(1);
        ASSERT_EQ(xScreenStack.xGetScreenId(), kMainScreenNumber);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        resetGameGlobals();
        KitScreens::TearDown();
    }

protected:
    // The samples and the type files thn3kit writes beside the kit's own
    // files, written once per test program.
    static const std::string& samplesDir() {
        static std::string dir;
        if (dir.empty())
            dir = sampleload::writeKitOutput(
                "/tmp/thn3-samples-XXXXXX", [](const std::string& data, const std::string& folder, kit::Diag& diag) {
                    return kit::writeScenarios(data, folder, diag) ? folder : std::string();
                });
        return dir;
    }
    // Every file of `from` the scratch folder lacks, linked into it.
    static void linkWhatIsMissing(const std::string& from) {
        namespace fs = std::filesystem;
        for (const auto& e : fs::recursive_directory_iterator(from)) {
            if (e.is_directory()) continue;
            const fs::path here = fs::relative(e.path(), from);
            if (fs::exists(here)) continue;
            fs::create_directories(here.parent_path().empty() ? fs::path(".") : here.parent_path());
            fs::create_symlink(e.path(), here);
        }
    }
};

}  // namespace screentest
