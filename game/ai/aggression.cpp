/*
 * Keeps an aggression level per computer side in g.AiSide and weighs single cities against it.
 * rollAggression can lift the side being played from 0 to 1; isAggressiveTarget reads that level,
 * may raise it, and adds a score drawn from city counts, worth and linked neighbours.
 */
#include "game/ai/aggression.h"

#include <algorithm>

#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/rules/city_actions.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"

namespace {

constexpr uint8_t kAggressionOptionBits = 0x06;  // option byte 7: razing allowed
constexpr int kAggressionTop = 4;

bool aggressionAllowed() { return (g.Options.byte[7] & kAggressionOptionBits) != 0; }

int aggressionSide() { return computerTurnState().aiSide; }

}  // namespace

void rollAggression() {
    const int side = aggressionSide();
    if (side < 0 || side >= kSides || !aggressionAllowed() || g.AiSide[side].aggression != 0) return;
    for (int s = 0; s < kSides; ++s)
        if (sideInPlay(s) && g.AiSide[s].aggression != 0) return;
    if (localRoll(1, 20, 0) == 1) g.AiSide[side].aggression = 1;
}

bool isAggressiveTarget(int city, int strict) {
    // Rolled before the checks, so a call that returns early still uses one draw of the local
    // generator.
    const int roll = localRoll(1, 20, 0);
    const int side = aggressionSide();
    if (!aggressionAllowed() || side < 0 || side >= kSides || city < 0 || city >= std::min<int>(g.nCity, kCities))
        return false;
    AiSideRecord& ai = g.AiSide[side];
    if (ai.aggression == 0 && !strict) return false;
    int owned = 0;
    for (int c = 0; c < std::min<int>(g.nCity, kCities); ++c)
        if (g.City[c].status != 0 && g.City[c].owner == side) ++owned;
    // From -2, all four bonuses below only reach 2, so a side at level 0 needs at least 3 points
    // from links to pass 4.
    int score = ai.aggression == 0 ? -2 : 0;
    if (strict && g.City[city].owner != kNeutralSide) ++score;
    if (owned > 5) ++score;
    if (owned > 15) ++score;
    if (getCityProductionWorth(city) < 150) ++score;
    for (int k = 0; k < kLinksPerCity; ++k) {
        const int other = cityLinkCity(city, k), d = cityLinkDistance(city, k);
        if (other >= std::min<int>(g.nCity, kCities) || g.City[other].status == 0 || d < 1 || d > 30) continue;
        const int weight = d <= 14 ? 2 : 1;
        if (g.City[other].owner == side) score -= weight;
        else if (isEnemySide(g.City[other].owner)) score += weight;
    }
    if (roll == 1 && ai.aggression != 0 && ai.aggression < kAggressionTop) ++ai.aggression;
    // The level is read after the raise: level 2 with score 2 fails at 4, but a roll of 1 makes it
    // 3 + 2 = 5 and passes.
    return roll < 19 && ai.aggression + score > 4;
}
