/*
 * Recomputes the per-side figures in gTally from the game record g: city counts, gold income,
 * upkeep, mana and a power score. Each function clears the arrays it fills, then walks the tables
 * it needs and adds to the owner's entry. City counts are shared: computeSideIncome makes them
 * again itself, while computeSidePower only reads them and so must run after it or after
 * countCitiesPerSide. computeSideMana also frees the slots of spells whose caster is no longer in
 * use, so it is more than a query.
 */
#include "game/state/treasury.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/core/debug_log.h"

#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_log.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

SideTallies gTally;

namespace {

constexpr int kOpcodeGoldFlat = 10;
constexpr int kOpcodeGoldPerCity = 11;
constexpr int kOpcodeSiteGold = 19;
constexpr int kOpcodeDrain = 56;
constexpr uint32_t kFlagIncome5 = 0x10000;
constexpr uint32_t kFlagIncome15 = 0x20000;

int16_t sat16(long v) { return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }
// The sum is made in long before it is clamped, so 32767 + 5 stays 32767 and does not turn
// negative.
void add(int16_t& to, long v) { to = sat16(long(to) + v); }
bool playSide(int s) { return s >= 0 && s < kSides; }
// Counts are cut to the table size, so a record with too large a count cannot lead a loop past the
// array.
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// Slot 0 is outside the scan, so a result of 0 can mean that no army is this hero.
int heroArmyOf(int heroIndex) {
    for (int i = 1; i < armyTop(); ++i)
        if (g.Army[i].inUse() && g.Army[i].isHero() && g.Army[i].heroIndex() == heroIndex) return i;
    return 0;
}

}  // namespace

const char* formatGold(long amount) {
    static char buffer[48];
    // Text past 47 characters is cut.
    std::snprintf(buffer, sizeof buffer, "%s%ld%s", rec::nameOf(g.goldPrefix).c_str(), amount,
                  rec::nameOf(g.goldSuffix).c_str());
    return buffer;
}

void countCitiesPerSide() {
    std::fill(std::begin(gTally.cities), std::end(gTally.cities), int16_t(0));
    for (int i = 0; i < cityCount(); ++i)
        if (g.City[i].status != 0 && playSide(g.City[i].owner)) ++gTally.cities[g.City[i].owner];
}

void computeSideIncome() {
    int16_t* income = gTally.income;
    std::fill(income, income + kSides, int16_t(0));
    std::fill(std::begin(gTally.cities), std::end(gTally.cities), int16_t(0));
    // Cities come first, because the per-city bonuses below multiply by the finished count.
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (c.status == 0 || !playSide(c.owner)) continue;
        add(income[c.owner], c.income);
        ++gTally.cities[c.owner];
    }
    for (int k = 0; k < std::clamp<int>(g.nItem, 0, kItems); ++k) {
        const ItemRecord& item = g.Item[k];
        if (item.state() != kItemCarried) continue;
        // The holder is a hero index, not an army slot, so it must be looked up.
        int hero = heroArmyOf(item.holder);
        if (!hero || !playSide(g.Army[hero].owner())) continue;
        int side = g.Army[hero].owner();
        for (const EffectRecord& e : item.effect) {
            if (e.opcode == kOpcodeGoldFlat) add(income[side], e.operand1);
            if (e.opcode == kOpcodeGoldPerCity) add(income[side], long(e.operand1) * gTally.cities[side]);
        }
    }
    for (int i = 0; i < std::clamp<int>(g.nSite, 0, kSites); ++i) {
        const SiteRecord& s = g.Site[i];
        if (s.state != 0 || s.kind >= kSiteKinds) continue;
        const EffectRecord& e = g.siteType[s.kind].effect;
        int city = -1, amount = 0;
        // A site with either gold opcode pays its operand once; no city count enters here.
        if (e.opcode == kOpcodeGoldFlat || e.opcode == kOpcodeGoldPerCity) {
            city = findSiteCity(i);
            amount = e.operand1;
        } else if (e.opcode == kOpcodeSiteGold) {
            city = findNearestCity(s.x, s.y, kAnySide, false);
            amount = 2;
        }
        if (city >= 0 && playSide(g.City[city].owner)) add(income[g.City[city].owner], amount);
    }
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || !a.isHero() || !playSide(a.owner())) continue;
        EffectRecord e{};
        if (findHeroEffect(i, kOpcodeGoldPerCity, &e)) add(income[a.owner()], long(e.operand1) * gTally.cities[a.owner()]);
        if (findHeroEffect(i, kOpcodeGoldFlat, &e)) add(income[a.owner()], e.operand1);
    }
    for (int s = 0; s < kSides; ++s) {
        // The first flag wins if both are set: four cities then bring 20, not 60 or 80.
        if (g.Side[s].flags & kFlagIncome5)
            add(income[s], 5L * gTally.cities[s]);
        else if (g.Side[s].flags & kFlagIncome15)
            add(income[s], 15L * gTally.cities[s]);
    }
}

