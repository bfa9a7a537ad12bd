/*
 * Decides whether an event ends a side's quest and stores the outcome in g.questResult.
 * checkQuestEvent finds the side, fails the quest if its hero no longer serves, and otherwise asks
 * turnStartOutcome or eventOutcome, the second of which also advances the running total in the
 * quest record. Only a machine that records for the side stores the outcome. For a computer side
 * the finisher then runs at once, or later through finishPendingQuest.
 */
#include "game/state/quests.h"

#include <algorithm>

#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"

namespace {

QuestFinishFn gFinisher = nullptr;

// Army 0 is refused, as numbers start at 1; the number must lie below both the table size and the
// current count.
bool armyFits(int army) { return army >= 1 && army < kArmySlots && army < g.nArmy; }

// A city covers two by two squares from its corner. With the corner at (10, 20), margin 0 accepts
// x 10..11 and y 20..21, margin 1 accepts x 9..12 and y 19..22.
bool onCitySquares(int city, int x, int y, int margin) {
    if (city < 0 || city >= std::min<int>(g.nCity, kCities)) return false;
    const CityRecord& c = g.City[city];
    return x >= c.x - margin && x <= c.x + 1 + margin && y >= c.y - margin && y <= c.y + 1 + margin;
}

// The number alone is not enough: the slot may by now be free, belong to another side or hold an
// army that is no hero.
bool heroStillServes(const QuestRecord& q, int side) {
    if (!armyFits(q.heroArmy)) return false;
    const ArmyRecord& a = g.Army[q.heroArmy];
    return a.inUse() && a.owner() == side && a.isHero();
}

// Event 0: what the state of the world says of the quest now (0 nothing).
int turnStartOutcome(const QuestRecord& q, int side) {
    const int t = q.target;
    switch (q.kind) {
        case 4:
            // The quest hero's own search is judged by kQuestOnRuinSearched, so a target found
            // already searched at turn start counts as a failure.
            if (t >= 0 && t < std::min<int>(g.nRuin, kRuins) && g.Ruin[t].searched) return kQuestFailed;
            break;
        case 7:
        case 8:
            if (t >= 0 && t < std::min<int>(g.nCity, kCities) && (g.City[t].owner == side || g.City[t].status == 0))
                return kQuestFailed;
            break;
        case 10:
            if (t >= 0 && t < std::min<int>(g.nSite, kSites) && g.Site[t].state != 0) return kQuestFailed;
            break;
        case 9:
            if (t >= 0 && t < std::min<int>(g.nItem, kItems) && g.Item[t].state() == kItemNowhere) return kQuestFailed;
            break;
        case 5:
        case 12:
            if (q.targetSide >= 0 && q.targetSide < kSidesWithNeutral && !g.Side[q.targetSide].playing)
                return kQuestFailed;
            break;
        case 11:
            if (!armyFits(t) || !g.Army[t].inUse() || !g.Army[t].isHero() || g.Army[t].owner() != q.targetSide)
                return kQuestFailed;
            break;
        case 1: {
            // heroArmy needs no range check here because checkQuestEvent calls heroStillServes
            // first.
            const ArmyRecord& hero = g.Army[q.heroArmy];
            if (onCitySquares(t, hero.x, hero.y, 0)) return kQuestSucceeded;
            break;
        }
    }
    return kQuestNone;
}

// Events 1 and above of the quest hero; the running totals change here.
int eventOutcome(int event, QuestRecord& q, int x, int y, int value) {
    const int t = q.target;
    switch (event) {
        case kQuestOnItemTaken:
            // The holder is compared with the hero's index, not with its army number.
            if (q.kind == 9 && t >= 0 && t < std::min<int>(g.nItem, kItems) && g.Item[t].state() == kItemCarried &&
                g.Item[t].holder == g.Army[q.heroArmy].heroIndex())
                return kQuestSucceeded;
            return kQuestNone;
        case kQuestOnCityTaken:
            if (value != t) return kQuestNone;
            // Kinds 7 and 8 mirror each other: taking the target city fulfils 7 and fails 8, and
            // losing it does the reverse below.
            return q.kind == 7 ? kQuestSucceeded : q.kind == 8 ? kQuestFailed : kQuestNone;
        case kQuestOnCityLost:
            if (value != t) return kQuestNone;
            return q.kind == 8 ? kQuestSucceeded : q.kind == 7 ? kQuestFailed : kQuestNone;
        case kQuestOnHeroMoved:
            if (q.kind == 1 && onCitySquares(t, x, y, 0)) return kQuestSucceeded;
            if (q.kind == 2 && onCitySquares(t, x, y, 1)) return kQuestSucceeded;
            if (q.kind == 6 && t >= 0 && t < std::min<int>(g.nSite, kSites) && g.Site[t].x == x && g.Site[t].y == y)
                return kQuestSucceeded;
            return kQuestNone;
        case kQuestOnSiteSearched: return q.kind == 10 && value == t ? kQuestSucceeded : kQuestNone;
        case kQuestOnRuinSearched: return q.kind == 4 && value == t ? kQuestSucceeded : kQuestNone;
        case kQuestOnGold:
            if (q.kind != 3) return kQuestNone;
            // Summed as int and clamped before narrowing, so 32000 + 1000 stays at 32767 instead
            // of turning negative.
            q.count = int16_t(std::clamp(q.count + value, -32768, 32767));
            return q.count >= q.amount ? kQuestSucceeded : kQuestNone;
        case kQuestOnArmySlain:
        case kQuestOnDefenderSlain: {
            if (!armyFits(value)) return kQuestNone;
            // Type and owner are read from the slain army's record, so the event has to be raised
            // before that slot is cleared or reused.
            const ArmyRecord& slain = g.Army[value];
            if (q.kind == 12 && slain.type() == t && slain.owner() == q.targetSide) {
                ++q.count;
                return q.count >= q.amount ? kQuestSucceeded : kQuestNone;
            }
            if (q.kind == 5 && slain.owner() == q.targetSide) {
                // Kind 5 counts in halves: 2 for an army slain, 1 for a defender. An amount of 3
                // needs 6, for example two of each.
                q.count = int16_t(q.count + (event == kQuestOnArmySlain ? 2 : 1));
                return q.count >= 2 * q.amount ? kQuestSucceeded : kQuestNone;
            }
            if (q.kind == 11 && value == t) return kQuestSucceeded;
            return kQuestNone;
        }
    }
    return kQuestNone;
}

}  // namespace

