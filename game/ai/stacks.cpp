/*
 * Moves the stacks of the computer side being played, from tidying their task slots to running
 * their goals. A run drops lost and strayed armies, opens slots for idle heroes in cities, then
 * continues the live slots one at a time, highest priority first. Continuing a slot repeats a
 * cycle of choosing a goal, running the goTo function of its kind and cleaning up; a 0 from that
 * function ends the cycle. Slots, army marks and orders live in the game record, and orders and
 * attacks act on the side's selected stack, so a slot is selected before it acts. Moves and
 * battles can remove a leader or the whole slot, so both are looked up again afterwards.
 */
#include "game/ai/stacks.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/garrison.h"
#include "game/ai/goals.h"
#include "game/ai/hero_choices.h"
#include "game/ai/hiring.h"
#include "game/ai/planned_moves.h"
#include "game/rules/battle.h"
#include "game/rules/city_levels.h"
#include "game/rules/hero_items.h"
#include "game/rules/message_senders.h"
#include "game/rules/ruin_search.h"
#include "game/state/army_table.h"
#include "game/state/carried_records.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/quests.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kStkFullComputer = 2;
constexpr int kStkPasses = 4;
// The slowest army of the stack needs this many moves left for another pass in continueStack.
constexpr int kStkMovesToGoOn = 8;
// Added to the priority of a quest's slot: a new slot has priority 100, so with a quest it ranks
// as 10100 in nextSlot.
constexpr int kStkQuestPriority = 10000;
constexpr int kStkQuestPatience = 5;
constexpr int kStkMaxMove = 30;
// The speed gap tolerated inside a stack. It is used against the leader's pace in cleanUpStackTask
// and against the fastest candidate in collectFormArmies.
constexpr int kStkSlowBy = 5;
constexpr int kStkFormReach = 2;
constexpr int kStkStrongValue = 10;
constexpr int kStkHillKind = 4;
constexpr int kStkArtifactKind = 5;
constexpr unsigned kStkQuestsOption = 0x40;  // options byte 7
constexpr int kStkDiplomacyWar = 2;

int gStkLine = 0;

int stkSide() { return computerTurnState().aiSide; }
bool stkSideOk(int side) { return side >= 0 && side < kSides; }
int stkCities() { return std::clamp<int>(g.nCity, 0, kCities); }
int stkArmies() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
// The side is tested along with the slot because slotOf indexes the side's record without a check
// of its own.
bool stkSlotOk(int slot) { return slot >= 0 && slot < kStackTasks && stkSideOk(stkSide()); }
StackTask& slotOf(int slot) { return g.AiSide[stkSide()].stackTask[slot]; }
bool slotLive(int slot) { return stkSlotOk(slot) && (slotOf(slot).flags & kSlotInUse); }
bool stkQuestsOn() { return (g.Options.byte[7] & kStkQuestsOption) != 0; }

template <class... A>
void stkTrace(const char* format, A... a) {
    traceAiLine(gStkLine, format, a...);
}

// Any number outside the city list gives "None", so the negative result of a failed
// findCityAtSquare can be passed straight in.
std::string stkCityName(int city) {
    return city >= 0 && city < stkCities() ? rec::nameOf(g.City[city].name) : std::string("None");
}

// Army numbers run from 1; a 0 in a slot's list is an empty entry.
bool sideArmy(int army) { return armyInUse(army) && g.Army[army].owner() == stkSide(); }

// Null when the slot is not in use or its first entry is no longer an army of the side. The
// pointer goes into the live army table, so its position and moves change as the stack moves;
// fetch it again after anything that may cost the leader its life.
const ArmyRecord* leaderOf(int slot) {
    if (!slotLive(slot)) return nullptr;
    const int a = slotOf(slot).army[0];
    return sideArmy(a) ? &g.Army[a] : nullptr;
}

// Clearing both the mark and the order matters: canLeaveCity counts unmarked armies as garrison,
// and collectFormArmies passes over an army that has either.
void freeArmy(int army) {
    if (!armyInUse(army)) return;
    g.Army[army].setAiStackMarks(0);
    clearArmyOrder(army);
}

// The slot's armies made the selected stack, unless they are already.
void selectSlot(int slot) {
    const StackSelection& s = gStackSelection[stkSide()];
    const StackTask& t = slotOf(slot);
    // The count is compared as well as the members, or a selection with extra armies would pass.
    // With 12 and 15 in the slot and 12, 15 and 20 selected, both are found, but 2 is not 3 and
    // the stack is selected anew.
    int wanted = 0;
    bool same = true;
    for (int16_t a : t.army) {
        if (!sideArmy(a)) continue;
        ++wanted;
        same = same && std::find(std::begin(s.army), std::end(s.army), a) != std::end(s.army);
    }
    if (same && wanted == s.count && wanted > 0) return;
    selectAiStack(t.army);
}

// The fewest moves left among the slot's armies.
int slotMovesLeft(int slot) {
    // Here -1 means no army seen yet, so that an army with 0 moves left still counts as the least.
    // A slot with no armies of the side gives 0.
    int least = -1;
    for (int16_t a : slotOf(slot).army)
        if (sideArmy(a)) least = least < 0 ? g.Army[a].movesLeft() : std::min(least, g.Army[a].movesLeft());
    return std::max(least, 0);
}

// The slot's entries that are gone (not in use or not the side's) dropped,
// the others moved to the front in order.
void compactSlot(int slot) {
    // The entry moved to the front becomes the leader: {12, 15, 0, 18} with 12 gone turns into
    // {15, 18, 0, ...}. Whoever must know that the old leader fell has to test for it before this
    // call.
    StackTask& t = slotOf(slot);
    int16_t kept[8] = {};
    int n = 0;
    for (int16_t a : t.army)
        if (sideArmy(a)) kept[n++] = a;
    std::copy(kept, kept + 8, t.army);
}

