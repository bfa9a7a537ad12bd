/*
 * Draws a hero's offer to a side at the start of its turn and bounds the prices such an offer may
 * have. checkHeroOffer refills the one pending offer in gMachine and stops at the first refusal;
 * on later turns it goes through hero limits, price, gold, chance, city, identity and allies, in
 * that order. Each draw advances this machine's local generator, so adding or moving a draw
 * changes all that follow. heroPriceRange shares costDice and reducedPrice with the draw, so
 * hireRequestAcceptable judges a request by the same price rules.
 */
#include "game/rules/heroes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/dice.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/rule_lists.h"
#include "game/state/side_queries.h"

const HeroAllyTables kHeroAllyTables = {
    {95, 80, 66, 33, 10}, {99, 95, 90, 66, 40}, {99, 85, 75, 50, 25}, {95, 80, 66, 40, 20}, {99, 85, 75, 66, 50},
};

namespace {

constexpr int kFlagFifthPrice = 9;        // side flag: heroes cost a fifth
constexpr int kFlagThreeFifthsPrice = 8;  // side flag: heroes cost three fifths
constexpr int kHeroLimit = 40;
constexpr int kLastEarlyTurn = 10;  // a side without a hero this early gets a weak ally
// Kept below 32767 because the identity is stored in an int16_t.
constexpr int kMaxIdentity = 30000;
constexpr int kSetNameDraws = 102;  // the dialog's draws for a name of the other sex

int roll(int count, int sides, int base) { return localRoll(count, sides, base); }
// A die without sides gives 0 and draws nothing, so callers that index with d(n) - 1 must have n
// above 0.
int d(int sides) { return sides > 0 ? localRoll(1, sides, 0) : 0; }

// The shared dice's draws made while it lives come from this machine's local
// generator, for the readers that roll the dice themselves (the hero name
// lists): the offer is drawn on one machine only.
class LocalDice {
public:
    // The shared state is saved by the initializer before the body replaces it.
    LocalDice() : saved_(xGetDiceState()) { xSetDiceState({gMachine.localSeed, false}); }
    ~LocalDice() {
        // The advanced local seed has to be read before the shared state is put back; the other
        // way round, the shared seed would end up in localSeed.
        gMachine.localSeed = uint16_t(xGetDiceState().seed);
        xSetDiceState(saved_);
    }
    // A copy would restore the shared state a second time, over any draws made since.
    LocalDice(const LocalDice&) = delete;
    LocalDice& operator=(const LocalDice&) = delete;

private:
    DiceState saved_;
};

int level(int16_t v) { return std::clamp<int>(v, 0, 4); }

// True from two playing human sides upward; one human against computer sides does not count.
bool humanGame() {
    int humans = 0;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].playing && g.Side[s].control == kControlHuman) ++humans;
    return humans > 1;
}

// The clamp keeps city loops inside the table whatever nCity holds.
int cityTop() { return std::clamp<int>(g.nCity, 0, kCities); }
bool standing(int c) { return g.City[c].status != 0; }

// Returns the side's own heroes and, when `all` is not null, stores the heroes of all sides
// together. Slot 0 is skipped.
int heroesOf(int side, int* all) {
    int own = 0, total = 0;
    for (int a = 1; a < std::clamp<int>(g.nArmy, 0, kArmySlots); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || !r.isHero()) continue;
        ++total;
        if (r.owner() == side) ++own;
    }
    if (all) *all = total;
    return own;
}

// The side's city of rank `rank` (1..) in city order, or its last.
int cityOfRank(int side, int rank) {
    // `found` follows the latest match, so a rank past the end gives the last city, and a side
    // without a standing city gives -1.
    int found = -1, n = 0;
    for (int c = 0; c < cityTop(); ++c) {
        if (!standing(c) || g.City[c].owner != side) continue;
        found = c;
        if (++n == rank) break;
    }
    return found;
}

int allyTypesOf(int side) { return std::clamp<int>(g.nGroup4Type[side], 0, 4); }

