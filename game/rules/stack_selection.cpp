/*
 * Keeps one selected stack per side: gathers the armies that move together, orders them, derives
 * how the stack moves and sees, and stores its destination and path. selectStack collects the
 * members from one square, then runs sortSelectedStack, updateStackSelection and markStackMembers
 * in that order, since each works on the list the step before it left. The active, waiting and
 * visited flags on the armies steer findNextStack, which the skip, hold and next-stack handlers
 * reach through msgSelectNextStack. Destinations are also stored on the armies, so selecting a
 * stack again can work its path out anew. Group ids tie armies on a square together: 0 means no
 * group, 1 means on hold.
 */
#include "game/rules/stack_selection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/text_table.h"
#include "game/rules/effects.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/production.h"
#include "game/rules/turn_calls.h"
#include "game/rules/hero_items.h"
#include "game/state/army_table.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"
#include "game/state/side_sets.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"
#include "game/state/pictures.h"

// Where each side's search for its next stack measures distances from; findNextStack moves it to
// the winner unless it only peeks.
SelectionSquare gLastSelectionSquare[8];
uint8_t gLeaderMoveSound[8];

namespace {

constexpr int kStrandedText = 322;
constexpr int kStrandedCue = 13;
constexpr int kStrandedEvent = 25;
constexpr int kLeaderSelectedEvent = 5;
// Stands in for distance 0 in findNextStack, so armies on the starting square come after those
// elsewhere.
constexpr int kFarAway = 9000;
constexpr int kHeldGroup = 1;
constexpr int kFlyingMoveKind = 4;
constexpr uint8_t kQuestOption = 0x40;
constexpr int kOpcodeView = 23;
constexpr int kOpcodeStackView = 24;
constexpr unsigned kTypeFifteenMoverBit = 3;
constexpr unsigned kLedBit = 14;

bool validSide(int s) { return s >= 0 && s < kSides; }
bool onMap(const ArmyRecord& a) { return a.x >= 0 && a.y >= 0; }
ArmyRecord& army(int id) { return g.Army[id]; }
// An exclusive bound. Clamping the count to the table size keeps the loops and usable inside
// g.Army even if nArmy is out of range.
int armyLimit() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// The movement kind of an army's type: a hero's from its hero set.
int moveKindOf(int id) {
    const ArmyRecord& a = army(id);
    if (a.isHero()) {
        int side = a.owner(), h = a.heroIndex();
        if (!validSide(side) || h >= kHeroes) return 0;
        // Hero sets lie side by side in blocks of kHeroSetsPerSide, so the side picks the block
        // and the hero's own set number the entry in it.
        return g.HeroSet[side * kHeroSetsPerSide + g.Hero[h].heroSet()].moveKind;
    }
    const ArmyTypeRecord* t = armyTypeOf(a);
    return t ? t->moveKind : 0;
}

// A missing order or a type outside 0 to 16 ranks as 0, level with the lowest value an order
// message can give.
int typeOrderOf(int side, const ArmyRecord& a) {
    const int16_t* order = getSideArmyTypeOrder(side);
    int t = a.type();
    return order && t >= 0 && t < 17 ? order[t] : 0;
}

int heroExperience(const ArmyRecord& a) {
    int h = a.heroIndex();
    return a.isHero() && h < kHeroes ? g.Hero[h].experience : 0;
}

// Gives 0 without an active quest; no usable army has that id, so callers can compare against it
// directly.
int questHero(int side) {
    const QuestRecord& q = g.Quest[side];
    return q.active ? q.heroArmy : 0;
}

// Expects a real army id: 0 would match an empty slot.
bool inSelection(int side, int id) {
    const StackSelection& s = gStackSelection[side];
    if (s.leader == id) return true;
    for (int16_t m : s.army)
        if (m == id) return true;
    return false;
}

// True when `a` goes before `b` by the keys of the ordering.
bool before(int side, int a, int b) {
    const ArmyRecord& x = army(a);
    const ArmyRecord& y = army(b);
    // A higher group id goes first, which keeps a group's armies adjacent and puts ungrouped ones
    // (0) last. Later keys matter only within equal groups. Full ties return false both ways, so
    // the insertion sort in orderArmies leaves such armies in their given order.
    if (x.group != y.group) return x.group > y.group;
    int ox = typeOrderOf(side, x), oy = typeOrderOf(side, y);
    if (ox != oy) return ox > oy;
    if (x.bonus() != y.bonus()) return x.bonus() > y.bonus();
    int quest = questHero(side);
    if ((a == quest) != (b == quest)) return a == quest;
    if (x.isHero() && y.isHero()) return heroExperience(x) > heroExperience(y);
    return false;
}

bool usable(int id) { return id > 0 && id < armyLimit() && armyInUse(id); }

void clearPath(StackSelection& s) {
    s.nextStep = s.stepCount = s.pathLength = 0;
}

void refreshPanelFor(int side) {
    if (side == g.currentSide) presenter().redrawStatusPanel(true);
}

}  // namespace

