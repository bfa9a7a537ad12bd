// A fresh headless engine for every test: its own virtual clock and scripted
// host, every engine and game global as at program start (again after the
// test), and a scratch folder that is the current directory for the test's
// files.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/headless/headless_backend.h"

namespace testenv {

// Every test program reports a misuse (see engine/core/debug_log.h) as a
// failure of the running test. A test that breaks a contract on purpose, to
// see the tolerant result, holds a MisuseTolerated while it does.
class MisuseTolerated {
public:
    MisuseTolerated();
    ~MisuseTolerated();
    MisuseTolerated(const MisuseTolerated&) = delete;
    MisuseTolerated& operator=(const MisuseTolerated&) = delete;

private:
    bool wasFatal_;
};
// Makes misuse fatal, as a test failure (done before the first test).
void failTestsOnMisuse();
// The engine's and the game's globals as at program start.
void resetAll();

// A wait for another thread or process is a hang guard, never a speed
// check: `base` (ten times and more what the wait takes on a busy machine)
// times THN3_TIMEOUT_SCALE (default 1), which stretches ctest's limits too.
std::chrono::milliseconds hangGuard(std::chrono::milliseconds base);

// Writes bytes to a file under the current directory, making folders.
void writeFile(const std::string& path, const std::string& bytes);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::string readFile(const std::string& path);

class Headless : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    plat::VirtualClock& clock() { return backend_->virtualClock(); }
    plat::ScriptedHost& host() { return backend_->scriptedHost(); }
    const std::string& dir() const { return dir_; }

private:
    plat::HeadlessBackend* backend_ = nullptr;
    std::string dir_;
    std::string oldCwd_;
};

}  // namespace testenv
