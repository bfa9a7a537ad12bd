/*
 * Changes single army records and recomputes which armies are led. The lowering functions set a
 * flag (11 strength, 12 hits, 15 base moves) beside the lowered value, and promoteArmy goes by
 * those flags to restore before it grants the extra strength point marked by flag 13, which
 * clearArmyBlessing takes back. New strength, hits and base moves go through the Kept helpers,
 * which clamp them first. markLedArmies rebuilds flag 14 from nothing.
 */
#include "game/state/army_updates.h"

#include <algorithm>
#include <string>

#include "game/state/hero_points.h"
#include "game/state/army_table.h"
#include "game/state/best_events.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/game_presenter.h"

namespace {

constexpr int kBestEventLevel = 10;
constexpr int kEventLevel = 10;

ArmyRecord* armyAt(int army) { return armyInUse(army) ? &g.Army[army] : nullptr; }

// A stored value above 4 counts as 4 before any arithmetic, so lowering it gives 3.
int hitsValue(const ArmyRecord& a) { return a.hits() >= 4 ? 4 : a.hits(); }
void setStrengthKept(ArmyRecord& a, int v) { a.setStrength(std::clamp(v, 1, 9)); }
void setHitsKept(ArmyRecord& a, int v) { a.setHits(std::clamp(v, 1, 4)); }
void setBaseMovesKept(ArmyRecord& a, int v) { a.setBaseMoves(std::clamp(v, 0, kMaxBaseMoves)); }

// Bound for the loops below, which run from 1 to armyTop() - 1; the clamp holds them to the table
// whatever g.nArmy contains.
int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

void leadSquare(int x, int y) {
    if (x < 0 || y < 0) return;
    for (int i = 1; i < armyTop(); ++i) {
        ArmyRecord& a = g.Army[i];
        if (a.inUse() && a.x == x && a.y == y) a.setFlag(14, true);
    }
}

// Turns a hero index, as an item's holder stores it, into an army slot; 0 means no army on the map
// has that hero.
int heroArmyOf(int heroIndex) {
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (a.inUse() && a.isHero() && a.heroIndex() == heroIndex) return i;
    }
    return 0;
}


}  // namespace

void promoteArmy(int army) {
    ArmyRecord* a = armyAt(army);
    if (!a) return;
    if (a->flag(11)) {
        a->setFlag(11, false);
        // Restoring comes before the extra point: strength 5 with 2 to give back becomes 7 here
        // and 8 below.
        setStrengthKept(*a, a->strength() + a->giveBack());
        a->setGiveBack(0);
    }
    if (a->flag(12)) {
        a->setFlag(12, false);
        setHitsKept(*a, hitsValue(*a) + 1);
    }
    if (a->flag(15)) {
        a->setFlag(15, false);
        setBaseMovesKept(*a, a->baseMoves() + 5);
    }
    if (a->isHero()) addHeroPoints(army, 1);
    a->setFlag(13, true);
    setStrengthKept(*a, a->strength() + 1);
    setHitsKept(*a, hitsValue(*a));
    setBaseMovesKept(*a, a->baseMoves());
}

void lowerArmyStrength(int army) {
    ArmyRecord* a = armyAt(army);
    if (!a) return;
    setStrengthKept(*a, a->strength() - 1);
    a->setFlag(11, true);
}

void lowerArmyHits(int army) {
    ArmyRecord* a = armyAt(army);
    if (!a) return;
    a->setFlag(12, true);
    setHitsKept(*a, hitsValue(*a) - 1);
}

void clearArmyBlessing(int army) {
    ArmyRecord* a = armyAt(army);
    if (!a) return;
    int strength = a->strength();
    if (a->flag(13)) {
        a->setFlag(13, false);
        --strength;
    }
    a->setBonus(0);
    setStrengthKept(*a, strength);
}

void lowerArmyMoves(int army) {
    ArmyRecord* a = armyAt(army);
    if (!a) return;
    a->setFlag(15, true);
    setBaseMovesKept(*a, a->baseMoves() - 3);
}

// The flags are cleared first because the three passes after it only set them; an item or a hero
// marks everyone on the square.
void markLedArmies() {
    for (int i = 1; i < armyTop(); ++i)
        if (g.Army[i].inUse()) g.Army[i].setFlag(14, false);
    int items = std::clamp<int>(g.nItem, 0, kItems);
    for (int i = 0; i < items; ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemCarried) continue;
        if (item.effect[0].opcode != kOpcodeLeadership && item.effect[1].opcode != kOpcodeLeadership) continue;
        if (int hero = heroArmyOf(item.holder)) leadSquare(g.Army[hero].x, g.Army[hero].y);
    }
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || !a.isHero()) continue;
        if (hasArmySpellEffect(i, kOpcodeLeadership) || findHeroEffect(i, kOpcodeLeadership, nullptr))
            leadSquare(a.x, a.y);
    }
    // A type's own leadership marks just that army, not its square.
    for (int i = 1; i < armyTop(); ++i) {
        ArmyRecord& a = g.Army[i];
        if (!a.inUse() || a.isHero()) continue;
        const ArmyTypeRecord* t = armyTypeOf(a);
        if (t && t->ability.opcode == kOpcodeLeadership) a.setFlag(14, true);
    }
}

void clearSideTurnFlags() {
    for (auto& c : g.questTurnCounter) c = 0;
    for (auto& w : g.questWait) w = 0;
}