void resetStackSelections() {
    for (int s = 0; s < kSides; ++s) {
        gStackSelection[s].leader = 0;
        gStackSelection[s].count = 0;
    }
    for (int a = 1; a < armyLimit(); ++a)
        if (armyInUse(a)) {
            army(a).setWaiting(false);
            army(a).setVisited(false);
        }
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].playing) continue;
        int c = g.Side[s].capital;
        // The first search for a next stack therefore starts from the capital and offers the
        // armies nearest to it.
        if (c >= 0 && c < g.nCity && c < kCities) gLastSelectionSquare[s] = {g.City[c].x, g.City[c].y};
    }
}

// Makes the members active again, which ends a hold, and clears waiting. When selectStack calls
// it, the selection has already been updated, so the s.hero set here, the last hero in list order,
// is the one that stays.
void markStackMembers(int side) {
    if (!validSide(side)) return;
    StackSelection& s = gStackSelection[side];
    s.hero = 0;
    s.rebuilt = 0;
    for (int16_t id : s.army) {
        if (!usable(id)) continue;
        army(id).setActive(true);
        army(id).setWaiting(false);
        if (army(id).isHero()) s.hero = id;
    }
}

// Waiting armies are passed over by findNextStack until they are selected again or
// resetStackSelections clears the flag.
void markStackWaiting(int side) {
    if (!validSide(side)) return;
    for (int16_t id : gStackSelection[side].army)
        if (usable(id) && onMap(army(id))) army(id).setWaiting(true);
}

void markStackVisited(int side) {
    if (!validSide(side)) return;
    for (int16_t id : gStackSelection[side].army)
        if (usable(id)) army(id).setVisited(true);
}

// Sorts the list in place by the keys of before. One unusable id among the first count entries
// leaves the whole list untouched, because the comparison reads the army records directly.
void orderArmies(int side, int count, int16_t* list, bool flag) {
    if (!validSide(side) || !list) return;
    count = std::clamp(count, 0, 8);
    for (int i = 1; i < count; ++i)
        if (!usable(list[i])) return;
    if (count > 0 && !usable(list[0])) return;
    // Insertion sort: each army moves left while it goes before its neighbour. Groups 0, 5, 3
    // become 5, 0, 3 and then 5, 3, 0.
    for (int i = 1; i < count; ++i) {
        int16_t v = list[i];
        int j = i;
        while (j > 0 && before(side, v, list[j - 1])) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = v;
    }
    if (!flag) return;
    // A single pass that lifts selected armies over a left neighbour of a higher group. Groups 7,
    // 3, 3 with both 3s selected become 3, 7, 3 and then 3, 3, 7.
    for (int i = 1; i < count; ++i)
        if (inSelection(side, list[i]) && army(list[i]).group < army(list[i - 1]).group) std::swap(list[i], list[i - 1]);
}

// Counts members up to the first 0, so the list must be filled from the front without gaps.
void sortSelectedStack(int side) {
    if (!validSide(side)) return;
    StackSelection& s = gStackSelection[side];
    int n = 0;
    while (n < 8 && s.army[n]) ++n;
    if (n >= 2) orderArmies(side, n, s.army, false);
}

// The first army's owner supplies the type order and the quest for the whole list.
void sortStackList(int count, int16_t* list, bool flag) {
    if (!list || count < 1 || !usable(list[0])) return;
    orderArmies(army(list[0]).owner(), count, list, flag);
}

