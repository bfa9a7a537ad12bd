#include "tests/support/test_env.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/debug_log.h"
#include "engine/engine_reset.h"
#include "game/frontend/game_reset.h"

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

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void resetAll() {
    xResetEngineState();
    resetGameGlobals();
}

void Headless::SetUp() {
    failTestsOnMisuse();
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
    if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_);
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    plat::shutdownBackend();
}

}  // namespace testenv
