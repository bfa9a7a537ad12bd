/*
 * Weighs what one stack of the computer side should go for next. evaluateStackGoals clears the
 * shared scratch, searches paths from the stack's leader and lets one evaluator per kind of goal
 * keep its best candidate; chooseStackGoal then compares these winners on a separate scale and
 * returns one. It must therefore run after evaluateStackGoals and speaks for the slot evaluated
 * last. The evaluators read their distances from the latest path search, so a search made between
 * them changes what they see.
 */
#include "game/ai/goals.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/hero_choices.h"
#include "game/rules/city_levels.h"
#include "game/rules/path.h"
#include "game/rules/rule_queries.h"
#include "game/state/army_table.h"
#include "game/state/carried_records.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kGoalsStartValue = 10;       // the path finder's value at the start
constexpr int kGoalsTargetDiscount = 15;   // the slot's current target is nearer
constexpr int kGoalsNearOpportunity = 16;
constexpr int kGoalsFarOpportunity = 26;
constexpr int kGoalsSearchBase = 40;
constexpr int kGoalsSearchPerLevel = 5;
constexpr int kGoalsWiderSearch = 20;
constexpr int kGoalsFormRetry = 80;
constexpr unsigned kGoalsSlotQuest = 1u << 2;
constexpr unsigned kGoalsSlotWider = 1u << 5;
constexpr int kGoalsBlessedBit = 13;
constexpr int kGoalsBlessingOpcode = 25;
constexpr int kGoalsSitesNeeded = 4;
constexpr int kGoalsHillKind = 4;
constexpr int kGoalsArtifactKind = 5;
constexpr unsigned kGoalsQuestsOption = 0x40;  // options byte 7
constexpr int kGoalsQuestRuin = 4;
constexpr int kGoalsQuestSite = 6;
constexpr int kGoalsQuestSiteStep = 10;
constexpr int kGoalsQuestCityA = 7;
constexpr int kGoalsQuestCityB = 8;

// Holds the result of the last evaluation only; a candidate with an index below 0 means nothing of
// that kind was found.
StackGoalScratch gScratch;
// Replaceable sources for distance, odds and dice. One left empty leaves the game's own function
// in use.
GoalProbes gProbes;
int gGoalsLine = 0;

// The opportunities of the current search: the squares of the unsearched
// ruins the side may know of and of the neutral cities it can reach.
struct OpportunityPlace {
    int x, y;
};
std::vector<OpportunityPlace> gPlaces;
// The search count at which gPlaces was built. All ones stands for no search and forces a rebuild.
uint64_t gPlacesSearch = ~uint64_t(0);
int gPlacesSide = -1;

// The odds taken in this evaluation, by square.
struct OddsEntry {
    int x, y, odds;
};
// Emptied at the start of each evaluation, because odds hold only for the stack selected then.
std::vector<OddsEntry> gOddsTaken;

int goalsSide() { return computerTurnState().aiSide; }
bool goalsSideOk(int side) { return side >= 0 && side < kSides; }
int goalsCities() { return std::clamp<int>(g.nCity, 0, kCities); }
int goalsRuins() { return std::clamp<int>(g.nRuin, 0, kRuins); }
int goalsSites() { return std::clamp<int>(g.nSite, 0, kSites); }
int goalsItems() { return std::clamp<int>(g.nItem, 0, kItems); }
int goalsArmies() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

template <class... A>
void goalsTrace(const char* format, A... a) {
    traceAiLine(gGoalsLine, format, a...);
}

std::string cityName(int city) {
    return city >= 0 && city < goalsCities() ? rec::nameOf(g.City[city].name) : "none";
}

// The result includes the path finder's start value of 10, and 0 or less means the square is not
// reached. Callers take the 10 off, so a distance of 34 is a cost of 24.
int pathDistance(int x, int y) {
    if (gProbes.distance) return gProbes.distance(x, y);
    return getPathDistance(goalsSide(), x, y);
}

int dieRoll() { return gProbes.roll ? gProbes.roll() : localRoll(1, 6, 0); }

// Odds once per square in an evaluation.
int oddsAt(int x, int y) {
    for (const OddsEntry& e : gOddsTaken)
        if (e.x == x && e.y == y) return e.odds;
    const int odds = gProbes.odds ? gProbes.odds(x, y) : combatOdds(x, y);
    gOddsTaken.push_back({x, y, odds});
    return odds;
}