int armyUpkeep(int army) {
    if (!armyInUse(army)) return 0;
    const ArmyRecord& a = g.Army[army];
    int upkeep = a.upkeep();
    // The floor of 4 comes before the division below: a flagged army with upkeep 2 pays 4 in the
    // open and 4 / 3 = 1 in a city that grants the reduction.
    if (a.flag(3)) upkeep = std::max(upkeep, 4);
    const MapCell* c = mapCellAt(a.x, a.y);
    if (c && c->feature() == kFeatureCity && ((c->data >> 8) & 3) != 0 && !(a.special & 1))
        upkeep = std::max(upkeep / 3, 1);
    return upkeep;
}

void computeSideUpkeep() {
    std::fill(std::begin(gTally.upkeep), std::end(gTally.upkeep), int16_t(0));
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || !playSide(a.owner()) || !mapCellAt(a.x, a.y)) continue;
        add(gTally.upkeep[a.owner()], armyUpkeep(i));
    }
}

void computeSideMana() {
    int16_t* mana = gTally.manaIncome;
    std::fill(mana, mana + kSides, int16_t(0));
    for (int i = 0; i < cityCount(); ++i) {
        const CityRecord& c = g.City[i];
        if (c.status == 0 || !playSide(c.owner) || c.incomeValue == 0 || c.extra169 == 0) continue;
        int value = g.Side[c.owner].manaValue;
        // A side value of 3 accepts city values 2, 3 and 4.
        if (value > 0 && std::abs(int(c.incomeValue) - value) <= 1) add(mana[c.owner], c.extra169);
    }
    // Added before the drains, so the base can be drained too.
    for (int s = 0; s < kSides; ++s) add(mana[s], g.Side[s].manaBase);

    std::fill(std::begin(gTally.draining), std::end(gTally.draining), uint8_t(0));
    std::fill(std::begin(gTally.drained), std::end(gTally.drained), uint8_t(0));
    std::fill(std::begin(gTally.drainValue), std::end(gTally.drainValue), int16_t(0));
    std::fill(std::begin(gTally.drainedTotal), std::end(gTally.drainedTotal), int16_t(0));
    for (const ActiveSpellRecord& slot : g.ActiveSpell) {
        if (!slot.inUse || !armyInUse(slot.caster)) continue;
        int side = g.Army[slot.caster].owner();
        if (!playSide(side)) continue;
        for (const EffectRecord& e : slot.effect)
            if (e.opcode == kOpcodeDrain && e.operand1 > 0) {
                gTally.draining[side] = 1;
                gTally.drainValue[side] = std::max(gTally.drainValue[side], e.operand1);
            }
    }
    // Drainers act in side order on what is left, and mana just taken can be taken again. Say
    // sides 0, 1 and 2 have 0, 3 and 8, side 0 drains 5 and side 1 drains 4. After side 0 they
    // have 8, 0 and 3; after side 1 they have 4, 7 and 0.
    for (int d = 0; d < kSides; ++d) {
        if (!gTally.draining[d] || !sideInPlay(d)) continue;
        for (int o = 0; o < kSides; ++o) {
            if (o == d || !sideInPlay(o) || mana[o] <= 0) continue;
            int taken = std::min<int>(gTally.drainValue[d], mana[o]);
            gTally.drained[o] = 1;
            add(gTally.drainedTotal[o], taken);
            add(mana[o], -taken);
            add(mana[d], taken);
        }
    }

    std::fill(std::begin(gTally.spellUpkeep), std::end(gTally.spellUpkeep), int16_t(0));
    for (int s = 0; s < kActiveSpells; ++s) {
        const ActiveSpellRecord& slot = g.ActiveSpell[s];
        if (!slot.inUse) continue;
        if (!armyInUse(slot.caster)) {
            freeEffectSlot(s);
            continue;
        }
        int side = g.Army[slot.caster].owner();
        if (playSide(side)) add(gTally.spellUpkeep[side], slot.upkeep);
    }
}

void computeSidePower() {
    for (int s = 0; s < kSides; ++s) {
        gTally.power[s] = 0;
        if (!sideInPlay(s)) continue;
        long gold = g.Side[s].gold;
        // Gold from 600 to 1000 counts as 600, and a tenth of what lies above 1000 is added: 3000
        // counts as 800, or 8 points. With 5 cities and 2 heroes the power is 15.
        long counted = gold > 1000 ? 600 + (gold - 1000) / 10 : gold >= 600 ? 600 : gold;
        long heroes = 0;
        for (int i = 1; i < armyTop(); ++i)
            if (g.Army[i].inUse() && g.Army[i].isHero() && g.Army[i].owner() == s) ++heroes;
        long power = gTally.cities[s] + counted / 100 + heroes;
        // Negative gold can pull the sum below zero, hence the lower bound.
        gTally.power[s] = int16_t(power > 0 ? std::min(power, 100L) : 0);
    }
}
