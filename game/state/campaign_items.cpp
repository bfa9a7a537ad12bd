/*
 * Carries heroes and item names out of a won scenario into the next one, with `gCampaignState` as
 * the store between them. Collecting overwrites the carried block from the live record `g`; giving
 * an item later searches that block for the item's name, finds the hero again on the new map by
 * comparing stored values, and changes the item record. Upgrades read the type names and levels of
 * the same block and change the army types in place. These three steps need both a campaign name
 * and a human side in play, and otherwise give nothing.
 */
#include "game/state/campaign_items.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "game/state/campaign_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {

bool campaignRuns() { return campaignName()[0] != 0; }

// The count is held to the table's size, so a negative or too large one can't lead a loop outside
// g.Army. The loops here start at 1, which leaves 0 free to mean no army.
int armyCount() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// The hero index is tested here because callers index g.Hero with it and make no test of their
// own.
bool onMapHeroOf(const ArmyRecord& a, int side) {
    return a.inUse() && a.isHero() && a.owner() == side && a.heroIndex() < kHeroes;
}

// The army (and its hero record) of the campaign side's hero that matches
// a carried one, or 0.
int matchingHeroArmy(int side, const CarriedHero& c) {
    const std::string name = rec::nameOf(c.name);
    for (int i = 1; i < armyCount(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!onMapHeroOf(a, side)) continue;
        const HeroRecord& h = g.Hero[a.heroIndex()];
        if (strcasecmp(rec::nameOf(h.name).c_str(), name.c_str()) != 0) continue;
        // A name alone could fit several heroes, so the values must agree as well. They are those
        // of the moment of collecting: a hero who has gained experience since then no longer
        // matches.
        if (h.level() == c.level && h.heroSet() == c.heroSet && int(h.female()) == c.female &&
            h.experience == c.experience)
            return i;
    }
    return 0;
}

int carriedCount() { return std::clamp<int>(gCampaignState.carriedCount, 0, kCarriedHeroes); }

}  // namespace

int findCampaignSide() {
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].playing && g.Side[s].control == kControlHuman) return s;
    return -1;
}

// The block is cleared before the campaign test, so an early return leaves no heroes of an earlier
// scenario behind. The upgrade names and levels are not touched.
void collectCarriedHeroes() {
    CampaignState& st = gCampaignState;
    st.carriedCount = 0;
    std::memset(st.carried, 0, sizeof st.carried);
    std::memset(st.carriedFlags, 0, sizeof st.carriedFlags);
    std::memset(st.carriedItems, 0, sizeof st.carriedItems);
    const int side = findCampaignSide();
    if (!campaignRuns() || side < 0) return;

    int found[6];
    int n = 0;
    // The search stops at six before any sorting: a seventh hero in army order is left out even if
    // its level is the highest.
    for (int i = 1; i < armyCount() && n < 6; ++i)
        if (onMapHeroOf(g.Army[i], side)) found[n++] = i;
    auto before = [](int a, int b) {
        const HeroRecord& x = g.Hero[g.Army[a].heroIndex()];
        const HeroRecord& y = g.Hero[g.Army[b].heroIndex()];
        if (x.level() != y.level()) return x.level() > y.level();
        return x.experience > y.experience;
    };
    // Insertion sort; `before` is strict, so equal heroes keep army order. Levels 2, 5, 5 become
    // 5, 5, 2 with the two fives in their old order.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && before(found[j], found[j - 1]); --j) std::swap(found[j], found[j - 1]);

    st.carriedCount = int16_t(std::min(n, kCarriedHeroes));
    for (int k = 0; k < st.carriedCount; ++k) {
        const ArmyRecord& a = g.Army[found[k]];
        const int heroIndex = a.heroIndex();
        const HeroRecord& h = g.Hero[heroIndex];
        CarriedHero& c = st.carried[k];
        c.army = int16_t(found[k]);
        c.unused[0] = c.unused[1] = c.unused[2] = -1;
        rec::copyName(c.name, h.name);
        c.female = h.female() ? 1 : 0;
        c.heroSet = int16_t(h.heroSet());
        c.level = int16_t(h.level());
        c.experience = h.experience;
        c.flies = h.second & 1;
        c.bothTerrains = (h.second >> 1) & 1;
        std::copy(std::begin(h.effect), std::end(h.effect), c.effect);
        c.strength = int16_t(a.strength());
        c.moves = int16_t(a.baseMoves());
        c.hits = int16_t(a.hits());
        c.view = int16_t(a.view());
        st.carriedFlags[k][0] = a.flag(11) ? 1 : 0;
        st.carriedFlags[k][1] = a.flag(12) ? 1 : 0;
        st.carriedFlags[k][2] = a.flag(13) ? 1 : 0;
        int items = 0;
        for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems) && items < kCarriedItems; ++i) {
            const ItemRecord& item = g.Item[i];
            // `holder` is a hero index, not an army number; giveCampaignItem writes the same kind
            // of value.
            if (item.state() != kItemCarried || item.holder != heroIndex) continue;
            rec::copyName(st.carriedItems[k][items++], item.shortName);
        }
    }
}

