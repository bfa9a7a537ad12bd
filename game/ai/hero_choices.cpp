/*
 * Makes the choices a computer hero faces: which quest to take and whether to pursue it, what to
 * ask of a sage, how to spend level points and which spell to cast. The choosers score their
 * candidates and pass the winner to a sendRequest call or to out parameters. chooseQuestForHero
 * starts a quest; checkQuestGoal and getQuestTargetSquare later read the active record of the side
 * in aiSide. Rules that tests or callers may replace are reached through the hc wrappers and
 * gHeroChoiceRules, and the trace rows share the counter gHcLine.
 */
#include "game/ai/hero_choices.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "game/ai/ai_utilities.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/production.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/rules/quests.h"
#include "game/rules/sage.h"
#include "game/rules/spell_requests.h"
#include "game/rules/spells.h"
#include "game/state/army_table.h"
#include "game/state/carried_records.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side.h"
#include "game/state/spell.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

HeroChoiceRules gHeroChoiceRules;

namespace {

constexpr uint8_t kHcOptionQuests = 0x40;
constexpr uint8_t kHcOptionHeroSpells = 0x80;
constexpr int kHcOptionByte = 7;
constexpr int kHcTracePause = 2000;
constexpr int kHcNoFightOdds = 100;

// Quest kinds by what they ask.
enum HcQuestKind : int {
    kHcGoToOwnCity = 1,
    kHcTravel = 2,
    kHcGold = 3,
    kHcSearchRuin = 4,
    kHcSlay = 5,
    kHcVisitSite = 6,
    kHcOccupy = 7,
    kHcRazeCity = 8,
    kHcItem = 9,
    kHcRazeSite = 10,
    kHcHero = 11,
    kHcArmyType = 12,
};

// Sage offer kinds (the ruins' contents).
enum HcSageKind : int { kHcSageTreasure = 1, kHcSageMana = 2, kHcSageItem = 3, kHcSageAllies = 4, kHcSageUnusual = 5 };

// This wrapper and the four after it use the hook when it is set and the real rule when it is
// null. Calling generateQuest or combatOdds directly further down would bypass a hook.
bool hcQuest(int hero, int level, QuestRecord* out, const int16_t* ex, int n) {
    return gHeroChoiceRules.generateQuest ? gHeroChoiceRules.generateQuest(hero, level, out, ex, n)
                                          : generateQuest(hero, level, out, ex, n);
}
bool hcReward(int hero, int level, QuestReward* out, const int16_t* ex, int n) {
    return gHeroChoiceRules.generateReward ? gHeroChoiceRules.generateReward(hero, level, out, ex, n)
                                           : generateRewardOffer(hero, level, out, ex, n);
}
int hcRate(int army, const EffectRecord& e, int value) {
    return gHeroChoiceRules.rateEffect ? gHeroChoiceRules.rateEffect(army, e, value)
                                       : rateEffectForComputer(army, e, value);
}
bool hcReadSpell(const EffectRecord& e, SpellRecord* out) {
    return gHeroChoiceRules.readSpell ? gHeroChoiceRules.readSpell(e, out) : readNamedSpell(e, out);
}
int hcOdds(int x, int y) {
    return gHeroChoiceRules.combatOdds ? gHeroChoiceRules.combatOdds(x, y) : combatOdds(x, y);
}

// The stored counts are clamped to the table sizes, so loops and index tests built on them stay
// inside the arrays even when a count is too large.
int hcCities() { return std::clamp<int>(g.nCity, 0, kCities); }
int hcRuins() { return std::clamp<int>(g.nRuin, 0, kRuins); }
int hcSites() { return std::clamp<int>(g.nSite, 0, kSites); }
bool hcSide(int side) { return side >= 0 && side < kSides; }
int hcPlayed() { return computerTurnState().aiSide; }

// The order matters: the index is bounded before the record is read, and the hero index is checked
// last so that callers may use g.Hero[heroIndex()] without a test of their own.
bool hcHeroArmy(int army) {
    return army >= 1 && army < std::min<int>(g.nArmy, kArmySlots) && armyInUse(army) && g.Army[army].isHero() &&
           g.Army[army].heroIndex() < kHeroes;
}

// The target of a quest record in its kind's table. The record may have
// come from a peer, so every index is checked before it is read.
bool hcTargetFits(const QuestRecord& q) {
    const int t = q.target;
    switch (q.kind) {
        case kHcGoToOwnCity:
        case kHcTravel:
        case kHcOccupy:
        case kHcRazeCity: return t >= 0 && t < hcCities();
        case kHcSearchRuin: return t >= 0 && t < hcRuins();
        case kHcVisitSite:
        case kHcRazeSite: return t >= 0 && t < hcSites();
        // Kinds without a table index, such as gold or slaying, fail here, so checkQuestGoal and
        // getQuestTargetSquare answer 0 for them.
        default: return false;
    }
}

// Returns a pointer into the live record, not a copy, so it should not be used after a request
// that may change the quest.
const QuestRecord* hcActiveQuest(int side) {
    if (!hcSide(side) || !g.Quest[side].active) return nullptr;
    return &g.Quest[side];
}

// Trace lines of one choice, numbered from 0 again after each clear.
int gHcLine = 0;
template <class... A>
void hcTrace(const char* format, A... a) {
    traceAiLine(gHcLine, format, a...);
}
void hcClearTrace() {
    clearAiDebugLines();
    gHcLine = 0;
}

// A fixed-size name field may be full to its last byte with no terminator; strnlen stops the copy
// at the field's end.
std::string hcName(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

struct HcSquare {
    int x = -1, y = -1;
};

// Judges one offer as the table of kinds does: its score (0 refused), its
// target square, and its trace line.
int hcJudgeOffer(const QuestRecord& q, int side, HcSquare& at) {
    at = HcSquare{};
    if (!questRecordFits(q)) {
        hcTrace("[Not Accepted]");
        return 0;
    }
    const int t = q.target;
    // Only reachability counts: each reachable place scores the same, however far. The distance
    // includes the path's start value, so with a start value of 10 a distance of 34 is traced as
    // cost 24.
    auto byPath = [&](int x, int y, const char* line) {
        const int d = getPathDistance(side, x, y);
        if (d == 0) {
            hcTrace("[Not Accepted]");
            return 0;
        }
        at = {x, y};
        hcTrace(line, x, y, d - kPathStartValue);
        return kQuestScorePlace;
    };
    // The goal becomes the approach square that cityReachable fills in, not the city's own
    // position.
    auto byApproach = [&](int score, const char* line) {
        int sx = 0, sy = 0, via = 0, cost = 0;
        if (!cityReachable(t, sx, sy, via, cost, side)) {
            hcTrace("[Not Accepted]");
            return 0;
        }
        at = {sx, sy};
        hcTrace(line, sx, sy, cost);
        return score;
    };
    // Aggression 0 refuses both raze kinds before a path is looked at; the other kinds ignore it.
    const bool aggressive = g.AiSide[side].aggression != 0;
    switch (q.kind) {
        case kHcGoToOwnCity: return byPath(g.City[t].x, g.City[t].y, "To: (%d, %d) Cost %d");
        case kHcTravel: return byApproach(kQuestScoreNoFight, "Travel Cy: (%d, %d) Cost %d");
        // No square is set, so an accepted gold quest ends with noPlace 1.
        case kHcGold: hcTrace("GP's only"); return kQuestScoreNoFight;
        case kHcSearchRuin: return byPath(g.Ruin[t].x, g.Ruin[t].y, "Search: (%d, %d) Cost %d");
        case kHcSlay: hcTrace("[Not Accepted]"); return 0;
        case kHcVisitSite: return byPath(g.Site[t].x, g.Site[t].y, "Site: (%d, %d) Cost %d");
        case kHcOccupy: return byApproach(kQuestScorePlace, "Occupy Cy: (%d, %d) Cost %d");
        case kHcRazeCity:
            if (!aggressive) {
                hcTrace("[Not Accepted]");
                return 0;
            }
            return byApproach(kQuestScorePlace, "Raze Cy: (%d, %d) Cost %d");
        case kHcRazeSite:
            if (!aggressive) {
                hcTrace("[Not Accepted]");
                return 0;
            }
            return byPath(g.Site[t].x, g.Site[t].y, "Raze Site: (%d, %d) Cost %d");
        case kHcItem: return 0;
        case kHcHero: hcTrace("[No Implemented]"); return 0;
        case kHcArmyType: hcTrace("[Not Implemented]"); return 0;
        default: return 0;
    }
}

}  // namespace

// ---- quests ----------------------------------------------------------------

int chooseQuestAtLevel(int hero, QuestRecord& recordOut, int level, QuestGoal& goal) {
    if (!hcHeroArmy(hero)) return 0;
    const int side = g.Army[hero].owner();
    if (!hcSide(side)) return 0;
    QuestRecord offer[3]{};
    // The bar starts at the score already in goal, so a call for another level wins only by
    // beating the earlier one. The strict comparison keeps the earlier offer on a tie.
    int best = goal.score, chosen = -1;
    HcSquare chosenAt;
    for (int i = 0; i < 3; ++i) {
        // A failed generation gives up the whole level, even if an earlier offer was acceptable.
        // recordOut and goal are still untouched, as they are written only after the loop.
        if (!hcQuest(hero, level, &offer[i], nullptr, 0)) return 0;
        if (aiTraceOn()) {
            hcTrace("[%d] Select Level %d Quest [%s]", i, level, getQuestTitle(offer[i]).c_str());
            hcTrace("[%s]", getQuestDescription(offer[i]).c_str());
        }
        HcSquare at;
        const int score = hcJudgeOffer(offer[i], side, at);
        if (score > 0 && score > best) {
            best = score;
            chosen = i;
            chosenAt = at;
        }
    }
    if (chosen < 0) {
        hcTrace("[Don't accept a quest]");
        return 0;
    }
    hcTrace("[accept quest %d]", chosen);
    recordOut = offer[chosen];
    goal.score = int16_t(best);
    goal.x = int16_t(chosenAt.x);
    goal.y = int16_t(chosenAt.y);
    goal.noPlace = chosenAt.x == -1 ? 1 : 0;
    goal.hero = -1;
    return 1;
}

int chooseQuestForHero(int hero, QuestGoal* goalOut) {
    if (!(g.Options.byte[kHcOptionByte] & kHcOptionQuests) || !hcHeroArmy(hero)) return 0;
    const int side = g.Army[hero].owner();
    if (!hcSide(side) || g.Quest[side].active) return 0;
    const int city = findCityAt(g.Army[hero].x, g.Army[hero].y);
    if (city < 0 || city >= hcCities()) return 0;
    const int cityLevel = g.City[city].status;
    const HeroRecord& h = g.Hero[g.Army[hero].heroIndex()];
    hcClearTrace();
    hcTrace("Quest hero [%d: %s] Level %d", hero, hcName(h.name, sizeof h.name).c_str(), h.level());
    hcTrace("City %s Level %d", hcName(g.City[city].name, sizeof g.City[city].name).c_str(), cityLevel);

    QuestGoal goal{};
    QuestRecord record{};
    int found = chooseQuestAtLevel(hero, record, 2, goal);
    pauseAiDebug(kHcTracePause);
    hcClearTrace();
    // The `|=` keeps an earlier success. A level that finds nothing leaves record and goal alone,
    // so the level 2 result survives unless a lower level scores strictly higher.
    found |= chooseQuestAtLevel(hero, record, 1, goal);
    pauseAiDebug(kHcTracePause);
    hcClearTrace();
    found |= chooseQuestAtLevel(hero, record, 0, goal);
    if (!found) return 0;

    // A level 2 quest calls for city level 3. If the city is below that and the purchase fails,
    // the hero goes without a quest: no lower level is tried instead, and goalOut stays unwritten.
    const int needed = record.level + 1;
    if (cityLevel < needed && !buyQuestInCity(city, needed, 1)) return 0;
    if (aiTraceOn()) {
        hcTrace("Quest Assigned [%s]", getQuestTitle(record).c_str());
        hcTrace("Location (%d, %d) NP %d Hero %d", goal.x, goal.y, goal.noPlace, goal.hero);
    }
    sendRequestSetQuest(side, &record);
    if (goalOut) *goalOut = goal;
    return 1;
}

// Answers whether the slot's stack should go for the active quest. When `city` is set, its owner
// and the combat odds decide; otherwise the armies on `at` do. An early 0 leaves oddsOut as it
// was.
int checkQuestGoal(int slot, int* oddsOut) {
    const int side = hcPlayed();
    const QuestRecord* q = hcActiveQuest(side);
    if (!q || slot < 0 || slot >= kStackTasks || !hcTargetFits(*q)) return 0;
    const StackTask& task = g.AiSide[side].stackTask[slot];
    const int leader = task.army[0];
    const int t = q->target;
    int odds = kHcNoFightOdds;
    int city = -1;  // a city goal
    HcSquare at;    // else a square goal
    switch (q->kind) {
        case kHcGoToOwnCity:
            if (g.City[t].status == 0 || g.City[t].owner != side) return 0;
            if (oddsOut) *oddsOut = kHcNoFightOdds;
            return 1;
        case kHcTravel: {
            // The slot's first army leads. If it already stands in the target city the journey is
            // over, so the quest is asked to be cleared and no goal remains.
            if (leader >= 1 && leader < kArmySlots && armyInUse(leader) &&
                findCityAtSquare(g.Army[leader].x, g.Army[leader].y, false) == t) {
                sendRequestClearQuest(side, 0);
                return 0;
            }
            int sx = 0, sy = 0, via = 0, cost = 0;
            if (!cityReachable(t, sx, sy, via, cost, side)) return 0;
            at = {sx, sy};
            // An approach square inside a city means the target city itself is judged; on open
            // ground only the armies on that square matter.
            if (findCityAtSquare(sx, sy, false) >= 0) city = t;
            break;
        }
        case kHcSearchRuin: at = {g.Ruin[t].x, g.Ruin[t].y}; break;
        case kHcVisitSite:
        case kHcRazeSite: at = {g.Site[t].x, g.Site[t].y}; break;
        case kHcOccupy:
        case kHcRazeCity: city = t; break;
        default: return 0;
    }
    // A ruin or site may share its square with a city, and then the city is judged instead. Travel
    // has settled this in its own branch.
    if (city < 0 && q->kind != kHcTravel) city = findCityAtSquare(at.x, at.y, false);
    if (city >= 0) {
        const CityRecord& c = g.City[city];
        if (c.status == 0 || c.owner == side || !isEnemySide(c.owner)) return 0;
        selectAiStack(task.army);
        odds = hcOdds(c.x, c.y);
        if (oddsOut) *oddsOut = odds;
        return odds >= kQuestFightOdds ? 1 : 0;
    }
    int16_t there[8] = {};
    const int n = findArmiesAt(at.x, at.y, there);
    if (oddsOut) *oddsOut = kHcNoFightOdds;
    // The first army found speaks for the whole square: an empty square, or one held by the side
    // itself, needs no fight.
    if (n == 0 || g.Army[there[0]].owner() == side) return 1;
    odds = hcOdds(at.x, at.y);
    if (oddsOut) *oddsOut = odds;
    return odds >= kQuestFightOdds ? 1 : 0;
}

// Gives a city's own position, where checkQuestGoal uses the approach square for travel, and does
// not ask whether the target can be reached. Without a usable quest the outputs become -1.
int getQuestTargetSquare(int* xOut, int* yOut, int* indexOut) {
    int x = -1, y = -1, index = -1;
    const QuestRecord* q = hcActiveQuest(hcPlayed());
    if (q && hcTargetFits(*q)) {
        const int t = q->target;
        index = t;
        switch (q->kind) {
            case kHcSearchRuin: x = g.Ruin[t].x, y = g.Ruin[t].y; break;
            case kHcVisitSite:
            case kHcRazeSite: x = g.Site[t].x, y = g.Site[t].y; break;
            default: x = g.City[t].x, y = g.City[t].y; break;
        }
    }
    if (xOut) *xOut = x;
    if (yOut) *yOut = y;
    if (indexOut) *indexOut = index;
    return index >= 0 ? 1 : 0;
}

// ---- the sage --------------------------------------------------------------

namespace {

int hcHiddenNear(int side, int cx, int cy, int rx, int ry) {
    if (!hcSide(side)) return 0;
    // Rolls blur the window's place and size. With cx 50, rx 4 and rolls of 2 and 5, left is 50 -
    // 6 = 44 and width 8 + 5 = 13, so x from 44 to 57 counts, both ends included.
    const int left = cx - (rx + localRoll(1, rx, 0)), top = cy - (ry + localRoll(1, ry, 0));
    const int width = 2 * rx + localRoll(1, 2 * rx, 0), height = 2 * ry + localRoll(1, 2 * ry, 0);
    const AiSideRecord& ai = g.AiSide[side];
    int n = 0;
    for (int c = 0; c < hcCities(); ++c) {
        if (!(ai.cityHidden[c] & 1)) continue;
        const CityRecord& r = g.City[c];
        if (r.x >= left && r.x <= left + width && r.y >= top && r.y <= top + height) ++n;
    }
    return n;
}

void hcHiddenBySection(int side, int16_t (&counts)[kSageSections]) {
    const int w = gMapHeader.width, h = gMapHeader.height;
    // A fifteenth of the map with a floor for small ones: 150 by 60 gives a = 10, and b = 4 raised
    // to 5.
    const int a = std::max(w / 15, 4), b = std::max(h / 15, 5);
    // Section 0 is the centre, 1 the top middle, and the rest follow clockwise to 8 at the top
    // left. The index leaves chooseSageReward as the section asked for, so both arrays must keep
    // this order.
    const int cx[kSageSections] = {w / 2, w / 2, 3 * w / 4, 3 * w / 4, 3 * w / 4, w / 2, w / 4, w / 4, w / 4};
    const int cy[kSageSections] = {h / 2, h / 4, h / 4, h / 2, 3 * h / 4, 3 * h / 4, 3 * h / 4, h / 2, h / 4};
    for (int s = 0; s < kSageSections; ++s) {
        // At width 150 a roll of 3 moves the middle from 75 to 75 + 3 - 5 = 73. The windows can
        // overlap, so one city may count in two sections.
        const int x = cx[s] + localRoll(1, a, 0) - a / 2;
        const int y = cy[s] + localRoll(1, b, 0) - b / 2;
        counts[s] = int16_t(hcHiddenNear(side, x, y, a, b));
    }
    hcTrace("Hidden Top %2d %2d %2d Centre %2d %2d %2d Bottom %2d %2d %2d", counts[8], counts[1], counts[2], counts[7],
            counts[0], counts[3], counts[6], counts[5], counts[4]);
}

}  // namespace

int countHiddenCitiesNear(int cx, int cy, int rx, int ry) { return hcHiddenNear(hcPlayed(), cx, cy, rx, ry); }

void countHiddenCitiesBySection(int16_t (&counts)[9]) {
    static_assert(kSageSections == 9);
    hcHiddenBySection(hcPlayed(), counts);
}

void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choiceOut, int& indexOut) {
    (void)gold;
    // Set before the army is checked, so both outputs hold a valid answer even on the early
    // return.
    choiceOut = kSageGold;
    indexOut = 0;
    const int side = army >= 1 && army < kArmySlots && armyInUse(army) ? g.Army[army].owner() : -1;
    if (!hcSide(side)) return;
    gHcLine = 0;
    if (aiTraceOn()) {
        const std::string name =
            sageRuin >= 0 && sageRuin < hcRuins() ? hcName(g.Ruin[sageRuin].name, sizeof g.Ruin[sageRuin].name) : "";
        hcTrace("Army %d at SAGE %s - now explore", army, name.c_str());
    }
    // The list holds at most 16 places, whatever its count says.
    const int count = std::clamp<int>(offers.count, 0, kSageOffers);
    if (ruinKnowledgeOn() && count > 0) {
        hcTrace("Item Choices %d", count);
        // Treasure and mana stay at 0 and so never displace gold. Ties keep the earlier offer:
        // ratings of 4, 9 and 9 pick the second.
        int best = 0;
        for (int k = 0; k < count; ++k) {
            int rating = 0;
            switch (offers.kind[k]) {
                case kHcSageTreasure: hcTrace("A Hoard of Treasure [%d]", rating); break;
                case kHcSageMana: hcTrace("Mana Crystals [%d]", rating); break;
                case kHcSageItem:
                    rating = localRoll(1, 10, 0);
                    hcTrace("g.Item[l_psl->nItem[k]].szName [%d]", rating);
                    break;
                case kHcSageAllies:
                    rating = localRoll(1, 10, 5);
                    hcTrace("Some Allies [%d]", rating);
                    break;
                case kHcSageUnusual:
                    rating = localRoll(1, 12, 0);
                    hcTrace("Something Unusual [%d]", rating);
                    break;
                default: break;
            }
            if (rating > best) {
                best = rating;
                choiceOut = kSageKnowledge;
                indexOut = k;
            }
        }
    }
    // Runs last, so a promising section overrides any knowledge chosen above.
    if (hiddenMapOn()) {
        const int roll = localRoll(1, 10, 4);
        int16_t counts[kSageSections] = {};
        hcHiddenBySection(side, counts);
        int bestSection = -1, bestCount = 0;
        // Scanning downward with a strict test gives ties to the higher section: 5 in both 2 and 8
        // picks 8. If nothing is hidden, bestSection stays -1.
        for (int s = kSageSections - 1; s >= 0; --s)
            if (counts[s] > bestCount) bestCount = counts[s], bestSection = s;
        // The count must exceed the roll: a roll of 6 needs 7 hidden cities or more.
        const bool ok = bestSection >= 0 && roll < bestCount;
        hcTrace("Best Hidden Section %d, number %d Ok %d [%d]", bestSection, bestCount, ok ? 1 : 0, roll);
        if (ok) {
            choiceOut = kSageSection;
            indexOut = bestSection;
        }
    }
}