// The reductions multiply, each rounding down. With both no-hero bonuses and the fifth flag, 1000
// becomes 500, then 125, then 25. When both side flags are set, only the fifth applies.
int reducedPrice(int side, int price, int turn, bool hasHero) {
    const GameRules& r = gGameRules;
    const SideRecord& s = g.Side[side];
    if (!hasHero) {
        if (turn <= r.BonusHeroesIfNoneTurn && s.heroDisbanded == 0 && r.BonusHeroesIfNone) price /= 2;
        if (humanGame() && s.heroDisbanded == 0 && s.heroesHired < turn / 4 && r.ExtraBonusHeroesIfNoneMultiplayer)
            price /= 4;
    }
    if (s.flags & (1u << kFlagFifthPrice)) price /= 5;
    else if (s.flags & (1u << kFlagThreeFifthsPrice)) price = price * 3 / 5;
    return price;
}

const RuleDice& costDice(bool hasHero) { return hasHero ? gGameRules.NextHeroCost : gGameRules.FirstHeroCost; }

bool chanceHolds(int side, int own) {
    const GameRules& r = gGameRules;
    int gold = g.Side[side].gold;
    int first = d(100);  // always drawn
    bool many = humanGame();
    if (own > 0) {
        // Each 50 gold above 1000 adds a point and each hero owned takes five: 2000 gold, two
        // heroes and NextHeroChance 20 give 20 + 20 - 10 = 30. Gold below 1000 lowers the chance.
        bool ok = first <= (gold - 1000) / 50 + r.NextHeroChance - 5 * own;
        // With several humans a second roll against the multiplayer chance replaces the first
        // result.
        if (many) ok = d(100) <= (gold - 1000) / 50 + r.NextHeroMultiplayerChance - 5 * own;
        return ok;
    }
    if (many) return d(100) <= r.FirstHeroMultiplayerChance;
    return first <= r.FirstHeroChance;
}

void chooseAllies(HeroOffer& o, int side, int turn, int own) {
    const GameRules& r = gGameRules;
    o.allyCount = 0;
    o.allyType = 0;
    int types = allyTypesOf(side);
    if (types > 0 && r.NewHeroAllies) {
        int a = d(100), b = d(100), c = d(100);
        HeroAllies allies = pickHeroAllies(a, b, c, r.HeroAllyNumbers, r.HeroAllyQuality, types);
        // A first hero this early gets exactly one ally, of type 8 or 9 at most, whatever the
        // rolls gave.
        if (own == 0 && turn <= kLastEarlyTurn) {
            allies.count = 1;
            allies.type = std::min(allies.type, 9);
        }
        o.allyCount = int16_t(allies.count);
        o.allyType = int16_t(allies.type);
    }
    // This overrides the choice above. On turns before 4, turn / 4 is 0, so no hero brings allies;
    // on turns 4 to 7 only a side that has hired none yet can get them.
    if (g.Side[side].heroesHired >= turn / 4 || (own == 0 && !r.FirstHeroAllies)) {
        o.allyCount = 0;
        o.allyType = 0;
    }
}

void placeAtCity(HeroOffer& o, int city) {
    o.city = int16_t(city);
    o.x = g.City[city].x;
    o.y = g.City[city].y;
}

}  // namespace

HeroAllies pickHeroAllies(int a, int b, int c, int numbersLevel, int qualityLevel, int allyTypes) {
    const HeroAllyTables& t = kHeroAllyTables;
    const int n = level(int16_t(numbersLevel)), q = level(int16_t(qualityLevel));
    HeroAllies out{};
    // At numbers level 0 a roll up to 94 gives one ally, 95 to 98 two, and 99 or 100 three.
    out.count = a < t.oneAllyBelow[n] ? 1 : a < t.twoAlliesBelow[n] ? 2 : 3;
    // At quality level 2 with four ally types, b = 80 leads to type 11 for c = 80 and type 10 for
    // c = 70; b = 50 leads to type 9 for c = 70 and type 8 for c = 60. A side with too few types
    // for the result falls back to 8.
    if (b >= t.betterTypeFrom[q]) {
        if (c >= t.bestTypeFrom[q]) out.type = allyTypes >= 4 ? 11 : 8;
        else out.type = allyTypes >= 3 ? 10 : 8;
    } else {
        out.type = c < t.typeEightBelow[q] || allyTypes < 2 ? 8 : 9;
    }
    return out;
}