// The first entry must be a valid army here, since it is read without a test. The hero flag set
// now is what later tells cleanUpStackTask that a vanished leader was a hero.
void refreshLeaderValues(StackTask& t) {
    const ArmyRecord& l = g.Army[t.army[0]];
    t.flags = uint16_t(l.isHero() ? t.flags | kSlotHeroLed : t.flags & ~kSlotHeroLed);
    t.heroLevel = int16_t(l.isHero() && l.heroIndex() < kHeroes ? g.Hero[l.heroIndex()].level() : 0);
    t.maxMove = int16_t(std::min(l.baseMoves(), kStkMaxMove));
}

// A city covers two by two squares from its own position: one at (10, 20) holds x 10 to 11 and y
// 20 to 21.
bool inCity(const ArmyRecord& a, int city) {
    if (city < 0 || city >= stkCities()) return false;
    const CityRecord& c = g.City[city];
    return a.x >= c.x && a.x <= c.x + 1 && a.y >= c.y && a.y <= c.y + 1;
}

// The city square nearest the leader (where a stack attacks it from
// beside), or the city's inner square when the city is the side's.
void cityTargetSquare(int slot, int city, int& x, int& y) {
    const CityRecord& c = g.City[city];
    const ArmyRecord* l = leaderOf(slot);
    // A city of the side's that no longer stands (status 0) is approached like a foreign one,
    // which is the case goToRebuild meets. With no leader the city's own corner square is kept.
    if (c.owner == stkSide() && c.status != 0) {
        x = c.x + 1, y = c.y + 1;
        return;
    }
    x = c.x, y = c.y;
    if (l) squareTowards(l->x, l->y, x, y);
}

// The items lying on the map where the slot's hero stands (the four
// squares of a city it stands in) asked for: what the host's check hands a
// hero (itemWithinHerosReach).
void pickUpItems(int slot) {
    const ArmyRecord* l = leaderOf(slot);
    if (!l || !l->isHero()) return;
    const int hero = slotOf(slot).army[0];
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i)
        if (itemWithinHerosReach(hero, i)) sendRequestPickUpItem(int16_t(hero), int16_t(i));
}

// A new goal's opening: the orders of the slot's armies, the goal kept.
void startGoal(int slot, int order, int index, int x, int y, int state, int target) {
    // setArmyOrders is given no slot, so the slot's armies have to be the selected stack before it
    // is called.
    selectSlot(slot);
    setArmyOrders(order, index, x, y);
    StackTask& t = slotOf(slot);
    t.state = int16_t(state);
    t.targetIndex = int16_t(target);
}

void clearGoal(int slot) {
    StackTask& t = slotOf(slot);
    t.state = 0;
    t.targetIndex = 0;
}

bool leaderOn(int slot, int x, int y) {
    const ArmyRecord* l = leaderOf(slot);
    return l && l->x == x && l->y == y;
}

// Moving to a place's square: arrived there with moves left, after the
// occupation test on a place held next to it.
bool reachPlace(int slot, int x, int y) {
    // True needs moves left as well as arrival. A leader that arrives spent leaves the goal in its
    // slot, and stackAtGoal then keeps the slot from being continued while it has no moves.
    if (!leaderOn(slot, x, y)) {
        moveStackTo(slot, x, y);
        const ArmyRecord* l = leaderOf(slot);
        if (!l) return false;
        if (l->x != x || l->y != y) {
            // The move may have changed the selection, and the attack that checkOccupationWar can
            // ask for is made by the selected stack.
            selectSlot(slot);
            checkOccupationWar(l->x, l->y, x, y);
            if (!leaderOn(slot, x, y)) return false;
        }
    }
    const ArmyRecord* l = leaderOf(slot);
    return l && l->movesLeft() > 0;
}

// Returns what the goal's function returns; 0 ends the slot's passes for now, and an unknown kind
// gives 0 too. The index tests here only guard the names in the trace, as the goTo functions check
// the index themselves.
int runGoal(int slot, int kind, int index) {
    switch (kind) {
        case kGoalForm:
            stkTrace("Ctd - Form to City %s", stkCityName(index).c_str());
            return goToFormCity(slot, index);
        case kGoalRuin:
            if (index >= 0 && index < std::clamp<int>(g.nRuin, 0, kRuins))
                stkTrace("Ctd - Ruin %s", rec::nameOf(g.Ruin[index].name).c_str());
            return goToRuin(slot, index);
        case kGoalNeutralCity:
            stkTrace("Ctd - Neutral %s", stkCityName(index).c_str());
            return goToCity(slot, index, kGoalNeutralCity);
        case kGoalItem:
            if (index >= 0 && index < std::clamp<int>(g.nItem, 0, kItems))
                stkTrace("Ctd - Item %s", rec::nameOf(g.Item[index].name).c_str());
            return goToItem(slot, index);
        case kGoalHero:
            stkTrace("Ctd - Hero %d", index);
            return goToHero(slot, index);
        case kGoalQuest:
            stkTrace("*******New Quest Stuff [%d] *******", slot);
            return goToQuest(slot);
        case kGoalEnemyCity:
            stkTrace("Ctd - Enemy City %s", stkCityName(index).c_str());
            return goToCity(slot, index, kGoalEnemyCity);
        case kGoalSite:
            if (index >= 0 && index < std::clamp<int>(g.nSite, 0, kSites))
                stkTrace("Ctd - Site %s", rec::nameOf(g.Site[index].name).c_str());
            return goToSite(slot, index);
        case kGoalRebuild:
            stkTrace("Ctd - Rebuild %s", stkCityName(index).c_str());
            return goToRebuild(slot, index);
        default: return 0;
    }
}

