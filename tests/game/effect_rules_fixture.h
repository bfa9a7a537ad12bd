// The world fixture with what effect records and spells read besides: a
// text table whose texts name themselves ("T<n> %d" long, "t<n>" short),
// a hero at grade and level value of the test's choosing, the side's army
// types, the five built-in summonable types and spell files.
#pragma once
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "game/rules/effects.h"
#include "game/rules/move_requests.h"
#include "game/rules/spells.h"
#include "game/state/effects.h"
#include "game/state/side_sets.h"
#include "tests/game/world_fixture.h"
#include "tests/support/text_table_file.h"

namespace testenv {

inline EffectRecord effect(int opcode, int a = 0, int b = 0, const char* name = "") {
    EffectRecord e{};
    e.opcode = int16_t(opcode);
    e.operand1 = int16_t(a);
    e.operand2 = int16_t(b);
    rec::setName(e.name, name);
    return e;
}

inline SpellRecord spellOf(const char* name, int cost, std::initializer_list<EffectRecord> records) {
    SpellRecord s{};
    rec::setName(s.name, name);
    s.manaCost = int16_t(cost);
    int k = 0;
    for (const EffectRecord& e : records) s.effect[k++] = e;
    return s;
}

class EffectWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        gSummonables = SummonableTable{};
        for (int s = 0; s < kSides; ++s) setMoveRequested(s, false);
        writeTexts();
        // Side 0's types: 0 "Pikemen", 1 "Wolves".
        addType(0, 0, "Pikemen", 1);
        addType(0, 1, "Wolves", 2);
        // The built-in summonable types, tiers 1..5.
        const char* names[] = {"skeleton", "wights", "wraiths", "undead_b", "unddragn"};
        for (int i = 0; i < kBuiltInSummonables; ++i) {
            rec::setName(gSummonables.name[i], names[i]);
            ArmyTypeRecord& t = gSummonables.type[i];
            rec::setName(t.shortName, names[i]);
            t.strength = 3;
            t.moves = 10;
            t.hits = 1;
            t.buildTime = uint8_t(i + 1);
            t.view = 1;
        }
        gSummonables.count = kBuiltInSummonables;
        g.bonusLimit = 4;
    }
    void TearDown() override {
        xTextTable.xFree();
        gSummonables = SummonableTable{};
        for (int s = 0; s < kSides; ++s) setMoveRequested(s, false);
        World::TearDown();
    }

    static void addType(int side, int slot, const char* name, int tier) {
        ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
        t = ArmyTypeRecord{};
        rec::setName(t.shortName, name);
        t.strength = 4;
        t.moves = 12;
        t.hits = 2;
        t.buildTime = uint8_t(tier);
        t.view = 1;
    }

    // A hero army of side 0 at (x, y) with hero `index`, grade and level value.
    static int hero(int x, int y, int index = 0, int grade = 1, int levelValue = 5, int side = 0) {
        int id = addHero(side, x, y, index);
        g.Hero[index].setLevel(grade);
        g.Hero[index].levelValue = int16_t(levelValue);
        return id;
    }
    static HeroRecord& heroOf(int army) { return g.Hero[g.Army[army].heroIndex()]; }

    // Texts 286..487: variant 0 "T<n>" with the conversions the kit gives
    // the text, variant 1 "t<n>" likewise; 376 has its five variants.
    static void writeTexts() {
        std::vector<std::vector<std::string>> t(488);
        for (int n = 361; n <= 415; ++n) t[n] = {"T" + std::to_string(n) + " %d", "t" + std::to_string(n)};
        t[377] = {"T377 %d %d", "t377"};
        t[385] = {"T385 %s", "t385 %s"};
        t[376] = {"T376 %s", "t376 %s", "", "cost %d", "mana %d of %d, +%d"};
        for (int n : {367, 368, 380, 381, 382, 387}) t[n] = {"T" + std::to_string(n), "t" + std::to_string(n)};
        t[286] = {"none"};
        t[287] = {"found %s"};
        for (int n = 484; n <= 487; ++n) t[n] = {"%d", "%d", "%d", "%d"};
        writeFile("TAVRTEXT.TEX", tableFile(t));
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    }

    static std::string textOf(const EffectRecord& e, bool longForm) {
        char buffer[128];
        int n = getEffectText(e, longForm, buffer, sizeof buffer);
        EXPECT_EQ(size_t(n), std::strlen(buffer) + 1);
        return buffer;
    }

    static int armiesOfType(int side, int type, bool summonable) {
        int n = 0;
        for (int i = 1; i < g.nArmy; ++i) {
            const ArmyRecord& a = g.Army[i];
            if (a.inUse() && a.owner() == side && !a.isHero() && a.type() == type && bool(a.special & 2) == summonable)
                ++n;
        }
        return n;
    }
};

}  // namespace testenv