// The cost of a city for the side: through the squares round it (the path
// finder's), or the stand-in's distance at its square.
bool cityCost(int city, int& cost) {
    if (gProbes.distance) {
        const int d = gProbes.distance(g.City[city].x, g.City[city].y);
        cost = d - kGoalsStartValue;
        return d > 0;
    }
    int sx = 0, sy = 0, via = 0;
    return cityReachable(city, sx, sy, via, cost, goalsSide());
}

// An own city's cost: the nearest of its four squares.
bool ownCityCost(int city, int& cost) {
    const CityRecord& c = g.City[city];
    int best = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int d = pathDistance(c.x + dx, c.y + dy);
            if (d > 0 && (best == 0 || d < best)) best = d;
        }
    // With no square reached this gives -10, so the cost means something only when the function
    // returns true.
    cost = best - kGoalsStartValue;
    return best > 0;
}

// Runs from 50 at cost 0 down to 0 at cost 50. A cost pushed below zero by the current-target
// discount earns more than 50: -5 gives 55.
int distanceBonus(int cost) { return cost < 50 ? 50 - cost : 0; }

bool questsOn() { return (g.Options.byte[7] & kGoalsQuestsOption) != 0; }

const QuestRecord* sideQuest() {
    const int side = goalsSide();
    if (!goalsSideOk(side)) return nullptr;
    const QuestRecord& q = g.Quest[side];
    return q.active ? &q : nullptr;
}

const StackTask* scratchSlot() {
    const int side = goalsSide();
    if (!goalsSideOk(side) || gScratch.slot < 0 || gScratch.slot >= kStackTasks) return nullptr;
    return &g.AiSide[side].stackTask[gScratch.slot];
}

// The slot carries the side's quest: its leader is the quest's hero.
bool carriesQuest() {
    const QuestRecord* q = sideQuest();
    const StackTask* t = scratchSlot();
    return q && t && t->army[0] != 0 && q->heroArmy == t->army[0];
}

// The quest's target of one of the kinds, which a slot not carrying the
// quest leaves alone; -1 none.
int questTargetOf(int kindA, int kindB) {
    const QuestRecord* q = sideQuest();
    // -1 matches no index, so the slot that carries the quest remains free to choose the quest's
    // target.
    if (!q || !questRecordFits(*q) || carriesQuest()) return -1;
    return q->kind == kindA || q->kind == kindB ? q->target : -1;
}

// Tells whether the slot is already after this goal. The discount that follows from it keeps a
// stack from switching targets over a small difference or a die roll.
bool currentTarget(int state, int index) {
    const StackTask* t = scratchSlot();
    return t && t->state == state && t->targetIndex == index;
}

int slotSize() {
    int n = 1 + gScratch.others;
    return n;
}

// Ruins only have to be known, but neutral cities must be reached by the current path search. The
// list is therefore good for one side and one search, and both are noted with it.
void rebuildPlaces() {
    const int side = goalsSide();
    gPlaces.clear();
    gPlacesSide = side;
    gPlacesSearch = pathSearchesMade();
    for (int r = 0; r < goalsRuins(); ++r)
        if (!g.Ruin[r].searched && ruinKnownToSide(r, side)) gPlaces.push_back({g.Ruin[r].x, g.Ruin[r].y});
    for (int c = 0; c < goalsCities(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.owner != kNeutralSide || city.status == 0) continue;
        int cost = 0;
        if (cityCost(c, cost)) gPlaces.push_back({city.x, city.y});
    }
}

// How many of the side's armies stand on the square, the slot's own aside.
int sideArmiesOn(int x, int y) {
    const int side = goalsSide();
    const StackTask* t = scratchSlot();
    int n = 0;
    for (int a = 1; a < goalsArmies(); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side || r.x != x || r.y != y) continue;
        bool own = false;
        // Without a valid slot nothing is set aside and every army of the side on the square
        // counts.
        for (int k = 0; t && k < 8; ++k) own = own || t->army[k] == a;
        if (!own) ++n;
    }
    return n;
}