// The one standing city of a side in play: the quest does not keep the
// side's attacks off it, or a hero who cannot take it would keep that side
// in the game for ever.
bool lastCityOfItsSide(int city) {
    const int owner = g.City[city].owner;
    if (g.City[city].status == 0 || owner < 0 || owner >= kSides) return false;
    for (int c = 0; c < stkCities(); ++c)
        if (c != city && g.City[c].status != 0 && g.City[c].owner == owner) return false;
    return true;
}

void setQuestCity() {
    const int side = stkSide();
    AiSideRecord& ai = g.AiSide[side];
    // Reset first, so that the city of a quest that has ended does not stay set.
    ai.questCity = kAiNoCity;
    const QuestRecord& q = g.Quest[side];
    if (stkQuestsOn() && q.active && questRecordFits(q) && (q.kind == 7 || q.kind == 8) && q.target >= 0 &&
        q.target < stkCities() && !lastCityOfItsSide(q.target)) {
        ai.questCity = uint8_t(q.target);
        stkTrace("Quest City set as %s", stkCityName(q.target).c_str());
    } else {
        stkTrace("No Quest City Set");
    }
}

// The slot continued next: the highest priority, a quest's slot first;
// the lower slot of equal ones. -1 none.
int nextSlot() {
    // A slot with priority 100 and a quest counts 10100 and goes before one with 150 and none. The
    // strict comparison keeps the lower slot on a tie, and skipping finished slots is what lets
    // the caller's loop move on.
    const AiSideRecord& ai = g.AiSide[stkSide()];
    int best = -1, bestValue = 0;
    for (int s = 0; s < kStackTasks; ++s) {
        const StackTask& t = ai.stackTask[s];
        if (!(t.flags & kSlotInUse) || (t.flags & kSlotDone)) continue;
        const int value = t.priority + ((t.flags & kSlotQuest) ? kStkQuestPriority : 0);
        if (best < 0 || value > bestValue) best = s, bestValue = value;
    }
    return best;
}

