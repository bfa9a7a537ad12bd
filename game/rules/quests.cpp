/*
 * Draws quests and quest rewards for a hero and puts both into words. generateQuest and
 * generateRewardOffer work alike: check the hero's army, then make up to kQuestTries random tries,
 * where a try that finds no target, room or permission just fails and the next one rolls afresh.
 * For a quest, tryLevel picks a kind by level and roll, a collector fills a Targets list by
 * distance from the hero, and take draws one entry. Game state in g and gGameRules is read here
 * but not changed; results go to the caller's record, which is written only on success.
 * rewardCouldBeOffered repeats the limits of the reward tables, so a change to those tables must
 * be carried over to it.
 */
#include "game/rules/quests.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/text_table.h"
#include "game/rules/diplomacy.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kFirstTitleText = 57;        // 57..68 by kind
constexpr int kFirstDescriptionText = 69;  // 69..80 by kind
constexpr int kSlainText = 81;             // kinds 5 and 12: slain so far, of how many
constexpr int kGatheredText = 82;          // kind 3: gathered so far, of how much
constexpr uint8_t kRazingBits = 0x06;      // option byte 7: razing allowed
constexpr uint8_t kRuinKnowledgeBit = 0x10;
constexpr uint8_t kManaBit = 0x80;

// The hero as the collectors see it: its square is the centre of the distance bands and its side
// decides who counts as a foe.
struct Hero {
    int army = 0;
    int side = 0;
    int x = 0, y = 0;
    int D = 0;  // QuestDifficulty: the distance scale
};

// What target means depends on the quest kind: an index of a city, ruin, site, item or army, or an
// army type for kind 12. targetSide is filled for army targets and stays 0 for the others.
struct Target {
    int16_t target = 0;
    int16_t targetSide = 0;
};

// Counts squares with diagonal steps costing one, so the larger of the two differences decides:
// from (2,3) to (7,5) the distance is 5.
int distance(int x0, int y0, int x1, int y1) { return std::max(std::abs(x1 - x0), std::abs(y1 - y0)); }

// Either of the two bits is enough.
bool razingOn() { return (g.Options.byte[7] & kRazingBits) != 0; }

// These counts are clamped to the array sizes, so that loops and index checks built on them stay
// inside the tables of g even when a stored count is negative or too large.
int cityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
int ruinCount() { return std::clamp<int>(g.nRuin, 0, kRuins); }
int siteCount() { return std::clamp<int>(g.nSite, 0, kSites); }
int itemCount() { return std::clamp<int>(g.nItem, 0, kItems); }
// An upper bound for indices, not a number of living armies: slots below it may be unused, so
// loops also test inUse(). They start at 1, because 0 stands for "no army" in carrierArmy.
int armyCount() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

bool within(int d, int lo, int hi) { return d >= lo && d <= hi; }

// An army of another side (never the neutral one) on the map that the hero's
// side may fight.
bool enemyArmyOnMap(const Hero& h, int a) {
    // owner() is tested against kSides before mayFightSide, which would accept the neutral side as
    // an opponent.
    const ArmyRecord& r = g.Army[a];
    const int owner = r.owner();
    return r.inUse() && owner < kSides && owner != h.side && r.x >= 0 && r.y >= 0 && mayFightSide(h.side, owner);
}

// Counts over the whole map, whatever the distance to the hero. An army with a negative coordinate
// is in use but not on the map.
int armiesOnMap(int side) {
    int n = 0;
    for (int a = 1; a < armyCount(); ++a) {
        const ArmyRecord& r = g.Army[a];
        n += r.inUse() && r.owner() == side && r.x >= 0 && r.y >= 0;
    }
    return n;
}

// The hero army of a carried item: in use, a hero, carrying it.
int carrierArmy(const ItemRecord& item) {
    // The holder of a carried item is a hero index, not an army index, so the armies are searched
    // for the one that has this hero.
    for (int a = 1; a < armyCount(); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.isHero() && r.heroIndex() == item.holder) return a;
    }
    return 0;
}

// Collects targets in index order, at most 256.
struct Targets {
    std::vector<Target> list;
    // Once the list is full, add drops further targets without a sign, so on a crowded map the
    // entries with the lowest indices are the ones that can be drawn.
    bool full() const { return int(list.size()) >= kMaxQuestTargets; }
    void add(int target, int side = 0) {
        if (!full()) list.push_back({int16_t(target), int16_t(side)});
    }
};

// Targets for kind 1. The city the hero stands in is left out. With D = 3 the band is 11 to 46
// squares.
void ownCities(const Hero& h, Targets& t) {
    const int here = findCityAt(h.x, h.y);
    for (int c = 0; c < cityCount(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.owner != h.side || c == here) continue;
        if (within(distance(h.x, h.y, city.x, city.y), 3 * h.D + 2, 4 * h.D + 34)) t.add(c);
    }
}

