// The random world's messages on one machine: each value held to what the
// generator can use, the size's ranges applied to the counts, the kind's
// side slots, and generation from the record the messages built.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/frontend/game_options.h"
#include "game/frontend/random_world.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/message_senders.h"
#include "game/state/command_line.h"
#include "game/state/machine_context.h"
#include "game/state/random_world_settings.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

// Sends the random world's setup messages and reads back the one shared record they fill in. Each
// test starts from a default record with the handlers registered, sends values through the message
// senders and compares the stored fields; the last two tests go on to the files a generated world
// leaves on disk. The size matters first, because the ranges for cities, ruins, sites and layout
// come from it. The record and the random kind flag outlive a test, so both are reset before and
// after each one.
class RandomWorldMessages : public World {
protected:
    void SetUp() override {
        World::SetUp();
        registerSetupHandlers();
        randomWorldState() = RandomWorldState{};
        setRandomKindFlag(false);
    }
    void TearDown() override {
        randomWorldState() = RandomWorldState{};
        setRandomKindFlag(false);
        g.randomScenario = 0;
        World::TearDown();
    }
    // Hands out a reference into the shared state, so each call reads the record as the last
    // message left it.
    static RandomWorldSettings& s() { return randomWorldState().settings; }
};

TEST_F(RandomWorldMessages, ValuesAreHeldToWhatTheGeneratorCanUse) {
    sendSetRandomWorldName("Isle");
    // A refused name leaves the earlier one standing. The name becomes a folder under RANDSCEN, so
    // parent steps, separators, drive colons and an empty name must not get through.
    for (const char* refused : {"..", "a\\b", "c:d", ""}) sendSetRandomWorldName(refused);
    EXPECT_STREQ(s().name, "Isle");

    // Size 0 must be chosen before the table runs: its ranges give the expected limits, such as 8
    // to 15 cities and a layout of at most 1.
    sendSetRandomWorldSize(0);
    struct Case {
        const char* what;
        void (*send)();
        int (*read)();
        int expected;
    } cases[] = {
        {"terrain set outside the table", [] { sendSetRandomWorldTerrain(4); }, [] { return int(s().terrainSet); }, 0},
        {"cities above the size's most", [] { sendSetRandomWorldCities(80); }, [] { return int(s().cities); }, 15},
        {"cities below its least", [] { sendSetRandomWorldCities(3); }, [] { return int(s().cities); }, 8},
        {"ruins above", [] { sendSetRandomWorldRuins(50); }, [] { return int(s().ruins); }, 10},
        {"sites above", [] { sendSetRandomWorldSites(50); }, [] { return int(s().sites); }, 15},
        {"a layout beyond 4", [] { sendSetRandomWorldFourthCount(9); }, [] { return int(s().layout); }, 1},
        {"a layout below 0", [] { sendSetRandomWorldFourthCount(-3); }, [] { return int(s().layout); }, 0},
        {"a slot value beyond 7", [] { sendSetRandomWorldSlot(2, 9); }, [] { return int(s().slots[2]); }, -1},
        {"a slot value of 6", [] { sendSetRandomWorldSlot(2, 6); }, [] { return int(s().slots[2]); }, 6},
        {"a side set below -1", [] { sendSetRandomWorldChoice(-5); },
         [] { return int(randomWorldState().sideChoice); }, -1},
        {"a side set of 7", [] { sendSetRandomWorldChoice(7); }, [] { return int(randomWorldState().sideChoice); }, 7},
        {"a mode of 3", [] { sendSetRandomWorldMode(3); }, [] { return int(s().mode); }, 0},
        {"a mode of 2", [] { sendSetRandomWorldMode(2); }, [] { return int(s().mode); }, 2},
        {"a mode below 0", [] { sendSetRandomWorldMode(-1); }, [] { return int(s().mode); }, 0},
    };
    // The rows share one record and run in order. A mode of -1 is sent right after a mode of 2 was
    // stored, so the expected 0 shows that a bad mode falls back to 0 and does not keep the last
    // good one.
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(c.read(), c.expected) << c.what;
    }
}

TEST_F(RandomWorldMessages, ASmallerSizeHoldsTheCountsToItsRanges) {
    sendSetRandomWorldSize(5);
    sendSetRandomWorldCities(80);
    sendSetRandomWorldRuins(50);
    sendSetRandomWorldSites(40);
    sendSetRandomWorldFourthCount(4);
    // No count is sent after this, so the limits below are applied by the size message itself: the
    // 80 cities sent under size 5 end as 15.
    sendSetRandomWorldSize(0);
    EXPECT_EQ(s().size, 0);
    EXPECT_EQ(s().cities, 15);
    EXPECT_EQ(s().ruins, 10);
    EXPECT_EQ(s().sites, 15);
    EXPECT_EQ(s().layout, 1);
}