// ---- advances and rewards ---------------------------------------------------

void levelUpComputerHero(const HeroLevelScan& scan) {
    // The level goes out first because spendHeroPoints reads the points from the hero's record.
    sendRequestSetHeroLevel(int(scan.army), int(scan.newLevel), int(scan.newPoints));
    spendHeroPoints(scan.army);
}

void spendHeroPoints(int army) {
    // The host's own requests are answered inside the send, so each pass
    // sees the points the last one left; another machine would not.
    if (ownPlayer() != 0 || !hcHeroArmy(army)) return;
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set) return;
    const HeroRecord& hero = g.Hero[g.Army[army].heroIndex()];
    // `hero` is a reference, so levelValue is read afresh on each pass. The pass limit ends the
    // loop even if a request leaves the points unchanged.
    for (int pass = 0; pass < kHeroPointPasses && hero.levelValue > 0; ++pass) {
        int chosen = -1, first = -1, best = 0;
        for (int i = 0; i < 10; ++i) {
            if (!canGiveEffect(army, set->ability[i], set->abilityCost[i])) continue;
            const int rating = hcRate(army, set->ability[i], set->abilityCost[i]);
            // The fallback when no ability that can be given rates above 0: the points are still
            // spent, on the first such ability.
            if (first < 0) first = i;
            if (rating > best) best = rating, chosen = i;
        }
        if (first < 0) return;
        if (chosen < 0) chosen = first;
        sendRequestUseHeroAbility(army, chosen);
        // The request may have changed the army table, so the army is checked again before another
        // pass uses it.
        if (!hcHeroArmy(army)) return;
    }
}

