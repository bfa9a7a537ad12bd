// The points of an army set and the names a set may be saved under.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/frontend/army_sets.h"
#include "game/state/game_rules.h"

namespace {

ArmySetCatalogueEntry entry(const char* file, int cost, int level, bool special = false) {
    ArmySetCatalogueEntry e;
    // strncpy copies at most eight characters and writes no terminator after a full eight, as with
    // greatshp; shorter names are padded with zeros.
    std::strncpy(e.file, file, 8);
    e.display = file;
    e.cost = int16_t(cost);
    e.level = uint8_t(level);
    e.special = special;
    return e;
}

class ArmySetCost : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = gGameRules;
        d.catalogue[0] = {entry("spear", 10, 1), entry("knight", 20, 3), entry("drake", 30, 5, true)};
        d.catalogue[1] = {entry("greatshp", 50, 1)};
        d.catalogue[2] = {entry("lord", 40, 1)};
        d.set = ArmySetRecord{};
        d.set.valueA = 4;  // free
    }
    void TearDown() override { gGameRules = saved_; }

public:
    // Public, like d, because the case lambdas take a plain ArmySetCost&, and a derived test class
    // may not reach protected members through a reference to its base.
    void put(int group, int slot, const char* name) { setArmySetSlotName(d.set, group, slot, name); }
    ArmySetDesign d;

protected:
    GameRules saved_{};
};

// Two spears of cost 10 give 35 + 20 + 15 + 100 = 170: double in the first slot, one and a half
// times in the second, and the surcharge for the repeat, found despite its capitals. The 13 for
// the third hero slot is 40 / 3 rounded down.
TEST_F(ArmySetCost, EveryPartOfASetIsPriced) {
    // The base: value A 4, no gold, kind 0 (35), no options, no mana.
    struct Case {
        const char* what;
        bool limits;
        void (*fill)(ArmySetCost&);
        int32_t cost;
    } const cases[] = {
        {"nothing", false, [](ArmySetCost&) {}, 35},
        {"one army in the first slot", false, [](ArmySetCost& t) { t.put(1, 0, "spear"); }, 35 + 20},
        {"the same army twice: the second pays 100 more", false,
         [](ArmySetCost& t) { t.put(1, 0, "spear"); t.put(1, 1, "SPEAR"); }, 35 + 20 + 15 + 100},
        {"a dragon without slot limits", false, [](ArmySetCost& t) { t.put(1, 0, "drake"); }, 35 + 60},
        {"a dragon with slot limits", true, [](ArmySetCost& t) { t.put(1, 0, "drake"); }, 35 + 90},
        {"an ally and the two empty slots after it", false, [](ArmySetCost& t) { t.put(2, 0, "knight"); }, 35 + 3 * 40},
        {"the same with slot limits (level 3 in slot 0)", true, [](ArmySetCost& t) { t.put(2, 0, "knight"); },
         35 + 3 * 240},
        {"a levy and its three empty slots", false, [](ArmySetCost& t) { t.put(3, 0, "spear"); }, 35 + 20 + 3 * 50},
        {"a ship", false, [](ArmySetCost& t) { t.put(4, 0, "greatshp"); }, 35 + 50},
        {"heroes, the third divided and a duplicate", false,
         [](ArmySetCost& t) { t.put(5, 0, "lord"); t.put(5, 2, "lord"); }, 35 + 40 + 13 + 100},
        {"kind 2 with mana", false,
         [](ArmySetCost& t) { t.d.set.kind = 2; t.d.set.manaMax = 5; t.d.set.mana = 3; }, 80 + 50 + 6},
        {"both options and value A 8", false,
         [](ArmySetCost& t) { t.d.set.option1 = t.d.set.option2 = 1; t.d.set.valueA = 8; }, 35 + 35 + 20 + 800},
        {"gold past a 16-bit number", false, [](ArmySetCost& t) { t.d.set.gold = 40000; }, 35 + 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp once per test, not once per row, so it is called again here;
        // otherwise armies, gold or options from one row would be priced in the next.
        SetUp();
        gGameRules.ArmySetSlotLimits = c.limits ? 1 : 0;
        c.fill(*this);
        EXPECT_EQ(armySetCost(d), c.cost);
    }
}

TEST_F(ArmySetCost, DuplicatesCountWithinTheirGroup) {
    put(1, 0, "spear");
    put(1, 2, "Spear");
    put(1, 3, "spear");
    put(3, 0, "spear");
    // Slots 0 and 3 hold the other two spears of group 1, and the asked slot 2 is not its own
    // duplicate. The last argument decides whether one or both count. For group 3 the answer is 0,
    // since group 1 does not matter there.
    EXPECT_EQ(countArmySetDuplicates(d, "spear", 1, 2, true), 1);
    EXPECT_EQ(countArmySetDuplicates(d, "spear", 1, 2, false), 2);
    EXPECT_EQ(countArmySetDuplicates(d, "spear", 3, 0, false), 0);
    EXPECT_EQ(countArmySetDuplicates(d, "", 1, 5, false), 0);
}

// 24 characters pass and 25 fail. An inner space is allowed, but a name of spaces alone is not.
TEST(ArmySetNames, OnlyAPlainNameOfOneTo24CharactersIsKept) {
    struct Case {
        const char* name;
        bool ok;
    } const cases[] = {
        {"Wardens", true},       {"A", true},          {"123456789012345678901234", true},
        {"", false},             {"   ", false},        {"1234567890123456789012345", false},
        {"a\\b", false},         {"a/b", false},        {"..", false},
        {"c:x", false},          {"a*", false},         {"new set", true},
    };
    for (const Case& c : cases) EXPECT_EQ(armySetNameAcceptable(c.name), c.ok) << '"' << c.name << '"';
    EXPECT_FALSE(armySetNameAcceptable(nullptr));
}

}  // namespace
