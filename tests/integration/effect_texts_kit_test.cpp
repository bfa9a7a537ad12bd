// The kit's texts of abilities and spells, as the rules fill them: every
// opcode's long form shows its amounts and its short form none, reads right
// for an amount of one, named forms show the name, and the status texts of
// casting show their numbers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text_table.h"
#include "game/rules/effects.h"
#include "game/rules/spells.h"
#include "game/state/text_format.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/amount_wording.h"

namespace {

// Puts the kit's real text table under the rules' world, so these tests fail on a bad wording in
// TAVRTEXT.TEX as well as on a bad fill in the code.
class EffectTextsKit : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        const auto& files = screentest::kitFiles();
        auto it = files.find("TAVRTEXT.TEX");
        ASSERT_NE(it, files.end());
        // xLoad takes a file name, so the kit's bytes are first written out under the name it is
        // given.
        testenv::writeFile("TAVRTEXT.TEX", std::string(it->second.begin(), it->second.end()));
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    }
    // The table is global and would outlive the test, so it is freed before the world goes.
    void TearDown() override {
        xTextTable.xFree();
        World::TearDown();
    }
    static std::string textOf(const EffectRecord& e, bool longForm) {
        char buffer[128];
        getEffectText(e, longForm, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(EffectTextsKit, EveryAbilityShowsItsAmountsInTheLongFormOnly) {
    for (int op = 1; op <= kEffectLastWithText; ++op) {
        const EffectOpcodeInfo* info = effectOpcodeInfo(op);
        // Opcodes without a text have nothing to check, and those that show a spell's name fit
        // neither the amount checks nor the name check below.
        if (info->text == 0 || info->operand == EffectOperand::kSpellName) continue;
        SCOPED_TRACE(op);
        EffectRecord e{};
        e.opcode = int16_t(op);
        // 47 and 83 share no digit, so a hit for either can only come from its own operand.
        e.operand1 = 47;
        e.operand2 = 83;
        rec::setName(e.name, "Wolves");
        std::string longForm = textOf(e, true), shortForm = textOf(e, false);
        EXPECT_FALSE(longForm.empty());
        EXPECT_FALSE(shortForm.empty());
        // A per cent sign left in the result means a placeholder that was never filled.
        EXPECT_EQ(longForm.find('%'), std::string::npos);
        EXPECT_EQ(shortForm.find('%'), std::string::npos);
        EXPECT_EQ(shortForm.find("47"), std::string::npos);
        // kFirst must show 47 but not 83, kBoth must show the two, and every other kind must show
        // neither. For kName both searches have to fail while Wolves is found.
        bool first = info->operand == EffectOperand::kFirst || info->operand == EffectOperand::kBoth;
        EXPECT_EQ(longForm.find("47") != std::string::npos, first);
        EXPECT_EQ(longForm.find("83") != std::string::npos, info->operand == EffectOperand::kBoth);
        if (info->operand == EffectOperand::kName) {
            EXPECT_NE(longForm.find("Wolves"), std::string::npos);
            EXPECT_NE(shortForm.find("Wolves"), std::string::npos);
        }
    }
}

// One line serves every amount, so an amount of one may not come before a
// plural ("Crushing blows: 1 extra hits a strike").
TEST_F(EffectTextsKit, EveryAbilityReadsRightWithAnAmountOfOne) {
    for (int op = 1; op <= kEffectLastWithText; ++op) {
        const EffectOpcodeInfo* info = effectOpcodeInfo(op);
        if (info->text == 0 || (info->operand != EffectOperand::kFirst && info->operand != EffectOperand::kBoth))
            continue;
        // Both operands are one, since in a kBoth text either amount could stand before a plural.
        EffectRecord e{};
        e.opcode = int16_t(op);
        e.operand1 = 1;
        e.operand2 = 1;
        const std::string longForm = textOf(e, true);
        EXPECT_FALSE(testenv::pluralAfterOne(longForm)) << op << ": " << longForm;
    }
}

TEST_F(EffectTextsKit, CastingTextsShowTheirValues) {
    // Each of these texts has four variants, and all of them must carry the number.
    for (int n : {kArmiesSlainText, kItemsDestroyedText, kSpellsDispelledText})
        for (int v = 0; v < 4; ++v)
            EXPECT_NE(formatTextNumber(xTextTable.xGetText(n, v), 3).find('3'), std::string::npos) << n << "/" << v;
    for (int v = 0; v < 2; ++v)
        EXPECT_NE(formatTextNumber(xTextTable.xGetText(kAlliesJoinedText, v), 5).find('5'), std::string::npos);
    EXPECT_NE(formatTextName(xTextTable.xGetText(kItemFoundText, 0), "Ring").find("Ring"), std::string::npos);
    EXPECT_STRNE(xTextTable.xGetText(kNoItemText, 0), "");
    EXPECT_NE(formatTextNumber(xTextTable.xGetText(kSpellText, 3), 6).find('6'), std::string::npos);
    // None of 12, 30 and 4 occurs inside another, so each must have been filled in by itself.
    std::string mana = formatTextNumbers(xTextTable.xGetText(kSpellText, 4), {12, 30, 4});
    for (const char* v : {"12", "30", "4"}) EXPECT_NE(mana.find(v), std::string::npos) << mana;
}

}  // namespace