void traceSlot(int slot) {
    if (!aiTraceOn()) return;
    const StackTask& t = slotOf(slot);
    const int16_t* a = t.army;
    stkTrace("stk %d active %d done %d leader %d - %d %d %d %d %d %d %d", slot, t.flags & kSlotInUse ? 1 : 0,
             t.flags & kSlotDone ? 1 : 0, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    stkTrace("Continue %d Stack %d %d %d %d - %d %d %d %d", slot, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    if (const ArmyRecord* l = leaderOf(slot)) stkTrace("Stack %d is Active check (%d, %d)", slot, int(l->x), int(l->y));
    if (t.flags & kSlotQuest) stkTrace("Questing (%d, %d) hero %d", int(t.questX), int(t.questY), int(a[0]));
}

// Whether an army type is good enough to form a stack. Types from 12 up pass for as many entries
// of group3 as are filled, and types from 8 up for those of group4: three filled entries in group3
// admit 12, 13 and 14. Other types need a value of at least 10.
bool stkFormType(int type, int side) {
    const SideArmySet& set = g.Side[side].armySet;
    int second = 0, third = 0;
    for (const auto& n : set.group3) second += n[0] != 0;
    for (const auto& n : set.group4) third += n[0] != 0;
    if (type >= 12 && type < 12 + second) return true;
    if (type >= 8 && type < 8 + third) return true;
    return armyTypeValue(type, 0) >= kStkStrongValue;
}

}  // namespace

// An army outside the given city may go freely, also when the city number is negative. Inside it,
// the other unmarked armies of the same side must make up the garrison without it: with a garrison
// size of 2, two others let it go and one does not. Marked armies belong to stacks and do not
// count, so the marks have to be up to date.
bool canLeaveCity(int army, int city, int) {
    if (!armyInUse(army)) return false;
    const ArmyRecord& r = g.Army[army];
    if (city < 0 || city >= stkCities() || !inCity(r, city)) return true;
    const int side = r.owner();
    int free = 0;
    for (int a = 1; a < stkArmies(); ++a) {
        const ArmyRecord& o = g.Army[a];
        if (a == army || !o.inUse() || o.owner() != side || o.aiStackMarks() != 0 || !inCity(o, city)) continue;
        ++free;
    }
    return free >= garrisonSize(city);
}

// Takes the first free slot and returns its number, or -1 when none is free or the leader is not
// the side's. A list passed in must hold eight entries with the leader in front, because the
// leader's values are read from the first entry.
int createStackTask(int leader, const int16_t* armies) {
    const int side = stkSide();
    if (!stkSideOk(side) || !sideArmy(leader)) return -1;
    AiSideRecord& ai = g.AiSide[side];
    for (int s = 0; s < kStackTasks; ++s) {
        StackTask& t = ai.stackTask[s];
        if (t.flags & kSlotInUse) continue;
        t = StackTask{};
        // The done flag is not set, so a slot opened while continueStackProcedures is looping, as
        // reformStack does, still gets its turn in the same run.
        t.flags = kSlotInUse;
        t.priority = 100;
        t.word5 = -1;
        t.questX = t.questY = -1;
        t.questKind = -1;
        if (armies) std::copy(armies, armies + 8, t.army);
        else t.army[0] = int16_t(leader);
        for (int16_t a : t.army)
            if (armyInUse(a)) g.Army[a].setAiStackMarks(1);
        g.Army[leader].setAiStackMarks(1);
        refreshLeaderValues(t);
        return s;
    }
    return -1;
}

// Blanks the slot in place: a caller still holding a reference to it sees the in-use flag gone and
// must test that before going on.
void dismissStackTask(int slot) {
    if (!stkSlotOk(slot)) return;
    StackTask& t = slotOf(slot);
    for (int16_t a : t.army) freeArmy(a);
    t = StackTask{};
}

// The leader keeps the slot; the followers become free for a garrison or for a new stack.
void releaseStackArmies(int slot) {
    if (!slotLive(slot)) return;
    StackTask& t = slotOf(slot);
    for (int k = 1; k < 8; ++k) {
        freeArmy(t.army[k]);
        t.army[k] = 0;
    }
}

// Returns 1 while the slot still has a leader of the side, and 0 when it was not in use or has
// been given up.
int cleanUpStackTask(int slot) {
    if (!slotLive(slot)) return 0;
    StackTask& t = slotOf(slot);
    // A hero's task ends with the hero, while another stack passes to its next army. This has to
    // come before compactSlot, which would move a follower to the front and hide the loss.
    if (!sideArmy(t.army[0]) && (t.flags & kSlotHeroLed)) {
        dismissStackTask(slot);
        return 0;
    }
    compactSlot(slot);
    if (t.army[0] == 0) {
        dismissStackTask(slot);
        return 0;
    }
    // Armies too slow for the leader leave the stack.
    const int pace = std::min(g.Army[t.army[0]].baseMoves(), kStkMaxMove);
    for (int k = 1; k < 8; ++k) {
        const int a = t.army[k];
        // The leader's pace is capped at 30. For a leader with 20 moves an army with 14 leaves (19
        // is below 20) and one with 15 stays; for a leader with 40 the limit is 25.
        if (a != 0 && g.Army[a].baseMoves() + kStkSlowBy < pace) {
            freeArmy(a);
            t.army[k] = 0;
        }
    }
    // A stack is the armies of the leader's square: one that stands
    // elsewhere (set down in a city's garrison, left by a battle) leaves
    // the task and may be called in again by walking.
    const ArmyRecord& lead = g.Army[t.army[0]];
    for (int k = 1; k < 8; ++k) {
        const int a = t.army[k];
        if (a != 0 && (g.Army[a].x != lead.x || g.Army[a].y != lead.y)) {
            freeArmy(a);
            t.army[k] = 0;
        }
    }
    // The two loops above may have left gaps in the list, so it is closed up a second time.
    compactSlot(slot);
    refreshLeaderValues(t);
    // The kept armies are in the stack again after the turn's clearing.
    for (int16_t a : t.army)
        if (a != 0) g.Army[a].setAiStackMarks(1);
    return 1;
}

void cleanUpStackTasks() {
    const int side = stkSide();
    if (!stkSideOk(side)) return;
    // Marks are wiped from the whole army table and then set again by the slots that survive, so a
    // mark left over from a vanished task cannot hold an army back.
    for (int a = 1; a < stkArmies(); ++a) g.Army[a].setAiStackMarks(0);
    for (int s = 0; s < kStackTasks; ++s)
        if (g.AiSide[side].stackTask[s].flags & kSlotInUse) cleanUpStackTask(s);
}

void setQuestGoal(int slot) {
    const ArmyRecord* l = leaderOf(slot);
    if (!l || !l->isHero()) return;
    StackTask& t = slotOf(slot);
    QuestGoal goal;
    // When no quest is chosen the slot stays as it was.
    if (!chooseQuestForHero(t.army[0], &goal)) return;
    t.flags = uint16_t(t.flags | kSlotQuest);
    t.questX = goal.x;
    t.questY = goal.y;
    t.questKind = -1;
    t.questTurns = 0;
}

void startStackProcedures() {
    const int side = stkSide();
    if (!stkSideOk(side)) return;
    stkTrace("Starting new stack procedures");
    for (int a = 1; a < stkArmies(); ++a) {
        const ArmyRecord& r = g.Army[a];
        // Heroes already in a slot are skipped by their mark, which is why cleanUpStackTasks must
        // have run before this.
        if (!r.inUse() || r.owner() != side || !r.isHero() || r.aiOrder != 0 || r.aiStackMarks() != 0) continue;
        if (!mapCellAt(r.x, r.y)) continue;
        const int city = findCityAtSquare(r.x, r.y, false);
        if (city < 0) continue;
        // Tested hero by hero, after the earlier ones have been marked. With a garrison size of 1
        // and two heroes alone in a city, the first may go because the second stays; the second
        // then finds no unmarked army beside it and is held back.
        const bool legal = canLeaveCity(a, city, 1);
        stkTrace("Hero %d aiTask %d in city %2d [%-20s] Legal [%d]", a, int(r.aiOrder), city,
                 stkCityName(city).c_str(), legal ? 1 : 0);
        if (!legal) continue;
        const int slot = createStackTask(a, nullptr);
        if (slot < 0) continue;
        fillSlotFromCity(slot, city, 1);
        traceSlot(slot);
        setQuestGoal(slot);
    }
}

// True when the leader has no moves left and already stands where its goal is, so the slot is left
// alone with its goal instead of being given another.
bool stackAtGoal(int slot) {
    const ArmyRecord* l = leaderOf(slot);
    if (!l || l->movesLeft() > 0) return false;
    const StackTask& t = slotOf(slot);
    const int i = t.targetIndex;
    switch (t.state) {
        case kGoalRuin: return i >= 0 && i < std::clamp<int>(g.nRuin, 0, kRuins) && l->x == g.Ruin[i].x && l->y == g.Ruin[i].y;
        case kGoalSite: return i >= 0 && i < std::clamp<int>(g.nSite, 0, kSites) && l->x == g.Site[i].x && l->y == g.Site[i].y;
        case kGoalItem: return i >= 0 && i < std::clamp<int>(g.nItem, 0, kItems) && l->x == g.Item[i].x && l->y == g.Item[i].y;
        case kGoalHero: return armyInUse(i) && l->x == g.Army[i].x && l->y == g.Army[i].y;
        case kGoalNeutralCity:
        // The index is a city here: goToCity stores this state for quests against cities, while
        // quests to ruins and sites are stored under the ruin and site goals.
        case kGoalQuest:
        case kGoalEnemyCity:
        case kGoalRebuild: return inCity(*l, i);
        default: return false;
    }
}

void continueStackProcedures() {
    const int side = stkSide();
    if (!stkSideOk(side)) return;
    AiSideRecord& ai = g.AiSide[side];
    for (StackTask& t : ai.stackTask) t.flags = uint16_t(t.flags & ~kSlotDone);
    for (int slot = nextSlot(); slot >= 0; slot = nextSlot()) {
        StackTask& t = ai.stackTask[slot];
        // Set before the work starts, so the slot is not picked again whichever way this round
        // ends.
        t.flags = uint16_t(t.flags | kSlotDone);
        traceSlot(slot);
        if (stackAtGoal(slot)) continue;
        continueHeroStack(slot, 0);
        // The stack may have been lost or given up during its move, so its flag is read again
        // before hiring for it.
        if (t.flags & kSlotInUse) hiringDepartment(slot);
        // The move may have ended the side's quest or brought a new one, so the quest city is
        // worked out again before the next slot.
        setQuestCity();
    }
}

// A slot's quest goal lives as long as the side's quest that its leader
// holds: once that quest has ended, the slot follows none.
static void dropEndedQuestGoal(StackTask& t) {
    if (!(t.flags & kSlotQuest)) return;
    const QuestRecord& q = g.Quest[stkSide()];
    // The quest belongs to the side, not to the slot, so the leader has to be the very army that
    // holds it.
    if (q.active && q.heroArmy == t.army[0]) return;
    t.flags = uint16_t(t.flags & ~kSlotQuest);
    t.questTurns = 0;
}

void continueHeroStack(int slot, int goalCode) {
    if (!slotLive(slot)) return;
    StackTask& t = slotOf(slot);
    stkTrace("A Grade stack %d leader %d - continued move", slot, int(t.army[0]));
    continueStack(slot, goalCode);
    if (!(t.flags & kSlotInUse)) return;
    dropEndedQuestGoal(t);
    if (!(t.flags & kSlotQuest)) return;
    // goToQuest sets the count to 0 when the leader changed squares, so a round with movement ends
    // at 1. Standing still then gives 2, 3, 4 and 5, and the fifth such round reaches 6: the slot
    // drops the quest and asks for the side's quest to be cleared.
    if (++t.questTurns > kStkQuestPatience) {
        t.questTurns = 0;
        t.flags = uint16_t(t.flags & ~kSlotQuest);
        sendRequestClearQuest(int16_t(stkSide()), 0);
    }
}

// Up to four goals are run one after another. Another pass needs a goal that reported success, a
// slot that survived the clean-up and enough moves in the slowest army.
void continueStack(int slot, int goalCode) {
    if (!slotLive(slot)) return;
    const int side = stkSide();
    StackTask& t = slotOf(slot);
    for (int pass = 0; pass < kStkPasses; ++pass) {
        const ArmyRecord* l = leaderOf(slot);
        if (!l) break;
        // In this kind of scenario a leader standing in the goal city stays there: the slot is
        // filled up from the city and no goal is chosen.
        if (g.scenarioKind == kStkHillKind && g.goalCity >= 0 && g.goalCity < stkCities() &&
            g.City[g.goalCity].status != 0 && inCity(*l, g.goalCity)) {
            fillSlotFromCity(slot, g.goalCity, 1);
            return;
        }
        if (l->isHero() && stkQuestsOn() && !g.Quest[side].active) setQuestGoal(slot);
        compactSlot(slot);
        selectSlot(slot);
        int kind = 0, index = 0;
        // A goal handed in holds its kind in the thousands and its index below: 3007 is kind 3,
        // index 7. It applies to the first pass, and later ones choose for themselves.
        if (pass == 0 && goalCode != 0) {
            kind = goalCode / 1000;
            index = goalCode % 1000;
        } else {
            evaluateStackGoals(slot);
            chooseStackGoal(&kind, &index);
        }
        if (kind == kGoalNone) {
            // Having nothing to do on the first pass gives the slot up only if the leader is
            // needed in the city it stands in. In the open the city number is negative,
            // canLeaveCity allows leaving and the slot is kept. On a later pass the stack has
            // already acted, so the loop just ends.
            if (pass == 0) {
                stkTrace("Stack %d Nothing to do - we could disband", slot);
                const ArmyRecord& leader = g.Army[t.army[0]];
                if (!canLeaveCity(t.army[0], findCityAtSquare(leader.x, leader.y, false), leader.isHero())) {
                    dismissStackTask(slot);
                    cleanUpStackTasks();
                    return;
                }
            }
            break;
        }
        const int reached = runGoal(slot, kind, index);
        if (slotLive(slot)) pickUpItems(slot);
        // A quest the goal met (or failed) ends now, so the hero's next
        // pass already looks past it.
        finishPendingQuest(side);
        // The clean-up stands first in the test so that it runs even after a goal that returned 0;
        // lost and strayed armies leave the slot either way.
        if (!cleanUpStackTask(slot) || reached == 0) break;
        const ArmyRecord* now = leaderOf(slot);
        const int moves = slotMovesLeft(slot);
        if (now) {
            const int city = findCityAtSquare(now->x, now->y, false);
            stkTrace("Leader %d is at City %s Quest %d MoveLeft %d", int(t.army[0]), stkCityName(city).c_str(),
                     (t.flags & kSlotQuest) ? 1 : 0, moves);
        }
        if (moves < kStkMovesToGoOn) break;
    }
    // The selected armies' leftover destinations are set to -1, -1, which stands for none; armies
    // without one are not refreshed.
    const StackSelection& s = gStackSelection[side];
    for (int16_t a : s.army) {
        if (!sideArmy(a)) continue;
        ArmyRecord& r = g.Army[a];
        if (r.destX == -1 && r.destY == -1) continue;
        r.destX = r.destY = -1;
        refreshArmy(a);
    }
}

// Returns 1 only if the leader stands on the square afterwards. When the leader falls, a hero's
// slot is left for the later clean-up, while another stack gets its next army as leader at once.
// The result is 0 in both cases, so a caller may get 0 and still find a leader.
int moveStackTo(int slot, int x, int y) {
    if (!slotLive(slot)) return 0;
    StackTask& t = slotOf(slot);
    const bool heroLed = (t.flags & kSlotHeroLed) != 0;
    selectSlot(slot);
    executePlannedMove(x, y);
    if (!leaderOf(slot)) {
        if (!heroLed && cleanUpStackTask(slot)) stkTrace("Leader KIAd Now %d", int(t.army[0]));
        return 0;
    }
    return leaderOn(slot, x, y) ? 1 : 0;
}

// Fills the eight entries with free, strong enough armies that are not heroes within two squares,
// highest army number first, and returns how many remain after the speed and flying tests. Unused
// entries are 0.
int collectFormArmies(int x, int y, int16_t* list8) {
    std::fill(list8, list8 + 8, int16_t(0));
    const int side = stkSide();
    if (!stkSideOk(side)) return 0;
    int n = 0, fastest = 0;
    for (int a = stkArmies() - 1; a >= 1 && n < 8; --a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || r.owner() != side || r.isHero() || !mapCellAt(r.x, r.y)) continue;
        if (computeDistance(x, y, r.x, r.y) > kStkFormReach) continue;
        if (r.aiStackMarks() != 0 || r.aiOrder != 0) {
            stkTrace("**NO Form Army %d %s grade %d task %d", a, armyTypeOf(r) ? rec::nameOf(armyTypeOf(r)->name).c_str() : "",
                     r.aiStackMarks(), int(r.aiOrder));
            continue;
        }
        if (!stkFormType(r.type(), side)) continue;
        stkTrace("Adding Form Army %d %s", a, armyTypeOf(r) ? rec::nameOf(armyTypeOf(r)->name).c_str() : "");
        list8[n++] = int16_t(a);
        fastest = std::max(fastest, r.baseMoves());
    }
    // Measured against the fastest one found: with 20, 16 and 12 moves, 16 stays (21 reaches 20)
    // and 12 drops out (17 does not).
    int16_t kept[8] = {};
    int m = 0, flyers = 0;
    for (int k = 0; k < n; ++k)
        if (g.Army[list8[k]].baseMoves() + kStkSlowBy >= fastest) kept[m++] = list8[k];
    for (int k = 0; k < m; ++k) flyers += isFlyingArmy(kept[k], side);
    // When flyers are more than half, the others are dropped. Three flyers among five (5 is below
    // 6) go alone; two among four (4 is not below 4) stay with the walkers.
    if (m < 2 * flyers) {
        int f = 0;
        for (int k = 0; k < m; ++k)
            if (isFlyingArmy(kept[k], side)) kept[f++] = kept[k];
        std::fill(kept + f, kept + 8, int16_t(0));
        m = f;
    }
    std::copy(kept, kept + 8, list8);
    return m;
}