// Finds the own standing city best suited for gathering the stack. Opportunities count double:
// value 3, cost 12 and a roll of 4 score 6 + 38 + 4 = 48. In the hill game the goal city's 10000
// outweighs the rest.
void evaluateForm() {
    const int side = goalsSide();
    const bool hill = g.scenarioKind == kGoalsHillKind;
    GoalCandidate& best = gScratch.form;
    for (int c = 0; c < goalsCities(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.owner != side || city.status == 0) continue;
        int cost = 0;
        if (!ownCityCost(c, cost)) continue;
        const int value = countOpportunities(city.x, city.y) + questDetourBonus(city.x, city.y);
        int score = 2 * value + distanceBonus(cost) + dieRoll();
        if (hill && c == g.goalCity) score += 10000;
        // The score only settles the contest within one kind. chooseStackGoal goes by cost and
        // value, which is why they are stored beside it. On equal scores the earlier city stays.
        if (best.index < 0 || score > best.score) best = {c, cost, value, score};
    }
}

void evaluateRuins() {
    const int side = goalsSide();
    const int questRuin = questTargetOf(kGoalsQuestRuin, kGoalsQuestRuin);
    const int limit = stackLimitOf(side);
    GoalCandidate& best = gScratch.ruin;
    for (int r = 0; r < goalsRuins(); ++r) {
        const RuinRecord& ruin = g.Ruin[r];
        if (ruin.searched || !ruinKnownToSide(r, side) || r == questRuin) continue;
        const int d = pathDistance(ruin.x, ruin.y);
        if (d <= 0) continue;
        const int there = sideArmiesOn(ruin.x, ruin.y);
        // Skips a ruin where the stack would not fit beside the side's armies already there: 6
        // there and a stack of 3 exceed a limit of 8.
        if (there > 0 && there + slotSize() > limit) continue;
        int cost = d - kGoalsStartValue;
        // The lowered cost is also the one stored, so it counts again in chooseStackGoal: a
        // distance of 32 is cost 22, drops to 7 for the current target and earns the large bonus
        // for ruins within 10.
        if (currentTarget(kGoalRuin, r)) cost -= kGoalsTargetDiscount;
        const int value = countOpportunities(ruin.x, ruin.y) + questDetourBonus(ruin.x, ruin.y);
        const int score = value + distanceBonus(cost) + dieRoll();
        if (best.index < 0 || score > best.score) best = {r, cost, value, score};
    }
}

void evaluateSites() {
    const int side = goalsSide();
    const StackTask* t = scratchSlot();
    int unblessed = 0;
    for (int k = 0; t && k < 8; ++k)
        if (armyInUse(t->army[k]) && !g.Army[t->army[k]].flag(kGoalsBlessedBit)) ++unblessed;
    // A blessing site is worth a trip only when at least four of the stack's armies lack the
    // blessing. Without a valid slot the count is 0 and the search ends here too.
    if (unblessed < kGoalsSitesNeeded) return;
    const int questSite = questTargetOf(kGoalsQuestSite, kGoalsQuestSiteStep);
    GoalCandidate& best = gScratch.site;
    for (int s = 0; s < goalsSites(); ++s) {
        const SiteRecord& site = g.Site[s];
        // The kind is checked first because it indexes the table of site types.
        if (site.kind >= kSiteKinds || g.siteType[site.kind].effect.opcode != kGoalsBlessingOpcode) continue;
        if (site.state != 0 || s == questSite) continue;
        // The leader already stands on this site, so it is no destination.
        if (site.x == gScratch.leaderX && site.y == gScratch.leaderY) continue;
        if (!isVisibleToSide(site.x, site.y, side)) continue;
        const int d = pathDistance(site.x, site.y);
        if (d <= 0) continue;
        int cost = d - kGoalsStartValue;
        if (currentTarget(kGoalSite, s)) cost -= kGoalsTargetDiscount;
        const int value = countOpportunities(site.x, site.y) + questDetourBonus(site.x, site.y);
        const int score = value + distanceBonus(cost) + dieRoll();
        if (best.index < 0 || score > best.score) best = {s, cost, value, score};
    }
}