// The hero and level come from the side's quest record, whose active flag is not consulted, so the
// record must still be filled at the call. If no reward can be generated, nothing is sent.
void grantQuestReward(int side) {
    if (!hcSide(side)) return;
    const QuestRecord quest = g.Quest[side];
    QuestReward offer{};
    if (!hcReward(quest.heroArmy, quest.level, &offer, nullptr, 0)) return;
    sendRequestQuestReward(side, offer.kind, offer.object, offer.amount, offer.fourth);
}

// ---- spells -------------------------------------------------------------

namespace {

// The spell files read during one turn start: each file once, the record
// read then is the one cast.
struct HcSpellFiles {
    struct Entry {
        std::string file;
        // Stays false for a file that could not be read. The entry is kept all the same, so the
        // failed read is not repeated.
        bool read = false;
        SpellRecord spell{};
    };
    std::deque<Entry> entries;  // a deque keeps the records found in place
    // hcCastOne holds a returned pointer while it looks up further spells; adding at the end of a
    // deque does not move the existing entries. The pointers last only as long as this object.
    const SpellRecord* find(const EffectRecord& e) {
        const std::string file = hcName(e.name, sizeof e.name);
        for (const Entry& x : entries)
            if (sameNameIgnoringCase(x.file, file.c_str())) return x.read ? &x.spell : nullptr;
        Entry x;
        x.file = file;
        x.read = hcReadSpell(e, &x.spell);
        entries.push_back(x);
        return entries.back().read ? &entries.back().spell : nullptr;
    }
};

bool hcCastOne(int army, HcSpellFiles& files) {
    if (!(g.Options.byte[kHcOptionByte] & kHcOptionHeroSpells) || !hcHeroArmy(army)) return false;
    const int side = g.Army[army].owner();
    if (!hcSide(side) || g.Side[side].control == 0) return false;
    const HeroRecord& hero = g.Hero[g.Army[army].heroIndex()];
    // Must come before gTally is read, or income and upkeep could predate an earlier hero's cast.
    computeSideMana();
    const int d = gTally.manaIncome[side] - gTally.spellUpkeep[side];
    int budget = 0;
    if (d < 0) return false;
    // Income 12 less upkeep 5 gives a budget of 7. With a surplus of 0 or 1, half the stock is
    // allowed: 20 mana give 10, while 5 or less give nothing. A deficit has already ended the
    // attempt, whatever the stock.
    if (d >= 2) budget = d;
    else if (g.Side[side].mana <= 5) return false;
    else budget = g.Side[side].mana / 2;

    const SpellRecord* best = nullptr;
    int bestRating = 0;
    for (const EffectRecord& slot : hero.effect) {
        if (slot.opcode != kOpKnowsSpell) continue;
        const SpellRecord* spell = files.find(slot);
        if (!spell || spell->manaCost > budget) continue;
        if (spellInForceFor(army, hcName(spell->name, sizeof spell->name).c_str())) continue;
        int rating = 0;
        // A spell is worth the sum of its effects: ratings of 6 and -2 make 4. Only a total above
        // 0 can win, and equal totals keep the earlier slot.
        for (const EffectRecord& e : spell->effect) rating += hcRate(army, e, 1);
        if (rating > bestRating) bestRating = rating, best = spell;
    }
    if (!best) return false;
    sendRequestCastSpell(army, *best, 0);
    return true;
}

}  // namespace

bool chooseHeroSpell(int army) {
    HcSpellFiles files;
    return hcCastOne(army, files);
}

bool castComputerHeroSpells(int side) {
    if (!hcSide(side)) return false;
    // One cache serves all the side's heroes, so a spell known to two of them is read once. Each
    // hero casts at most one spell per call.
    HcSpellFiles files;
    bool any = false;
    const int top = std::clamp<int>(g.nArmy, 0, kArmySlots);
    for (int a = 1; a < top; ++a) {
        if (!armyInUse(a) || !g.Army[a].isHero() || g.Army[a].owner() != side) continue;
        if (hcCastOne(a, files)) any = true;
    }
    return any;
}