// Recomputes the selection's derived values from its member ids and stores the destination on each
// member; a negative destination means none. The list should be sorted beforehand, since
// members[0] supplies the stack view bonus and is the fallback leader.
void updateStackSelection(int side, int destX, int destY) {
    if (!validSide(side)) return;
    StackSelection& s = gStackSelection[side];
    int16_t members[8] = {};
    int n = 0;
    // Drops armies that are gone and closes the gaps while keeping the order, so flyer[i] below
    // belongs to army[i].
    for (int16_t id : s.army)
        if (usable(id)) members[n++] = id;
    std::copy(std::begin(members), std::end(members), s.army);
    s.count = 0;
    // Starting values for the minima taken below; an empty stack keeps 100.
    s.lowestBaseMoves = s.lowestMovesLeft = 100;
    s.viewRange = 0;
    s.rebuilt = 0;
    s.hero = usable(s.leader) && army(s.leader).isHero() ? s.leader : 0;

    // The hero of the side's quest leads with the quest option; otherwise
    // the most experienced hero.
    int quest = (g.Options.byte[7] & kQuestOption) ? questHero(side) : 0;
    int best = 0;
    for (int i = 0; i < n; ++i) {
        int id = members[i];
        if (!army(id).isHero()) continue;
        if (id == quest) {
            best = id;
            break;
        }
        // The strict comparison keeps the earlier hero when experience is equal.
        if (!best || heroExperience(army(id)) > heroExperience(army(best))) best = id;
    }
    // A hero in the stack takes over as leader, even from the army selectStack chose by type
    // order.
    if (best) s.hero = s.leader = int16_t(best);

    bool anyFlyer = false, anyWalker = false, allLed = n > 0, heroFliesAlone = false, typeFifteen = false;
    bool kind1 = false, kind2 = false;
    for (int i = 0; i < n; ++i) {
        const ArmyRecord& a = army(members[i]);
        // A hero also counts as flying when its effect 13 level is exactly 2, whatever its
        // movement kind.
        bool flies = moveKindOf(members[i]) == kFlyingMoveKind || (a.isHero() && getArmyEffect13Level(members[i]) == 2);
        if (a.isHero() && getArmyEffect13Level(members[i]) == 2) heroFliesAlone = true;
        s.flyer[i] = flies;
        anyFlyer |= flies;
        anyWalker |= !flies;
        allLed &= a.flag(kLedBit);
        typeFifteen |= a.flag(kTypeFifteenMoverBit);
    }
    for (int i = n; i < 8; ++i) s.flyer[i] = 0;
    // Heroes ride with the flyers of a stack that also holds walkers.
    bool carried = anyFlyer && anyWalker;
    if (carried)
        for (int i = 0; i < n; ++i)
            if (army(members[i]).isHero()) s.flyer[i] = 1;
    s.allLed = allLed;

    int bestView = 0;
    for (int i = 0; i < n; ++i) {
        const ArmyRecord& a = army(members[i]);
        ++s.count;
        // The stack moves together, so its slowest member sets the moves left; the base moves
        // follow the same rule.
        s.lowestMovesLeft = int16_t(std::min<int>(s.lowestMovesLeft, a.movesLeft()));
        s.lowestBaseMoves = int16_t(std::min<int>(s.lowestBaseMoves, a.baseMoves()));
        int kind = moveKindOf(members[i]);
        // Kind 3 counts as both 1 and 2 and so sets both move flags further down.
        if (kind == 1 || kind == 3) kind1 = true;
        if (kind == 2 || kind == 3) kind2 = true;
        int view = a.view();
        if (a.isHero()) view += sumItemEffect(members[i], kOpcodeView) + bestArmySpellEffect(members[i], kOpcodeView);
        bestView = std::max(bestView, view);
    }
    int leadId = n > 0 ? members[0] : 0;
    int range = 0;
    if (leadId) {
        const ArmyRecord& l = army(leadId);
        // This bonus is looked up for the first member alone and added once for the stack, while
        // the view bonuses above belong to each hero separately.
        range = bestItemEffect(leadId, l.x, l.y, kOpcodeStackView) + bestActiveEffect(leadId, l.x, l.y, kOpcodeStackView);
    }
    range += bestView + 2;
    // Takes back the 2 just added for a human side. With a best view of 3 and a stack bonus of 1,
    // a human side sees 4 and other sides 6; the result is held to 1 to 7.
    if (g.Side[side].control == kControlHuman) range -= 2;
    s.viewRange = int16_t(std::clamp(range, 1, 7));

    // After the carried heroes: who still walks.
    bool walking = false, walkingBesideTypeFifteen = false, allMarked = n > 0;
    for (int i = 0; i < n; ++i) {
        if (s.flyer[i]) continue;
        allMarked = false;
        walking = true;
        if (!army(members[i]).flag(kTypeFifteenMoverBit)) walkingBesideTypeFifteen = true;
    }
    // Mode 2 needs every member marked as a flyer, or a hero who flies by its effect. A flyer with
    // a carried hero gets 2; add an ordinary walker and it is 1. An empty stack gets 1.
    s.moveMode = int16_t(heroFliesAlone || allMarked ? 2 : 1);
    int flags = 0;
    // A member with the type-fifteen bit replaces the ordinary flags: 0x08, plus 0x20 if someone
    // without the bit still walks. Otherwise mode 1 combines them: a lone walker of kind 3 gives
    // 0x20 + 0x01 + 0x02 = 0x23.
    if (typeFifteen) {
        flags = walkingBesideTypeFifteen ? 0x28 : 0x08;
    } else if (s.moveMode == 1) {
        if (walking) flags |= 0x20;
        if (kind2) flags |= 0x01;
        if (kind1) flags |= 0x02;
    }
    s.moveFlags = int16_t(flags);

    if (!usable(s.leader) && n > 0) s.leader = members[0];
    for (int i = 0; i < n; ++i) {
        army(members[i]).destX = int16_t(destX);
        army(members[i]).destY = int16_t(destY);
    }
    if (!usable(s.leader)) return;
    const ArmyRecord& l = army(s.leader);
    const ArmyTypeRecord* t = armyTypeOf(l);
    gLeaderMoveSound[side] = t ? t->soundEvent[0] : 0;
    // With several players each side has its own leader picture, so one side's selection does not
    // overwrite another's; otherwise one picture is shared.
    s.leaderBitmap = playerCount() > 1 ? kBitmapLeaders + side : kBitmapLeaders;
    loadArmyPicture(s.leaderBitmap, l);
    s.leaderX = l.x;
    s.leaderY = l.y;
    // A leader already on the destination square returns before any path work.
    if (l.x == destX && l.y == destY) return;
    if (destX >= 0 && destY >= 0) setStackDestination(side, destX, destY);
    else clearPath(s);
}