// In a game of colour artifacts: the hero carries one of them.
bool goalsCarriesColourArtifact(int army) {
    if (g.scenarioKind != kGoalsArtifactKind) return false;
    const int hero = g.Army[army].heroIndex();
    for (int i = 0; i < g.nItem && i < kItems; ++i)
        if (getItemColourSide(i) > 0 && g.Item[i].state() == kItemCarried && g.Item[i].holder == hero) return true;
    return false;
}

void evaluateEnemyHeroes() {
    const int side = goalsSide();
    // A stack led by a hero wants far better odds than one without.
    const int needed = gScratch.hero ? 95 : 50;
    GoalCandidate& best = gScratch.enemyHero;
    for (int a = 1; a < goalsArmies(); ++a) {
        const ArmyRecord& r = g.Army[a];
        // The owner must lie inside the side table, since it indexes g.Side further down.
        if (!r.inUse() || !r.isHero() || r.owner() == side || r.owner() >= kSides || r.flag(kArmyHiddenBit)) continue;
        if (!mapCellAt(r.x, r.y) || !isVisibleToSide(r.x, r.y, side)) continue;
        // A hero carrying a colour artifact is everyone's enemy.
        const bool artifact = goalsCarriesColourArtifact(a);
        // The second argument tells what the index means: 1 goes with an army here, 2 with a city
        // in evaluateEnemyCities.
        if (!artifact && !isEnemySide(r.owner()) && !canTargetHumanSide(a, 1)) continue;
        const int city = findCityAtSquare(r.x, r.y, false);
        int cost = 0;
        // A hero inside a city is reached by way of the city, so the cost is taken as for an
        // attack on it.
        if (city >= 0) {
            if (!cityCost(city, cost)) continue;
        } else {
            const int d = pathDistance(r.x, r.y);
            if (d <= 0) continue;
            cost = d - kGoalsStartValue;
        }
        if (currentTarget(kGoalHero, a)) cost -= kGoalsTargetDiscount;
        int score = dieRoll() + (cost < 30 ? 30 - cost : 0);
        if (g.Side[r.owner()].control == kControlHuman) score += 20;
        // The odds are taken last, and only for a hero that would win on score. One whose odds are
        // too low leaves the earlier best standing.
        if (best.index >= 0 && score <= best.score) continue;
        const int odds = oddsAt(r.x, r.y) + (artifact ? 20 : 0);
        if (odds < needed) continue;
        best = {a, cost, 0, score};
        // These fields describe the hero in best and must change together with it.
        gScratch.heroOdds = odds;
        gScratch.heroCity = city;
        gScratch.heroArtifact = artifact;
    }
}

void evaluateNeutralCities() {
    const int questCity = questTargetOf(kGoalsQuestCityA, kGoalsQuestCityB);
    GoalCandidate& best = gScratch.neutral;
    for (int c = 0; c < goalsCities(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.owner != kNeutralSide || city.status == 0 || c == questCity) continue;
        int cost = 0;
        if (!cityCost(c, cost)) continue;
        // The odds needed are 95, or 80 for the city already aimed at; a stack without a hero
        // needs 40 less, so 55 or 40.
        int threshold = 95;
        if (currentTarget(kGoalNeutralCity, c)) {
            threshold = 80;
            cost -= kGoalsTargetDiscount;
        }
        if (!gScratch.hero) threshold -= 40;
        const int value = countOpportunities(city.x, city.y) + questDetourBonus(city.x, city.y);
        const int score = distanceBonus(cost) + dieRoll() + 2 * value;
        if (best.index >= 0 && score <= best.score) continue;
        if (oddsAt(city.x, city.y) < threshold) continue;
        best = {c, cost, value, score};
    }
}