// Cities of other sides that may be attacked, by distance and, for
// standing cities, by strength (-1: any).
void enemyCities(const Hero& h, Targets& t, int dLo, int dHi, bool standing, int strengthLo, int strengthHi) {
    for (int c = 0; c < cityCount(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.owner == h.side || !mayFightSide(h.side, city.owner)) continue;
        // The status and strength tests belong to the standing case; otherwise a city of any
        // status is accepted and the strength limits are ignored.
        if (standing && city.status == 0) continue;
        if (!within(distance(h.x, h.y, city.x, city.y), dLo, dHi)) continue;
        if (standing) {
            // Counted last, since it looks up four squares for a city that the cheaper tests may
            // already have ruled out.
            const int strength = countArmiesInCity(c);
            if (strength < strengthLo || strength > strengthHi) continue;
        }
        t.add(c);
    }
}

// With the ruin knowledge option off, each ruin counts as known; with it on, the side's bit in
// knownBy decides.
bool ruinKnownTo(const RuinRecord& r, int side) {
    return !(g.Options.byte[7] & kRuinKnowledgeBit) || ((r.knownBy >> side) & 1);
}

// Offers only ruins the side already knows, unlike itemsInRuins, which does not ask for that.
void ruins(const Hero& h, Targets& t, int dLo, int dHi) {
    for (int i = 0; i < ruinCount(); ++i) {
        const RuinRecord& r = g.Ruin[i];
        if (!r.searched && ruinKnownTo(r, h.side) && within(distance(h.x, h.y, r.x, r.y), dLo, dHi)) t.add(i);
    }
}

// With unsearchedOfFoes set, a site must have state 0, and if it belongs to a city, that city must
// be one the side may attack. A site without a city (negative result) stays a candidate.
void sites(const Hero& h, Targets& t, int dLo, int dHi, bool unsearchedOfFoes) {
    for (int i = 0; i < siteCount(); ++i) {
        const SiteRecord& s = g.Site[i];
        if (!within(distance(h.x, h.y, s.x, s.y), dLo, dHi)) continue;
        if (unsearchedOfFoes) {
            if (s.state != 0) continue;
            const int city = findSiteCity(i);
            if (city >= 0 && !mayFightSide(h.side, g.City[city].owner)) continue;
        }
        t.add(i);
    }
}

enum class Armies { Regular, Heroes, Any };

// Armies of other sides that may be fought, on the map at a distance in
// [dLo, dHi]: regular ones of types 0..7, heroes (of a level above
// `minLevel`, -1 any), or any; the target is the army, or its type.
void enemyArmies(const Hero& h, Targets& t, int dLo, int dHi, Armies which, int minLevel, bool byType) {
    for (int a = 1; a < armyCount() && !t.full(); ++a) {
        if (!enemyArmyOnMap(h, a)) continue;
        const ArmyRecord& r = g.Army[a];
        if (which == Armies::Heroes) {
            if (!r.isHero()) continue;
            // The index is compared with kHeroes first, so that g.Hero is not read past its end. A
            // minLevel of 2 lets heroes of level 3 and up through.
            if (minLevel >= 0 && (r.heroIndex() >= kHeroes || g.Hero[r.heroIndex()].level() <= minLevel)) continue;
        } else if (which == Armies::Regular && r.type() > 7) {
            continue;
        }
        if (!within(distance(h.x, h.y, r.x, r.y), dLo, dHi)) continue;
        // By type, an army adds its type again even if it is already listed, so common types are
        // drawn more often: five armies of type 2 and one of type 6 give type 2 five chances in
        // six.
        t.add(byType ? r.type() : a, r.owner());
    }
}

// Targets for kind 9 at level 1. The holder of an item in a ruin is a ruin index, checked before
// it is used. The ruin may be unknown to the side, since msgSetQuest then shows it.
void itemsInRuins(const Hero& h, Targets& t, int dLo, int dHi) {
    for (int i = 0; i < itemCount(); ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemInRuin || item.valueClass > 2) continue;
        if (item.holder < 0 || item.holder >= ruinCount()) continue;
        const RuinRecord& r = g.Ruin[item.holder];
        if (within(distance(h.x, h.y, r.x, r.y), dLo, dHi)) t.add(i);
    }
}

// Targets for kind 9 at level 2: items carried by a hero of a side that may be fought, at least
// dMin squares away and with no upper limit. The target is the item, not the army that carries it.
void carriedItems(const Hero& h, Targets& t, int dMin) {
    for (int i = 0; i < itemCount(); ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemCarried) continue;
        const int a = carrierArmy(item);
        if (!a || !enemyArmyOnMap(h, a)) continue;
        if (distance(h.x, h.y, g.Army[a].x, g.Army[a].y) >= dMin) t.add(i);
    }
}