// Selects the army together with the side's armies on its square that share its nonzero group. An
// unusable or off-map army leaves the old selection as it was. The scroll argument is unused.
void selectStack(int side, int armyId, bool show, bool /*scroll*/, bool pickUp, bool inMove) {
    if (!validSide(side) || !usable(armyId) || !onMap(army(armyId))) return;
    const ArmyRecord& chosen = army(armyId);
    int x = chosen.x, y = chosen.y;
    int16_t there[8];
    findArmiesAt(x, y, there);

    int stranded = 0;
    for (int16_t id : there)
        if (usable(id) && isStrandedOnWater(side, id)) {
            deleteArmy(id, false);
            ++stranded;
        }
    if (stranded) {
        // During a move only the move is aborted; the text, sound and event belong to a selection
        // made outside one.
        if (inMove) {
            presenter().abortMoveAll(0);
            return;
        }
        if (side == g.currentSide || side == g.viewingSide) {
            presenter().addStatusMessage(formatTextNumber(xTextTable.xGetText(kStrandedText, stranded == 1 ? 0 : 1), stranded).c_str(), 20);
            presenter().playSoundCue(kStrandedCue, 0);
        }
        presenter().addEventMessage(kStrandedEvent, side, stranded, "", x, y);
        presenter().abortMoveAll(0);
        return;
    }

    StackSelection& s = gStackSelection[side];
    std::fill(std::begin(s.army), std::end(s.army), int16_t(0));
    int group = chosen.group;
    int n = 0, leader = 0, leaderOrder = -1;
    // Scans from the highest id down and stops at eight members, the size of the selection's list.
    for (int a = armyLimit() - 1; a >= 1 && n < 8; --a) {
        if (!armyInUse(a)) continue;
        ArmyRecord& r = army(a);
        if (r.owner() != side || r.x != x || r.y != y) continue;
        // Group 0 means ungrouped, so such an army is selected alone even when other ungrouped
        // armies share its square.
        if (a != armyId && !(group != 0 && r.group == group)) continue;
        s.army[n++] = int16_t(a);
        r.setVisited(true);
        int order = typeOrderOf(side, r);
        // Only a higher type order replaces the leader, so among equals the highest id leads.
        // Starting from -1 lets an army with order 0 lead as well.
        if (order > leaderOrder) leaderOrder = order, leader = a;
    }
    s.leader = int16_t(leader);
    s.count = int16_t(n);
    // Selecting a held stack releases it. A lone army becomes ungrouped, while several get a free
    // group id so that they still move together without the hold mark.
    if (leader && army(leader).group == kHeldGroup) {
        int fresh = n == 1 ? 0 : findFreeGroupId(side);
        for (int i = 0; i < n; ++i) army(s.army[i]).group = uint8_t(fresh);
    }
    sortSelectedStack(side);
    // Passes the leader's stored destination back in, so a stack with an unfinished journey gets
    // its path again; without a leader, -1 clears it.
    updateStackSelection(side, usable(s.leader) ? army(s.leader).destX : -1, usable(s.leader) ? army(s.leader).destY : -1);
    refreshPanelFor(side);
    markStackMembers(side);

    if (show && usable(s.leader)) {
        const ArmyRecord& l = army(s.leader);
        // The main view follows the current human side's stack (smoothly with
        // `scroll`, once the view scrolls at all).
        if (isCurrentHumanSide(side)) presenter().centreMainMap(l.x, l.y);
        presenter().redrawStatusPanel(true);
        refreshScreen();
        playArmySound(s.leader, kLeaderSelectedEvent);
        if (g.hintFlags[0]) {
            // The else keeps it to one hint per selection. The second hint needs the selection to
            // hold all the armies on the square.
            if (!(g.hintFlags[2] & 0x40)) {
                openHintScreen(11, "T_GRPALL.TXT", 2, 0x40);
            } else if (!(g.hintFlags[1] & 0x10) && s.count == findArmiesAt(l.x, l.y, nullptr)) {
                openHintScreen(12, "T_MOVE.TXT", 1, 0x10);
            }
        }
    }
    // Comes after the selection is complete, and only when the army asked for is a hero; a hero
    // who merely belongs to its group does not trigger it.
    if (pickUp && chosen.isHero()) pickUpItemsAtSquare(armyId, x, y);
}