void evaluateEnemyCities() {
    const int side = goalsSide();
    const int questCity = questTargetOf(kGoalsQuestCityA, kGoalsQuestCityB);
    const int needed = gScratch.hero ? 90 : 60;
    GoalCandidate& best = gScratch.enemyCity;
    for (int c = 0; c < goalsCities(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.status == 0 || city.owner == side || city.owner >= kSides || c == questCity) continue;
        if (!isEnemySide(city.owner) && !canTargetHumanSide(c, 2)) continue;
        int cost = 0;
        if (!cityCost(c, cost)) continue;
        const bool hill = g.scenarioKind == kGoalsHillKind && c == g.goalCity;
        // A side down to its last one or two cities is a tempting target: this raises the score
        // here, and warBonus carries the same idea into chooseStackGoal.
        const int owned = countSideCities(city.owner);
        int score = distanceBonus(cost) +
                    2 * (countOpportunities(city.x, city.y) + questDetourBonus(city.x, city.y)) +
                    (hill ? 1000 : 0) + dieRoll();
        if (owned == 2) score += 10;
        if (owned == 1) score += 30;
        if (best.index >= 0 && score <= best.score) continue;
        int odds = oddsAt(city.x, city.y);
        // In the hill game the goal city is attacked at worse odds the higher goalTurns is: 3 adds
        // 20 points.
        if (hill) odds += 5 * g.goalTurns + 5;
        if (odds < needed) continue;
        best = {c, cost, 0, score};
        gScratch.warBonus = owned == 1 ? 50 : owned == 2 ? 20 : 1;
        gScratch.hillCity = hill;
    }
}

// The city can be raised when no other side's army stands on its four squares and the side has the
// gold for it.
bool canRebuildCity(int city) {
    const int side = goalsSide();
    const CityRecord& c = g.City[city];
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int16_t list[8];
            const int n = findArmiesAt(c.x + dx, c.y + dy, list);
            // The count is held to the eight places of the list.
            for (int k = 0; k < std::min(n, 8); ++k)
                if (armyInUse(list[k]) && g.Army[list[k]].owner() != side) return false;
        }
    // A price of 0 says the city cannot be raised.
    const int price = getCityBuildCost(city, 1);
    return price > 0 && g.Side[side].gold >= price;
}

void evaluateRebuilds() {
    const int side = goalsSide();
    // How far away the nearest enemy army must be before rebuilding is considered; a side with
    // aggression set asks for twice the distance.
    const int away = g.AiSide[side].aggression != 0 ? 30 : 15;
    GoalCandidate& best = gScratch.rebuild;
    for (int c = 0; c < goalsCities(); ++c) {
        const CityRecord& city = g.City[c];
        if (city.status != 0 || !canRebuildCity(c)) continue;
        if (nearestEnemyArmyDistance(city.x, city.y, nullptr) < away) continue;
        int cost = 0;
        // The city's own squares are tried first. The squares round it count only when none of
        // those is reached.
        if (!ownCityCost(c, cost) && !cityCost(c, cost)) continue;
        const int score = dieRoll() + 2 * countOpportunities(city.x, city.y) +
                          2 * questDetourBonus(city.x, city.y) + distanceBonus(cost);
        if (best.index < 0 || score > best.score) {
            // The value is a fixed 1, so in chooseStackGoal only the cost tells one rebuild from
            // another.
            best = {c, cost, 1, score};
            goalsTrace("Value %2d Cost %d Enemy City %s is best *******", 1, cost, cityName(c).c_str());
        }
    }
}

void evaluateQuest() {
    const StackTask* t = scratchSlot();
    if (!t || !questsOn() || !carriesQuest() || !gScratch.questTarget) return;
    const int d = pathDistance(gScratch.questX, gScratch.questY);
    if (d <= 0) return;
    // A leader that cannot move never gets there.
    if (t->maxMove <= 0) return;
    const int cost = d - kGoalsStartValue;
    // Whole turns plus one: with 12 moves a turn, cost 20 takes 2 turns and cost 24 counts as 3.
    const int turns = cost / t->maxMove + 1;
    int odds = 0;
    if (!checkQuestGoal(gScratch.slot, &odds)) return;
    // There is one quest at most, so index 0 simply marks it as found and no score is needed.
    gScratch.quest = {0, cost, 0, 0};
    gScratch.questTurns = turns;
    goalsTrace("Questing hero to (%d, %d) cost %d turns %d", gScratch.questX, gScratch.questY, cost, turns);
}

void evaluateItems() {
    GoalCandidate& best = gScratch.item;
    for (int i = 0; i < goalsItems(); ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemOnMap || !mapCellAt(item.x, item.y)) continue;
        const int d = pathDistance(item.x, item.y);
        if (d <= 0) continue;
        int cost = d - kGoalsStartValue;
        if (currentTarget(kGoalItem, i)) cost -= kGoalsTargetDiscount;
        const int value = countOpportunities(item.x, item.y) + questDetourBonus(item.x, item.y);
        const int score = 2 * value + distanceBonus(cost) + dieRoll();
        if (best.index < 0 || score > best.score) best = {i, cost, value, score};
    }
}

