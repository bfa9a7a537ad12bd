/*
 * Works out from seeded rolls and the game state whether a side is offered mercenaries and on what
 * terms, and lets the host test an acceptance. decideMercenaryOffer screens the side, gathers its
 * heroes in cities that carry the mercenary effect, then rolls chance, type, count, price and,
 * without such a hero, the place. mercenaryRequestRefusal runs the same decision again and
 * compares the results, so the order of the rolls must not change on one machine alone.
 */
#include "game/rules/mercenaries.h"

#include <algorithm>

#include "engine/core/le.h"
#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"
#include "game/state/treasury.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"
#include "game/state/world_lookups.h"

// The column is a roll of 0..9 plus the hero's amount of 0..5; the entry is added to type 12. In
// row 0, amount 0 gives the lowest type on 8 rolls in 10, amount 5 on 3.
const int8_t kMercQualityTable[5][15] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
};
const int16_t kMercPriceTable[5][13] = {
    {1, 1, 1, 1, 10, 15, 20, 50, 100, 150, 200, 1, 1},
    {1, 2, 1, 10, 15, 20, 50, 100, 150, 200, 300, 1, 1},
    {1, 5, 10, 15, 20, 50, 100, 150, 200, 250, 500, 1, 1},
    {1, 10, 20, 30, 50, 100, 150, 200, 300, 500, 1000, 1, 1},
    {1, 20, 40, 60, 100, 150, 200, 300, 500, 800, 1500, 0, 0},
};
const int8_t kMercPriceShift[6] = {0, 1, 1, 2, 2, 3};

namespace {

constexpr int kFirstMercType = 12;
constexpr int kMaxCandidates = 10;

struct MercCandidate {
    int city;
    int amount;
};

int ruleRow(int value) { return std::clamp(value, 0, 4); }

// The side's city of rank `rank` (1 the first) among those it owns, in
// index order; -1 none.
int cityOfRank(int side, int rank) {
    // The rank falls only at cities the side owns: with cities 3 and 7, rank 2 passes 3 and
    // returns 7.
    for (int c = 0; c < std::min<int>(g.nCity, kCities); ++c)
        if (g.City[c].owner == side && --rank == 0) return c;
    return -1;
}

}  // namespace

bool decideMercenaryOffer(int side, MercenaryOffer& offer) {
    offer = MercenaryOffer{};
    if (!(g.Options.byte[kOptionByteMercenaries] & kOptionMercenaries)) return false;
    const int turn = currentTurn();
    if (turn <= 1 || (turn == 2 && g.hintFlags[0] != 0)) return false;
    if (side < 0 || side >= kSides) return false;
    const SideRecord& s = g.Side[side];
    if (!s.playing || !s.present || !s.goldFlag) return false;
    const int mercTypes = std::clamp<int>(g.nGroup3Type[side], 0, 3);
    if (mercTypes < 1) return false;
    // From here on a false result leaves the side filled in, so callers must go by the return
    // value.
    offer.side = int16_t(side);

    MercCandidate found[kMaxCandidates];
    int n = 0;
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots) && n < kMaxCandidates; ++a) {
        if (!armyInUse(a)) continue;
        const ArmyRecord& army = g.Army[a];
        if (army.owner() != side || !army.isHero()) continue;
        EffectRecord e{};
        if (!findHeroEffect(a, kOpMercenaries, &e)) continue;
        const int city = findCityAt(army.x, army.y);
        if (city < 0 || g.City[city].status == 0) continue;
        found[n++] = {city, std::clamp<int>(e.operand1, 0, 5)};
    }

    SeededGenerator draw = deriveTurnSeed(kSeedMercenaryOffer, side);
    const GameRules& r = gGameRules;
    int amount = 0, city = -1;
    if (n > 0) {
        const MercCandidate& pick = found[draw.roll(1, n, -1)];
        amount = pick.amount;
        city = pick.city;
        // The hero's amount can only raise the chance: amount 5 gives at least 40 in 100.
        if (draw.roll(1, 100, 0) > std::max<int>(8 * amount, r.BaseMercChance)) return false;
    } else if (draw.roll(1, 100, 0) > r.BaseMercChance) {
        return false;
    }
    int type = kFirstMercType + kMercQualityTable[ruleRow(r.BaseMercQuality)][draw.roll(1, 10, -1) + amount];
    // A side with fewer types gets its last one instead: with two types, a rolled 14 becomes 13.
    if (type >= kFirstMercType + mercTypes) type = kFirstMercType - 1 + mercTypes;
    const int count = std::min(draw.roll(r.BaseMercNumber.count, r.BaseMercNumber.sides, r.BaseMercNumber.base), 8);
    if (count < 1) return false;
    int32_t price = 0;
    if (draw.roll(1, 100, 0) > r.FreeMercChance + 2 * amount) {
        const int strength = g.ArmyType[side * kArmyTypesPerSide + type].strength;
        // In price row 2, strength 6 with a hero of amount 3 gives column 6 - 2 + 1 = 5, so each
        // army costs 50 and four cost 200.
        const int column = std::clamp(strength - kMercPriceShift[amount] + (n > 0 ? 1 : 0), 0, 12);
        price = int32_t(kMercPriceTable[ruleRow(r.BaseMercPrice)][column]) * count;
    }
    if (n == 0) {
        countCitiesPerSide();
        const int cities = gTally.cities[side];
        if (cities < 1) return false;
        city = cityOfRank(side, draw.roll(1, cities, 0));
    }
    if (city < 0) return false;
    // The fifth wins when both flags are set: a price of 200 becomes 40, or 120 at three fifths.
    if (s.flags & kSideMercsFifth) price /= 5;
    else if (s.flags & kSideMercsThreeFifths) price = price * 3 / 5;
    price = std::clamp<int32_t>(price, 0, kMaxGold);
    if (price > s.gold) return false;
    offer.city = int16_t(city);
    offer.type = int16_t(type);
    offer.count = int16_t(count);
    offer.price = int16_t(price);
    return true;
}

// A null result also marks the offer as answered, so call this once per acceptance. The offer is
// worked out from the state as it stands now, including heroes, cities and gold.
const char* mercenaryRequestRefusal(const uint8_t* payload, int player, int& side, int& price) {
    side = -1;
    price = 0;
    const int city = int16_t(tavr::getU16(payload)), type = int16_t(tavr::getU16(payload + 2)),
              count = int16_t(tavr::getU16(payload + 4)), flag = int16_t(tavr::getU16(payload + 6));
    if (city < 0 || city >= std::min<int>(g.nCity, kCities)) return "armies for a city outside the table";
    const int owner = g.City[city].owner;
    if (!sidePlayedBy(owner, player)) return "armies for a side another player plays";
    MercenaryOffer offer;
    if (!decideMercenaryOffer(owner, offer)) return "armies the side was not offered";
    if (offer.city != city || offer.type != type || offer.count != count || flag != 0)
        return "armies other than the side's offer";
    int32_t& answered = gMachine.mercenaryTurn[owner];
    if (answered == currentTurn()) return "a second mercenary offer in one turn";
    if (offer.price > g.Side[owner].gold) return "mercenaries the side's gold does not cover";
    // Written only after the checks have passed, so a refused request does not use up the side's
    // turn.
    answered = currentTurn();
    side = owner;
    price = offer.price;
    return nullptr;
}

// Zero matches no turn with an offer, since turns up to 1 have none.
void resetMercenaryAnswers() { gMachine.mercenaryTurn.fill(0); }