// Finds the nearest active, non-waiting army of the side, preferring those not yet visited; 0 if
// there is none. With peek, neither the visited flags nor the starting square change.
int findNextStack(int side, bool peek) {
    if (!validSide(side)) return 0;
    SelectionSquare from = gLastSelectionSquare[side];
    int fresh = 0, freshDist = 0, seen = 0, seenDist = 0;
    for (int a = armyLimit() - 1; a >= 1; --a) {
        if (!armyInUse(a)) continue;
        const ArmyRecord& r = army(a);
        if (r.owner() != side || !onMap(r) || !r.active() || r.waiting()) continue;
        // Distance is |dx| + |dy|: from (10, 10), an army at (12, 11) is 3 away, while one at (10,
        // 10) counts as 9000. Ties go to the higher id, since the scan runs downwards and replaces
        // only on a smaller distance.
        int d = std::abs(r.x - from.x) + std::abs(r.y - from.y);
        if (d == 0) d = kFarAway;
        if (!r.visited()) {
            if (!fresh || d < freshDist) fresh = a, freshDist = d;
        } else if (!seen || d < seenDist) {
            seen = a, seenDist = d;
        }
    }
    int winner = fresh;
    // Every candidate has been visited, so a new round begins: the nearest of them wins and the
    // side's visited flags are cleared for the others to come up again.
    if (!winner && seen) {
        winner = seen;
        if (!peek)
            for (int a = 1; a < armyLimit(); ++a)
                if (armyInUse(a) && army(a).owner() == side) army(a).setVisited(false);
    }
    if (winner && !peek) gLastSelectionSquare[side] = {army(winner).x, army(winner).y};
    return winner;
}

void msgSelectNextStack(int side) {
    if (!validSide(side)) return;
    if (gStackSelection[side].leader) {
        // Must come before the selection is cleared, as it reads the members from it; marking them
        // makes the search prefer other stacks.
        markStackVisited(side);
        clearStackSelection(side);
    }
    int next = findNextStack(side, false);
    if (next) selectStack(side, next, true, false, true, false);
    if (side == g.currentSide && presenter().topScreenNumber() == kMainGameScreen) presenter().redrawStatusPanel(true);
    // Reads the leader afresh, since selectStack may have refused the army or given the lead to
    // another member.
    if (const int leader = gStackSelection[side].leader; usable(leader) && onMap(army(leader)))
        presenter().showActionOnMap(side, army(leader).x, army(leader).y);
    refreshScreen();
}

void msgSkipStack(int side) {
    if (!validSide(side)) return;
    // Set before the search, which would otherwise be free to offer the same stack again.
    markStackWaiting(side);
    msgSelectNextStack(side);
}

