/*
 * Fills a computer side's stack-task slots with more of that side's armies. One path takes armies
 * standing in a given city straight into a slot. The other cleans up the slot, works out how many
 * armies it may take and how fast they must be, gathers candidates into one shared list, then
 * calls them in from the highest value down. In both an army has to reach the leader's square
 * before it is entered in the slot. The side is read from the computer turn state, so that must be
 * set first, and collecting must come before calling in, which uses up the list.
 */
#include "game/ai/hiring.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/planned_moves.h"
#include "game/ai/stacks.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"

namespace {

constexpr int kHireFlyingBonus = 10;
constexpr int kHireMinValue = 4;      // a candidate is worth more than this
constexpr int kHirePaceSpread = 5;    // a city's army may be this much faster than the leader
constexpr int kHireMoveSlack = 2;     // called armies may be this much slower
constexpr int kHireLevelExtra = 5;
constexpr int kHireFirstSlotExtra = 50;
constexpr int kHireSlotEntries = 8;
constexpr uint16_t kHireSlotInUse = 1u << 0;
// The flag bits hireMarkSlot works out afresh; the slot's other flags pass through it unchanged.
constexpr uint16_t kHireSlotBits = kSlotCountMask | kSlotCouldFly | kSlotHeroCanFly;

// One list shared by collecting and calling in: each collection starts it again from empty, and
// the first gHireCount entries are the valid ones.
HireCandidate gHire[kHireCandidates];
int gHireCount = 0;
int gHireLine = 0;

int hireSide() { return computerTurnState().aiSide; }
bool hireSideOk(int side) { return side >= 0 && side < kSides; }
int hireArmySlots() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
bool hireOnMap(int x, int y) { return x >= 0 && y >= 0 && x < gMapHeader.width && y < gMapHeader.height; }
bool hireSideArmy(int army, int side) { return armyInUse(army) && g.Army[army].owner() == side; }

template <class... A>
void hireTrace(const char* format, A... a) {
    // Text beyond 159 characters is cut off, and line numbers wrap at kAiDebugLines, so a long run
    // overwrites its earliest lines.
    if (!aiTraceOn()) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a...);
    setAiDebugLine(gHireLine % kAiDebugLines, "%s", line);
    ++gHireLine;
}

std::string hireCityName(int city) {
    return city >= 0 && city < std::min<int>(g.nCity, kCities) ? rec::nameOf(g.City[city].name) : std::string("none");
}

std::string hireArmyName(int army) {
    if (!armyInUse(army)) return {};
    const ArmyTypeRecord* t = armyTypeOf(g.Army[army]);
    return t ? rec::nameOf(t->shortName) : std::string();
}

// The slot of the side played, when it is in use.
StackTask* hireSlot(int slot) {
    const int side = hireSide();
    if (!hireSideOk(side) || slot < 0 || slot >= kStackTasks) return nullptr;
    StackTask& t = g.AiSide[side].stackTask[slot];
    return (t.flags & kHireSlotInUse) ? &t : nullptr;
}


// Counts non-zero entries without asking whether the army still lives, so a dead army counts here
// while hireFreeEntry already offers its place.
int hireStackSize(const StackTask& t) {
    return int(std::count_if(std::begin(t.army), std::end(t.army), [](int16_t a) { return a != 0; }));
}

// The first entry 1..7 with no live army of the side, or -1.
int hireFreeEntry(const StackTask& t, int side) {
    for (int k = 1; k < kHireSlotEntries; ++k)
        if (!hireSideArmy(t.army[k], side)) return k;
    return -1;
}

// The entry must be one hireFreeEntry returned, not its -1. Setting the mark is what keeps the
// army out of later searches, since both of them skip marked armies.
void hireJoin(StackTask& t, int entry, int army) {
    t.army[entry] = int16_t(army);
    g.Army[army].setAiStackMarks(1);
}