// A kind-5 quest: one army drawn from the candidates; its side must have
// at least `number` armies on the map.
bool slayArmies(const Hero& h, QuestRecord& q, int dHi, int numberLo, int numberHi) {
    Targets t;
    enemyArmies(h, t, 0, dHi, Armies::Any, -1, false);
    if (t.list.empty()) return false;
    // Drawing an army rather than a side favours the side with more armies in reach.
    const Target pick = t.list[size_t(localRoll(1, int(t.list.size()), 0) - 1)];
    // The roll is shifted to the range: for 11 to 20 it is 1..10 plus 10. The number is tested
    // against the side's armies on the whole map, not just those within dHi, and a side with too
    // few makes the try fail.
    const int number = localRoll(1, numberHi - numberLo + 1, numberLo - 1);
    if (armiesOnMap(pick.targetSide) < number) return false;
    q.kind = 5;
    q.target = 0;
    q.targetSide = pick.targetSide;
    q.amount = int16_t(number);
    return true;
}

// Draws one target evenly from the list and writes the kind with it. An empty list leaves the
// quest as it was and fails the try. localRoll gives 1..size, hence the minus 1 for the index.
bool take(const Targets& t, QuestRecord& q, int kind, int amount = 0) {
    if (t.list.empty()) return false;
    const Target pick = t.list[size_t(localRoll(1, int(t.list.size()), 0) - 1)];
    q.kind = int16_t(kind);
    q.target = pick.target;
    q.targetSide = pick.targetSide;
    q.amount = int16_t(amount);
    return true;
}

// A null list excludes nothing, whatever n says.
bool excludedKind(int kind, const int16_t* excluded, int n) {
    for (int i = 0; excluded && i < n; ++i)
        if (excluded[i] == kind) return true;
    return false;
}

// One try at a level: the candidate's kind (0 for none), and the quest when
// a target was found.
bool tryLevel(const Hero& h, int level, int roll, QuestRecord& q, const int16_t* excluded, int nExcluded) {
    const int D = h.D;
    Targets t;
    auto skip = [&](int kind) { return excludedKind(kind, excluded, nExcluded); };
    // Kinds 7 and 8 share this collector and differ in kind and in the razing test made by the
    // callers. It fills the same t as the other cases, which holds one collector's result because
    // a try runs a single case.
    auto cities = [&](int kind, int dLo, int dHi, int sLo, int sHi) {
        if (skip(kind)) return false;
        enemyCities(h, t, dLo, dHi, true, sLo, sHi);
        return take(t, q, kind);
    };
    // Stands for "no upper limit", both for distances and for the number of armies in a city.
    const int far = 1 << 14;
    switch (level) {
        case 0:
        case 3:
            // Levels 3 and 4 have a single candidate: kind 1 for level 3, kind 7 for level 4. The
            // list of targets is then the same at each try, so without a fitting city the repeats
            // fail too.
            if (level == 3) roll = 0;
            switch (roll) {
                case 0:
                    if (skip(1)) return false;
                    ownCities(h, t);
                    return take(t, q, 1);
                case 1:
                    if (skip(3)) return false;
                    // Kind 3 needs no target on the map, so it succeeds whenever it is not
                    // excluded. The amount is 201 to 600 here and 601 to 1200 at level 1.
                    q.kind = 3, q.target = 0, q.targetSide = 0, q.amount = int16_t(localRoll(1, 400, 200));
                    return true;
                case 2:
                    if (skip(4)) return false;
                    ruins(h, t, 3 * D + 2, 3 * D + 14);
                    return take(t, q, 4);
                case 3:
                    if (skip(2)) return false;
                    enemyCities(h, t, 3 * D + 2, 3 * D + 14, false, 0, 0);
                    return take(t, q, 2);
                case 4:
                    if (skip(12)) return false;
                    enemyArmies(h, t, 0, 3 * D + 14, Armies::Regular, -1, true);
                    // The target is an army type, with the owner of the drawn army as its side;
                    // one army has to be slain.
                    return take(t, q, 12, 1);
                case 5:
                    if (skip(6)) return false;
                    sites(h, t, 3 * D + 2, 3 * D + 14, false);
                    return take(t, q, 6);
                case 6: return cities(7, 0, 3 * D + 14, 0, D + 1);
                case 7:
                    // Besides the razing option, a roll of 50 or more out of 100 is needed, so
                    // that kind 8 comes up about half as often as the other rolls.
                    if (skip(8) || !razingOn() || localRoll(1, 100, 0) <= 49) return false;
                    return cities(8, 0, 3 * D + 14, 0, D + 1);
            }
            return false;
        case 1:
        case 4:
            if (level == 4) roll = 0;
            switch (roll) {
                // With D = 1 this means cities 5 to 27 squares away with at most 4 armies in them.
                // Level 2 starts where this ends: from 27 squares and from 4 armies up.
                case 0: return cities(7, 3 * D + 2, 4 * D + 23, 0, 2 * D + 2);
                case 1: return razingOn() && cities(8, 3 * D + 2, 4 * D + 23, 0, 2 * D + 2);
                case 2:
                    if (skip(3)) return false;
                    q.kind = 3, q.target = 0, q.targetSide = 0, q.amount = int16_t(localRoll(1, 600, 600));
                    return true;
                case 3: return !skip(5) && slayArmies(h, q, 4 * D + 23, 11, 20);
                case 4:
                    if (skip(4)) return false;
                    ruins(h, t, 3 * D + 14, 4 * D + 34);
                    return take(t, q, 4);
                case 5:
                    if (skip(9)) return false;
                    itemsInRuins(h, t, 3 * D + 2, 4 * D + 23);
                    return take(t, q, 9);
                case 6:
                    // Kind 10 depends on the razing option like kind 8, and its sites must be
                    // those of foes or of no city.
                    if (skip(10) || !razingOn()) return false;
                    sites(h, t, 3 * D + 14, 4 * D + 34, true);
                    return take(t, q, 10);
                case 7:
                    if (skip(11)) return false;
                    enemyArmies(h, t, 0, 4 * D + 23, Armies::Heroes, -1, false);
                    return take(t, q, 11, 1);
            }
            return false;
        case 2:
            switch (roll) {
                case 0: return cities(7, 4 * D + 23, far, 2 * D + 2, far);
                case 1: return razingOn() && cities(8, 4 * D + 23, far, 2 * D + 2, far);
                case 2:
                    if (skip(9)) return false;
                    carriedItems(h, t, 3 * D + 14);
                    return take(t, q, 9);
                case 3:
                    // Kind 12 against armies of a type from 8 to 4: no type
                    // qualifies, so the try finds nothing and is repeated.
                    return false;
                case 4:
                    if (skip(11)) return false;
                    // Far heroes above level 2. Level 5 uses the same distance but takes heroes of
                    // any level.
                    enemyArmies(h, t, 3 * D + 14, far, Armies::Heroes, 2, false);
                    return take(t, q, 11, 1);
                // Needs a side with 21 to 40 armies on the map, so on a map with small armies this
                // roll keeps failing and the tries go to the other candidates.
                case 5: return !skip(5) && slayArmies(h, q, far, 21, 40);
            }
            return false;
        case 5:
            switch (roll) {
                case 0: return cities(7, 4 * D + 23, far, 2 * D + 2, far);
                case 1: return razingOn() && cities(8, 4 * D + 23, far, 2 * D + 2, far);
                case 2:
                    if (skip(11)) return false;
                    enemyArmies(h, t, 3 * D + 14, far, Armies::Heroes, -1, false);
                    return take(t, q, 11, 1);
            }
            return false;
    }
    return false;
}