void msgHoldStack(int side) {
    if (!validSide(side)) return;
    for (int16_t id : gStackSelection[side].army)
        if (usable(id)) {
            // Inactive armies are left out of findNextStack until markStackMembers makes them
            // active again. The shared held group is what selectStack recognises when it releases
            // them.
            army(id).setActive(false);
            army(id).group = kHeldGroup;
        }
    msgSelectNextStack(side);
}

void msgDeselectStack(int side) {
    if (!validSide(side)) return;
    deselectStack(side);
    if (isCurrentHumanSide(side)) refreshScreen();
}

void msgSelectStack(int side, int armyId) { selectStack(side, armyId, true, true, true, false); }

void msgRegroupArmies(int side, int count, const int16_t* armies, const int16_t* groups, int armyId) {
    if (!validSide(side) || count < 0 || count > 8 || !armies || !groups) return;
    // All rows are checked before the first write, so a bad row leaves every group unchanged.
    for (int i = 0; i < count; ++i)
        if (!usable(armies[i]) || groups[i] < 0 || groups[i] > 254) return;
    for (int i = 0; i < count; ++i) army(armies[i]).group = uint8_t(groups[i]);
    selectStack(side, armyId, true, true, true, false);
}

// Gives the members a common destination and plans the path there; a negative coordinate cancels
// both. Without a leader nothing happens.
void setStackDestination(int side, int x, int y) {
    if (!validSide(side)) return;
    StackSelection& s = gStackSelection[side];
    if (!s.leader) return;
    if (x < 0 || y < 0) {
        for (int16_t id : s.army)
            if (usable(id)) army(id).destX = army(id).destY = -1;
        clearPath(s);
        refreshScreen();
        return;
    }
    for (int16_t id : s.army)
        if (usable(id)) {
            army(id).destX = int16_t(x);
            army(id).destY = int16_t(y);
        }
    // When neither condition holds, the destination is stored on the armies but no path is planned
    // here.
    if (side == g.currentSide || ownPlayer() == 0) {
        int length = 0;
        int n = pathToSquares(side, x, y, s.step, s.stepValue, kPathSteps, &length);
        if (n > 0) {
            s.nextStep = 0;
            // The stored steps are capped at kPathSteps, the size passed to pathToSquares;
            // pathLength keeps the length it reported separately.
            s.stepCount = int16_t(std::min(n, kPathSteps));
            s.pathLength = int16_t(length);
            s.destX = int16_t(x);
            s.destY = int16_t(y);
        } else {
            // No path was found, so the destination just stored is withdrawn; otherwise the next
            // selection would try for the same square again.
            for (int16_t id : s.army)
                if (usable(id)) army(id).destX = army(id).destY = -1;
            clearPath(s);
        }
    }
    refreshScreen();
}

void msgSetStackDestination(int side, int x, int y) { setStackDestination(side, x, y); }

// Fills the stack dialog's rows with the armies on the current side's leader square, including
// those outside the selection. Without a usable leader, count stays 0 and each row's group is -1.
void listSelectedStack(StackPanelList& out) {
    std::memset(&out, 0, sizeof out);
    for (int i = 0; i < 8; ++i) out.group[i] = -1;
    int side = g.currentSide;
    if (!validSide(side)) return;
    const StackSelection& s = gStackSelection[side];
    if (!usable(s.leader)) return;
    const ArmyRecord& l = army(s.leader);
    int16_t list[8];
    int n = std::min(findArmiesAt(l.x, l.y, list), 8);
    sortStackList(n, list, true);
    int groupNumber = -1, lastGroup = -1;
    out.firstSelected = -1;
    for (int i = 0; i < n; ++i) {
        out.army[i] = list[i];
        int gid = usable(list[i]) ? army(list[i]).group : 0;
        // Rows get running group numbers instead of the armies' own ids, and each ungrouped army
        // starts its own. Ids 5, 5, 0, 0 give groups 0, 0, 1, 2 and firstOfGroup 1, 0, 1, 1.
        bool starts = gid == 0 || gid != lastGroup;
        if (starts) ++groupNumber;
        lastGroup = gid;
        out.group[i] = int16_t(groupNumber);
        out.firstOfGroup[i] = starts;
        out.selected[i] = inSelection(side, list[i]);
        if (out.selected[i] && out.firstSelected < 0) out.firstSelected = int16_t(i);
    }
    // Falls back to the first row, so firstSelected is never negative for the reader.
    if (out.firstSelected < 0) out.firstSelected = 0;
    out.count = int16_t(n);
}

