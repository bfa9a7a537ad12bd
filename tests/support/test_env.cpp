#include "tests/support/test_env.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/debug_log.h"
#include "engine/engine_reset.h"
#include "engine/platform/log_writer.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/game_reset.h"
#include "game/screens/screen_presenter.h"

namespace testenv {

namespace {
void failOnMisuse(const char* file, int line, const char* condition, const char* function) {
    ADD_FAILURE_AT(file, line) << "misuse: " << function << ": " << condition << " failed";
}

class MisuseEnvironment : public ::testing::Environment {
public:
    void SetUp() override { failTestsOnMisuse(); }
};
[[maybe_unused]] const ::testing::Environment* const g_misuseEnvironment =
    ::testing::AddGlobalTestEnvironment(new MisuseEnvironment);
}  // namespace

void failTestsOnMisuse() {
    xSetMisuseHandler(failOnMisuse);
    xSetMisuseFatal(true);
}

MisuseTolerated::MisuseTolerated() : wasFatal_(xMisuseFatal()) { xSetMisuseFatal(false); }
MisuseTolerated::~MisuseTolerated() { xSetMisuseFatal(wasFatal_); }

std::chrono::milliseconds hangGuard(std::chrono::milliseconds base) {
    const char* text = std::getenv("THN3_TIMEOUT_SCALE");
    const double scale = text && *text ? std::atof(text) : 1.0;
    if (scale <= 0) return base;
    return std::chrono::milliseconds(std::chrono::milliseconds::rep(double(base.count()) * scale + 0.999));
}

namespace {
void writeBytes(const std::string& path, const char* bytes, size_t size) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes, std::streamsize(size));
}
}  // namespace

void writeFile(const std::string& path, const std::string& bytes) { writeBytes(path, bytes.data(), bytes.size()); }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

namespace {
// The debug log reaches standard output on a thread of its own, later than
// the xLog that wrote it. What a test logs goes out before the test ends,
// so that it shows under the test's own name and never lands in what a later
// test captures of standard output (a busy machine delays the thread).
void drainStdoutLog() {
    EXPECT_TRUE(plat::flushStdoutLog(10000)) << "the debug log's standard output is not being read";
}
}  // namespace

void resetAll() {
    xResetEngineState();
    resetGameGlobals();
    // As the program does at start-up: the screens show what the rules ask
    // and the game's computer player plays. A test that records what the
    // rules show installs its own presenter over these.
    installScreenPresenter();
    installComputerPlayer();
}

void Headless::SetUp() {
    failTestsOnMisuse();
    drainStdoutLog();  // a test that is no Headless may have logged too
    // Everything the engine holds of the old backend goes before it does.
    resetAll();
    plat::shutdownBackend();
    std::string error;
    ASSERT_TRUE(plat::initBackend("headless", &error)) << error;
    backend_ = plat::headless();
    ASSERT_NE(backend_, nullptr);

    char tmpl[] = "/tmp/thn3-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
}

void Headless::TearDown() {
    resetAll();
    drainStdoutLog();
    if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_);
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    plat::shutdownBackend();
}

}  // namespace testenv