// Returns the new slot, or -1 when fewer than two armies can be brought together. Armies still
// marked for a slot are not considered, so a stack that is to be formed again must be released
// first.
int reformStack(int x, int y) {
    int16_t list[8];
    int n = collectFormArmies(x, y, list);
    if (n < 2) return -1;
    // The armies round the square walk onto it; one that cannot stays out.
    int16_t here[8] = {};
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const int a = list[k];
        const bool walked = walkArmyTo(a, x, y);
        // An order still left from the walk would make the army look busy to the next
        // collectFormArmies, even if it did not reach the square.
        if (g.Army[a].aiOrder == kOrderPoint) clearArmyOrder(a);
        if (walked) here[m++] = int16_t(a);
    }
    std::copy(here, here + 8, list);
    n = m;
    if (n < 2) return -1;
    stkTrace("New Armies? Should we now reinforce/reform [%d] %d %d %d %d - %d %d %d %d", n, list[0], list[1],
             list[2], list[3], list[4], list[5], list[6], list[7]);
    // The first army that got there leads the new stack.
    return createStackTask(list[0], list);
}

// Returns 1 when the squares are not next to each other, where nothing is tested, and when war was
// proposed and an attack asked for. It returns 0 when no other side's army is there or its owner
// is not to be challenged. A 1 does not mean the square was won, so callers look at the outcome
// themselves.
int checkOccupationWar(int fromX, int fromY, int x, int y) {
    const int side = stkSide();
    if (computeDistance(fromX, fromY, x, y) != 1) return 1;
    int16_t list[8];
    const int n = findArmiesAt(x, y, list);
    int occupier = -1;
    for (int k = 0; k < std::min(n, 8); ++k)
        if (armyInUse(list[k]) && g.Army[list[k]].owner() != side) occupier = g.Army[list[k]].owner();
    if (occupier < 0 || occupier >= kSides) return 0;
    // Sides not under human control are left in peace here, except in this one kind of scenario.
    if (g.Side[occupier].control != kControlHuman && g.scenarioKind != kStkArtifactKind) return 0;
    const int odds = combatOdds(x, y);
    stkTrace("Player %d occupies ruin - cause for war combat %d (%d, %d)", occupier, odds, x, y);
    sendDiplomacyEvent(int16_t(side), int16_t(occupier));
    sendDiplomacyProposal(int16_t(side), int16_t(occupier), int16_t(kStkDiplomacyWar), int16_t(1));
    sendDiplomacyProposal(int16_t(occupier), int16_t(side), int16_t(kStkDiplomacyWar), int16_t(0));
    // The stack beside the square (the selected one) attacks.
    requestAttack(side, x, y);
    return 1;
}