void setQuestFinisher(QuestFinishFn finish) { gFinisher = finish; }

bool recordsQuestResult(int side) { return playerCount() <= 1 || sidePlayedBy(side, ownPlayer()); }

// Picks up a result that was stored without the finisher being run, which happens when
// checkQuestEvent gets a zero flag outside turn start.
bool finishPendingQuest(int side) {
    if (side < 0 || side >= kSides || isHumanSide(side) || !recordsQuestResult(side) || !gFinisher) return false;
    if (!g.Quest[side].active) return false;
    const int result = g.questResult[side];
    if (result != kQuestSucceeded && result != kQuestFailed) return false;
    gFinisher(side);
    return true;
}

bool checkQuestEvent(int event, int army, int x, int y, int value, int flag) {
    int side;
    // Only the turn start may come without an army, and then means the current side; otherwise the
    // army's owner decides.
    if (event == kQuestOnTurnStart && army == 0) side = g.currentSide;
    else if (armyFits(army)) side = g.Army[army].owner();
    else return false;
    if (side < 0 || side >= kSides) return false;
    QuestRecord& q = g.Quest[side];
    if (!q.active) return false;
    const bool records = recordsQuestResult(side);
    // A stored success is final; later events neither change it nor advance the totals.
    if (g.questResult[side] == kQuestSucceeded) return false;
    int outcome;
    // The hero's loss is tested before the event, so an event from any army of the side can reveal
    // it. After that, events other than the turn start count only from the quest hero.
    if (!heroStillServes(q, side)) outcome = kQuestFailed;
    else if (event == kQuestOnTurnStart) outcome = turnStartOutcome(q, side);
    else if (army != q.heroArmy) return false;
    else outcome = eventOutcome(event, q, x, y, value);
    if (outcome == kQuestNone) return false;
    // The return value is true even where nothing is stored, so it reports that an outcome was
    // reached, not that this machine recorded it.
    if (records) {
        g.questResult[side] = uint8_t(outcome);
        // A computer side's player is this machine: its quest ends here and now.
        if (!isHumanSide(side) && (event == kQuestOnTurnStart || flag) && gFinisher) gFinisher(side);
    }
    return true;
}
