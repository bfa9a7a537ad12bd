#include <cstdlib>

#include "engine/tavr.h"
#include "tests/support/test_env.h"

namespace {

class Dice : public testenv::Headless {};

TEST_F(Dice, GeneratorFollowsTheSixteenBitRecurrence) {
    xSetSeed(0);
    EXPECT_EQ(xNextRandom(), 13849);
    // A full 32-bit seed is reduced by the next step.
    xSetSeed(0x12345678u);
    uint32_t expect = (0x12345678u * 25173u + 13849u) & 0xFFFFu;
    EXPECT_EQ(xNextRandom(), expect);
    // The sequence is periodic in 16 bits: the same seed gives the same run.
    xSetSeed(99);
    uint16_t a[5];
    for (auto& v : a) v = xNextRandom();
    xSetSeed(99);
    for (auto v : a) EXPECT_EQ(xNextRandom(), v);
}

TEST_F(Dice, RollsStayInRangeAndReachEveryFace) {
    xSeedFromEnvironment();  // no variable: nothing
    xSetSeed(1);
    xRollDice(0, 0, 0);      // takes the first-roll clock seeding out of the way
    xSetSeed(1);
    bool seen[14] = {};
    for (int i = 0; i < 2000; ++i) {
        uint16_t v = xRollDice(2, 6, 1);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 13);
        seen[v] = true;
    }
    for (int v = 3; v <= 13; ++v) EXPECT_TRUE(seen[v]) << v;
}

TEST_F(Dice, DegenerateRolls) {
    xRollDice(0, 0, 0);
    struct Case {
        int16_t count, sides, base;
        uint16_t want;
        bool consumes;
    } cases[] = {
        {0, 6, 5, 5, false},    // nothing rolled, no number drawn
        {-3, 6, 5, 5, false},   // negative counts roll nothing
        {1, 0, 0, 0, true},     // a die of no sides gives 0
        {3, 1, 0, 3, true},     // one-sided dice always give 1
        // Seed 1234 draws 13267: a 2 on a six-sided die. The base is added
        // in 16 bits, so a sum below 0 wraps.
        {1, 6, -1, 1, true},
        {1, 6, -7, 65531, true},
        {0, 6, -1, 65535, false},
    };
    for (const auto& c : cases) {
        xSetSeed(1234);
        uint16_t got = xRollDice(c.count, c.sides, c.base);
        EXPECT_EQ(got, c.want) << c.count << "d" << c.sides << "+" << c.base;
        EXPECT_EQ(xGetSeed() != 1234u, c.consumes) << c.count << "d" << c.sides << "+" << c.base;
    }
}

TEST_F(Dice, TopOfTheGeneratorClampsToTheTopFace) {
    xRollDice(0, 0, 0);
    // Find a seed whose next number is 65535: v would be sides + 1 unclamped.
    uint32_t seed = 0;
    for (; seed < 65536; ++seed)
        if (((seed * 25173u + 13849u) & 0xFFFFu) == 65535u) break;
    ASSERT_LT(seed, 65536u);
    xSetSeed(seed);
    EXPECT_EQ(xRollDice(1, 6, 0), 6);
}

TEST_F(Dice, FirstRollSeedsFromTheClockUnlessTheEnvironmentSeeded) {
    // The headless clock starts at a fixed moment, so the clock seeding is exact.
    int32_t now = xGetTime();
    xRollDice(1, 100, 0);
    uint32_t expect = (uint32_t(now) * 25173u + 13849u) & 0xFFFFu;
    EXPECT_EQ(xGetSeed(), expect);

    xResetDice();
    setenv("THN3_SEED", "0", 1);
    EXPECT_TRUE(xSeedFromEnvironment());
    unsetenv("THN3_SEED");
    xRollDice(1, 100, 0);
    EXPECT_EQ(xGetSeed(), 13849u) << "the seed from the environment must not be replaced by the clock";

    setenv("THN3_SEED", "12x", 1);
    EXPECT_FALSE(xSeedFromEnvironment());
    unsetenv("THN3_SEED");
}

TEST_F(Dice, AFaceSourceTakesEveryRollAndLeavesTheGeneratorAlone) {
    struct Source {
        int next = 1;
        int asked = 0;
        static int face(void* self, int sides) {
            auto* s = static_cast<Source*>(self);
            s->asked += sides;
            return s->next++;
        }
    } source;
    xSetDiceState({321, true});
    xSetDiceFaceSource(&Source::face, &source);
    EXPECT_EQ(xRollDice(3, 6, 10), 10 + 1 + 2 + 3);
    EXPECT_EQ(source.asked, 18);
    int face = 0;
    EXPECT_TRUE(xScriptedFace(20, face));
    EXPECT_EQ(face, 4);
    // Neither the seed nor the first-roll seeding moved.
    EXPECT_EQ(xGetDiceState().seed, 321u);
    EXPECT_TRUE(xGetDiceState().firstRoll);
    // Without a source the generator rolls again, from where it stood.
    xSetDiceFaceSource(nullptr, nullptr);
    EXPECT_FALSE(xScriptedFace(20, face));
    xSetDiceState({321, false});
    const uint16_t expected = uint16_t((6 * int64_t((321u * 25173u + 13849u) & 0xFFFFu)) / 65535 + 1);
    EXPECT_EQ(xRollDice(1, 6, 0), expected);
    // A reset takes the source away.
    xSetDiceFaceSource(&Source::face, &source);
    xResetDice();
    EXPECT_FALSE(xScriptedFace(6, face));
}

}  // namespace
