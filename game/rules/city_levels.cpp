/*
 * Prices the raising of a city or the rebuilding of a razed site, decides whether a player's
 * request for it may be granted, and applies the result. The two refusal functions recompute the
 * price from the shared record and compare it with the side's gold. The two handlers take the
 * price they are given and check its range, not the side's gold, so the gold check has to come
 * before them.
 */
#include "game/rules/city_levels.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "game/rules/battle.h"
#include "game/rules/side_discount.h"
#include "game/rules/treasury_messages.h"
#include "game/state/army_table.h"
#include "game/state/city_files.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

bool levelCityValid(int city) { return city >= 0 && city < std::min<int>(g.nCity, kCities); }
bool levelSiteValid(int site) { return site >= 0 && site < std::min<int>(g.nSite, kSites); }

bool computerSide(int side) { return side >= 0 && side < kSides && g.Side[side].control != kControlHuman; }

// A base of 0 or less gives 0, which the city checks read as not for sale. The discount is applied
// before the clamp.
int32_t discounted(int32_t base, int side) {
    if (base <= 0) return 0;
    return std::clamp<int32_t>(discountedPrice(base, getSideDiscount(side)), 0, kMaxGold);
}

}  // namespace

int getCityBuildCostFor(int city, int level, int side) {
    if (!levelCityValid(city) || level < 1 || level > 3 || side < 0 || side >= kSides) return 0;
    const CityRecord& c = g.City[city];
    const GameRules& r = gGameRules;
    // The rule prices are halved one by one, before they are added and discounted: with 201 and
    // 301 for levels 2 and 3, a computer side going from 1 to 3 starts from 100 + 150 = 250, a
    // human one from 502.
    const bool halve = computerSide(side);
    int32_t base = 0;
    if (c.status == 0) {
        // A razed city has to be rebuilt at level 1 before it can be raised further.
        if (level != 1) return 0;
        base = halve ? r.BuildCity / 2 : r.BuildCity;
    } else {
        if (c.owner == kNeutralSide || c.status >= level) return 0;
        const int32_t l2 = halve ? r.BuildLevel2 / 2 : r.BuildLevel2;
        const int32_t l3 = halve ? r.BuildLevel3 / 2 : r.BuildLevel3;
        // The test above leaves three cases: 1 to 2, 1 to 3, which pays for both steps, and 2 to
        // 3, which falls to the last branch.
        if (c.status == 1 && level == 2) base = l2;
        else if (c.status == 1 && level == 3) base = l2 + l3;
        else base = l3;
    }
    return discounted(base, side);
}

int getCityBuildCost(int city, int level) {
    if (!levelCityValid(city)) return 0;
    const CityRecord& c = g.City[city];
    return getCityBuildCostFor(city, level, c.status == 0 ? int(g.currentSide) : int(c.owner));
}

int sideStandingInCity(int city) {
    if (!levelCityValid(city)) return -1;
    const CityRecord& c = g.City[city];
    // Holds the first side met; an army of a different side on any of the four squares ends the
    // search with -1.
    int found = -1;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int16_t list[8];
            // Capped at the list's size, so the loop below stays inside it whatever count comes
            // back.
            int n = std::min(findArmiesAt(c.x + dx, c.y + dy, list), 8);
            for (int i = 0; i < n; ++i) {
                int side = g.Army[list[i]].owner();
                if (found >= 0 && side != found) return -1;
                found = side;
            }
        }
    return found;
}

int getSiteRebuildPrice(int side) { return discounted(gGameRules.BuildSite, side); }

const char* rebuildRequestRefusal(int city, int level, int player, int& price) {
    // Set first, so a refusal before the price is worked out leaves 0 rather than the caller's old
    // value.
    price = 0;
    if (!levelCityValid(city)) return "a city outside the table";
    const CityRecord& c = g.City[city];
    if (level < 1 || level > 3 || level <= c.status) return "a level not above the city's";
    if (level == 1 && c.status != 0) return "a standing city rebuilt";
    // A razed city belongs to the neutral side, so its builder is taken from the armies standing
    // in it.
    const int side = level == 1 ? sideStandingInCity(city) : int(c.owner);
    if (!sidePlayedBy(side, player)) return "a city level for a side another player plays";
    price = getCityBuildCostFor(city, level, side);
    // A side outside 0..7 is priced 0 as well, so the gold lookup below is not reached with a bad
    // index.
    if (price <= 0) return "a city level that cannot be bought";
    if (price > g.Side[side].gold) return "a city level the side's gold does not cover";
    return nullptr;
}

const char* placeOfferRefusal(int site, int side, int player, int& price) {
    price = 0;
    if (!levelSiteValid(site)) return "a site outside the table";
    if (g.Site[site].state == 0) return "a site that stands";
    if (!sidePlayedBy(side, player)) return "a site rebuilt for a side another player plays";
    price = getSiteRebuildPrice(side);
    // Unlike a city level, a site priced at 0 is granted.
    if (price > g.Side[side].gold) return "a site the side's gold does not cover";
    return nullptr;
}

void msgRebuildCity(int city, int level, int price) {
    if (!levelCityValid(city) || level < 1 || level > 3 || price < 0 || price > kMaxGold) return;
    CityRecord& c = g.City[city];
    // Level 1 is for a razed city and levels 2 and 3 for a standing one; any other pairing is
    // dropped before anything is written.
    if ((level == 1) != (c.status == 0)) return;
    int side = c.owner;
    if (level == 1) {
        // Found again from the record at the time of applying, and checked before the first write.
        side = sideStandingInCity(city);
        if (side < 0 || side >= kSides) return;
    }
    clearMoveUndo();
    if (level == 1) {
        // Ownership passes before the charge below, which goes to c.owner, so the new owner pays.
        // The old production is wiped, and the rebuilt city starts with no named slots.
        c.owner = uint8_t(side);
        std::memset(c.productionName, 0, sizeof c.productionName);
        std::memset(c.available, 0, sizeof c.available);
        std::memset(c.list, 0, sizeof c.list);
        c.listLength = 0;
        c.productionType = 0;
        c.countdown = 0;
        msgSetCityVector(city, -1);  // no target, rather than city 0
        presenter().addEventMessage(kEventCityRebuilt, side, city, g.Side[side].name, c.x, c.y);
    }
    if (c.owner < kSides) msgAddGold(c.owner, -price);
    c.status = uint8_t(level);
    markCity(c);
    // Needs the new owner and level in place, so it follows both writes.
    if (level == 1) resolveCityProduction(city, side);
    // The maps are drawn from the owner bits: they are rebuilt first, and a
    // main screen on top is drawn again, or the city would still show razed
    // (or at its old level) until something else redraws it.
    rebuildMapOwnership();
    if (presenter().topScreenNumber() == kMainGameScreen) {
        if (level == 1) presenter().redrawStrategicMap(22, -1);
        presenter().invalidateMainMap();
        presenter().refreshTurnPanels(false);
    }
    presenter().refreshCityInfoScreen(city);
}

void msgPayPlaceOffer(int site, int side, int price) {
    if (!levelSiteValid(site) || side < 0 || side >= kSides || price < 0 || price > kMaxGold) return;
    clearMoveUndo();
    msgAddGold(side, -price);
    SiteRecord& s = g.Site[site];
    // Cleared before the incomes are computed, so that they count the site as standing.
    s.state = 0;
    rebuildMapOwnership();
    computeSideIncome();
    if (MapCell* cell = mapCellAt(s.x, s.y)) cell->setSiteState(false);
    presenter().invalidateMainMap();
}