// Sets how far the path search reaches. A hero level of 3 with the wider flag gives 15 + 40 + 20 =
// 75, and the retry for a forming city adds 80 more. With a distance probe set there is nothing to
// search.
bool goalsSearch(const StackTask& t, int extra) {
    if (gProbes.distance) return true;
    int limit = t.heroLevel * kGoalsSearchPerLevel + kGoalsSearchBase + extra;
    if (t.flags & kGoalsSlotWider) limit += kGoalsWiderSearch;
    return searchFromLeader(limit);
}

}  // namespace

StackGoalScratch& stackGoalScratch() { return gScratch; }
// The probes are copied and stay in force for later evaluations until others are set.
void setGoalProbes(const GoalProbes& probes) { gProbes = probes; }

// Two conditions must both hold: on a hidden map the side has explored the ruin's square, and with
// ruin knowledge on its bit is set in knownBy. An index or side out of range counts as unknown.
bool ruinKnownToSide(int ruin, int side) {
    if (ruin < 0 || ruin >= goalsRuins() || !goalsSideOk(side)) return false;
    const RuinRecord& r = g.Ruin[ruin];
    if (hiddenMapOn()) {
        const MapCell* cell = mapCellAt(r.x, r.y);
        if (!cell || !cell->exploredBy(side)) return false;
    }
    return !ruinKnowledgeOn() || ((r.knownBy >> side) & 1);
}

// Each place nearer than 16 counts 2, each nearer than 26 counts 1. Places 10, 15, 20 and 30 away
// give 2 + 2 + 1 + 0 = 5. A place on the square itself is left out, so a target does not count in
// its own favour.
int countOpportunities(int x, int y) {
    const int side = goalsSide();
    if (gPlacesSide != side || gPlacesSearch != pathSearchesMade()) rebuildPlaces();
    int n = 0;
    for (const OpportunityPlace& p : gPlaces) {
        if (p.x == x && p.y == y) continue;
        const int d = computeDistance(x, y, p.x, p.y);
        n += d < kGoalsNearOpportunity ? 2 : d < kGoalsFarOpportunity ? 1 : 0;
    }
    return n;
}

// Rewards a goal lying nearly on the way to the quest, by straight-line distances. If the quest is
// 30 away and the way over (x, y) is 13 + 20 = 33, the detour of 3 earns 10; up to 2 would earn
// 20.
int questDetourBonus(int x, int y) {
    if (!questsOn() || !sideQuest() || !gScratch.questTarget) return 0;
    const int lx = gScratch.leaderX, ly = gScratch.leaderY, qx = gScratch.questX, qy = gScratch.questY;
    const int via = computeDistance(lx, ly, x, y) + computeDistance(x, y, qx, qy);
    const int direct = computeDistance(lx, ly, qx, qy);
    if (via <= direct + 2) return 20;
    if (via <= direct + 4) return 10;
    return 0;
}