// Levels 3 to 5 share the switches of levels 0 to 2: level 4 gives remainder 1 and follows
// AverageQuests.
bool levelRuleOn(int level) {
    switch (level % 3) {
        case 0: return gGameRules.EasyQuests != 0;
        case 1: return gGameRules.AverageQuests != 0;
        default: return gGameRules.HardQuests != 0;
    }
}

// The candidate roll of a level: 0..7 at levels 0 and 1, 0..5 at 2, 0..2 at
// 5; levels 3 and 4 have one candidate.
int rollCandidate(int level) {
    switch (level) {
        case 0:
        case 1: return localRoll(1, 8, -1);
        case 2: return localRoll(1, 6, -1);
        case 5: return localRoll(1, 3, -1);
        default: return 0;
    }
}

// Which wording of a text a level uses. This does not follow the grouping of levelRuleOn: level 4
// obeys the average rule but takes variant 2, and level 3 takes variant 0 like level 0.
int textVariant(int level) {
    switch (level) {
        case 1: return 1;
        case 2:
        case 4:
        case 5: return 2;
        default: return 0;
    }
}

std::string sideName(int side) {
    return side >= 0 && side < kSidesWithNeutral ? rec::nameOf(g.Side[side].name) : std::string();
}

// The types of all sides lie in one table, kArmyTypesPerSide entries for each side in turn, so the
// type must be in range or the name of another side's type would be read.
std::string armyTypeName(int side, int type) {
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kArmyTypesPerSide) return {};
    return rec::nameOf(g.ArmyType[side * kArmyTypesPerSide + type].name);
}

