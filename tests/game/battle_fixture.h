// The effect world with what battles read besides: the default rules, a
// combat die of 20 faces, side 1's army types, and helpers that fight a
// battle on the shared dice from a chosen seed.
#pragma once
#include <string>

#include "game/rules/battle.h"
#include "game/state/game_rules.h"
#include "tests/game/effect_rules_fixture.h"

namespace testenv {

class BattleWorld : public EffectWorld {
protected:
    void SetUp() override {
        EffectWorld::SetUp();
        setDefaultRules(&gGameRules);
        g.Options.byte[4] = 160;  // a die of 20 faces
        g.bonusLimit = gGameRules.FinalBonusLimit.high;
        addType(1, 0, "Orcs", 1);
        addType(1, 1, "Trolls", 2);
        clearBattleState();
    }
    void TearDown() override {
        clearBattleState();
        gGameRules = GameRules{};
        EffectWorld::TearDown();
    }

    // An army of the side with the strength and hits given.
    static int unit(int side, int x, int y, int strength, int hits, int type = 0) {
        const int id = addArmy(side, x, y, type);
        g.Army[id].setStrength(strength);
        g.Army[id].setHits(hits);
        return id;
    }
    static void ability(int side, int slot, int opcode, int amount) {
        g.ArmyType[side * kArmyTypesPerSide + slot].ability = effect(opcode, amount);
    }

    // Builds the side's record for (x, y) and fights it on the shared dice
    // seeded with `seed`; the record is left in `record`.
    static BattleResult fight(int side, int x, int y, uint16_t seed, BattleRecord& record) {
        rebuildMapOwnership();
        record = BattleRecord{};
        buildBattleRecord(side, x, y, record);
        resetBattleUnits(record);
        xSetDiceState(DiceState{seed, false});
        BattleResult result{};
        resolveBattle(record, result, false, BattleDice::Shared);
        return result;
    }

    // The event codes up to and with the last (6 or 7), space-separated.
    static std::string events(const BattleResult& r) {
        std::string s;
        for (int i = 0; i < kBattleEvents; ++i) {
            if (!s.empty()) s += ' ';
            s += std::to_string(r.events[i]);
            if (r.events[i] == kEvAttackersWin || r.events[i] == kEvDefendersWin) break;
        }
        return s;
    }
    static int standing(const BattleRecord& r, bool attackers) {
        int n = 0;
        const int first = attackers ? 0 : kBattleAttackers;
        const int count = attackers ? r.attackerCount : r.defenderCount;
        for (int i = 0; i < count; ++i) n += r.unit[first + i].alive;
        return n;
    }
};

}  // namespace testenv
