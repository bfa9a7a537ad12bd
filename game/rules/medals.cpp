/*
 * Picks a unit of the winning stack, rolls for its medal, and keeps the notice that tells a human
 * player of it. awardBattleMedal only reads the battle record and sends a message; the army's
 * count changes in msgAwardMedal, which checks the army again. The notice stays in g.medalNotice,
 * where pendingMedalArmy reads it without clearing it, until takePendingMedal empties it.
 */
#include "game/rules/medals.h"

#include <algorithm>

#include "game/rules/battle.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_order.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"

namespace {

constexpr unsigned kSecondMedalRollFlag = 1u << 20;

// Type index ranges of the stack's kinds of armies.
constexpr int kFirstAllyType = 8;
constexpr int kFirstMercType = 12;

// Also guards the army type table: only types below the hero type are used as an index.
bool medalType(int type) { return type >= 0 && type < kHeroArmyType; }

int clampedUnits(int count, int most) { return std::clamp(count, 0, most); }

}  // namespace

// Three enemies against one unit give 3 + 2 = 5, two against four give 0 - 2 = -2, and one against
// four gives -3 - 3 = -6.
int medalChanceFromCounts(int enemies, int own) {
    if (enemies < 1) return kNoMedalChance;
    int c = enemies == 1 ? -3 : enemies == 2 ? 0 : 3;
    if (enemies + 2 < own) return c - 3;
    const int d = enemies - own;
    return c + std::min(d, 3);  // d is -2 or more here
}

std::vector<int> medalCandidates(const BattleRecord& r) {
    std::vector<int> out;
    const int own = clampedUnits(r.attackerCount, 8);
    // Each call appends a whole range of types, so the list is grouped by kind and not sorted by
    // unit index.
    auto add = [&](int lo, int hi) {
        for (int i = 0; i < own; ++i) {
            const BattleUnit& u = r.unit[i];
            if (u.alive && u.medals < kMaxMedals && u.type >= lo && u.type < hi && u.specialType == 0)
                out.push_back(i);
        }
    };
    if (gGameRules.MedalsForRegulars) add(0, kFirstAllyType);
    if (gGameRules.MedalsForMercs) add(kFirstMercType, kHeroArmyType);
    if (gGameRules.MedalsForAllies) add(kFirstAllyType, kFirstMercType);
    return out;
}

int medalChanceFor(const BattleRecord& r, int unit) {
    const int own = clampedUnits(r.attackerCount, 8);
    // The first 8 places of the record are the attacker's, which leaves kBattleUnits - 8 for
    // defenders.
    int c = medalChanceFromCounts(clampedUnits(r.defenderCount, kBattleUnits - 8), own);
    if (c == kNoMedalChance || unit < 0 || unit >= own) return kNoMedalChance;
    const int side = r.attackerSide;
    if (side < 0 || side >= kSides) return kNoMedalChance;
    const int type = r.unit[unit].type;
    if (medalType(type)) c += g.ArmyType[side * kArmyTypesPerSide + type].medalBonus;
    for (int i = 0; i < own; ++i) {
        const BattleUnit& u = r.unit[i];
        if (!u.alive || u.type != kHeroArmyType) continue;
        const int set = std::clamp(u.heroFigure / 2, 0, kHeroSetsPerSide - 1);
        // A set's medalChance of 50 is neutral: 60 adds 10 points and 40 takes 10 away, once for
        // each hero alive.
        c += int(g.HeroSet[side * kHeroSetsPerSide + set].medalChance) - 50;
    }
    return c;
}

bool awardBattleMedal(const BattleRecord& r) {
    // Only player index 0 goes on, so a battle is not awarded once per machine.
    if (ownPlayer() != 0) return false;
    const int side = r.attackerSide;
    if (side < 0 || side >= kSides) return false;
    const std::vector<int> candidates = medalCandidates(r);
    if (candidates.empty()) return false;
    const int unit = candidates[size_t(localRoll(1, int(candidates.size()), -1))];
    const int c = medalChanceFor(r, unit);
    if (c == kNoMedalChance) return false;
    // The roll is 0 to 99, so a chance of 5 wins five times in a hundred and a chance of 0 or less
    // never wins.
    bool won = localRoll(1, 100, -1) < c;
    // The second roll is made only after a miss; it lifts a chance of 20 to 36 in a hundred.
    if (!won && (g.Side[side].flags & kSecondMedalRollFlag)) won = localRoll(1, 100, -1) < c;
    if (!won) return false;
    sendAwardMedal(r.unit[unit].army);
    return true;
}

void msgAwardMedal(int army) {
    if (army <= 0 || army >= kArmySlots) return;
    ArmyRecord& a = g.Army[army];
    const int side = a.owner();
    if (!a.inUse() || !medalType(a.type()) || a.bonus() >= kMaxMedals || side < 0 || side >= kSides) return;
    a.setBonus(a.bonus() + 1);
    if (side == gTurnOrder.currentSide && g.Side[side].control == kControlHuman) {
        // There is one notice per side, so a further medal before it is shown replaces the army
        // named.
        g.medalNotice[side].pending = 1;
        g.medalNotice[side].army = int16_t(army);
    }
}

int pendingMedalArmy() {
    const int side = gTurnOrder.currentSide;
    if (side < 0 || side >= kSides || g.Side[side].control != kControlHuman) return -1;
    const MedalNotice& n = g.medalNotice[side];
    if (!n.pending || n.army <= 0 || n.army >= kArmySlots) return -1;
    const ArmyRecord& a = g.Army[n.army];
    // The army may have gone or its slot changed hands since the medal, so the notice is checked
    // against the table again.
    if (!a.inUse() || a.owner() != side || !medalType(a.type())) return -1;
    return n.army;
}

void takePendingMedal(int side) {
    if (side < 0 || side >= kSides) return;
    g.medalNotice[side].pending = 0;
    g.medalNotice[side].army = 0;
}

int medalNameVariant(const char* name) {
    if (!name) return 0;
    switch (name[0]) {
        case 'A': case 'E': case 'I': case 'O': case 'U':
        case 'a': case 'e': case 'i': case 'o': case 'u': return 1;
        default: return 0;
    }
}