// Records are checked in a local list that is moved out only when all of them pass, so after a
// failure `out` is empty and never partly filled.
bool readHeroIdFile(int side, std::vector<HeroIdRecord>& out) {
    out.clear();
    char name[32];
    std::snprintf(name, sizeof name, "HEROID%d.DAT", side);
    rec::RecordReader r;
    if (!r.openIfPresent(name, kFolderScenario) || r.size() < 2) return false;
    int16_t count = 0;
    r.header(count);
    // Dividing the bytes left, instead of multiplying the count, rejects a bad count before
    // anything is allocated for it.
    if (count <= 0 || size_t(count) > r.remaining() / sizeof(HeroIdRecord)) return false;
    std::vector<HeroIdRecord> list(static_cast<size_t>(count));
    for (HeroIdRecord& e : list) {
        r.record(e);
        if (!rec::nameTerminated(e.name) || e.sex < 0 || e.sex > 1 || e.heroClass < 0 || e.heroClass > 3) return false;
    }
    out = std::move(list);
    return true;
}

// Created on first use, so callers need no null check even after the context has been reset.
HeroOffer& pendingHeroOffer() {
    if (!gMachine.heroOffer) gMachine.heroOffer = std::make_shared<HeroOffer>();
    return *gMachine.heroOffer;
}

// o.side must be set beforehand. Names are sought in the side's HEROID file, then in the name
// lists, then in the hero set for the class; the first source that yields one ends the search.
void makeNewHeroIdentity(HeroOffer& o) {
    const int side = std::clamp<int>(o.side, 0, kSides - 1);
    rec::setName(o.name, kDefaultHeroName);
    o.level = 0;
    o.experience = 0;
    o.flies = o.bothTerrains = 0;
    std::memset(o.effect, 0, sizeof o.effect);
    o.strength = o.moves = o.hits = o.view = 0;

    std::vector<HeroIdRecord> ids;
    if (readHeroIdFile(side, ids)) {
        // The list cannot be empty here, since readHeroIdFile refuses a count of 0, so the index
        // runs from 0 to size - 1.
        const HeroIdRecord& e = ids[size_t(d(int(ids.size())) - 1)];
        rec::copyName(o.name, e.name);
        o.sex = e.sex;
        o.heroClass = e.heroClass;
        return;
    }
    if (currentTurn() <= 1 && gGameRules.InitialType1Heroes) {
        o.heroClass = 0;
    } else {
        // Classes 0, 1, 2 and 3 come up 4, 3, 2 and 1 times in ten.
        int c = d(10);
        o.heroClass = int16_t(c <= 4 ? 0 : c <= 7 ? 1 : c <= 9 ? 2 : 3);
    }
    o.sex = int16_t(d(2) - 1);
    std::string picked;
    {
        // The block ends the guard before the d(10) further down, so the local seed has been
        // written back by then.
        LocalDice local;
        picked = pickHeroName(side, o.sex != 0);
    }
    if (!picked.empty()) {
        rec::setName(o.name, picked.c_str());
        return;
    }
    const HeroSetName& n = g.HeroSet[side * kHeroSetsPerSide + o.heroClass].names[d(10) - 1];
    // A set without names keeps the default name and the sex drawn.
    if (n.name[0] == 0) return;
    rec::copyName(o.name, n.name);
    // The name decides the sex here, replacing the one drawn above.
    o.sex = n.female ? 1 : 0;
}

void renameHeroForSex(HeroOffer& o, int sex) {
    const int side = std::clamp<int>(o.side, 0, kSides - 1);
    o.sex = int16_t(sex ? 1 : 0);
    std::string picked;
    {
        LocalDice local;
        picked = pickHeroName(side, o.sex != 0);
    }
    if (!picked.empty()) {
        rec::setName(o.name, picked.c_str());
        return;
    }
    const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + std::clamp<int>(o.heroClass, 0, 3)];
    // The bound ends the search when the set has no name of that sex. With a single matching name
    // among ten, all 102 draws miss about once in 46,000 times.
    for (int tries = 0; tries < kSetNameDraws; ++tries) {
        const HeroSetName& n = set.names[d(10) - 1];
        if (n.name[0] && (n.female != 0) == (o.sex != 0)) {
            rec::copyName(o.name, n.name);
            return;
        }
    }
}