// Ends the slot's passes in each case, as it returns 0 even on arrival. In the city the followers
// are released and count as its garrison again, while the leader keeps the slot.
int goToFormCity(int slot, int city) {
    if (!slotLive(slot) || city < 0 || city >= stkCities()) return 0;
    startGoal(slot, kOrderCityMove, city, 0, 0, 0, 0);
    const CityRecord& c = g.City[city];
    moveStackTo(slot, c.x + 1, c.y + 1);
    const ArmyRecord* l = leaderOf(slot);
    if (l && inCity(*l, city)) {
        cleanUpCity(city);
        releaseStackArmies(slot);
    }
    return 0;
}

// After a ruin or a site is searched: the stack is deselected, and a slot
// whose leader fell is given up; otherwise the goal is done, the stack's
// armies are freed and a stack formed again on the place's square.
static int finishPlaceVisit(int slot, int side, int x, int y) {
    if (gStackSelection[side].leader != 0) sendDeselectStack(side);
    if (!leaderOf(slot)) {
        releaseStackArmies(slot);
        dismissStackTask(slot);
        return 0;
    }
    clearGoal(slot);
    // The release has to precede reformStack, which ignores marked armies. The leader goes on in
    // this slot without them, and they get a slot of their own if at least two can gather.
    releaseStackArmies(slot);
    reformStack(x, y);
    return 1;
}