// The name a quest's description shows: its city, ruin, site, item, army
// type, side or hero.
std::string targetName(const QuestRecord& q) {
    switch (q.kind) {
        case 1:
        case 2:
        case 7:
        case 8:
            return q.target >= 0 && q.target < cityCount() ? rec::nameOf(g.City[q.target].name) : std::string();
        case 4: return q.target >= 0 && q.target < ruinCount() ? rec::nameOf(g.Ruin[q.target].name) : std::string();
        case 6:
        case 10: return q.target >= 0 && q.target < siteCount() ? rec::nameOf(g.Site[q.target].name) : std::string();
        case 9: return q.target >= 0 && q.target < itemCount() ? rec::nameOf(g.Item[q.target].name) : std::string();
        case 5: return sideName(q.targetSide);
        case 11:
            // The army slot may have changed since the quest was given, so it must still hold a
            // hero before the hero's name is read; otherwise the name is empty.
            if (q.target >= 1 && q.target < armyCount() && g.Army[q.target].isHero() &&
                g.Army[q.target].heroIndex() < kHeroes)
                return rec::nameOf(g.Hero[g.Army[q.target].heroIndex()].name);
            return {};
        case 12: return armyTypeName(q.targetSide, q.target);
    }
    return {};
}

// --- Reward offers ---------------------------------------------------------

// QuestGenerosity 0..4.
int generosity() { return std::clamp<int>(gGameRules.QuestGenerosity, 0, 4); }

bool isComputer(int side) { return g.Side[side].control != kControlHuman; }

// An empty short name marks an unused type slot. The side is not checked here: callers must pass
// one that is in range.
bool armyTypeExists(int side, int type) {
    return type >= 0 && type < kArmyTypesPerSide && g.ArmyType[side * kArmyTypesPerSide + type].shortName[0] != 0;
}

// How many of the side's army types stand in a row from `first` up to `last`.
int groupCount(int side, int first, int last) {
    int n = 0;
    while (first + n <= last && armyTypeExists(side, first + n)) ++n;
    // The row ends at the first gap: with types 8, 9 and 11 present, the count from 8 to 11 is 2.
    return n;
}

// Armies of the type: offered when the hero's square has room for them.
bool armiesOffer(const Hero& h, QuestReward& r, int kind, int type, int n) {
    if (!armyTypeExists(h.side, type)) return false;
    // What is offered, and what must find room, is the number after division by price, not n
    // itself. For army rewards the fourth field holds the type, where setOffer puts the level.
    const int count = countArmiesByPrice(h.side, type, n);
    if (!hasRoomForArmies(h.side, h.x, h.y, count)) return false;
    r.kind = int16_t(kind);
    r.object = 0;
    r.amount = int16_t(count);
    r.fourth = int16_t(type);
    return true;
}

// A ruin not yet searched and not yet known to the side, drawn.
int unknownRuin(int side) {
    std::vector<int> list;
    for (int i = 0; i < ruinCount(); ++i)
        if (!g.Ruin[i].searched && !((g.Ruin[i].knownBy >> side) & 1)) list.push_back(i);
    if (list.empty()) return -1;
    return list[size_t(localRoll(1, int(list.size()), 0) - 1)];
}

// Always returns true, so that a caller can fill the offer and report success in one statement.
bool setOffer(QuestReward& r, int kind, int object, int amount, int level) {
    r.kind = int16_t(kind);
    r.object = int16_t(object);
    r.amount = int16_t(amount);
    r.fourth = int16_t(level);
    return true;
}

// The computer side takes a kind only when a roll of 0..sides-1 gives 0.
bool computerPasses(const Hero& h, int sides) { return isComputer(h.side) && localRoll(1, sides, -1) != 0; }