bool checkHeroOffer(int side) {
    if (side < 0 || side >= kSides) return false;
    HeroOffer& o = pendingHeroOffer();
    // Clearing first means that, for a valid side, every refusal below leaves the offer with city
    // -1; nothing from an earlier turn survives.
    o = HeroOffer{};
    o.side = int16_t(side);
    o.identity = int16_t(roll(1, kMaxIdentity, 0));
    o.city = -1;
    const int turn = currentTurn();
    const GameRules& r = gGameRules;
    const SideRecord& s = g.Side[side];

    // The first turn skips limits, price dice and chance, but the hero can only appear in a
    // standing capital the side still owns.
    if (turn <= 1) {
        if (!s.initialHero || !r.InitialHeroes) return false;
        int capital = s.capital;
        if (capital < 0 || capital >= cityTop() || !standing(capital) || g.City[capital].owner != side) return false;
        placeAtCity(o, capital);
        o.price = 0;
        makeNewHeroIdentity(o);
        return true;
    }
    if (!r.SubsequentHeroes) return false;

    int total = 0, owned = 0;
    for (int c = 0; c < cityTop(); ++c) {
        if (!standing(c)) continue;
        ++total;
        if (g.City[c].owner == side) ++owned;
    }
    // Owning at least half of the standing cities allows one hero more: 10 of 20 is enough, 9 is
    // not.
    int limit = r.MaxHeroesPerSide + (total > 0 && 2 * owned >= total ? 1 : 0);
    int all = 0;
    int own = heroesOf(side, &all);
    // The limit of 40 covers all sides together, the other one this side alone.
    if (all >= kHeroLimit || own >= limit) return false;

    const RuleDice& dice = costDice(own > 0);
    int price = reducedPrice(side, roll(dice.count, dice.sides, dice.base), turn, own > 0);
    // The upper bound keeps the price within the offer's int16_t.
    price = std::clamp(price, 0, 32000);
    // A side that cannot pay is refused before the chance is rolled.
    if (s.gold < price) return false;
    if (!chanceHolds(side, own)) return false;

    if (owned <= 0) return false;
    int city = cityOfRank(side, d(owned));
    if (city < 0) return false;
    placeAtCity(o, city);
    makeNewHeroIdentity(o);
    o.price = int16_t(price);
    chooseAllies(o, side, turn, own);
    return true;
}

// `lo` and `hi` are written only when the result is true.
bool heroPriceRange(int side, int* lo, int* hi) {
    if (side < 0 || side >= kSides) return false;
    const int turn = currentTurn();
    if (turn <= 1) {
        if (!g.Side[side].initialHero || !gGameRules.InitialHeroes) return false;
        *lo = *hi = 0;
        return true;
    }
    if (!gGameRules.SubsequentHeroes) return false;
    bool hasHero = heroesOf(side, nullptr) > 0;
    const RuleDice& dice = costDice(hasHero);
    // The least has every die showing 1, the most every die at its top: three six-sided dice on a
    // base of 10 give 13 to 28 before reductions.
    int least = dice.base + std::max<int>(dice.count, 0) * (dice.sides > 0 ? 1 : 0);
    int most = dice.base + std::max<int>(dice.count, 0) * std::max<int>(dice.sides, 0);
    // The reductions only lower a price and keep the order of two prices.
    *lo = std::clamp(reducedPrice(side, least, turn, hasHero), 0, 32000);
    *hi = std::clamp(reducedPrice(side, most, turn, hasHero), 0, 32000);
    return true;
}

// The local draw cannot be repeated here, so the price is tested against a range and not against
// one value.
bool hireRequestAcceptable(const HeroOffer& o, int player) {
    if (!sidePlayedBy(o.side, player)) return false;
    if (o.city < 0 || o.city >= cityTop() || !standing(o.city) || g.City[o.city].owner != o.side) return false;
    int lo = 0, hi = 0;
    if (!heroPriceRange(o.side, &lo, &hi)) return false;
    return o.price >= lo && o.price <= hi;
}
