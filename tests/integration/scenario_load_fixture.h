// The sample scenarios as the kit builds them, loaded through the scenario
// loader: the kit is built once per test program into a folder of its own;
// each test then works in its scratch folder, which links the kit's folders
// and holds a SCENARIO folder of its own (links to the samples, real copies
// for the ones a test breaks).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/platform/clock.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/turn_banner.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"
#include "tests/integration/sample_loading.h"
#include "tests/support/test_env.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/build.h"

namespace loadtest {

namespace fs = std::filesystem;

// Loads a picture through the engine's own picture loader to see that it is
// there and readable; draws nothing.
class FilePictures final : public PictureService {
public:
    FilePictures() { setPictureService(this); }
    ~FilePictures() override { setPictureService(nullptr); }
    bool load(int id, const char* name, int folderKind) override {
        loads.emplace_back(id, name ? name : "");
        if (!name) return true;  // the bitmap's own picture, from the resource file
        if (!*name) return false;
        const std::string key = std::to_string(id) + "/" + std::to_string(folderKind) + "/" + name;
        if (rememberLoads)
            if (auto known = loaded.find(key); known != loaded.end()) return known->second;
        xcBmap bmap;
        bmap.xSet(id, name, folderKind, 0, 0, 0, 0);
        uint16_t r = bmap.xLoad(0);
        bmap.xUnload();
        if (rememberLoads) loaded[key] = r == 0;
        return r == 0;
    }
    void copy(int, int, int, int, int, int, int, int) override {}
    void empty(int) override {}

    std::vector<std::pair<int, std::string>> loads;  // bitmap and picture name, in order
    // A test whose pictures stay as they are while it loads (the readers
    // load one picture for every type drawn from it) may have each read
    // once, until it clears `loaded`.
    bool rememberLoads = false;
    std::map<std::string, bool> loaded;  // by bitmap, folder kind and name: whether it loads
};

class SampleLoad : public testenv::Headless {
protected:
    // The kit's game folder, built on first use.
    static const std::string& kitDir() { return kittest::builtKit(); }

    void SetUp() override {
        Headless::SetUp();
        const std::string& kit = kitDir();
        ASSERT_FALSE(kit.empty());
        for (const auto& e : fs::directory_iterator(kit)) {
            const std::string name = e.path().filename().string();
            if (name == "SCENARIO") continue;
            // DATA is copied: a start, the option dialogs and the
            // preferences write their files there, and a later test must
            // find the kit as it was built.
            if (name == "DATA") fs::copy(e.path(), name, fs::copy_options::recursive);
            else fs::create_directory_symlink(e.path(), name);
        }
        fs::create_directory("SCENARIO");
        for (const auto& e : fs::directory_iterator(fs::path(kit) / "SCENARIO"))
            fs::create_directory_symlink(e.path(), fs::path("SCENARIO") / e.path().filename());
        registerGamePaths();
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
        pictures_ = std::make_unique<FilePictures>();
    }
    void TearDown() override {
        pictures_.reset();
        xTextTable.xFree();
        Headless::TearDown();
    }

    // The whole kit game folder, scenarios and all, linked into the scratch
    // folder the program runs in (for fixtures that run the program itself
    // rather than the loader's steps).
    static void linkWholeKit() {
        for (const auto& e : fs::directory_iterator(kitDir())) {
            if (e.path().filename() == "DATA") fs::copy(e.path(), "DATA", fs::copy_options::recursive);
            else fs::create_directory_symlink(e.path(), e.path().filename());
        }
    }

    // Moves the virtual clock on to the next hour:minute:00 of local time.
    void advanceToTimeOfDay(int hour, int minute) {
        const std::tm t = plat::localTime(clock().unixSeconds());
        const int64_t now = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec, want = hour * 3600 + minute * 60;
        clock().advance(uint64_t((want - now + 86'400) % 86'400) * 1000);
    }

    // A real copy of a sample under another folder name, to break.
    static void copySample(const char* from, const char* to) {
        fs::copy(fs::path(kitDir()) / "SCENARIO" / from, fs::path("SCENARIO") / to);
    }

    // The state the front end leaves before a load: an empty game but for
    // the sides of SIDES.DAT, fixed options, the special mode, the seed.
    static void prepare(const char* folder, int kind = 0, uint32_t seed = 4711) {
        sampleload::emptyGameForLoad(folder, kind, seed);
    }

    std::unique_ptr<FilePictures> pictures_;
};

// A player's answer to the turn banner of a program under test: once the
// banner (screen 14) is on top, one key (Space) is posted, as a player
// dismisses it at the start of each of his turns. Called from a test's
// main loop or timer probe.
inline void answerTurnBanner() {
    static bool answered = false;
    if (xScreenStack.depth == 0 || xScreenStack.xGetScreenId() != kTurnBannerScreen) {
        answered = false;
        return;
    }
    if (answered) return;
    answered = true;
    xcEvent key;
    key.xSet(xEV_KEY, ' ', 0, 0, 0, 0, 0);
    key.xPost();
}

// The merchant's offer a turn start may make (popup 72) is declined, as a
// player who wants nothing would: the turn's start goes on.
inline void declineItemOffer() {
    static bool declined = false;
    if (xScreenStack.depth == 0 || xScreenStack.xGetScreenId() != 72) {
        declined = false;
        return;
    }
    if (declined) return;
    declined = true;
    xcEvent decline;
    decline.xSet(xEV_ACTIVATED, 3, 0, 0, 0, 0, 0);
    decline.xPost();
}

}  // namespace loadtest