// One candidate of levels 0..2 (the roll's reward type).
bool lowLevelOffer(const Hero& h, int level, int roll, QuestReward& r) {
    static constexpr int kGoldBase[3][5] = {{100, 200, 300, 400, 600}, {300, 500, 700, 900, 1100},
                                            {600, 900, 1200, 1600, 2000}};
    static constexpr int kArmyN[5] = {3, 4, 5, 6, 7};
    static constexpr int kAllyKind[3][5] = {{0, 0, 1, 2, 2}, {1, 2, 2, 3, 4}, {2, 3, 3, 4, 4}};
    const int gen = generosity();
    const bool campaign = g.campaignFlag != 0;
    // Rolls below base mean the same reward at each level, and the two after it are kinds five and
    // eight. Level 1 rolls 0..6 with base 5: roll 5 is kind five, roll 6 kind eight. Level 0 rolls
    // 0..5 with base 6 and never gets there, which keeps the index level - 1 below from being
    // negative. generateRewardOffer repeats this base and must agree with it.
    const int base = level == 1 ? 5 : level == 2 ? 4 : 6;  // rolls below: the shared kinds
    if (roll >= base) {
        const bool five = roll == base;
        if (five) {
            if (campaign || computerPasses(h, level == 1 ? 8 : 4)) return false;
            static constexpr int kFive[2][5][2] = {{{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 3}},
                                                   {{1, 2}, {2, 3}, {2, 4}, {3, 5}, {2, 5}}};
            const int* span = kFive[level - 1][gen];
            // The pair is the lowest and highest amount: at level 2 with generosity 3, {3, 5}
            // becomes a roll of 1..3 plus 2.
            return setOffer(r, kRewardKindFive, 0, localRoll(1, span[1] - span[0] + 1, span[0] - 1), level);
        }
        // Kind eight needs the mana option and a side whose mana value is not 0.
        if (!(g.Options.byte[7] & kManaBit) || g.Side[h.side].manaValue == 0 || computerPasses(h, 4)) return false;
        if (level == 1) return setOffer(r, kRewardKindEight, 0, 1, level);
        static constexpr int kEight[5][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 5}};
        return setOffer(r, kRewardKindEight, 0, localRoll(1, kEight[gen][1] - kEight[gen][0] + 1, kEight[gen][0] - 1),
                        level);
    }
    switch (roll) {
        case 0: {
            if (computerPasses(h, 4)) return false;
            const int b = kGoldBase[level][gen];
            // The base plus a roll of 1 to the base: level 0 at the lowest generosity gives 101 to
            // 200, level 2 at the highest 2001 to 4000.
            return setOffer(r, kRewardGold, 0, b + localRoll(1, b, 0), level);
        }
        case 1:
            if (computerPasses(h, 4)) return false;
            // The ally kind 1..5: the built-in summonable type kind - 1.
            return setOffer(r, kRewardAllies, kAllyKind[level][gen] + 1, 1, level);
        case 2:
        case 3: {
            const int type = roll == 2 ? 8 : 12;
            // Rolls of 75 to 100 pass, so about one try in four goes on to an army offer, for
            // human and computer sides alike.
            if (localRoll(1, 100, 0) < 75) return false;
            return armiesOffer(h, r, roll == 2 ? kRewardArmies : kRewardStrongArmies, type, kArmyN[gen]);
        }
        case 4: {
            // Ruin knowledge is worth offering only while the option is on; a side that already
            // knows the unsearched ruins gets nothing here and the try fails.
            if (!(g.Options.byte[7] & kRuinKnowledgeBit) || computerPasses(h, 8)) return false;
            const int ruin = unknownRuin(h.side);
            return ruin >= 0 && setOffer(r, kRewardRuinKnowledge, ruin, 0, level);
        }
        case 5: {
            if (campaign || computerPasses(h, 8)) return false;
            static constexpr int kPoints[5][2] = {{2, 2}, {3, 4}, {4, 6}, {5, 8}, {6, 11}};
            const int* span = kPoints[gen];
            return setOffer(r, kRewardHeroAdvance, 0, localRoll(1, span[1] - span[0] + 1, span[0] - 1), level);
        }
    }
    return false;
}

// One candidate of levels 3..5, from their own sets.
bool highLevelOffer(const Hero& h, int level, int roll, QuestReward& r) {
    static constexpr int kN[3][5] = {{3, 4, 5, 6, 7}, {8, 10, 12, 14, 16}, {12, 14, 16, 20, 24}};
    static constexpr int kGold[3][2] = {{101, 200}, {801, 1600}, {1201, 2400}};
    const int gen = generosity();
    // Row of the tables above: levels 3, 4 and 5 become 0, 1 and 2.
    const int tier = level - 3;
    if (roll == 0) {
        const int lo = kGold[tier][0], hi = kGold[tier][1];
        return setOffer(r, kRewardGold, 0, localRoll(1, hi - lo + 1, lo - 1), level);
    }
    // Rolls 1 to 3 offer armies of types 8 to 11, rolls 4 to 6 strong ones of types 12 to 14, and
    // roll 7 kind five.
    if (roll <= 6) {
        const bool strong = roll >= 4;
        const int first = strong ? 12 : 8, last = strong ? 14 : 11;
        const int count = groupCount(h.side, first, last);
        if (count == 0) return false;
        int type = first;
        if (level > 3) {
            const int most = level == 4 ? 4 : strong ? 6 : 5;
            // A roll above the number of types falls on the last one, which favours it: at level 5
            // with three strong types, a roll of 1 or 2 gives type 12 or 13, and 3 to 6 give type
            // 14. Level 3 keeps the first type.
            type = first - 1 + std::min(count, localRoll(1, most, 0));
        }
        return armiesOffer(h, r, strong ? kRewardStrongArmies : kRewardArmies, type, kN[tier][gen]);
    }
    if (level == 3) return false;
    // 2 or 3 at level 4, 2 to 4 at level 5.
    const int amount = level == 4 ? localRoll(1, 2, 1) : localRoll(1, 3, 1);
    return setOffer(r, kRewardKindFive, 0, amount, level);
}

}  // namespace

// True at war, or when the proposal toward the other side is above 1. The other side may be the
// neutral one, the asking side may not. The range tests come first, so bad side numbers give false
// and are not looked up.
bool mayFightSide(int side, int other) {
    if (side == other || side < 0 || side >= kSides || other < 0 || other >= kSidesWithNeutral) return false;
    return diplomacyState(side, other) == kDiplomacyWar || diplomacyProposal(side, other) > 1;
}