void evaluateStackGoals(int slot) {
    const int side = goalsSide();
    gScratch = StackGoalScratch{};
    gOddsTaken.clear();
    // Ownership and searched ruins can change without a new path search, so the place list is
    // dropped for each evaluation.
    gPlacesSearch = ~uint64_t(0);
    gGoalsLine = 0;
    // On a bad side or slot, or a slot without a leader in use, the scratch stays empty and
    // chooseStackGoal then answers kGoalNone.
    if (!goalsSideOk(side) || slot < 0 || slot >= kStackTasks) return;
    StackTask& t = g.AiSide[side].stackTask[slot];
    if (!(t.flags & 1) || !armyInUse(t.army[0])) return;
    gScratch.slot = slot;
    const ArmyRecord& leader = g.Army[t.army[0]];
    gScratch.leaderX = leader.x;
    gScratch.leaderY = leader.y;
    gScratch.hero = leader.isHero();
    const int mine = countSideCities(side);
    // With a single city left, gaining another outweighs nearly everything; with two it still
    // helps. The bonus enters chooseStackGoal for goals that win a city and for the quest.
    gScratch.ownCityBonus = mine == 1 ? 1000 : mine == 2 ? 10 : 0;
    if (t.flags & kGoalsSlotQuest) {
        gScratch.questTarget = true;
        gScratch.questX = t.questX;
        gScratch.questY = t.questY;
    }
    if (aiTraceOn()) {
        const int enemy = aiFindNearestCity(leader.x, leader.y, false, kNearestEnemyCity);
        const int d = enemy >= 0 ? computeDistance(leader.x, leader.y, g.City[enemy].x, g.City[enemy].y) : kAiFarAway;
        goalsTrace("My Cities %d Enemy City Dist %d [%d: %s]", mine, d, enemy, cityName(enemy).c_str());
    }
    // The stack is selected first because searchFromLeader is given only a limit, not the stack it
    // starts from.
    selectAiStack(t.army);
    goalsSearch(t, 0);
    // Has to be counted before the evaluators run: slotSize uses it for the room at a ruin.
    for (int k = 1; k < 8; ++k)
        if (t.army[k] != 0) ++gScratch.others;

    evaluateForm();
    // When no own city is in reach, a wider search is made. It stays the current one, so the
    // evaluators below then look farther too. A distance probe gives the same answers again, so no
    // retry is made with one.
    if (gScratch.form.index < 0 && !gProbes.distance) {
        goalsSearch(t, kGoalsFormRetry);
        evaluateForm();
    }
    const int here = findCityAtSquare(leader.x, leader.y, false);
    // The city the leader already stands in is no destination, and the form goal is emptied rather
    // than given to the next best city.
    if (gScratch.form.index >= 0 && gScratch.form.index == here) {
        goalsTrace("Already in Form City %s *******", cityName(here).c_str());
        gScratch.form = GoalCandidate{};
    }
    if (gScratch.hero) {
        evaluateRuins();
        evaluateSites();
    }
    // Writes a trace line only. The goal city's extra weight comes from evaluateForm and
    // evaluateEnemyCities.
    if (g.scenarioKind == kGoalsHillKind && g.goalCity >= 0 && g.goalCity < goalsCities() &&
        g.City[g.goalCity].status != 0)
        goalsTrace("King of the Hill is best *******");
    evaluateEnemyHeroes();
    evaluateNeutralCities();
    evaluateRebuilds();
    evaluateEnemyCities();
    if (gScratch.hero) {
        evaluateQuest();
        evaluateItems();
    }
}