TEST_F(RandomWorldMessages, AKindSetsItsSlotsAndTheRandomKindFlag) {
    // Fills a slot before the kind is chosen, so the -1 expected there later shows that a kind
    // overwrites slots set by hand.
    sendSetRandomWorldSlot(3, 4);
    sendSetRandomWorldKind(8);
    EXPECT_EQ(s().kind, 8);
    EXPECT_TRUE(randomKindFlag());
    EXPECT_EQ(s().slots[0], 3);
    EXPECT_EQ(s().slots[1], 7);
    EXPECT_EQ(s().slots[3], -1);
    sendSetRandomWorldKind(0);
    EXPECT_FALSE(randomKindFlag());
    for (int16_t slot : s().slots) EXPECT_EQ(slot, -1);
}

TEST_F(RandomWorldMessages, TheHostsHiddenCountsLieInTheUpperHalfOfTheRanges) {
    for (int size = 0; size < kRandomSizes; ++size) {
        sendSetRandomWorldSize(size);
        const RandomSizeRanges& r = kRandomSizeRanges[size];
        // The counts are drawn at random, so one draw could fall in range by luck; twenty are
        // tried for each size.
        for (int i = 0; i < 20; ++i) {
            sendHiddenRandomCounts();
            // The number of values in the range, both ends included. For 8 to 15 cities n is 8, so
            // the lowest count allowed is 8 + 4 = 12.
            const int n = r.cities.high - r.cities.low + 1;
            EXPECT_GE(s().cities, r.cities.low + n / 2) << size;
            EXPECT_LE(s().cities, r.cities.high) << size;
            // The floor for ruins is half the top rounded up, without the range's low end: a top
            // of 10 gives 5.
            EXPECT_GE(s().ruins, (r.ruins.high + 1) / 2) << size;
            EXPECT_LE(s().layout, r.layout.high);
            EXPECT_LE(s().forestAmount, 4);
        }
    }
}

// The command line's counts go up to 99: they are held to the size's range
// before they are sent (the messages' own checks would drop them), hidden
// counts are drawn instead, and -a without -rh generates at once.
TEST_F(RandomWorldMessages, TheCommandLinesWorldIsHeldToItsSize) {
    // The options are global and the fixture does not reset them, so they are put back at the end.
    // The checks between are all EXPECT, which carries on after a failure; an ASSERT would return
    // early and skip the restore.
    const CommandLineOptions saved = gCommandLine;
    gCommandLine.given = gCommandLine.autoRandomWorld = 1;
    gCommandLine.autoStart = 0;
    gCommandLine.worldSize = 0;
    gCommandLine.worldCities = gCommandLine.worldRuins = gCommandLine.worldSites = 99;
    gCommandLine.worldFourthCount = 9;
    gCommandLine.worldSeed = 99;
    gCommandLine.worldHidden = 0;
    sendOpenRandomWorld();
    EXPECT_EQ(s().size, 0);
    EXPECT_EQ(s().cities, 15);
    EXPECT_EQ(s().ruins, 10);
    EXPECT_EQ(s().sites, 15);
    EXPECT_EQ(s().layout, 1);
    EXPECT_EQ(s().seed, 99);
    // Without autoStart only the record is filled. This has to be checked before the second half,
    // which creates the folder.
    EXPECT_FALSE(std::filesystem::exists("RANDSCEN"));

    gCommandLine.worldHidden = 1;
    gCommandLine.worldSize = 5;
    gCommandLine.autoStart = 1;
    sendOpenRandomWorld();
    EXPECT_TRUE(randomWorldState().hidden);
    EXPECT_GE(s().cities, 60);
    // The folder is taken from the record's name, since this test sends none of its own.
    EXPECT_TRUE(std::filesystem::exists("RANDSCEN/" + std::string(s().name) + "/MAP.DAT"));
    gCommandLine = saved;
}

TEST_F(RandomWorldMessages, GenerationWritesTheWorldOfTheRecord) {
    sendSetRandomWorldName("Gen");
    sendSetRandomWorldSize(0);
    sendSetRandomWorldSeed(321);
    // The results are checked straight after the send, so generation has to be finished when it
    // returns.
    sendGenerateRandomWorld();
    EXPECT_TRUE(std::filesystem::exists("RANDSCEN/Gen/MAP.DAT"));
    EXPECT_TRUE(std::filesystem::exists("RANDSCEN/Gen/SCENARIO.DAT"));
    EXPECT_EQ(s().progress, 100);
    EXPECT_FALSE(randomWorldState().generating);
    EXPECT_EQ(gMapHeader.width, 32);
}

}  // namespace