// An army joins a stack by walking to (x, y), the leader's square. It walks
// marked as in a stack task, so that a city's clean-up after the step sets
// it down with the stack's armies; it joins when it then stands with the
// leader (or on (x, y) for a slot without one). The mark is its old one
// again afterwards (the caller marks an army it adds); one that does not
// get there keeps its walking order.
bool hireWalkTo(const StackTask& t, int army, int x, int y) {
    ArmyRecord& r = g.Army[army];
    const int leader = t.army[0];
    // Evaluated again after the walk, so it compares with where the leader stands at that moment.
    // When the army is itself the leader, or the leader is gone, the target square decides
    // instead.
    auto there = [&] {
        if (armyInUse(leader) && leader != army) return r.x == g.Army[leader].x && r.y == g.Army[leader].y;
        return r.x == x && r.y == y;
    };
    if (there()) return true;
    const int marks = r.aiStackMarks();
    r.setAiStackMarks(1);
    walkArmyTo(army, x, y);
    // The army may no longer exist after its walk; its marks must not be put back then.
    if (!armyInUse(army)) return false;
    r.setAiStackMarks(marks);
    const bool joined = there();
    if (joined) clearArmyOrder(army);
    return joined;
}

bool hireWalkToLeader(const StackTask& t, int army) {
    const int leader = t.army[0];
    if (!armyInUse(leader)) return false;
    return hireWalkTo(t, army, g.Army[leader].x, g.Army[leader].y);
}

// Bits 9-12 the stack's size, 13 when every army of it flies (the leader
// hero by its own flight), 14 when the leader is a hero who flies.
void hireMarkSlot(StackTask& t) {
    const int leader = t.army[0];
    const bool heroFlies = armyInUse(leader) && g.Army[leader].isHero() && getArmyEffect13Level(leader) > 0;
    // Starts true, so an empty slot would pass as all flying; the size test below prevents that.
    bool allFly = true;
    for (int16_t a : t.army) {
        if (a == 0) continue;
        const bool flies = g.Army[a].isHero() ? getArmyEffect13Level(a) > 0 : isFlyingArmy(a, hireSide());
        allFly = allFly && flies;
    }
    uint16_t f = uint16_t(t.flags & ~kHireSlotBits);
    f = uint16_t(f | ((unsigned(hireStackSize(t)) << kSlotCountShift) & kSlotCountMask));
    if (allFly && hireStackSize(t) > 0) f |= kSlotCouldFly;
    if (heroFlies) f |= kSlotHeroCanFly;
    t.flags = f;
}

void hireDrop(int k) {
    // Closes the gap by shifting later entries down, which keeps their order and so the rule that
    // the first of equal values wins.
    std::copy(gHire + k + 1, gHire + gHireCount, gHire + k);
    --gHireCount;
}

// The best candidate left (highest value above 0, the first of equal ones),
// or -1.
int hireBest() {
    int best = -1;
    for (int k = 0; k < gHireCount; ++k)
        if (gHire[k].value > 0 && (best < 0 || gHire[k].value > gHire[best].value)) best = k;
    return best;
}

}  // namespace

// Heroes and unused armies are worth 0. A flyer gets 10 on top of its type's value, so a flyer of
// type value 6 ranks above a walker of 15.
int hireValue(int army) {
    if (!armyInUse(army) || g.Army[army].isHero()) return 0;
    const int value = armyTypeValue(g.Army[army].type(), 0);
    return isFlyingArmy(army, g.Army[army].owner()) ? value + kHireFlyingBonus : value;
}

// Takes unmarked, orderless armies of the city that are at least as fast as the slot's maxMove and
// at most 5 faster: for 12, those with 12 to 17. If none of them joins, the most valuable army
// there is tried whatever its speed. Returns the number added.
int fillSlotFromCity(int slot, int city, int /*callIn*/) {
    StackTask* t = hireSlot(slot);
    const int side = hireSide();
    if (!t || city < 0 || city >= std::min<int>(g.nCity, kCities)) return 0;
    const int pace = t->maxMove;
    int added = 0, best = 0, bestValue = 0;
    for (int a = 1; a < hireArmySlots(); ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!hireSideArmy(a, side) || r.isHero() || r.aiOrder != 0 || r.aiStackMarks() != 0) continue;
        if (!hireOnMap(r.x, r.y) || findCityAtSquare(r.x, r.y, false) != city) continue;
        const int value = hireValue(a);
        // Chosen before the speed test so that the fallback below can pick an army outside the
        // range. 0 can stand for none because the search starts at army 1.
        if (best == 0 || value > bestValue) best = a, bestValue = value;
        const int allowance = r.baseMoves();
        if (allowance < pace || allowance > pace + kHirePaceSpread || hireStackSize(*t) >= kHireSlotEntries) continue;
        const int entry = hireFreeEntry(*t, side);
        if (entry < 0 || !hireWalkToLeader(*t, a)) continue;
        hireJoin(*t, entry, a);
        ++added;
    }
    if (added == 0 && best != 0) {
        const int entry = hireFreeEntry(*t, side);
        if (entry >= 0 && hireWalkToLeader(*t, best)) {
            hireJoin(*t, entry, best);
            added = 1;
        }
    }
    return added;
}