int goToRuin(int slot, int ruin) {
    if (!slotLive(slot) || ruin < 0 || ruin >= std::clamp<int>(g.nRuin, 0, kRuins)) return 0;
    const int side = stkSide();
    const RuinRecord& r = g.Ruin[ruin];
    startGoal(slot, kOrderPlace, ruin, 0, 0, kGoalRuin, ruin);
    if (!reachPlace(slot, r.x, r.y)) return 0;
    stkTrace("Hero at ruin %s - now explore", rec::nameOf(r.name).c_str());
    selectSlot(slot);
    requestRuinSearch(ruin);
    return finishPlaceVisit(slot, side, r.x, r.y);
}

int goToSite(int slot, int site) {
    if (!slotLive(slot) || site < 0 || site >= std::clamp<int>(g.nSite, 0, kSites)) return 0;
    const int side = stkSide();
    const SiteRecord& s = g.Site[site];
    startGoal(slot, kOrderPlace, site, 0, 0, kGoalSite, site);
    if (!reachPlace(slot, s.x, s.y)) return 0;
    stkTrace("Hero at site %s - now explore", rec::nameOf(s.name).c_str());
    // Noted before the search, which may change the slot, because the quest event below still
    // needs the army that made it.
    const int leader = slotOf(slot).army[0];
    sendRequestSearchSite(int16_t(site), int16_t(side));
    const QuestRecord& q = g.Quest[side];
    if (q.active && questRecordFits(q) && q.kind == 10 && q.target == site)
        checkQuestEvent(kQuestOnSiteSearched, leader, s.x, s.y, site, 1);
    return finishPlaceVisit(slot, side, s.x, s.y);
}

int goToItem(int slot, int item) {
    if (!slotLive(slot) || item < 0 || item >= std::clamp<int>(g.nItem, 0, kItems)) return 0;
    const ItemRecord& it = g.Item[item];
    // An item no longer on the map counts as done, so the stack can look for another goal in its
    // next pass.
    if (it.state() != kItemOnMap) return 1;
    // Copied, since the item's record may change when the move picks it up.
    const int x = it.x, y = it.y;
    startGoal(slot, kOrderToPoint, 0, x, y, kGoalItem, item);
    if (!leaderOn(slot, x, y)) {
        moveStackTo(slot, x, y);
        const ArmyRecord* l = leaderOf(slot);
        if (!l) return 0;
        if (!leaderOn(slot, x, y)) {
            selectSlot(slot);
            checkOccupationWar(l->x, l->y, x, y);
            if (!leaderOn(slot, x, y)) return 0;
        }
    }
    // The move may have picked it up already.
    const ArmyRecord* l = leaderOf(slot);
    if (l && l->isHero() && it.state() == kItemOnMap && it.x == l->x && it.y == l->y)
        sendRequestPickUpItem(slotOf(slot).army[0], int16_t(item));
    // The followers are not released here, so the stack stays together after fetching an item.
    clearGoal(slot);
    return 1;
}

int goToCity(int slot, int city, int kind) {
    if (!slotLive(slot) || city < 0 || city >= stkCities()) return 0;
    const int side = stkSide();
    int x = 0, y = 0;
    cityTargetSquare(slot, city, x, y);
    startGoal(slot, kOrderCityDirect, city, x, y, kind, city);
    const ArmyRecord* l = leaderOf(slot);
    // With the leader already inside there is nothing to move, and both the goal and the followers
    // are kept.
    if (l && inCity(*l, city)) return 1;
    moveStackTo(slot, x, y);
    l = leaderOf(slot);
    const CityRecord& c = g.City[city];
    // Success does not need the leader inside: a city that now stands under the side's ownership
    // is enough. A leader inside a standing city of another owner still fails on the next test.
    if (!l || !(inCity(*l, city) || (c.owner == side && c.status != 0))) return 0;
    if (c.status != 0 && c.owner != side) return 0;
    clearGoal(slot);
    releaseStackArmies(slot);
    return 1;
}

