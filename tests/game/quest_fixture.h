// A world for the quest tests: a 64 x 40 map of land, side 0's hero at
// (2, 2) with the quests option on, side 0 at war with side 1 and at peace
// with the others; every level's rule on and QuestDifficulty 0, so the
// distances are their plain numbers (2..14, 2..34, 2..23, ...).
#pragma once
#include <vector>

#include "game/rules/quests.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"

namespace testenv {

class QuestWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        makeMap(64, 40);
        for (int s = 0; s < kSides; ++s) g.Diplomacy[s] = DiplomacyRecord{};
        setRelation(0, 1, 2);
        gGameRules.EasyQuests = gGameRules.AverageQuests = gGameRules.HardQuests = 1;
        gGameRules.QuestDifficulty = 0;
        gGameRules.QuestGenerosity = 2;
        g.Options.byte[7] = 0x40;
        g.currentSide = 0;
        hero = addHero(0, 2, 2, 0);
        setLocalSeed(4321);
    }
public:
    static void setRelation(int a, int b, int state) {
        g.Diplomacy[a].state[b] = uint8_t(state);
        if (b < kSides) g.Diplomacy[b].state[a] = uint8_t(state);
    }
    // Every quest kind but `kind`: generation then tries only that one.
    static std::vector<int16_t> allBut(int kind) {
        std::vector<int16_t> v;
        for (int k = 1; k <= 12; ++k)
            if (k != kind) v.push_back(int16_t(k));
        return v;
    }
    static bool generateOnly(int heroArmy, int level, int kind, QuestRecord* out) {
        std::vector<int16_t> ex = allBut(kind);
        return generateQuest(heroArmy, level, out, ex.data(), int(ex.size()));
    }
protected:
    // n armies of the side in a row from (x, y) eastward, one per square.
    static void armyRow(int side, int x, int y, int n, int type = 0) {
        for (int i = 0; i < n; ++i) addArmy(side, x + i % 40, y + i / 40, type);
    }
    int hero = 0;
};

}  // namespace testenv
