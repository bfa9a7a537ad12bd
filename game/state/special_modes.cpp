/*
 * Sets up the two special scenario kinds that applySpecialMode chooses between. One makes a city
 * the goal: a city that already has the special name, or else the one farthest from its nearest
 * capital by a partly random measure. The other finds or loads an artifact for each side present
 * and puts it on the side's capital. Both work on the cities, sides and items in g, which must be
 * filled beforehand.
 */
#include "game/state/special_modes.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "game/state/army_creation.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/ruin_setup.h"

namespace {

int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }

int capitalOf(int side) {
    int c = g.Side[side].capital;
    return c >= 0 && c < cityCount() ? c : -1;
}

constexpr EffectRecord effect(int16_t opcode, int16_t operand) { return EffectRecord{opcode, operand, 0, {}}; }

}  // namespace

// Each table has 12 entries because giveSideItems picks with a roll of 1..12 less 1; a change of
// length needs a change of the roll.
const EffectRecord kSideItemEffectsA[12] = {effect(1, 5),  effect(3, 5),  effect(6, 5),  effect(2, 5),
                                            effect(4, 5),  effect(5, 5),  effect(15, 0), effect(18, 2),
                                            effect(17, 15), effect(43, 3), effect(42, 3), effect(54, 1)};
const EffectRecord kSideItemEffectsB[12] = {effect(8, 5),  effect(11, 15), effect(28, 5), effect(30, 8),
                                            effect(32, 3), effect(13, 0),  effect(39, 5), effect(38, 5),
                                            effect(12, 6), effect(41, 6),  effect(57, 0), effect(44, 6)};

const char* sideItemName(int side) {
    static const char* const kNames[kSides] = {"artwhite", "artyello", "artorang", "artred",
                                               "artgreen", "artblue",  "artcyan",  "artblack"};
    return side >= 0 && side < kSides ? kNames[side] : "";
}

int placeSpecialCity() {
    const int n = cityCount();
    // A city that already bears the name becomes the goal as it is, with no dice rolled and no
    // field of it changed.
    for (int c = 0; c < n; ++c)
        if (strncasecmp(g.City[c].name, kSpecialCityName, sizeof g.City[c].name) == 0) {
            g.goalCity = int16_t(c);
            return c;
        }
    int best = -1;
    long bestValue = LONG_MIN;
    for (int c = 0; c < n; ++c) {
        const CityRecord& city = g.City[c];
        // The value is the distance to the nearest capital, taking the larger of the x and y gaps,
        // and the highest value wins. A city with an owner above 7 that lies 12 and 20 from two
        // capitals, with rolls 5 and 3, gets min(117, 123) = 117; a side's city at 30 with roll 8
        // gets 38. With no capital at all each city keeps LONG_MAX and the first one wins.
        long value = LONG_MAX;
        for (int s = 0; s < kSides; ++s) {
            int cap = g.Side[s].present ? capitalOf(s) : -1;
            if (cap < 0) continue;
            long d = std::max(std::abs(city.x - g.City[cap].x), std::abs(city.y - g.City[cap].y));
            if (d > 4) d += xRollDice(1, 10, 0);
            if (city.owner > 7) d += 100;
            value = std::min(value, d);
        }
        if (value > bestValue) {
            bestValue = value;
            best = c;
        }
    }
    g.goalCity = int16_t(best);
    if (best < 0) return -1;
    CityRecord& city = g.City[best];
    rec::setName(city.name, kSpecialCityName);
    city.status = 3;
    city.income = 100;
    city.incomeValue = 2;
    city.extra169 = 10;
    markMapFeatures();
    if (city.owner > 7) {
        forEachCitySquare(city.x, city.y,
                          [](int x, int y, int) { createArmy(kNeutralSide, x, y, 0, 4, false, false); });
    }
    return best;
}

namespace {

int findSideItem(int side) {
    const char* name = sideItemName(side);
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i)
        if (strncasecmp(g.Item[i].shortName, name, sizeof g.Item[i].shortName) == 0) return i;
    return -1;
}

// The slot a new artifact goes into: the next free one, else the first
// item that lies nowhere and that the set-up did not place; -1 none.
int slotForSideItem() {
    if (g.nItem < kItems) return std::max<int>(g.nItem, 0);
    for (int i = 0; i < kItems; ++i)
        if (g.Item[i].state() == kItemNowhere && !gItemSetup.itemPlaced[i]) return i;
    return -1;
}

int loadSideItem(int side) {
    const std::string file = std::string(sideItemName(side)) + ".ITM";
    ItemFileRecord read;
    if (!readItemFile(sideItemName(side), read)) {
        // A missing artifact does not fail the set-up, so the error text is cleared and the side
        // goes on without one.
        clearLoadErrorText();
        xLog(1, "side item %s cannot be read; side %d goes without\n", file.c_str(), side);
        return -1;
    }
    int slot = slotForSideItem();
    if (slot < 0) {
        xLog(1, "no item slot for %s; side %d goes without\n", file.c_str(), side);
        return -1;
    }
    ItemRecord item = read.item;
    // The name is set from the side, whatever the file says, so that findSideItem can find the
    // artifact on a later call.
    rec::setName(item.shortName, sideItemName(side));
    item.setState(kItemNowhere);
    item.holder = -1;
    item.x = item.y = -1;
    item.origin = 0;
    g.Item[slot] = item;
    if (slot >= g.nItem) g.nItem = int16_t(slot + 1);
    // The mark keeps slotForSideItem from handing this slot to a later side while the artifact
    // still lies nowhere, as it does for a side without a capital.
    gItemSetup.itemPlaced[slot] = 1;
    return slot;
}

}  // namespace

void giveSideItems() {
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present) continue;
        int item = findSideItem(s);
        if (item < 0) item = loadSideItem(s);
        if (item < 0) continue;
        ItemRecord& it = g.Item[item];
        // The effects are rolled before the capital is looked up, so an artifact that is already
        // in place, or whose side has no capital, gets new effects too.
        it.effect[0] = kSideItemEffectsA[xRollDice(1, 12, 0) - 1];
        it.effect[1] = kSideItemEffectsB[xRollDice(1, 12, 0) - 1];
        int cap = capitalOf(s);
        if (cap < 0) continue;
        const CityRecord& c = g.City[cap];
        if (it.state() == kItemOnMap && it.x == c.x && it.y == c.y) continue;
        it.setState(kItemOnMap);
        it.x = c.x;
        it.y = c.y;
        it.holder = -1;
    }
}

void applySpecialMode() {
    switch (g.scenarioKind) {
        case kSpecialCityMode: placeSpecialCity(); break;
        case kSideItemsMode: giveSideItems(); break;
        default: break;
    }
}