int goToHero(int slot, int army) {
    if (!slotLive(slot) || !armyInUse(army)) return 0;
    const int side = stkSide();
    const ArmyRecord& h = g.Army[army];
    StackTask& t = slotOf(slot);
    const int city = findCityAtSquare(h.x, h.y, false);
    // A hero in a city is reached by way of the city, and the goal succeeds only if the city is
    // the side's afterwards.
    if (city >= 0) {
        int x = 0, y = 0;
        cityTargetSquare(slot, city, x, y);
        startGoal(slot, kOrderCityDirect, city, x, y, kGoalHero, army);
        if (!moveStackTo(slot, x, y) && !(leaderOf(slot) && inCity(*leaderOf(slot), city))) return 0;
        if (g.City[city].owner != side) return 0;
        clearGoal(slot);
        releaseStackArmies(slot);
        return 1;
    }
    // Copied before the move, because a battle may change or clear the target's record.
    const int x = h.x, y = h.y, owner = h.owner();
    startGoal(slot, kOrderToPoint, 0, x, y, kGoalHero, army);
    moveStackTo(slot, x, y);
    const ArmyRecord* l = leaderOf(slot);
    if (!l) return 0;
    if (l->x != x || l->y != y) {
        // Falling short of an enemy's hero ends the attempt. A side that is not an enemy first
        // goes through the occupation test, which may bring war and an attack.
        if (!isEnemySide(owner) && (t.flags & kSlotInUse)) {
            selectSlot(slot);
            if (!checkOccupationWar(l->x, l->y, x, y)) return 0;
        } else {
            return 0;
        }
    }
    // Judged by the target: 1 once that army number no longer holds a hero, 0 while the hero
    // lives.
    return armyInUse(army) && g.Army[army].isHero() ? 0 : 1;
}

// The quest's target pursued: what the routine of its kind returns.
static int pursueQuest(int slot);

int goToQuest(int slot) {
    if (!slotLive(slot)) return 0;
    StackTask& t = slotOf(slot);
    const ArmyRecord* before = leaderOf(slot);
    const int fromX = before ? before->x : -1, fromY = before ? before->y : -1;
    const int reached = pursueQuest(slot);
    // Patience starts again only when the stack got somewhere: one that
    // stands where it stood (beside a place it cannot enter, on a square
    // that does not end the quest) goes on counting towards giving up.
    const ArmyRecord* after = leaderOf(slot);
    if (after && (after->x != fromX || after->y != fromY)) t.questTurns = 0;
    return reached;
}

static int pursueQuest(int slot) {
    const int side = stkSide();
    StackTask& t = slotOf(slot);
    // The slot's quest square only tells that a goal was set; the place to go to is asked for
    // afresh below. A quest with nothing to pursue returns 1, so it does not end the stack's
    // passes.
    if (t.questX == -1 || t.questY == -1) return 1;
    const QuestRecord& q = g.Quest[side];
    if (!q.active || !questRecordFits(q)) return 1;
    int x = -1, y = -1, index = -1;
    if (!getQuestTargetSquare(&x, &y, &index)) return 1;
    stkTrace("*******New Quest Stuff (%d, %d) *******", x, y);
    stkTrace("*******Goto (%d, %d) *******", x, y);
    switch (q.kind) {
        case 1:
        case 2:
        case 7:
        case 8: {
            if (index < 0 || index >= stkCities()) return 1;
            stkTrace("*******Goto City %s *******", stkCityName(index).c_str());
            if (goToCity(slot, index, kGoalQuest)) {
                stkTrace("Check A Grade Stack");
                // goToCity may have released the followers on success, so those near the target
                // are gathered into a stack of their own.
                reformStack(x, y);
                return 1;
            }
            stkTrace("Don't check A Grade Stack");
            return 0;
        }
        case 4:
            if (index < 0 || index >= std::clamp<int>(g.nRuin, 0, kRuins)) return 1;
            stkTrace("*******Goto Ruin %s *******", rec::nameOf(g.Ruin[index].name).c_str());
            return goToRuin(slot, index);
        case 6:
        case 10:
            if (index < 0 || index >= std::clamp<int>(g.nSite, 0, kSites)) return 1;
            stkTrace("*******Goto Site %s *******", rec::nameOf(g.Site[index].name).c_str());
            return goToSite(slot, index);
        default: return 1;
    }
}

int goToRebuild(int slot, int city) {
    if (!slotLive(slot) || city < 0 || city >= stkCities()) return 0;
    const int side = stkSide();
    int x = 0, y = 0;
    cityTargetSquare(slot, city, x, y);
    startGoal(slot, kOrderCityMove, city, 0, 0, kGoalRebuild, city);
    moveStackTo(slot, x, y);
    const ArmyRecord* l = leaderOf(slot);
    if (l && inCity(*l, city)) {
        const int price = getCityBuildCost(city, 1);
        // Rebuilding is asked for only with the leader in the city, the city not standing and a
        // real price the side can pay; gold equal to the price is enough. The followers are
        // released whether or not it was asked for.
        if (g.City[city].status == 0 && price > 0 && g.Side[side].gold >= price)
            sendRequestRebuildCity(int16_t(city), int16_t(1), int16_t(price));
        cleanUpCity(city);
        releaseStackArmies(slot);
    }
    return 0;
}

// The entry for a side's turn, doing nothing for a side under another kind of control. The
// clean-up must come first, since the search for idle heroes and the garrison count both rely on
// the marks it renews.
void doNewStackProcedures() {
    const int side = stkSide();
    if (!stkSideOk(side) || g.Side[side].control != kStkFullComputer) return;
    gStkLine = 0;
    clearAiDebugLines();
    cleanUpStackTasks();
    stkTrace("Do New Stack Procedures");
    startStackProcedures();
    stkTrace("Continue New Stack Procedures");
    continueStackProcedures();
}
