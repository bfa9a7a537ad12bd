// Files larger than their format can be, as sparse files that cost no disk:
// each reader that takes a file whole refuses it by name before reading any
// of it, and nothing changes (the game, the dice, the files). A 64 GB save
// or e-mail turn, a 1 GB or 64 GB scenario file (or a FIFO, a device, a
// folder in its place), a huge tally, history, rules file, text table,
// resource file and picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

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
#include "game/state/game_rules.h"
#include "game/state/history.h"
#include "game/state/record_io.h"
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

// Every file of a scenario is read whole through the record library: one
// larger than any data file fails the load, naming the file, and so does
// anything else in a file's place that does not read whole (a FIFO, a
// device, a folder, a link to nothing), whether the scenario needs the
// file or may lack it (AREA.DAT, ITEM.DAT, ITEM.INI, HERO.INI, ARMY.INI,
// CITY.INI, SCENARIO.DAT). What was refused is left as it lies: the load
// rebuilds no AREA.DAT over one it refused.
TEST_F(OversizedFiles, AScenarioFileLargerThanAnyFailsTheLoadNamingIt) {
    enum Kind { kSparse, kNoise, kFifo, kFolder, kDevice, kNowhere };
    const struct {
        const char* file;
        Kind kind;
        uint64_t size;  // of a sparse file, or of one of random bytes
    } cases[] = {
        {"MAP.DAT", kSparse, kGB},       {"CITY.DAT", kSparse, kGB},     {"RUIN.DAT", kSparse, kGB},
        {"SITE.DAT", kSparse, kGB},      {"TERRAIN.DAT", kSparse, kGB},  {"ITEM.DAT", kSparse, 64 * kGB},
        {"ITEM.DAT", kFifo, 0},          {"ITEM.DAT", kDevice, 0},       {"ITEM.INI", kSparse, kGB},
        {"HERO.INI", kSparse, 64 * kGB}, {"HERO.INI", kNowhere, 0},      {"ARMY.INI", kFolder, 0},
        {"CITY.INI", kFifo, 0},          {"SCENARIO.DAT", kSparse, kGB}, {"SCENARIO.DAT", kFolder, 0},
        {"AREA.DAT", kSparse, 64 * kGB}, {"AREA.DAT", kFifo, 0},         {"AREA.DAT", kNoise, rec::kMaxDataFile + 1}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "BIG" + std::to_string(++n);
        const std::string path = "SCENARIO/" + name + "/" + c.file;
        SCOPED_TRACE(path + " of kind " + std::to_string(c.kind));
        copySample("TWINFEN", name.c_str());
        fs::remove(path);
        std::string noise;
        switch (c.kind) {
            case kSparse: sparse(path, c.size); break;
            case kNoise:
                for (uint64_t i = 0; i < c.size; ++i) noise += char((i * 2654435761u) >> 13);
                testenv::writeFile(path, noise);
                break;
            case kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
            case kFolder: fs::create_directory(path); break;
            case kDevice: fs::create_symlink("/dev/null", path); break;
            case kNowhere: fs::create_symlink("NOWHERE.DAT", path); break;
        }
        prepare(name.c_str());
        EXPECT_NE(loadScenarioCore(), kLoadedOk);
        const std::string text = loadErrorText();
        const bool tooLarge = c.kind == kSparse || c.kind == kNoise;
        EXPECT_NE(text.find(std::string(c.file) + (tooLarge ? " is too large." : " is there but cannot be read.")),
                  std::string::npos)
            << text;
        switch (c.kind) {
            case kSparse: EXPECT_EQ(fs::file_size(path), c.size); break;
            case kNoise: EXPECT_EQ(testenv::readFile(path), noise) << "byte for byte"; break;
            case kFifo: EXPECT_TRUE(fs::is_fifo(path)); break;
            case kFolder: EXPECT_TRUE(fs::is_directory(path)); break;
            case kDevice: EXPECT_EQ(fs::read_symlink(path), "/dev/null"); break;
            case kNowhere: EXPECT_EQ(fs::read_symlink(path), "NOWHERE.DAT"); break;
        }
        fs::remove_all("SCENARIO/" + name);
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