// Adds up the armies on the city's 2 by 2 squares, whose first corner is the city's own position.
// An unknown city counts as empty.
int countArmiesInCity(int city) {
    if (city < 0 || city >= cityCount()) return 0;
    const CityRecord& c = g.City[city];
    int n = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) n += findArmiesAt(c.x + dx, c.y + dy, nullptr);
    return n;
}

// Looks at the hero's square and its eight neighbours, at 8 armies a square. A square of the side
// has 8 less the armies on it, so one holding 3 adds 5; a square without an owner adds 8 unless it
// is a city; squares of other sides add nothing.
bool hasRoomForArmies(int side, int x, int y, int n) {
    static constexpr int kSquares[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    int room = 0;
    for (const auto& d : kSquares) {
        const int sx = x + d[0], sy = y + d[1];
        const MapCell* c = mapCellAt(sx, sy);
        if (!c) continue;
        const int t = c->terrain();
        // The terrain number is checked against both the loaded count and the array size before
        // the lookup; an unknown terrain gets class 0 and is not ruled out.
        const int moveClass = t < gTerrainTable.typeCount && t < kTerrainTypes ? gTerrainTable.type[t].moveClass : 0;
        if (moveClass == 1 || moveClass == 4 || moveClass == 5) continue;
        if (c->owner() == side) room += 8 - findArmiesAt(sx, sy, nullptr);
        else if (c->owner() == kNoSide && c->feature() != kFeatureCity) room += 8;
    }
    return room >= n;
}

// Dearer types come in smaller numbers: n = 7 with a build time of 3 gives 2, and n = 3 with 4
// gives 0, raised to 1. A build time of 0 returns 1 before the division.
int countArmiesByPrice(int side, int type, int n) {
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kArmyTypesPerSide) return 1;
    const int tier = g.ArmyType[side * kArmyTypesPerSide + type].buildTime;
    if (tier == 0) return 1;
    return std::max(1, int(int16_t(n) / int16_t(tier)));
}

// Works only for a hero of the side whose turn it is, with no active quest and with the level's
// rule switched on. False can also mean that no try found a target. The quest is not stored in
// g.Quest; that is left to the caller. out may be null to ask only whether a quest was found.
bool generateQuest(int heroArmy, int level, QuestRecord* out, const int16_t* excluded, int nExcluded) {
    if (heroArmy < 1 || heroArmy >= armyCount() || level < 0 || level > 5) return false;
    const ArmyRecord& a = g.Army[heroArmy];
    const int side = a.owner();
    if (!a.inUse() || !a.isHero() || side != g.currentSide || side < 0 || side >= kSides) return false;
    if (g.Quest[side].active || !levelRuleOn(level)) return false;
    Hero h;
    h.army = heroArmy;
    h.side = side;
    h.x = a.x;
    h.y = a.y;
    h.D = gGameRules.QuestDifficulty;
    for (int k = 0; k < kQuestTries; ++k) {
        // A fresh record for each try, so that nothing of a failed one is left in it.
        QuestRecord q{};
        if (!tryLevel(h, level, rollCandidate(level), q, excluded, nExcluded)) continue;
        q.active = 1;
        q.done = 0;
        q.heroArmy = int16_t(heroArmy);
        q.count = 0;
        q.level = int16_t(level);
        if (out) *out = q;
        return true;
    }
    return false;
}

std::string getQuestTitle(const QuestRecord& q) {
    // Other kinds would lead outside the twelve title texts. Kind 7 gives text 63.
    if (q.kind < 1 || q.kind > 12) return {};
    return xTextTable.xGetText(kFirstTitleText + q.kind - 1, textVariant(q.level));
}

std::string getQuestDescription(const QuestRecord& q) {
    if (q.kind < 1 || q.kind > 12) return {};
    const char* text = xTextTable.xGetText(kFirstDescriptionText + q.kind - 1, textVariant(q.level));
    // Kind 3 has no target to name: its description shows the amount, followed by the progress.
    if (q.kind == 3) {
        return formatTextNumber(text, q.amount) + " " +
               formatTextNumbers(xTextTable.xGetText(kGatheredText, 0), {q.count, q.amount});
    }
    std::string s = formatTextName(text, targetName(q).c_str());
    if (q.kind == 5 || q.kind == 12) {
        // For kind 5 the count runs at twice the number shown, so 7 appears as 3; kind 12 shows
        // its count as it is.
        const int shown = q.kind == 5 ? q.count / 2 : q.count;
        s += " " + formatTextNumbers(xTextTable.xGetText(kSlainText, 0), {shown, q.amount});
    }
    return s;
}

