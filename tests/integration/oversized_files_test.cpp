// Files larger than their format can be, as sparse files that cost no disk:
// each reader that takes a file whole refuses it by name before reading any
// of it, and nothing changes (the game, the dice, the files). A 64 GB save
// or e-mail turn, a 1 GB scenario file, a huge tally, history, rules file,
// text table, resource file and picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/res_file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/picture.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/email_password.h"
#include "game/rules/email_tally.h"
#include "game/rules/saved_game.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/screens/password_screen.h"
#include "game/state/game_rules.h"
#include "game/state/history.h"
#include "tests/integration/saved_game_fixture.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kGB = uint64_t(1) << 30;

void sparse(const std::string& nativePath, uint64_t size) {
    testenv::writeFile(nativePath, "");
    fs::resize_file(nativePath, size);
}

std::string native(const std::string& winPath) { return plat::nativePath(winPath); }

class OversizedFiles : public loadtest::SavedGameStart {};

TEST_F(OversizedFiles, ASaveOrTurnFileLargerThanAnyIsRefusedByNameAndTheGameGoesOn) {
    start("TWINFEN");
    struct Case {
        int gameType, mode;
        uint64_t size;
    } const cases[] = {
        {kGameLocal, kLoadSaves, 64 * kGB},
        {kGameEmail, kLoadEmail, 64 * kGB},
        {kGameLocal, kLoadSaves, kSavedGameMaxBytes + 1},
    };
    for (const Case& c : cases) {
        const std::string path = saveFileOf(c.gameType, "HUGE");
        SCOPED_TRACE(path + " of " + std::to_string(c.size));
        sparse(native(path), c.size);
        const uint64_t before = computeStateDigest();
        const DiceState dice = xGetDiceState();
        const size_t notices = shows.notices.size();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(msgLoadGame("HUGE", c.mode));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(computeStateDigest(), before);
        EXPECT_EQ(xGetDiceState().seed, dice.seed);
        ASSERT_EQ(shows.notices.size(), notices + 1) << "one notice says why";
        EXPECT_NE(shows.notices.back().title.find("HUGE"), std::string::npos) << shows.notices.back().title;
        EXPECT_EQ(shows.notices.back().text, "The file " + path + " is too large.");
        EXPECT_NE(said.find("HUGE"), std::string::npos) << said;
        PasswordLock lock;
        EXPECT_FALSE(readPasswordLock("HUGE", c.mode, lock));
        EXPECT_EQ(fs::file_size(native(path)), c.size) << "the file is left as it is";
        fs::remove(native(path));
    }
}

// A save chosen on the saved-games screen is read twice, for its password
// lock and by the load; what the load refuses (larger than any saved game,
// a FIFO, a folder) is named on the standard error once, by the load.
TEST_F(OversizedFiles, ARefusedSaveChosenToLoadIsNamedOnce) {
    start("TWINFEN");
    struct Kind {
        const char* what;
        std::function<void(const std::string&)> make;
    } const kinds[] = {
        {"64 GB", [](const std::string& p) { sparse(p, 64 * kGB); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
    };
    struct Where {
        int gameType, mode;
    } const wheres[] = {{kGameLocal, kLoadSaves}, {kGameEmail, kLoadEmail}};
    for (const Kind& k : kinds)
        for (const Where& w : wheres) {
            const std::string path = saveFileOf(w.gameType, "REFUSED");
            SCOPED_TRACE(std::string(k.what) + " as " + path);
            k.make(native(path));
            const uint64_t before = computeStateDigest();
            testing::internal::CaptureStderr();
            openPasswordScreen("REFUSED", w.mode);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(computeStateDigest(), before);
            size_t named = 0;
            for (size_t at = said.find("REFUSED"); at != std::string::npos; at = said.find("REFUSED", at + 1)) ++named;
            EXPECT_EQ(named, 1u) << said;
            fs::remove(native(path));
        }
}

// Every file of a scenario is read whole through the record library: one
// larger than any data file fails the load, naming the file.
TEST_F(OversizedFiles, AScenarioFileLargerThanAnyFailsTheLoadNamingIt) {
    const struct {
        const char* folder;
        const char* file;
    } cases[] = {{"BIGMAP", "MAP.DAT"},
                 {"BIGCITY", "CITY.DAT"},
                 {"BIGRUIN", "RUIN.DAT"},
                 {"BIGSITE", "SITE.DAT"},
                 {"BIGTERR", "TERRAIN.DAT"}};
    for (const auto& [folder, file] : cases) {
        SCOPED_TRACE(file);
        const std::string name = folder;
        copySample("TWINFEN", folder);
        sparse("SCENARIO/" + name + "/" + file, kGB);
        prepare(name.c_str());
        EXPECT_NE(loadScenarioCore(), kLoadedOk);
        const std::string text = loadErrorText();
        EXPECT_NE(text.find(std::string(file) + " is too large."), std::string::npos) << text;
        EXPECT_EQ(fs::file_size("SCENARIO/" + name + "/" + file), kGB);
    }
}

// The other readers that take a file whole: refused, the file left alone.
TEST_F(OversizedFiles, TheOtherWholeReadersRefuseAFileLargerThanTheirFormat) {
    // The e-mail tally: a file that cannot be read is never rewritten.
    sparse(native(kTallyFiles[0]), 2 * kGB);
    EXPECT_EQ(readResultCount("GAME", 7, 0, kTallyLoads), 0);
    updateResultsFile(g.EmailGame, 0, kTallyLoads);
    EXPECT_EQ(fs::file_size(native(kTallyFiles[0])), 2 * kGB) << "left as it lies";

    sparse(kHistoryFile, kHistoryMaxBytes + 1);
    testing::internal::CaptureStderr();
    readHistoryEvents();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("HISTORY.DAT is " + std::to_string(kHistoryMaxBytes + 1) + " bytes"), std::string::npos)
        << said;

    sparse("HUGE.INI", 3 * kGB);
    EXPECT_EQ(rulesFileProblem("HUGE.INI"), "it is larger than a rules file can be");

    sparse("HUGE.TEX", 5 * kGB);
    xcTextTable table("HUGE.TEX");
    EXPECT_EQ(table.xLoad(), 0);

    sparse("HUGE.RES", 5 * kGB);
    xcResFile res;
    res.xSetName("HUGE.RES");
    EXPECT_EQ(res.xOpen(), xk_ERROR_RESMAGIC);

    // (PICTS is the kit's own: the picture lies in a folder of the test's.)
    sparse("BIGPICS/HUGE.BMP", uint64_t(kMaxPictureFileBytes) + 1);
    xcBmap bmap;
    bmap.xSet(1, "BIGPICS\\HUGE", 0, 0, 0, 0, 0);
    EXPECT_EQ(bmap.xLoad(0), xk_ERROR_PICTINVALID);
    bmap.xUnload();
}

}  // namespace