bool giveCampaignItem(int item) {
    if (!campaignRuns() || item < 0 || item >= std::clamp<int>(g.nItem, 0, kItems)) return false;
    const int side = findCampaignSide();
    if (side < 0) return false;
    ItemRecord& it = g.Item[item];
    const std::string name = rec::nameOf(it.shortName);
    // Unused entries of carriedItems are empty too, so an empty name would match one of them.
    if (name.empty()) return false;
    for (int k = 0; k < carriedCount(); ++k) {
        bool listed = false;
        for (int i = 0; i < kCarriedItems && !listed; ++i)
            listed = strcasecmp(rec::nameOf(gCampaignState.carriedItems[k][i]).c_str(), name.c_str()) == 0;
        if (!listed) continue;
        const int army = matchingHeroArmy(side, gCampaignState.carried[k]);
        // The first carried hero listing the name decides. If it isn't on the map, later heroes
        // with an item of that name are not tried.
        if (!army) return false;
        it.setState(kItemCarried);
        it.holder = int16_t(g.Army[army].heroIndex());
        it.x = it.y = -1;
        return true;
    }
    return false;
}

// The sums are written back into the type records, so a second call on the same records would add
// the levels again.
void applyCampaignUpgrades() {
    const int side = findCampaignSide();
    if (!campaignRuns() || side < 0) return;
    for (int slot = 0; slot < 8; ++slot) {
        const std::string name = rec::nameOf(gCampaignState.armyType[slot]);
        if (name.empty()) continue;
        for (int t = 0; t < kArmyTypesPerSide; ++t) {
            ArmyTypeRecord& type = g.ArmyType[side * kArmyTypesPerSide + t];
            if (!type.shortName[0] || strcasecmp(rec::nameOf(type.shortName).c_str(), name.c_str()) != 0) continue;
            const int16_t* level = gCampaignState.upgradeLevel[slot];
            // Each level counts at most a few steps; a level from a file is
            // held to 0..99 so that no sum overflows.
            auto lv = [&](int kind) { return std::clamp<int>(level[kind], 0, 99); };
            // Without any level the type stays as it is. With at least one, all five values pass
            // through the limits: a type with 60 moves drops to 50 even if just its strength was
            // upgraded.
            if (!lv(1) && !lv(2) && !lv(3) && !lv(4) && !lv(5)) break;
            // Strength 6 at level 2 gives 10 and is held to 9; build time 3 at level 4 gives -1
            // and is held to 1.
            type.strength = uint8_t(std::clamp(type.strength + 2 * lv(1), 1, 9));
            type.moves = uint8_t(std::clamp(type.moves + 5 * lv(2), 1, 50));
            type.hits = uint8_t(std::clamp(type.hits + lv(3), 1, 4));
            type.view = uint8_t(std::clamp(type.view + 3 * lv(4), 1, 7));
            type.buildTime = uint8_t(std::clamp(type.buildTime - lv(5), 1, 5));
            xLog(1, "campaign: %s upgraded\n", name.c_str());
            break;
        }
    }
}
