// The editor's line for an effect record, on a text table of its own whose
// texts show their number and the conversions they were given: every
// opcode's text and operands in both forms, the opcodes that leave the
// caller's text, a spell named by its file, and a text whose conversions do
// not match its operands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_paths.h"
#include "editor/effect_text.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "game/state/record_io.h"
#include "game/state/spell.h"
#include "tests/support/test_env.h"
#include "tests/support/text_table_file.h"

namespace {

EffectRecord effect(int opcode, int first = 7, int second = 9, const char* name = "") {
    EffectRecord e{};
    e.opcode = int16_t(opcode);
    e.operand1 = int16_t(first);
    e.operand2 = int16_t(second);
    rec::setName(e.name, name);
    return e;
}

class EffectText : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        xSetDataDirResolver(editor::resolveEditorPath);
        // Text n: "<n> %d %d" long, "<n>s %d %d" short; the two named ones
        // take a name.
        std::vector<std::vector<std::string>> texts(90);
        for (int n = 35; n < 90; ++n) {
            const bool named = n == 50 || n == 59;
            const std::string conv = named ? " %s" : " %d %d";
            texts[n] = {std::to_string(n) + conv, std::to_string(n) + "s" + conv};
        }
        texts[37] = {"37 %s %x", "37s"};  // conversions its operands do not fill
        testenv::writeFile("EDTEXT.TEX", testenv::tableFile(texts));
        ASSERT_EQ(xTextTable.xLoad("EDTEXT.TEX"), 1);
    }
    void TearDown() override {
        xTextTable.xFree();
        xSetDataDirResolver(nullptr);
        Headless::TearDown();
    }
    static std::string describe(const EffectRecord& e, bool longForm, std::string before = "before") {
        editor::describeEffect(e, longForm, before);
        return before;
    }
};

TEST_F(EffectText, EveryOpcodeTakesItsTextAndOperands) {
    enum Kind { kFirst, kNone, kBoth, kName };
    struct Row {
        int opcode;
        int text;
        Kind kind;
    };
    std::vector<Row> rows = {
        {1, 35, kFirst},  {2, 36, kFirst},  {4, 38, kFirst},  {5, 40, kFirst},  {6, 39, kFirst},
        {7, 46, kFirst},  {8, 45, kFirst},  {9, 54, kNone},   {10, 47, kFirst}, {11, 44, kFirst},
        {12, 53, kFirst}, {13, 42, kNone},  {14, 43, kFirst}, {15, 41, kNone},  {16, 56, kNone},
        {17, 57, kFirst}, {18, 58, kFirst}, {19, 55, kNone},  {21, 60, kFirst}, {22, 59, kName},
        {23, 48, kFirst}, {24, 49, kFirst}, {25, 61, kNone},  {26, 62, kFirst}, {27, 63, kFirst},
        {28, 64, kFirst}, {29, 51, kBoth},  {30, 52, kFirst}, {31, 65, kFirst}, {32, 66, kFirst},
        {33, 67, kFirst}, {34, 68, kFirst}, {37, 69, kFirst}, {38, 70, kFirst}, {39, 71, kFirst},
        {40, 72, kFirst}, {41, 73, kFirst}, {42, 76, kFirst}, {43, 75, kFirst}, {52, 74, kFirst},
        {53, 85, kFirst}, {54, 86, kFirst}, {55, 87, kFirst}, {56, 88, kFirst}, {57, 89, kFirst},
    };
    for (int op = 44; op <= 51; ++op) rows.push_back({op, op + 33, kNone});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.opcode);
        const EffectRecord e = effect(r.opcode, 7, 9, "Wyrm");
        const std::string n = std::to_string(r.text);
        switch (r.kind) {
            case kFirst:
                EXPECT_EQ(describe(e, true), n + " 7 %d");
                EXPECT_EQ(describe(e, false), n + "s 7 %d");
                break;
            case kNone:
                EXPECT_EQ(describe(e, true), n + " %d %d");
                EXPECT_EQ(describe(e, false), n + "s %d %d");
                break;
            case kBoth:
                EXPECT_EQ(describe(e, true), n + " 7 9");
                EXPECT_EQ(describe(e, false), n + "s %d %d") << "the short form shows no numbers";
                break;
            case kName:
                EXPECT_EQ(describe(e, true), n + " Wyrm");
                EXPECT_EQ(describe(e, false), n + "s Wyrm");
                break;
        }
    }
}

TEST_F(EffectText, AnEmptySlotIsADashAndOpcodesWithoutTextLeaveTheCallersLine) {
    EXPECT_EQ(describe(effect(0), true), "-");
    EXPECT_EQ(describe(effect(0), false), "-");
    for (int op : {35, 36, -1, -32768, 58, 60, 32767}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(describe(effect(op), true), "before");
        EXPECT_EQ(describe(effect(op), false), "before");
    }
}

TEST_F(EffectText, ATextIsNeverHandedToPrintf) {
    EXPECT_EQ(describe(effect(3, 7), true), "37 %s %x");
    EXPECT_EQ(describe(effect(3, 7), false), "37s");
}

TEST_F(EffectText, ASpellIsShownByTheNameInItsFile) {
    SpellRecord spell{};
    rec::setName(spell.name, "Fire Storm");
    testenv::writeFile("SPELL/FIRESTRM.SPL", std::string(reinterpret_cast<const char*>(&spell), sizeof spell));
    EXPECT_EQ(describe(effect(20, 7, 9, "FIRESTRM"), true), "50 Fire Storm");
    EXPECT_EQ(describe(effect(20, 7, 9, "FIRESTRM"), false), "50s Fire Storm");
    // Without its file (or with a short one) the record's own name stands.
    EXPECT_EQ(describe(effect(20, 7, 9, "NOSPELL"), true), "50 NOSPELL");
    testenv::writeFile("SPELL/SHORT.SPL", "Short");
    EXPECT_EQ(describe(effect(20, 7, 9, "SHORT"), false), "50s SHORT");
    // A name that would leave the spell folder is not looked up.
    EXPECT_EQ(describe(effect(20, 7, 9, "..\\X"), true), "50 ..\\X");
}

}  // namespace
