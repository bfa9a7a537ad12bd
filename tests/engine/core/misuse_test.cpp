/*
 * Runs engine calls whose arguments break a contract and checks how each failure surfaces. One
 * table of broken calls serves two modes: tolerated, where the call logs, counts and returns a
 * harmless result, and fatal, where it also fails the running test. The fixture routes the
 * engine's log into a string that the checks search. The remaining tests cover calls within the
 * contract and the abort that follows when no handler is installed.
 */
#include <gtest/gtest-spi.h>

#include <functional>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/memory.h"
#include "engine/core/timer.h"
#include "engine/ui/screen_stack.h"
#include "tests/support/test_env.h"

namespace {

std::string g_log;
void capture(const char* text) { g_log += text; }
void tick() {}

class Misuse : public testenv::Headless {
protected:
    // The log is hooked after the base set-up, so g_log holds only what the test itself causes;
    // the contract test relies on it being empty.
    void SetUp() override {
        testenv::Headless::SetUp();
        g_log.clear();
        xSetLogOutput(capture);
    }
    void TearDown() override {
        xSetLogOutput(nullptr);
        testenv::Headless::TearDown();
    }
};

// A call that breaks a contract, and whether the engine's tolerant result
// came out of it.
struct BrokenCall {
    const char* name;
    const char* condition;  // as the check writes it
    std::function<bool()> call;
};

// Looks at every valid slot, so a bad number that was wrapped or clamped onto a real slot would
// show. It needs all four slots unset beforehand.
bool noTimerSlotSet() {
    for (int i = 0; i < 4; ++i)
        if (xTimer.callback[i] || xTimer.period[i]) return false;
    return true;
}

const BrokenCall kBrokenCalls[] = {
    {"timer slot past the end", "slot >= 0 && slot <= 3",
     [] {
         xTimer.xSetCallback(4, tick, 1);
         return noTimerSlotSet();
     }},
    {"negative timer slot", "slot >= 0 && slot <= 3",
     [] {
         xTimer.xSetCallback(-1, tick, 1);
         return noTimerSlotSet();
     }},
    {"file slot read out of range", "slot >= 0 && slot <= 3",
     [] {
         char buffer[4];
         return xReadFileSlot(7, buffer, sizeof buffer) == 0u;
     }},
    {"file slot closed out of range", "slot >= 0 && slot <= 3",
     [] {
         // There is no result to inspect here; coming back from the call is what counts.
         xCloseFileSlot(-2);
         return true;
     }},
    {"screen level past the popups", "level >= 1 && level <= kMaxPopups",
     [] { return xScreenStack.xLevel(99) == nullptr; }},
    {"negative screen level", "level >= 1 && level <= kMaxPopups", [] { return xScreenStack.xLevel(-1) == nullptr; }},
    {"null out-pointers for a popup's place", "outX && outY",
     [] { return !xCentrePopupAt(1, 10, 10, nullptr, nullptr); }},
    {"null memory status", "out",
     [] {
         xGetMemStatus(nullptr);
         return true;
     }},
    {"null time buffer", "buffer",
     [] {
         xGetTimeString(nullptr);
         return true;
     }},
};

TEST_F(Misuse, ToleratedWhenNotFatalLogsAndReturnsTheTolerantResult) {
    for (const auto& c : kBrokenCalls) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Taken afresh for each entry, so the difference shows that one broken call counts exactly
        // once.
        int before = xMisuseCount();
        {
            testenv::MisuseTolerated tolerated;
            EXPECT_TRUE(c.call());
        }
        EXPECT_EQ(xMisuseCount(), before + 1);
        EXPECT_NE(g_log.find(std::string("misuse: ")), std::string::npos) << g_log;
        EXPECT_NE(g_log.find(c.condition), std::string::npos) << g_log;
    }
}

TEST_F(Misuse, FatalUnderTestsFailsTheTestNamingTheCondition) {
    ASSERT_TRUE(xMisuseFatal()) << "every test program runs with misuse fatal";
    for (const auto& c : kBrokenCalls) {
        SCOPED_TRACE(c.name);
        bool tolerant = false;
        // The macro catches the failure and passes only if there is exactly one and its text
        // contains the condition.
        EXPECT_NONFATAL_FAILURE(tolerant = c.call(), c.condition);
        // The handler reports; the caller still gets the tolerant result.
        EXPECT_TRUE(tolerant);
    }
}

TEST_F(Misuse, ContractKeptIsNoMisuse) {
    int before = xMisuseCount();
    xTimer.xSetCallback(0, tick, 2);
    xTimer.xSetCallback(3, nullptr, 0);
    // Level 0 is accepted although the condition reported for bad levels begins at 1.
    EXPECT_NE(xScreenStack.xLevel(0), nullptr);
    EXPECT_NE(xScreenStack.xLevel(1), nullptr);
    char buffer[4];
    EXPECT_EQ(xReadFileSlot(2, buffer, sizeof buffer), 0u) << "an unused slot in range reads nothing";
    xCloseFileSlot(3);
    EXPECT_EQ(xMisuseCount(), before);
    EXPECT_EQ(g_log, "");
}

using MisuseDeathTest = Misuse;

TEST_F(MisuseDeathTest, WithoutAHandlerAFatalMisuseAborts) {
    // In this style the death test runs in a freshly started child process, so the handler removed
    // inside the statement stays in place for the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            xSetMisuseHandler(nullptr);
            xSetMisuseFatal(true);
            xTimer.xSetCallback(5, tick, 1);
        },
        "misuse: .*slot >= 0 && slot <= 3 failed at .*timer.cpp");
}

}  // namespace
