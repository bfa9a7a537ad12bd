#include <string>

#include "engine/core/debug_log.h"
#include "tests/support/test_env.h"

namespace {

std::string g_out;
void capture(const char* text) { g_out += text; }

class DebugLog : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        g_out.clear();
        xSetLogOutput(capture);
    }
    void TearDown() override {
        xSetLogOutput(nullptr);
        xSetLogLevel(0);
        xSetLogTimePrefix(0);
        xSetLogFile(nullptr);
        testenv::Headless::TearDown();
    }
};

TEST_F(DebugLog, LevelFilterIndentAndAtSign) {
    xLog(9, "xcTavr:xOpen:\n");
    xLog(0, "plain %d\n", 5);
    xLog(0, "@tagged\n");
    xLog(0, "@");
    EXPECT_EQ(g_out, "plain 5\ntagged\n@");
    g_out.clear();
    xSetLogLevel(2);
    xLog(2, "two\n");
    EXPECT_EQ(g_out, "  two\n") << "one blank per level";
}

TEST_F(DebugLog, TimePrefixAndFile) {
    xLogRestartClock();
    clock().advance(3723004);  // 1 h 2 min 3 s 4 ms
    xSetLogTimePrefix(1);
    xSetLogFile("DEBUG.OUT");
    xLog(1, "x\n");
    EXPECT_EQ(g_out, "") << "level 1 is above the level";
    xLog(0, "line\n");
    EXPECT_EQ(g_out, "01:02:03.004: line\n");
    EXPECT_EQ(testenv::readFile("DEBUG.OUT"), "01:02:03.004: line\n");
}

}  // namespace