// Gives each kind's best candidate a value and keeps the highest. Only a strictly higher value
// replaces the choice, so on a tie the kind tested earlier wins, and a value of 0 is not taken.
int chooseStackGoal(int* kindOut, int* indexOut) {
    const StackGoalScratch& s = gScratch;
    int size = s.others + 1;
    // A stack without a hero counts as at least four, so it passes the size tests below even as a
    // single army. A hero needs three companions before enemy cities are considered.
    if (!s.hero) size = std::max(size, 4);
    const bool artifacts = s.hero && g.scenarioKind == kGoalsArtifactKind;
    const bool hillGame = g.scenarioKind == kGoalsHillKind;
    int kind = kGoalNone, index = 0, chosen = 0;
    auto take = [&](int k, int i, int value) {
        if (value <= chosen) return false;
        kind = k, index = i, chosen = value;
        return true;
    };
    if (size >= 2 && s.enemyHero.index >= 0) {
        const int cost = s.enemyHero.cost;
        int value = 4;
        // A near hero with odds of 100 or more is worth 154 + 20 + 2 = 176 at cost 8. With odds of
        // 80 it is 26, and at cost 15 it is 6 whatever the odds.
        if (cost <= 10) value = (s.heroOdds >= 100 ? 154 : 4) + 20;
        if (cost <= 20) value += 2;
        // Beating a hero inside a city can win the city too, so the bonus for a side short of
        // cities applies.
        if (s.heroCity >= 0) value += s.ownCityBonus;
        if (artifacts && s.heroArtifact) value += 20000;
        if (take(kGoalHero, s.enemyHero.index, value))
            goalsTrace("Evaluate hero %d Value %d++++++++", s.enemyHero.index, value);
    }
    if (size >= 2 && s.neutral.index >= 0) {
        // Cost 8 gives 4, cost 15 gives 3 and cost 30 gives 2, before the bonus.
        int value = s.neutral.cost <= 10 ? 3 : 2;
        if (s.neutral.cost <= 20) ++value;
        value += s.ownCityBonus;
        if (take(kGoalNeutralCity, s.neutral.index, value))
            goalsTrace("Evaluate neutral %s Value %d++++++++", cityName(s.neutral.index).c_str(), value);
    }
    if (size >= 4 && s.enemyCity.index >= 0) {
        int value = s.ownCityBonus + s.warBonus;
        if (hillGame && s.hillCity) value += 10000;
        if (take(kGoalEnemyCity, s.enemyCity.index, value))
            goalsTrace("Evaluate enemy %s Value %d++++++++", cityName(s.enemyCity.index).c_str(), value);
    }
    // In a game of colour artifacts a hero goes after items even alone, and the 10000 below puts
    // them ahead of ordinary goals.
    if ((size >= 2 || artifacts) && s.item.index >= 0) {
        // Surroundings worth 4 or less add nothing. Value 10 at cost 15 gives 3 + 3 + 1 = 7.
        int value = std::max(0, (s.item.value - 4) / 2) + 3;
        if (s.item.cost <= 10) ++value;
        if (s.item.cost <= 20) ++value;
        if (artifacts) value += 10000;
        if (take(kGoalItem, s.item.index, value))
            goalsTrace("Evaluate item %s Value %d ++++++++",
                       rec::nameOf(g.Item[s.item.index].name).c_str(), value);
    }
    if (s.quest.index >= 0) {
        // A quest goal within one turn is worth 106 before the city bonus. No stack size is asked
        // for, so a lone hero can go.
        int value = s.questTurns <= 2 ? 6 : 4;
        if (s.questTurns <= 1) value += 100;
        value += s.ownCityBonus;
        goalsTrace("###Evaluate Quest Cost %d Turns %d Value %d++++++++", s.quest.cost, s.questTurns, value);
        if (take(kGoalQuest, 0, value))
            goalsTrace("Evaluate Quest Cost %d Turns %d Value %d++++++++", s.quest.cost, s.questTurns, value);
    }
    if (size >= 2 && s.ruin.index >= 0) {
        // A ruin within cost 10 gains 101 in all, since both steps apply: value 6 at cost 9 gives
        // 10 + 101 = 111.
        int value = s.ruin.value + 4;
        if (s.ruin.cost <= 10) value += 100;
        if (s.ruin.cost <= 20) ++value;
        if (take(kGoalRuin, s.ruin.index, value))
            goalsTrace("Evaluate ruin %s Value %d++++++++",
                       rec::nameOf(g.Ruin[s.ruin.index].name).c_str(), value);
    }
    if (size >= 2 && s.site.index >= 0) {
        // Near sites gain far less than near ruins: value 6 at cost 9 gives 7 + 4 + 2 = 13.
        int value = s.site.value + 1;
        if (s.site.cost <= 10) value += 4;
        if (s.site.cost <= 20) value += 2;
        if (take(kGoalSite, s.site.index, value))
            goalsTrace("Evaluate site %s Value %d++++++++",
                       rec::nameOf(g.Site[s.site.index].name).c_str(), value);
    }
    if (size >= 2 && s.rebuild.index >= 0) {
        // With the fixed value of 1 a rebuild is worth 2, 4 or 8, depending on its cost.
        int value = s.rebuild.value + 1;
        if (s.rebuild.cost <= 10) value += 4;
        if (s.rebuild.cost <= 20) value += 2;
        if (take(kGoalRebuild, s.rebuild.index, value))
            goalsTrace("Evaluate rebuild %s Value %d++++++++", cityName(s.rebuild.index).c_str(), value);
    }
    // Gathering in a city is the fallback, used only when no other goal was taken. Without a form
    // city either, the kind stays kGoalNone and the index 0.
    if (kind == kGoalNone) {
        if (s.form.index >= 0) {
            kind = kGoalForm, index = s.form.index;
            goalsTrace("Evaluate form %s ++++++++", cityName(index).c_str());
        } else {
            goalsTrace("Evaluate NULL ++++++++");
        }
    }
    // Either pointer may be null when the caller does not need that result.
    if (kindOut) *kindOut = kind;
    if (indexOut) *indexOut = index;
    return kind;
}