int collectHireCandidates(int x, int y, bool flyersOnly, int move, int extra) {
    gHireCount = 0;
    const int side = hireSide();
    if (!hireSideOk(side)) return 0;
    // The first pass takes armies already on (x, y), the second all others. Those on the square
    // therefore get in before the list is full and win ties in hireBest.
    for (int pass = 0; pass < 2; ++pass) {
        for (int a = 1; a < hireArmySlots() && gHireCount < kHireCandidates; ++a) {
            const ArmyRecord& r = g.Army[a];
            if (!hireSideArmy(a, side) || r.aiStackMarks() != 0 || r.isHero()) continue;
            if ((r.x == x && r.y == y) != (pass == 0)) continue;
            const bool flies = isFlyingArmy(a, side);
            if (flyersOnly && !flies) continue;
            const int value = hireValue(a);
            // The flying bonus is added to the bar as well, so the type's own value decides: a
            // flyer of type value 4 scores 14 and is dropped, one of 5 scores 15 and stays.
            if (value <= kHireMinValue + (flies ? kHireFlyingBonus : 0)) continue;
            if (!hireOnMap(r.x, r.y)) continue;
            const MapCell* cell = mapCellAt(r.x, r.y);
            const bool onCityTile = cell && cell->feature() == kFeatureCity;
            // In the open an army with an order is left to it; on a city tile an order does not
            // rule it out.
            if (!onCityTile && r.aiOrder != 0) continue;
            const int allowance = r.baseMoves();
            // The reach is about two thirds of the movement allowance, each part rounded down: an
            // allowance of 20 gives 10 + 3 = 13.
            if (computeDistance(r.x, r.y, x, y) > allowance / 2 + allowance / 6) continue;
            if (allowance < move || allowance > move + extra) continue;
            const int city = onCityTile ? findCityAtSquare(r.x, r.y, true) : -1;
            // Of a city's squares, just the one its record names qualifies.
            if (onCityTile && (city < 0 || g.City[city].x != r.x || g.City[city].y != r.y)) continue;
            hireTrace("%d Hire Army %d, [%d] %s City %s", gHireCount, a, value, hireArmyName(a).c_str(),
                      city >= 0 ? hireCityName(city).c_str() : "Open");
            gHire[gHireCount++] = {int16_t(a), int16_t(value)};
        }
    }
    return gHireCount;
}

int callInArmies(int count, int x, int y, int slot, int city, int noAdd, int fromAnywhere) {
    StackTask* t = hireSlot(slot);
    const int side = hireSide();
    if (!t) return 0;
    const int leaderX = fromAnywhere ? x : -1, leaderY = fromAnywhere ? y : -1;
    // A count of 0 does not mean none: armies already on the leader's square may still join,
    // limited by the free entries. With fromAnywhere 0 the square is (-1, -1), so no army counts
    // as being there.
    const bool onlyHere = count == 0;
    if (onlyHere)
        for (int k = gHireCount - 1; k >= 0; --k) {
            const ArmyRecord& r = g.Army[gHire[k].army];
            if (r.x != leaderX || r.y != leaderY) hireDrop(k);
        }
    int taken = 0;
    while (gHireCount > 0 && (onlyHere || count > 0) && hireFreeEntry(*t, side) >= 0) {
        const int k = hireBest();
        if (k < 0) break;
        const int a = gHire[k].army;
        // Dropped before the attempt, so an army that cannot get there is not tried again and the
        // loop ends.
        hireDrop(k);
        if (!hireSideArmy(a, side)) continue;
        const ArmyRecord& r = g.Army[a];
        // Must be read before the walk, which changes the army's position.
        const bool startedHere = r.x == leaderX && r.y == leaderY;
        // An army in the city but on another of its squares walks over
        // too: a stack is the armies of one square.
        if (!hireWalkTo(*t, a, x, y)) continue;
        clearArmyOrder(a);
        ++taken;
        // Armies that began on the square do not use up the count, as they are already part of the
        // crowd there.
        if (!onlyHere && !startedHere) --count;
        if (!noAdd) {
            const int entry = hireFreeEntry(*t, side);
            hireJoin(*t, entry, a);
            hireTrace("%d Army %d %s has been added top stack %d", entry, a, hireArmyName(a).c_str(), slot);
        }
        refreshArmy(a);
    }
    return taken;
}

