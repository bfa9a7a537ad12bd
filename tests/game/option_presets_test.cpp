// The option presets written into the game options: every row's fields in
// their bits, the bits beside them untouched, and what a network game
// clears.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/net/net_session.h"
#include "game/frontend/option_presets.h"
#include "game/state/game_options.h"
#include "tests/support/test_env.h"

namespace {

class OptionPresets : public testenv::Headless {};

TEST_F(OptionPresets, EachRowSetsItsBitsAndLeavesTheOthers) {
    struct Case {
        int preset;
        uint8_t b2, b3, b4, b5, b6, b7, b8;
    } cases[] = {
        // byte 4 keeps bits 1-2 (set below); byte 3 only loses bit 1.
        {0, 0x06, 0xFD, 0xA6, 0x00, 0x00, 0x8A, 0x00},
        {1, 0x06, 0xFD, 0xA6, 0x00, 0x01, 0xFA, 0x03},
        {2, 0x04, 0xFD, 0xA7, 0x00, 0x02, 0xFA, 0x03},
        {3, 0x30, 0xFD, 0xA6, 0x00, 0x02, 0xFA, 0x03},
        {4, 0x00, 0xFD, 0xA7, 0x00, 0x03, 0xFC, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        GameOptions o;
        std::memset(&o, 0xFF, sizeof o);
        o.byte[2] = 0x08;  // an unused bit of byte 2 stays
        o.byte[4] = 0x06;
        o.byte[5] = 0x40;  // choose start cities: cleared
        ASSERT_TRUE(applyOptionPreset(c.preset, o));
        EXPECT_EQ(o.byte[0], c.preset);
        EXPECT_EQ(o.byte[2], c.b2 | 0x08);
        EXPECT_EQ(o.byte[3], c.b3);
        EXPECT_EQ(o.byte[4], c.b4);
        EXPECT_EQ(o.byte[5], c.b5);
        EXPECT_EQ(o.byte[6] & 0x07, c.b6);
        EXPECT_EQ(o.byte[7] & 0xFE, c.b7 & 0xFE);
        EXPECT_EQ(o.byte[8] & 0x03, c.b8);
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(o.byte[9 + s], 1);
            EXPECT_EQ(o.byte[17 + s], 0);
            EXPECT_EQ(o.startBudget[s], 500);
        }
        EXPECT_EQ(o.byte[25], 0xFF) << "the unused byte";
    }
}

TEST_F(OptionPresets, ANetworkGameClearsTheOneMachineSwitchesAndABadPresetChangesNothing) {
    GameOptions o;
    std::memset(&o, 0xFF, sizeof o);
    xNetSession.playerCount = 2;
    ASSERT_TRUE(applyOptionPreset(1, o));
    EXPECT_EQ(o.byte[3] & 0x02, 0);
    EXPECT_EQ(o.byte[2] & 0x01, 0);
    xNetSession.playerCount = 1;

    GameOptions before;
    std::memset(&before, 0x5A, sizeof before);
    GameOptions after = before;
    for (int bad : {-1, 5, 255}) {
        EXPECT_FALSE(applyOptionPreset(bad, after));
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << bad;
    }
}

TEST_F(OptionPresets, EachPresetIsMatchedWhateverItsNumberSays) {
    for (int p = 0; p < kOptionPresets; ++p) {
        SCOPED_TRACE(p);
        GameOptions o{};
        ASSERT_TRUE(applyOptionPreset(p, o));
        EXPECT_EQ(matchOptionPreset(o), p);
        o.byte[0] = 255;  // confirmed in the game options dialog
        EXPECT_EQ(matchOptionPreset(o), p) << "the number last applied is not compared";
        GameOptions chosen = o;
        chosen.byte[5] |= 0x40;
        EXPECT_EQ(matchOptionPreset(chosen), -1) << "choosing start cities matches no preset";
        chosen = o;
        chosen.startBudget[7] = 505;
        EXPECT_EQ(matchOptionPreset(chosen), -1) << "one side's budget differs";
        chosen = o;
        chosen.byte[17 + 3] = 1;
        EXPECT_EQ(matchOptionPreset(chosen), -1) << "one side's flag differs";
        chosen = o;
        chosen.byte[7] ^= 0x40;
        EXPECT_EQ(matchOptionPreset(chosen), -1) << "one rule differs";
        chosen = o;
        chosen.byte[25] = 0x77;
        chosen.byte[1] = 0x60;
        EXPECT_EQ(matchOptionPreset(chosen), p) << "bytes no preset sets are not compared";
    }
}

// What an options file may hold: every preset, over a cleared record as
// the set-up applies one, fits; each value out of its range is named.
TEST_F(OptionPresets, EveryPresetFitsTheOptionsRangesAndEachValueOutsideIsNamed) {
    for (int p = 0; p <= 4; ++p) {
        GameOptions o{};
        ASSERT_TRUE(applyOptionPreset(p, o));
        EXPECT_EQ(findBadGameOptions(o), nullptr) << "preset " << p;
        o.byte[0] = 255;  // confirmed in the dialog
        EXPECT_EQ(findBadGameOptions(o), nullptr) << "preset " << p << ", custom";
    }
    struct Case {
        const char* what;
        void (*spoil)(GameOptions&);
        const char* named;
    };
    const Case cases[] = {
        {"a preset that is none", [](GameOptions& o) { o.byte[0] = 5; }, "preset"},
        {"a start-army mode past 3", [](GameOptions& o) { o.byte[5] = 4; }, "start-army"},
        {"a start-city mode past 3", [](GameOptions& o) { o.byte[5] = 4 << 3; }, "start-city"},
        {"byte 7's choice past 2", [](GameOptions& o) { o.byte[7] = 3 << 1; }, "byte 7"},
        {"byte 6's choice past 1", [](GameOptions& o) { o.byte[6] = 2 << 1; }, "byte 6"},
        {"a side's flag of 2", [](GameOptions& o) { o.byte[17 + 3] = 2; }, "flag"},
        {"a start-city count past the cities", [](GameOptions& o) { o.byte[9] = 81; }, "count"},
        {"a budget not a multiple of 5", [](GameOptions& o) { o.startBudget[2] = 7; }, "budget"},
        {"a budget below 0", [](GameOptions& o) { o.startBudget[2] = -5; }, "budget"},
    };
    for (const Case& c : cases) {
        GameOptions o{};
        ASSERT_TRUE(applyOptionPreset(1, o));
        c.spoil(o);
        const char* bad = findBadGameOptions(o);
        ASSERT_NE(bad, nullptr) << c.what;
        EXPECT_NE(std::string(bad).find(c.named), std::string::npos) << c.what << ": " << bad;
    }
    // The edges that fit.
    GameOptions o{};
    ASSERT_TRUE(applyOptionPreset(1, o));
    o.byte[5] = 3 | 3 << 3 | 0x40;
    o.byte[7] = uint8_t((o.byte[7] & ~0x06) | 2 << 1);
    o.byte[9] = 80;
    o.startBudget[0] = 32765;
    // Bits and bytes no option uses are no reason to set a file aside.
    o.byte[2] |= 0x08;
    o.byte[25] = 0x5A;
    EXPECT_EQ(findBadGameOptions(o), nullptr);
}

}  // namespace