// Unlike generateQuest, this does not ask for the current side, an inactive quest or the level's
// rule. The distance scale in h stays 0, as no reward depends on it. The kind is worked out from
// the roll first, so that an excluded one is passed over before the offer is built.
bool generateRewardOffer(int heroArmy, int level, QuestReward* out, const int16_t* excluded, int nExcluded) {
    if (heroArmy < 1 || heroArmy >= armyCount() || level < 0 || level > 5) return false;
    const ArmyRecord& a = g.Army[heroArmy];
    if (!a.inUse() || a.owner() >= kSides) return false;
    Hero h;
    h.army = heroArmy;
    h.side = a.owner();
    h.x = a.x;
    h.y = a.y;
    for (int k = 0; k < kQuestTries; ++k) {
        QuestReward r{};
        bool made;
        if (level <= 2) {
            // The number of sides must match what lowLevelOffer understands: seven rolls at level
            // 1, six at levels 0 and 2.
            const int roll = localRoll(1, level == 1 ? 7 : 6, -1);
            // The reward type a roll stands for, to pass over those offered.
            const int base = level == 1 ? 5 : level == 2 ? 4 : 6;
            static constexpr int kKindOfRoll[6] = {kRewardGold, kRewardAllies, kRewardArmies,
                                                   kRewardStrongArmies, kRewardRuinKnowledge, kRewardHeroAdvance};
            const int kind = roll < base ? kKindOfRoll[roll] : roll == base ? kRewardKindFive : kRewardKindEight;
            if (excludedKind(kind, excluded, nExcluded)) continue;
            made = lowLevelOffer(h, level, roll, r);
        } else {
            // Level 3 rolls 0..6 and so never comes to kind five, which is roll 7.
            const int roll = localRoll(1, level == 3 ? 7 : 8, -1);
            const int kind = roll == 0 ? kRewardGold : roll <= 3 ? kRewardArmies : roll <= 6 ? kRewardStrongArmies
                                                                                         : kRewardKindFive;
            if (excludedKind(kind, excluded, nExcluded)) continue;
            made = highLevelOffer(h, level, roll, r);
        }
        if (!made) continue;
        if (out) *out = r;
        return true;
    }
    return false;
}

std::string getRewardOfferText(const QuestReward& r) {
    switch (r.kind) {
        case kRewardGold: return formatTextNumber(xTextTable.xGetText(87, 0), r.amount);
        // The object counts from 1 and the text variants from 0; the clamp keeps a bad value
        // within the five variants.
        case kRewardAllies: return xTextTable.xGetText(88, std::clamp<int>(r.object - 1, 0, 4));
        case kRewardArmies:
        case kRewardStrongArmies: {
            // The side is the current one: the reward choice is the current side's.
            const int side = g.currentSide;
            std::string s = formatTextNumber(xTextTable.xGetText(r.kind == kRewardArmies ? 89 : 90, 0), r.amount);
            return formatTextName(s.c_str(), armyTypeName(side, r.fourth).c_str());
        }
        case kRewardRuinKnowledge:
            return formatTextName(xTextTable.xGetText(91, 0),
                                  r.object >= 0 && r.object < ruinCount() ? rec::nameOf(g.Ruin[r.object].name).c_str()
                                                                          : "");
        case kRewardKindFive: return formatTextNumber(xTextTable.xGetText(92, 0), r.amount);
        case kRewardHeroAdvance: return formatTextNumber(xTextTable.xGetText(93, 0), r.amount);
        case kRewardKindEight: return formatTextNumber(xTextTable.xGetText(94, 0), r.amount);
    }
    return {};
}

// Tests a reward against the widest limits over all levels and generosities, not against the level
// of the quest. Gold runs from 101 (100 plus a roll of 1) to 4000 (2000 plus 2000). An unknown
// kind is refused.
bool rewardCouldBeOffered(int side, const QuestReward& r) {
    if (side < 0 || side >= kSides) return false;
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    switch (r.kind) {
        case kRewardNothing: return within(r.fourth, 0, 5);
        case kRewardGold: return within(r.amount, 101, 4000);
        case kRewardArmies:
        case kRewardStrongArmies: {
            const bool strong = r.kind == kRewardStrongArmies;
            // At most 24, the largest entry of the army tables at a price of 1; the lowest is 1,
            // as countArmiesByPrice never gives less.
            return within(r.fourth, strong ? 12 : 8, strong ? 14 : 11) && armyTypeExists(side, r.fourth) &&
                   within(r.amount, 1, 24);
        }
        case kRewardRuinKnowledge:
            // The range test must come first, since it guards the index into g.Ruin. Without ruins
            // the upper limit is -1 and nothing passes.
            return within(r.object, 0, ruinCount() - 1) && !g.Ruin[r.object].searched &&
                   !((g.Ruin[r.object].knownBy >> side) & 1);
        case kRewardKindFive: return within(r.amount, 1, 5);
        case kRewardAllies: return within(r.object, 1, kBuiltInSummonables) && r.amount == 1;
        case kRewardHeroAdvance: return within(r.amount, 2, 11);
        case kRewardKindEight: return within(r.amount, 1, 5);
    }
    return false;
}
