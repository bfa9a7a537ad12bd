/*
 * Turns the heroes kept in the campaign state into hire offers and passes them one by one to
 * msgHireHero, the path a hired hero takes. One receiving city is chosen beforehand and serves
 * them all. The campaign state is only read, so a second call would offer the same heroes again.
 */
#include "game/rules/campaign_heroes.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "game/rules/hero_hire.h"
#include "game/state/campaign_items.h"
#include "game/state/campaign_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {

bool ownCity(int city, int side) {
    // The index is tested first, so a capital of -1 is simply not owned. A city of status 0
    // doesn't count either.
    return city >= 0 && city < std::clamp<int>(g.nCity, 0, kCities) && g.City[city].status != 0 &&
           g.City[city].owner == side;
}

int receivingCity(int side) {
    // A lost capital is passed over, and the lowest-numbered city still held takes its place.
    if (ownCity(g.Side[side].capital, side)) return g.Side[side].capital;
    for (int c = 0; c < std::clamp<int>(g.nCity, 0, kCities); ++c)
        if (ownCity(c, side)) return c;
    return -1;
}

}  // namespace

int restoreCarriedHeroes() {
    if (!campaignName()[0]) return 0;
    const int side = findCampaignSide();
    // The clamp keeps the loop inside the carried array whatever count was loaded.
    const int count = std::clamp<int>(gCampaignState.carriedCount, 0, kCarriedHeroes);
    if (side < 0 || count == 0) return 0;
    const int city = receivingCity(side);
    if (city < 0) {
        xLog(0, "campaign: side %d holds no city; its %d carried heroes stay out\n", side, count);
        return 0;
    }
    int placed = 0;
    for (int k = 0; k < count; ++k) {
        const CarriedHero& c = gCampaignState.carried[k];
        HeroOffer offer{};
        offer.side = int16_t(side);
        offer.city = int16_t(city);
        offer.x = offer.y = -1;
        rec::copyName(offer.name, c.name);
        offer.sex = c.female ? 1 : 0;
        offer.heroClass = int16_t(std::clamp<int>(c.heroSet, 0, 3));
        // Set, level and similar figures are forced into range: a level of 18 becomes 15.
        offer.level = uint8_t(std::clamp<int>(c.level, 0, 15));
        offer.experience = c.experience;
        offer.flies = c.flies ? 1 : 0;
        offer.bothTerrains = c.bothTerrains ? 1 : 0;
        std::copy(std::begin(c.effect), std::end(c.effect), offer.effect);
        offer.strength = c.strength;
        offer.moves = c.moves;
        offer.hits = c.hits;
        offer.view = c.view;
        // The three flags sit beside the hero list under the same index k, so both must stay in
        // the same order.
        offer.poisoned = gCampaignState.carriedFlags[k][0] ? 1 : 0;
        offer.diseased = gCampaignState.carriedFlags[k][1] ? 1 : 0;
        offer.blessed = gCampaignState.carriedFlags[k][2] ? 1 : 0;
        // The identity is rolled anew here, not carried over.
        offer.identity = int16_t(xRollDice(1, 30000, 0));
        // A carried hero is no hire: the side's free hero of the first turn
        // still comes.
        const auto initialHero = g.Side[side].initialHero;
        if (msgHireHero(offer)) ++placed;
        else xLog(0, "campaign: the carried hero %s could not be placed\n", rec::nameOf(c.name).c_str());
        // Put back after failed offers too, so the mark is the same however many heroes were
        // placed.
        g.Side[side].initialHero = initialHero;
    }
    return placed;
}
