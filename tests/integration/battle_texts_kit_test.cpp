// The kit's battle texts and terrain bonus files as the rules read them:
// every army type's terrain word names its source with its amount (a file
// in TERRAIN\SUBTYPE\ for every word but CITY and FIELD), and a refused
// attack has both its status lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/text_table.h"
#include "game/rules/battle.h"
#include "game/state/army_type.h"
#include "game/state/record_io.h"
#include "game/state/terrain_bonus_file.h"
#include "game/state/world_lookups.h"
#include "tests/integration/scenario_load_fixture.h"

namespace {

class BattleTextsKit : public loadtest::SampleLoad {};

TEST_F(BattleTextsKit, EveryTerrainWordOfTheKitNamesItsSource) {
    int words = 0, files = 0;
    for (const auto& e : std::filesystem::directory_iterator("ARMY/")) {
        if (e.path().extension() != ".ARM") continue;
        std::ifstream in(e.path(), std::ios::binary);
        ArmyTypeRecord t{};
        in.read(reinterpret_cast<char*>(&t), sizeof t);
        ASSERT_EQ(in.gcount(), std::streamsize(sizeof t)) << e.path();
        const std::string word = rec::nameOf(t.bonusName);
        const int amount = int8_t(t.bonusValue);
        if (word.empty() || amount == 0) continue;
        SCOPED_TRACE(word);
        ++words;
        char text[128];
        getBonusSourceText(amount, amount > 0, word.c_str(), text, sizeof text);
        const std::string shown = text;
        EXPECT_EQ(shown.find('%'), std::string::npos);
        EXPECT_NE(shown.find(std::to_string(amount > 0 ? amount : -amount)), std::string::npos);
        if (sameNameIgnoringCase(word, "CITY") || sameNameIgnoringCase(word, "FIELD")) continue;
        TerrainBonusFile f{};
        ASSERT_TRUE(readTerrainBonusFile(word.c_str(), f));
        ++files;
        EXPECT_TRUE(sameNameIgnoringCase(word, f.name));
        EXPECT_NE(shown.find(amount > 0 ? f.positive : f.negative), std::string::npos);
    }
    EXPECT_GE(words, 3);
    EXPECT_GE(files, 2);
}

TEST_F(BattleTextsKit, ARefusedAttackHasBothStatusLines) {
    for (int number : {249, 250})
        for (int variant : {0, 1}) EXPECT_STRNE(xTextTable.xGetText(number, variant), "") << number << "/" << variant;
    for (int number : {253, 254}) EXPECT_STRNE(xTextTable.xGetText(number, 0), "") << number;
}

}  // namespace
