// The message line's phrases in a network game, on two machines in one
// process on a lossy hub: with one human side, outside an e-mail game (all
// the gate asks but the single machine), a phrase typed on the host or on
// the client changes nothing on either machine and goes on as a chat line;
// the machines stay alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/rules/cheat.h"
#include "game/rules/state_digest.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/world_lookups.h"
#include "tests/integration/machines_world.h"
#include "tests/support/recording_presenter.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHumanSide = 0;
constexpr int kComputerSide = 1;

// One phrase of each kind: gold, the sides' cities and armies, options,
// types, cities' levels and mana, the look alone, the music.
const char* const kPhrases[] = {"Coins in my big sack", "So sleepy",       "Lift the dark fog", "Wyvern dash",
                                "Tjanv ev czr nltce",   "Vewf ry hkl ybgc", "Khok srt f hdt",    "Slow going for snail",
                                "Hum the melody",       "Fire moth rise"};

class CheatMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }

    // Side 0 human (the host's player), side 1 a computer; a city and an
    // army each.
    void meet() {
        meetMachines(kMachines, 5959, "Phrases", [this](int k) {
            makeMap(16, 12);
            g.nCity = 0;
            testnet::seatSides(kComputerSide + 1, {kHumanSide});
            for (int s = kHumanSide; s <= kComputerSide; ++s) {
                addCity(1 + 6 * s, 2, s);
                addArmy(s, 2 + 6 * s, 6);
            }
            rebuildMapOwnership();
            g.currentSide = kHumanSide;
            shows[k].install();
        });
    }

    testenv::RecordingPresenter shows[kMachines];
};

TEST_F(CheatMachines, APhraseOnEitherMachineChangesNothingAnywhereAndTheMachinesStayAlike) {
    meet();
    if (HasFatalFailure()) return;
    uint64_t before[kMachines] = {};
    for (int k = 0; k < kMachines; ++k) {
        before[k] = digestOf(k);
        runAs(k, [] { EXPECT_EQ(cheatSide(), -1) << "two machines close the gate"; });
    }
    EXPECT_EQ(before[0], before[1]);
    for (const char* phrase : kPhrases)
        for (int typist = 0; typist < kMachines; ++typist) {
            SCOPED_TRACE(std::string(phrase) + " on machine " + std::to_string(typist));
            runAs(typist, [&] {
                char line[64] = {};
                std::strncpy(line, phrase, sizeof line - 1);
                EXPECT_FALSE(handleCheatPhrase(line));
                EXPECT_STREQ(line, phrase) << "the line goes on as chat";
            });
            net->settle();
            for (int k = 0; k < kMachines; ++k) EXPECT_EQ(digestOf(k), before[k]) << "machine " << k;
        }
    for (int k = 0; k < kMachines; ++k)
        for (const std::string& call : shows[k].calls)
            EXPECT_NE(call, "fadePictureColours") << "machine " << k;
    net->expectAlike();
}

// The same world on one machine opens the gate: the phrase acts there, so
// the test above refuses for the machine count alone.
TEST_F(CheatMachines, OneMachineOfTheSameWorldTakesThePhrase) {
    meetMachines(1, 5960, "Phrases", [this](int k) {
        makeMap(16, 12);
        g.nCity = 0;
        testnet::seatSides(kComputerSide + 1, {kHumanSide});
        addCity(1, 2, kHumanSide);
        addCity(7, 2, kComputerSide);
        rebuildMapOwnership();
        shows[k].install();
    });
    if (HasFatalFailure()) return;
    runAs(0, [] {
        ASSERT_EQ(playerCount(), 1);
        EXPECT_EQ(cheatSide(), kHumanSide);
        const int gold = g.Side[kHumanSide].gold;
        char line[] = "Coins in my big sack";
        EXPECT_TRUE(handleCheatPhrase(line));
        EXPECT_EQ(g.Side[kHumanSide].gold, std::min(gold + 10000, 32000));
    });
}

}  // namespace