int hiringDepartment(int slot) {
    StackTask* t = hireSlot(slot);
    // The slot is cleaned up first: its dead and slow armies leave, and a
    // slot whose leader is gone is dismissed.
    if (!t || !cleanUpStackTask(slot)) return 0;
    const int side = hireSide();
    gHireLine = 2;
    hireMarkSlot(*t);
    const ArmyRecord& l = g.Army[t->army[0]];
    const int x = l.x, y = l.y;
    const int city = findCityAtSquare(x, y, false);
    const bool heroLed = l.isHero();
    const bool mustFly = (t->flags & kSlotMustFly) != 0;
    const bool heroFlies = (t->flags & kSlotHeroCanFly) != 0;
    hireTrace("Hiring Department Stack %d Hero %d City %s", slot, heroLed ? 1 : 0, hireCityName(city).c_str());
    hireTrace("canFly %d couldFly %d heroCanFly %d", mustFly ? 1 : 0, (t->flags & kSlotCouldFly) ? 1 : 0,
              heroFlies ? 1 : 0);
    const int S = stackLimitOf(side);
    // A higher hero level accepts faster armies, up to the stack limit: with level 1 and a limit
    // of 8, extra is 7, and a maxMove of 12 then admits allowances from 10 to 17.
    int extra = std::min(2 * t->heroLevel + kHireLevelExtra, S);
    const bool flyersOnly = mustFly && !heroFlies;
    const int move = t->maxMove - kHireMoveSlack;
    hireTrace("Flyers Only %d Move %d -> %d", flyersOnly ? 1 : 0, move, move + extra);
    const int n = hireStackSize(*t);
    if (n >= S) return 0;
    const bool firstHeroSlot = slot == 0 && heroLed;
    // Slot 0 under a hero may fill the whole limit; other slots get half of it plus the hero
    // level. With a limit of 8 and level 1 that is 5.
    const int allowed = firstHeroSlot ? S : std::min(S / 2 + t->heroLevel, S);
    int here = 0;
    for (int a = 1; a < hireArmySlots(); ++a)
        if (hireSideArmy(a, side) && g.Army[a].x == x && g.Army[a].y == y) ++here;
    // The smaller of the room on the square and the room in the stack. With a limit of 8, 5 armies
    // on the square, 3 in the stack and 5 allowed, it is min(8 - 5, 5 - 3) = 2. A result of 0
    // still goes on, to take in armies already on the square.
    const int most = S - n - (here - n) < allowed - n ? S - here : allowed - n;
    hireTrace("Number Others in Grid %d Allowed %d in Stack %d Call In Max %d", here, allowed, n, most);
    if (most < 0) return 0;
    if (firstHeroSlot) extra = kHireFirstSlotExtra;
    const int found = collectHireCandidates(x, y, flyersOnly, move, extra);
    hireTrace("(%d, %d) fly %d move %d allow %d lgl %d", x, y, flyersOnly ? 1 : 0, move, most, found);
    if (found == 0) return 0;
    const int called = callInArmies(most, x, y, slot, city, 0, 1);
    // The size and flight flags are worked out again because the new armies may have changed them.
    hireMarkSlot(*t);
    return called;
}

int hireCandidateCount() { return gHireCount; }
// Points into the shared list: after calling in it holds just the candidates not yet tried, and
// the next collection overwrites it.
const HireCandidate* hireCandidates() { return gHire; }
